#pragma once
// A one-shot effect: plays its particle system and destroys its object once the effect has
// run (duration seconds of game time; 0 takes the particle system's own duration).
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"

class ParticleRecycler : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> e;
    engine::Ref<engine::ParticleSystem> eMat;
    float duration = 0;

    void Play();
    void SelfRecycle();

protected:
    void Start() override;
};
