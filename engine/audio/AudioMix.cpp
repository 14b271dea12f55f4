/*
 * Computes the master limiter's gain from the summed loudness of the mix.
 */
#include "engine/audio/AudioMix.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioLimiter::TargetGain(float loudest, float ceiling) {
    if (!std::isfinite(loudest) || loudest <= 0.0f || !std::isfinite(ceiling) || ceiling <= 0.0f) return 1.0f;
    return std::min(1.0f, ceiling / loudest);
}

float AudioLimiter::Update(float loudest, float realSeconds, const AudioMixSettings& settings) {
    const float target = TargetGain(loudest, settings.ceiling);
    if (target <= gain) {
        gain = target;
        return gain;
    }
    const float seconds = std::isfinite(realSeconds) ? std::max(0.0f, realSeconds) : 0.0f;
    const float release = std::max(settings.releaseSeconds, 1e-3f);
    // From gain 0.5 towards 1 with a release of 0.25 s, a 0.25 s step gives about 0.82; a step of
    // zero seconds leaves the gain unchanged.
    gain = target - (target - gain) * std::exp(-seconds / release);
    return gain;
}

}  // namespace engine
