#pragma once
// How the sounds that play at one moment add up on the device: each source belongs to a bus
// (effects or music) whose gain scales it, and a limiter on the master keeps the sum under full
// scale. The device adds channels with saturation, so a limiter after the sum would come too
// late; instead the limiter bounds the sum before it is made: the loudest the mix can be is the
// sum over the playing sources of (volume x bus gain x the clip's peak), and when that passes the
// ceiling every channel is scaled down by the same factor. The factor falls at once (before a
// new sound starts) and recovers smoothly, so a stack of sounds never clips and never pumps.
namespace engine {

enum class AudioBus { Effects = 0, Music = 1 };

struct AudioMixSettings {
    // Bus gains in [0, 1]: the share of full scale one source at volume 1 may take.
    float effectsGain = 0.7f;
    float musicGain = 0.9f;
    // The highest the mix may reach, as a share of full scale (0.89 is -1 dBFS).
    float ceiling = 0.89f;
    // Real seconds for the limiter to recover most of the way (63 %) after a stack ends.
    float releaseSeconds = 0.25f;
};

// The master limiter's gain, kept between frames.
class AudioLimiter {
public:
    // The gain that brings `loudest` (the sum of peaks, share of full scale) to the ceiling:
    // 1 when it is already under it, never more than 1, 1 for a silent or invalid sum.
    static float TargetGain(float loudest, float ceiling);
    // Moves the gain for a mix whose loudest sum is `loudest`, `realSeconds` after the last
    // update: down to the target at once, back up towards it with the release time.
    float Update(float loudest, float realSeconds, const AudioMixSettings& settings);
    float Gain() const { return gain; }
    void Reset() { gain = 1.0f; }

private:
    float gain = 1.0f;
};

}  // namespace engine
