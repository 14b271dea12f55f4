/*
 * Enabled lights join the render system's list and leave it when disabled; Main takes the front
 * entry, or null without an engine, render system or light.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace engine {

Light::~Light() = default;

void Light::OnEnable() { RenderSystem::Current().Register(*this); }
void Light::OnDisable() { RenderSystem::Current().Unregister(*this); }

Light* Light::Main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    RenderSystem* system = engine->FindSystem<RenderSystem>();
    if (!system || system->Lights().empty()) return nullptr;
    return system->Lights().front();
}

}  // namespace engine
