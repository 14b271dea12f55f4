#pragma once
// The engine's sound system: opens the sound device (the silent dummy driver when headless),
// knows every audio source and advances their clocks at the start of each frame by the
// frame's real time. It also mixes: bus gains and the master limiter (AudioMix.h), and a
// suspension that holds every sound where it is (a paused game, a full-screen ad, a window in
// the background) and lets each go on from there.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioMix.h"
#include "engine/scene/Engine.h"

namespace engine {

class AudioSource;

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // The active engine's audio system, created on first use (null without an engine).
    static AudioSystem* Current();

    int Order() const override { return 100; }
    void OnInput(Engine& engine) override;
    // Advances every source by real seconds (nothing while suspended), then lets the limiter
    // recover for what still plays.
    void Advance(float realSeconds);

    const AudioMixSettings& Mix() const { return mix; }
    // New gains apply at once to what plays (out-of-range values are clamped to [0, 1]).
    void SetMix(const AudioMixSettings& settings);
    float BusGain(AudioBus bus) const { return bus == AudioBus::Music ? mix.musicGain : mix.effectsGain; }
    // The master limiter's gain now (1: nothing is held down).
    float LimiterGain() const { return limiter.Gain(); }
    // The loudest the sources that play now could add up to, as a share of full scale, before
    // the limiter: the sum of volume x attenuation x bus gain x clip peak.
    float Loudest() const;
    // Holds every sound where it is (the device falls silent, no source's time runs) or lets
    // them go on. Sources started meanwhile wait too. Paused sources stay paused either way.
    void SetSuspended(bool value);
    bool Suspended() const { return suspended; }
    // The engine's frame counter (sources note when they were started).
    uint64_t FrameCount() const;

    // True when sounds reach a device (the dummy one counts).
    bool HasDevice() const { return device; }
    std::string DriverName() const;
    // Sources playing now (for tests and the debug overlay).
    int PlayingCount() const;
    const std::vector<AudioSource*>& Sources() const { return sources; }

    // A music source takes the music channel; the one that had it stops.
    void ClaimMusicChannel(AudioSource& source);
    void ReleaseMusicChannel(AudioSource& source);

private:
    friend class AudioSource;
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    // A source is about to be heard: the limiter falls at once if the sum needs it.
    void BeforeVoiceStarts();
    void OnVolumeChanged(AudioSource& source);
    // Gives every voice its mixed volume again.
    void ApplyVolumes();

    Engine& engine;
    std::vector<AudioSource*> sources;
    AudioSource* musicOwner = nullptr;
    bool device = false;
    bool warnedNoChannel = false;
    bool suspended = false;
    AudioMixSettings mix;
    AudioLimiter limiter;
};

}  // namespace engine
