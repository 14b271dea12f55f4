#pragma once
// A sound held in memory, converted at load to the mixer's format: 44100 Hz, 16-bit, stereo
// (interleaved left, right). Clips are shared: sources hold them through AudioClipPtr, and an
// empty pointer is "no clip".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

    // Loads "audio/coin" from assets/audio/coin.wav (8/16/32-bit PCM or float WAV, any rate and
    // channel count; other rates are resampled, so author loops at 44100 Hz to keep them
    // seamless). The same path gives the same clip while it is in use. Empty, with an
    // error in the console, when the path is refused, the file is missing or it is no WAV.
    static AudioClipPtr Load(std::string_view resourcePath);
    // Decodes WAV bytes; empty (and logged under `name`) when they are not a WAV the engine reads.
    static AudioClipPtr FromWav(std::string name, const std::vector<uint8_t>& bytes);
    // A clip from mono samples in [-1, 1] at `frequency` Hz (tests, generated sounds).
    static AudioClipPtr FromSamples(std::string name, const std::vector<float>& mono,
                                    int frequency = kFrequency);

    const std::string& Name() const { return name; }
    // Length in seconds at pitch 1.
    float Length() const { return static_cast<float>(frames) / kFrequency; }
    size_t Frames() const { return frames; }
    // Interleaved stereo samples, Frames() * 2 of them.
    const std::vector<int16_t>& Samples() const { return samples; }
    // The clip resampled for a pitch (2 plays an octave higher and half as long). Pitch 1 is the
    // clip itself; other pitches are made on first use and kept (at most a few per clip).
    // Kept copies never move while the clip lives; past 16 pitches the nearest kept one is used.
    const std::vector<int16_t>& SamplesAtPitch(float pitch) const;
    // The largest sample, as a share of full scale (0 for silence): what the mix's limiter
    // counts for this clip. Resampled copies never go above it.
    float Peak() const { return peak; }

    AudioClip(std::string name, std::vector<int16_t> samples);

private:
    struct Pitched {
        float pitch;
        std::vector<int16_t> samples;
    };
    std::string name;
    std::vector<int16_t> samples;
    size_t frames = 0;
    float peak = 0.0f;
    mutable std::vector<std::unique_ptr<Pitched>> pitched;
};

}  // namespace engine
