#pragma once
// The engine's sound system: opens the sound device (the silent dummy driver when headless),
// knows every audio source and advances their clocks at the start of each frame by the
// frame's real time.
#include <string>
#include <vector>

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
    // Advances every source by real seconds.
    void Advance(float realSeconds);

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

    Engine& engine;
    std::vector<AudioSource*> sources;
    AudioSource* musicOwner = nullptr;
    bool device = false;
    bool warnedNoChannel = false;
};

}  // namespace engine
