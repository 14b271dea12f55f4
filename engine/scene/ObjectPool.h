#pragma once
// An object pool keyed by template: Spawn hands out a parked copy of the template when one
// is waiting (re-activated, moved under the asked parent) and builds a fresh one otherwise;
// Despawn deactivates a spawned object and parks it under the pool's object for the next Spawn
// of the same template. Templates are told apart by name. Parked objects go with the pool's
// scene; a spawned object destroyed by someone else is simply forgotten.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace engine {

class ObjectPool final : public Behaviour {
public:
    // An active copy of the template under parent (null: a scene root).
    GameObject* Spawn(const Template& prefab, GameObject* parent = nullptr);
    GameObject* Spawn(const Template& prefab, const Vector3& position, const Quaternion& rotation,
                      GameObject* parent = nullptr);
    // Parks an object this pool spawned; an object it did not spawn is destroyed (and logged).
    void Despawn(GameObject* object);
    // Builds parked copies until count of the template wait.
    void Prewarm(const Template& prefab, int count);
    // Copies of the template waiting to be spawned.
    int ParkedCount(std::string_view templateName) const;
    // Objects spawned and not yet despawned (live ones only).
    int SpawnedCount() const;

protected:
    void OnDestroy() override;

private:
    struct Entry {
        Ref<GameObject> object;
        std::string key;
        bool parked;
    };
    void Forget();
    std::vector<Entry> entries;
};

}  // namespace engine
