#pragma once
// A factory lamp that flickers, or a red warning beacon that sweeps: each frame it sets its
// light's intensity and its fixture's glow from real time (so that the lamps keep living while
// the game's time stands still), decided by the level look's seed and the lamp's index.
#include <cstdint>

#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/scene/Behaviour.h"

class LampFlicker : public engine::Behaviour {
public:
    engine::Ref<engine::PointLight> light;       // may be empty
    engine::Ref<engine::MeshRenderer> fixture;   // the glowing head; may be empty
    engine::Ref<engine::MeshRenderer> pool;      // the pool of light on the floor; may be empty
    float fullIntensity = 1.0f;                  // the light's intensity at the top of a flicker
    uint32_t seed = 1;
    int index = 0;                               // the lamp's place among the level's lamps
    float depth = 0.35f;                         // FactoryLooks::Flicker
    float rate = 7.0f;
    bool beacon = false;                         // sweeps (FactoryLooks::Beacon) instead of flickering

    // The share of full light at `seconds` of real time.
    float LevelAt(double seconds) const;

protected:
    void Start() override;
    void Update() override;

private:
    void Apply(double seconds);
};
