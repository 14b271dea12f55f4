/*
 * Turns real time into a brightness share and writes it to whichever of the light, fixture and
 * pool exist, keeping nothing between frames.
 */
#include "game/levels/LampFlicker.h"

#include "engine/time/Time.h"
#include "game/levels/FactoryLook.h"

float LampFlicker::LevelAt(double seconds) const {
    return beacon ? FactoryLooks::Beacon(seed, index, seconds) : FactoryLooks::Flicker(seed, index, seconds, depth, rate);
}

void LampFlicker::Start() { Apply(engine::Time::UnscaledTimeExact()); }

void LampFlicker::Update() { Apply(engine::Time::UnscaledTimeExact()); }

void LampFlicker::Apply(double seconds) {
    const float level = LevelAt(seconds);
    if (engine::PointLight* l = light.Get()) l->intensity = fullIntensity * level;
    // The fixture never goes wholly dark: a cut tube still glows faintly.
    if (engine::MeshRenderer* r = fixture.Get()) {
        // Level 0 gives 0.25, level 0.5 gives 0.625 and level 1 gives full tint.
        const float glow = 0.25f + 0.75f * level;
        r->tint = engine::Color(glow, glow, glow, 1.0f);
    }
    if (engine::MeshRenderer* r = pool.Get()) r->tint = engine::Color(level, level, level, 1.0f);
}
