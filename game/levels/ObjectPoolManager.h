#pragma once
// Fills object pools at creation: for every entry, a pool of Size parked copies of its
// template, then Size copies spawned under its parent (at the parent's local origin).
#include <cstdint>
#include <vector>

#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"

struct PoolAndInstantiate {
    int32_t Size = 0;
    engine::Template Template;
    engine::Ref<engine::GameObject> Parent;  // empty: a scene root
};

class ObjectPoolManager : public engine::Behaviour {
public:
    static inline engine::Ref<ObjectPoolManager> Instance;
    std::vector<PoolAndInstantiate> lstPool;
    // The pool the manager fills (on its own object).
    engine::ObjectPool* Pool() const { return pool.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::ObjectPool> pool;
};
