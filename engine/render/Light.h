#pragma once
// The directional light: shines along its object's +Z. The first enabled light lights the
// scene; it casts soft (filtered) shadows inside shadowDistance of the main camera.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Light : public Behaviour {
public:
    ~Light() override;

    Color color = Color::Hex(0xFFF1DC);  // warm white
    float intensity = 0.55f;
    bool shadows = true;
    // 0: no darkening, 1: full darkening in shadow.
    float shadowStrength = 0.6f;
    // Metres from the main camera covered by the shadow map.
    float shadowDistance = 45.0f;
    // Depth bias in metres, against shadow acne.
    float shadowBias = 0.05f;

    // The light in effect (first enabled), or null.
    static Light* Main();
    Vector3 Direction() const { return transform().Forward(); }

    int registryIndex = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
