/*
 * Registers itself as the shared Instance on waking and fills the pool on its own object from
 * lstPool, skipping entries without a template.
 */
#include "game/levels/ObjectPoolManager.h"

void ObjectPoolManager::Awake() {
    Instance = this;
    pool = gameObject().GetComponent<engine::ObjectPool>();
    if (!pool) pool = gameObject().AddComponent<engine::ObjectPool>();
    for (const PoolAndInstantiate& entry : lstPool) {
        if (!entry.Template) continue;
        pool->Prewarm(entry.Template, entry.Size);
        for (int32_t i = 0; i < entry.Size; ++i) {
            engine::GameObject* spawned = pool->Spawn(entry.Template, entry.Parent.Get());
            if (!spawned) continue;
            spawned->transform.SetLocalPosition(engine::Vec3::Zero);
            spawned->transform.SetLocalRotation(engine::Quat::Identity);
            spawned->transform.SetLocalScale(engine::Vec3::One);
        }
    }
}

void ObjectPoolManager::OnDestroy() {
    // Cleared only while it still points here, so a manager that woke later stays registered.
    if (Instance == this) Instance.Reset();
}
