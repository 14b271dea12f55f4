#pragma once
// A light at a point (a lamp, a torch): it lights the lit materials around it per pixel, its
// light falling to nothing at `range`. With a spot angle it shines only into a cone along its
// object's +Z. It casts no shadows. Each camera takes the few lights nearest to it
// (RenderSettings::pointLightsPerCamera, at most kMaxPassLights); lights beyond that fade out
// before they are dropped, so that none pops. A camera draws one spot as a spot (the nearest:
// a first-person torch); another spot in its set shines all around.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class PointLight : public Behaviour {
public:
    ~PointLight() override;

    Color color = Color::Hex(0xFFD9A0);
    // Multiplies the colour; 0 switches the light off (it is then not sent to the renderer).
    float intensity = 1.0f;
    // Metres from the light at which its light has fallen to nothing; at least 0.1.
    float range = 6.0f;
    // Full angle of the cone in degrees (a spot along +Z); 0 or 180 and above: all around.
    float spotAngle = 0.0f;
    // Degrees over which the cone's edge fades (inside the cone).
    float spotSoftness = 20.0f;

    // The cosine of the cone's half angle, or -2 (all around); the cosine at which the soft edge
    // starts is `SpotInnerCosine()`.
    float SpotOuterCosine() const;
    float SpotInnerCosine() const;

    int registryIndex = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
