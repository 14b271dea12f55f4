/*
 * Recycles objects by keeping one entry for each it built: a weak handle, the template name and a
 * parked flag. Spawn and Despawn flip that flag along with the object's active state and parent.
 * Entries whose object has died are skipped, and dropped when Spawn next has to build.
 */
#include "engine/scene/ObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void ObjectPool::Forget() {
    std::erase_if(entries, [](const Entry& e) { return !e.object; });
}

GameObject* ObjectPool::Spawn(const Template& prefab, GameObject* parent) {
    for (Entry& entry : entries) {
        if (!entry.parked || entry.key != prefab.name) continue;
        GameObject* object = entry.object.Get();
        if (!object) continue;
        // Cleared before activation, whose enable hooks may spawn the same template and must not
        // get this object too. The entry is not touched afterwards, as such a hook can grow the
        // vector.
        entry.parked = false;
        object->transform.SetParent(parent ? &parent->transform : nullptr, false);
        object->SetActive(true);
        return object;
    }
    Forget();
    GameObject* object = Instantiate(prefab, parent);
    entries.push_back({object, prefab.name, false});
    return object;
}

GameObject* ObjectPool::Spawn(const Template& prefab, const Vector3& position, const Quaternion& rotation,
                              GameObject* parent) {
    GameObject* object = Spawn(prefab, parent);
    if (object) object->transform.SetPositionAndRotation(position, rotation);
    return object;
}

void ObjectPool::Despawn(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    for (Entry& entry : entries) {
        if (entry.object.Get() != object) continue;
        if (entry.parked) return;
        // Set first, so that a disable hook despawning the object again returns at the check
        // above.
        entry.parked = true;
        object->SetActive(false);
        object->transform.SetParent(&transform(), false);
        return;
    }
    Log::Warning("pool: {} was not spawned by this pool; destroying it", object->name);
    Destroy(object);
}

// Tops up rather than adds: with 2 parked and a count of 5 it builds 3.
void ObjectPool::Prewarm(const Template& prefab, int count) {
    int have = ParkedCount(prefab.name);
    for (int i = have; i < count; ++i) {
        GameObject* object = Instantiate(prefab, &gameObject());
        object->SetActive(false);
        entries.push_back({object, prefab.name, true});
    }
}

int ObjectPool::ParkedCount(std::string_view templateName) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.parked && e.key == templateName && e.object;
    }));
}

int ObjectPool::SpawnedCount() const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.parked && e.object; }));
}

void ObjectPool::OnDestroy() { entries.clear(); }

}  // namespace engine
