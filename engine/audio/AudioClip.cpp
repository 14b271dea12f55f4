/*
 * Turns WAV bytes or float samples into 44100 Hz stereo clips and makes pitched copies on demand.
 * Load tries a cache of weak pointers, then reads the file and passes it to FromWav, which decodes
 * and converts through SDL; FromSamples needs no SDL and uses Resample for other rates. Both end
 * in the constructor, which settles the frame count and the peak. SamplesAtPitch adds to a mutable
 * list inside a const clip without a lock, so calls on one clip must not overlap.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
constexpr size_t kMaxPitches = 16;

// Clips loaded in this run, shared while something holds them.
struct AudioClipsState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::AudioClips;
    std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>> cache;
};
// The transparent std::less<> lets Load search with a string_view without building a string first.
std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>>& Cache() {
    return Context::Current().Get<AudioClipsState>().cache;
}

// Linear-interpolation resampling of interleaved stereo by a rate factor (> 1 shortens).
std::vector<int16_t> Resample(const std::vector<int16_t>& in, double factor) {
    const size_t inFrames = in.size() / 2;
    if (inFrames == 0 || factor <= 0.0) return {};
    // At least one frame comes out, so a very short clip at a high factor does not become empty.
    const auto outFrames =
        static_cast<size_t>(std::max(1.0, std::floor(static_cast<double>(inFrames) / factor)));
    std::vector<int16_t> out(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        // With 4 input frames, factor 2 gives 2 frames read at 0 and 2. Factor 0.5 gives 8, and
        // the last, at 3.5, has both neighbours clamped to frame 3.
        const double position = static_cast<double>(i) * factor;
        const auto a = std::min(static_cast<size_t>(position), inFrames - 1);
        const size_t b = std::min(a + 1, inFrames - 1);
        const double f = position - static_cast<double>(a);
        for (int c = 0; c < 2; ++c) {
            const double v = in[a * 2 + c] * (1.0 - f) + in[b * 2 + c] * f;
            out[i * 2 + c] = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
        }
    }
    return out;
}
}  // namespace

AudioClip::AudioClip(std::string clipName, std::vector<int16_t> stereo)
    : name(std::move(clipName)), samples(std::move(stereo)), frames(samples.size() / 2) {
    // An odd trailing sample is dropped: 7 samples become 3 frames and 6 samples.
    samples.resize(frames * 2);
    int largest = 0;
    for (int16_t sample : samples) largest = std::max(largest, std::abs(static_cast<int>(sample)));
    // A sample of -32768 gives a peak of exactly 1.
    peak = static_cast<float>(largest) / 32768.0f;
}

const std::vector<int16_t>& AudioClip::SamplesAtPitch(float pitch) const {
    if (std::fabs(pitch - 1.0f) < 0.005f) return samples;
    // Rounding to hundredths lets close pitches share a copy: 1.228 and 1.234 both use 1.23. The
    // exact comparison below works because stored keys went through the same rounding.
    const float key = std::round(pitch * 100.0f) / 100.0f;
    const Pitched* nearest = nullptr;
    for (const auto& p : pitched) {
        if (p->pitch == key) return p->samples;
        if (!nearest || std::fabs(p->pitch - key) < std::fabs(nearest->pitch - key)) nearest = p.get();
    }
    if (nearest && pitched.size() >= kMaxPitches) return nearest->samples;
    // Each copy sits behind its own pointer, so references returned earlier survive when the list
    // grows.
    pitched.push_back(std::make_unique<Pitched>(Pitched{key, Resample(samples, key)}));
    return pitched.back()->samples;
}

AudioClipPtr AudioClip::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    // An entry whose clip has died fails to lock; the file is then read again and the entry
    // overwritten.
    if (auto found = cache.find(resourcePath); found != cache.end())
        if (auto clip = found->second.lock()) return clip;
    auto bytes = Resources::LoadBytes(resourcePath, ".wav");
    if (!bytes) return nullptr;
    AudioClipPtr clip = FromWav(std::string(resourcePath), *bytes);
    if (clip) cache[std::string(resourcePath)] = clip;
    return clip;
}

AudioClipPtr AudioClip::FromWav(std::string clipName, const std::vector<uint8_t>& bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close the stream, on failure too.
    if (!stream || !SDL_LoadWAV_RW(stream, 1, &wav, &buffer, &length)) {
        Log::Error("sound \"{}\" cannot be read: {}", clipName, SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT convert;
    const int built = SDL_BuildAudioCVT(&convert, wav.format, wav.channels, wav.freq, AUDIO_S16SYS,
                                        kChannels, kFrequency);
    if (built < 0) {
        Log::Error("sound \"{}\" has a format the mixer cannot take: {}", clipName, SDL_GetError());
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size, length times
    // len_mult.
    std::vector<uint8_t> work(static_cast<size_t>(length) *
                              static_cast<size_t>(std::max(1, convert.len_mult)));
    std::copy(buffer, buffer + length, work.begin());
    SDL_FreeWAV(buffer);
    convert.buf = work.data();
    convert.len = static_cast<int>(length);
    if (built > 0 && SDL_ConvertAudio(&convert) != 0) {
        Log::Error("sound \"{}\" cannot be converted: {}", clipName, SDL_GetError());
        return nullptr;
    }
    // len_cvt is filled in by SDL_ConvertAudio; when no conversion was needed (built is 0) the
    // loaded length counts.
    const size_t outBytes = built > 0 ? static_cast<size_t>(convert.len_cvt) : length;
    std::vector<int16_t> stereo(outBytes / sizeof(int16_t));
    std::copy_n(work.data(), stereo.size() * sizeof(int16_t), reinterpret_cast<uint8_t*>(stereo.data()));
    return std::make_shared<const AudioClip>(std::move(clipName), std::move(stereo));
}

AudioClipPtr AudioClip::FromSamples(std::string clipName, const std::vector<float>& mono, int frequency) {
    std::vector<int16_t> stereo(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        const auto v = static_cast<int16_t>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f));
        stereo[i * 2] = stereo[i * 2 + 1] = v;
    }
    // A 22050 Hz input gives factor 0.5 and so twice the frames. A zero or negative frequency
    // leaves the samples as they are.
    if (frequency > 0 && frequency != kFrequency)
        stereo = Resample(stereo, static_cast<double>(frequency) / kFrequency);
    return std::make_shared<const AudioClip>(std::move(clipName), std::move(stereo));
}

}  // namespace engine
