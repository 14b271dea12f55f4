/*
 * Couples an object pool with a list of the copies now out, so that a return can be checked and
 * all copies recalled at once. Get records each copy it spawns, and Release strikes it off before
 * parking it. Prewarm builds copies ahead, and Start then runs that many through Get and back. The
 * effect behaviour closes the loop by counting down its own life and handing itself back to the
 * pool.
 */
#include "game/arena/ComponentPoolFactory.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Game {

void ComponentPoolFactory::Awake() {
    if (!gameObject().GetComponent<engine::ObjectPool>()) gameObject().AddComponent<engine::ObjectPool>();
}

engine::ObjectPool* ComponentPoolFactory::Pool() {
    engine::ObjectPool* pool = gameObject().GetComponent<engine::ObjectPool>();
    // Adding the component here too lets calls made before Awake find a pool.
    return pool ? pool : gameObject().AddComponent<engine::ObjectPool>();
}

engine::GameObject* ComponentPoolFactory::Get() {
    if (!Template) {
        engine::Log::Error("{}: a pool without a template hands out nothing", gameObject().name);
        return nullptr;
    }
    engine::GameObject* content = Content ? Content.Get() : &gameObject();
    engine::GameObject* instance = Pool()->Spawn(Template, content);
    if (!instance) return nullptr;
    // Entries that no longer refer to an object are dropped before each addition, so they do not
    // pile up.
    std::erase_if(handedOut, [](const engine::Ref<engine::GameObject>& held) { return !held; });
    handedOut.emplace_back(instance);
    return instance;
}

void ComponentPoolFactory::Release(engine::GameObject* instance) {
    if (!instance) return;
    auto found = std::find_if(handedOut.begin(), handedOut.end(),
                              [instance](const engine::Ref<engine::GameObject>& held) { return held.Get() == instance; });
    if (found == handedOut.end()) {
        engine::Log::Warning("{}: {} was not handed out by this pool", gameObject().name, instance->name);
        return;
    }
    // Struck off first: a second Release of the same copy ends in the warning above.
    handedOut.erase(found);
    Pool()->Despawn(instance);
}

void ComponentPoolFactory::ReleaseAllInstances() {
    // Despawning runs no code of ours that hands copies out, so the list can be walked as it is
    // (and it keeps its room).
    engine::ObjectPool* pool = Pool();
    for (auto& instance : handedOut)
        if (engine::GameObject* object = instance.Get()) pool->Despawn(object);
    handedOut.clear();
}

void ComponentPoolFactory::Prewarm(int count) {
    if (!Template) return;
    Pool()->Prewarm(Template, count);
    // Handing the warmed copies out allocates nothing either.
    handedOut.reserve(static_cast<size_t>(std::max(count, 0)));
    // The largest request wins: 5 and then 3 leaves 5 to wake.
    warm = std::max(warm, count);
}

void ComponentPoolFactory::Start() {
    // Skipped when copies are already out, because the recall at the end would take those back
    // too.
    if (!Template || warm <= 0 || !handedOut.empty()) return;
    // All go out before any comes back; returning each at once could wake the same parked copy
    // again and again.
    for (int i = 0; i < warm; ++i)
        if (!Get()) break;
    ReleaseAllInstances();
}

int ComponentPoolFactory::HandedOutCount() const {
    return static_cast<int>(std::count_if(handedOut.begin(), handedOut.end(),
                                          [](const engine::Ref<engine::GameObject>& held) { return static_cast<bool>(held); }));
}

}  // namespace Game

#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"

namespace Game {

void PooledEffect::OnEnable() {
    // The countdown restarts at every enable, while the pool and particle systems are looked up
    // only at the first.
    left = Lifetime;
    if (!found) {
        found = true;
        // Handed out under its pool's content object: that pool takes it back.
        if (!Pool)
            if (engine::Transform* parent = transform().Parent())
                Pool = parent->gameObject().GetComponent<ComponentPoolFactory>();
        std::vector<engine::ParticleSystem*> all;
        gameObject().GetComponentsInChildren(all, true);
        for (engine::ParticleSystem* system : all) systems.emplace_back(system);
    }
    for (const auto& system : systems)
        if (engine::ParticleSystem* s = system.Get()) s->Play();
}

void PooledEffect::Update() {
    left -= engine::Time::DeltaTime();
    if (left > 0) return;
    if (ComponentPoolFactory* pool = Pool.Get()) pool->Release(&gameObject());
    else gameObject().SetActive(false);
}

}  // namespace Game
