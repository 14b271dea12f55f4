#include "game/arena/ComponentPoolFactory.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Game {

void ComponentPoolFactory::Awake() {
    if (!gameObject().GetComponent<engine::ObjectPool>()) gameObject().AddComponent<engine::ObjectPool>();
}

engine::ObjectPool* ComponentPoolFactory::Pool() {
    engine::ObjectPool* pool = gameObject().GetComponent<engine::ObjectPool>();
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
    handedOut.erase(found);
    Pool()->Despawn(instance);
}

void ComponentPoolFactory::ReleaseAllInstances() {
    std::vector<engine::Ref<engine::GameObject>> all;
    all.swap(handedOut);
    for (auto& instance : all)
        if (engine::GameObject* object = instance.Get()) Pool()->Despawn(object);
}

void ComponentPoolFactory::Prewarm(int count) {
    if (Template) Pool()->Prewarm(Template, count);
}

int ComponentPoolFactory::HandedOutCount() const {
    return static_cast<int>(std::count_if(handedOut.begin(), handedOut.end(),
                                          [](const engine::Ref<engine::GameObject>& held) { return static_cast<bool>(held); }));
}

}  // namespace Game
