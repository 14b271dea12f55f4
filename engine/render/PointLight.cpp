#include "engine/render/PointLight.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"

namespace engine {

PointLight::~PointLight() = default;

void PointLight::OnEnable() { RenderSystem::Current().Register(*this); }
void PointLight::OnDisable() { RenderSystem::Current().Unregister(*this); }

float PointLight::SpotOuterCosine() const {
    if (!(spotAngle > 0.0f) || spotAngle >= 180.0f) return -2.0f;
    return std::cos(glm::radians(spotAngle * 0.5f));
}

float PointLight::SpotInnerCosine() const {
    if (!(spotAngle > 0.0f) || spotAngle >= 180.0f) return -1.0f;
    const float half = spotAngle * 0.5f;
    const float inner = std::max(half - std::clamp(spotSoftness, 0.0f, half), 0.0f);
    // A hard edge still gets a sliver of softness, so that the divide in the shader is finite.
    return std::max(std::cos(glm::radians(inner)), std::cos(glm::radians(half)) + 1e-3f);
}

}  // namespace engine
