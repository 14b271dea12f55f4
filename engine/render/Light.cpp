#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace engine {

Light::~Light() = default;

void Light::OnEnable() { RenderSystem::Get().Register(*this); }
void Light::OnDisable() { RenderSystem::Get().Unregister(*this); }

Light* Light::Main() {
    Engine* engine = Engine::Active();
    if (!engine) return nullptr;
    RenderSystem* system = engine->FindSystem<RenderSystem>();
    if (!system || system->Lights().empty()) return nullptr;
    return system->Lights().front();
}

}  // namespace engine
