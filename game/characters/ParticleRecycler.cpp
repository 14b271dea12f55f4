/*
 * Schedules the destruction of its own object from Start, whether or not Play was called.
 */
#include "game/characters/ParticleRecycler.h"

#include "engine/scene/Scene.h"

void ParticleRecycler::Play() {
    if (e) e->Play();
}

void ParticleRecycler::SelfRecycle() { engine::Destroy(&gameObject()); }

void ParticleRecycler::Start() {
    if (duration == 0 && e) duration = e->settings.duration;
    // The object may be gone before the delay ends.
    engine::Ref<ParticleRecycler> self(this);
    Invoke([self] { if (self) self->SelfRecycle(); }, duration);
}
