#pragma once
// Volume fades of an audio source through the tween engine (game time unless set unscaled).
#include "engine/audio/AudioSource.h"
#include "engine/tween/Tween.h"

namespace engine::Tweens {

// Fades the source's volume to `to` over `duration` seconds. The tween targets the source
// (Tween::KillTarget(&source)) and ends quietly if the source is destroyed.
inline Tween FadeVolume(AudioSource& source, float to, float duration) {
    Ref<AudioSource> ref(&source);
    return Tween::To([ref] { return ref ? ref->Volume() : 0.0f; },
                     [ref](float v) {
                         if (ref) ref->SetVolume(v);
                     },
                     to, duration)
        .SetTarget(static_cast<const Object*>(&source));
}

}  // namespace engine::Tweens
