#pragma once
// Hands out active copies of one template parented under a content object (a parked copy when
// one is free, a new one otherwise), takes them back, and takes back all it handed out. Built
// on the engine's object pool (on the same object).
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"

namespace Game {

class ComponentPoolFactory : public engine::Behaviour {
public:
    engine::Template Template;
    // Where handed-out copies go (null: this object).
    engine::Ref<engine::GameObject> Content;

    // An active copy under Content (null, with an error, without a template).
    engine::GameObject* Get();
    // Takes a copy back (one it did not hand out is ignored with a warning).
    void Release(engine::GameObject* instance);
    void ReleaseAllInstances();
    // Builds parked copies until count wait. Each is handed out and taken back once before the
    // first frame (at Start), so that its behaviours have woken and handing it out later runs no
    // first-time work (a copy built while the scene is being built is parked before it wakes).
    void Prewarm(int count);
    int HandedOutCount() const;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::ObjectPool* Pool();
    std::vector<engine::Ref<engine::GameObject>> handedOut;
    int warm = 0;  // copies to wake at Start
};

}  // namespace Game

namespace Game {

// A one-shot effect handed out by a pool: plays its particles when it becomes active and goes
// back to its pool after Lifetime seconds.
class PooledEffect : public engine::Behaviour {
public:
    // The pool to go back to (default: the pool it was first handed out under).
    engine::Ref<ComponentPoolFactory> Pool;
    float Lifetime = 1.0f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float left = 0;
    bool found = false;
    std::vector<engine::Ref<engine::ParticleSystem>> systems;  // found at the first enable
};

}  // namespace Game
