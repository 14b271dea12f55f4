/*
 * Builds material presets in layers: the glow starts as a transparent material and overrides its
 * blend mode, keeping depth writes, shadow casting and lighting off from that step.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::CreateTransparent(const Color& color, bool lit) {
    auto material = Create(color, lit);
    material->blend = BlendMode::Transparent;
    material->depthWrite = false;
    material->castShadows = false;
    return material;
}

std::shared_ptr<Material> Material::CreateGlow(const Color& color) {
    auto material = CreateTransparent(color);
    material->blend = BlendMode::Additive;
    material->receiveShadows = false;
    material->fog = false;
    return material;
}

}  // namespace engine
