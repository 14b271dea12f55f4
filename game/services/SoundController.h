#pragma once
// Plays every sound of the game: one-shot effects on a fixed pool of nine effect sources, a
// pool of five exclusive sources that never start a looped clip twice, and the music on one
// source with mute, stop, replay and a volume fade. Effects and music starts honour the
// app-wide sound setting (GlobalController::IsSoundOn): with sound off no effect starts and
// music starts silent. The pools are fixed; playing an effect allocates nothing. Main thread.
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/flow/FlowRequests.h"

// Registers itself as the app-wide controller's sound while it is the live controller.
class SoundController : public engine::Behaviour, public SoundRequests {
public:
    using Source = engine::Ref<engine::AudioSource>;

    // The effect pool, tried in this order (wired in the scene; may be empty).
    Source efxSource1, efxSource2, efxSource3, efxSource4, efxSource5, efxSource6, efxSource7, efxSource8, efxSource9;
    // The exclusive pool, tried in this order.
    Source ExclusiveSource, ExclusiveSource1, ExclusiveSource2, ExclusiveSource3, ExclusiveSource4;
    Source musicSource;
    // The clip that was on the music source when the music was last stopped (may be empty).
    engine::AudioClipPtr StoppedMusic;
    // The default button-press sound (may be empty).
    engine::AudioClipPtr SfxButton;

    // The live controller; never cleared.
    static inline engine::Ref<SoundController> Instance;

    // Plays on the first idle effect source (the ninth when all are busy, cutting it off);
    // empty when sound is off or the clip is empty.
    Source PlaySingle(const engine::AudioClipPtr& clip, float pitch = 1.0f, bool loop = false, float volume = 1.0f);
    // PlaySingle with a clip by its name ("win" is assets/audio/win.wav), loaded once and kept.
    void PlaySingle(const std::string& clip, float pitch, bool loop, float volume) override;
    // PlaySingle, attenuated by the distance from the point the camera looks at
    // (DistanceAttenuation); nothing plays out of earshot.
    void PlaySingleAt(const std::string& clip, const engine::Vector3& position, float volume) override;
    // The share of the volume a sound keeps `metres` from the listener: 1 up to kNearMetres,
    // falling smoothly to 0 at kFarMetres.
    static float DistanceAttenuation(float metres);
    static constexpr float kNearMetres = 6.0f;
    static constexpr float kFarMetres = 30.0f;
    // Where the listener is: the point on the floor the main camera looks at (its own place
    // when it looks level, as in first person); the origin without a camera.
    static engine::Vector3 ListenerPosition();
    // Starts a looping background music at `level` with a short fade in, or, when that clip
    // already plays, only moves the music to `level`.
    void PlayBackgroundMusic(const engine::AudioClipPtr& clip, float level);
    void FadeOutMusic(float seconds) override;
    // The level the music plays at when sound is on (what Unmute goes back to).
    float MusicLevel() const { return musicLevel; }
    // The clip of a name (empty, logged once, when it cannot be loaded).
    engine::AudioClipPtr ClipNamed(const std::string& name);
    // The same on the exclusive pool; empty as well when `loop` and a source already holds the clip.
    Source PlaySingleExclusive(const engine::AudioClipPtr& clip, float pitch = 1.0f, bool loop = false,
                               float volume = 1.0f);
    // Clears the loop flag of the first effect source holding the clip, so it ends after this pass.
    void StopLoopSound(const engine::AudioClipPtr& clip);
    // Starts the music (silent first when sound is off); returns the music source.
    Source PlayMusic(const engine::AudioClipPtr& clip, bool loop);
    // Remembers the music's clip in StoppedMusic and stops it.
    void StopMusic();
    // Puts StoppedMusic back on and starts it; nothing when there is none.
    void ReplayMusic();
    // True when the settings let the music be heard (sound on and music on).
    static bool MusicAllowed();
    void Mute();
    void Unmute();
    // Fades the music volume to `to` over `duration` seconds of game time, from `from` when it is
    // 0 or more (else from the current volume). A fade to exactly 0 stops the music at the end;
    // with revertOrigin the volume then goes back to what it was when the fade began.
    void FadeMusic(float to, float duration, bool revertOrigin, float from);
    // Stop, pause and resume the nine effect sources (never the exclusive pool or the music).
    void StopAllSounds();
    void PauseSounds();
    void UnpauseSounds();

    // A controller with its fifteen sources on children of `object` (the music source plays on
    // the music channel).
    static SoundController* AddWithSources(engine::GameObject& object);

protected:
    void Awake() override;
    // Silences every sound where it stands while the window is in the background or game time
    // is held (a full-screen ad), and lets them go on after.
    void Update() override;
    void OnDestroy() override;

private:
    static constexpr int kEffects = 9;
    static constexpr int kExclusive = 5;
    Source* Effect(int index);
    Source* Exclusive(int index);
    std::vector<std::pair<std::string, engine::AudioClipPtr>> clipsByName;
    float musicLevel = 1.0f;
    // The same clip started again in the frame it started plays once, this much louder at most.
    static constexpr float kStackStep = 1.12f;
    static void Start(engine::AudioSource& source, const engine::AudioClipPtr& clip, float pitch, bool loop, float volume);
};
