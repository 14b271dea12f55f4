#pragma once
// A component that plays one clip at a time: volume (0..1), pitch (0.05..4; resamples the
// clip, so 2 is an octave up and half as long), loop, play, stop, pause, and the position in
// the clip. Its state is kept by the engine's own clock (real time, so sounds go on at time
// scale 0), whether or not a sound device exists; the device just follows it. A sound that
// ends on its own stops (time back to 0); a looping one wraps. A music source plays on the
// one music channel: starting another music source stops it.
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMix.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return clip; }
    // Changing the clip stops the sound that plays.
    void SetClip(AudioClipPtr newClip);
    float Volume() const { return volume; }
    // Clamped to [0, 1]; applies at once to a playing sound.
    void SetVolume(float value);
    float Pitch() const { return pitch; }
    // Clamped to [0.05, 4]; applies at once to a playing sound.
    void SetPitch(float value);
    bool Loop() const { return loop; }
    // Clearing it while a looping sound plays lets the current pass finish, then it stops.
    void SetLoop(bool value) { loop = value; }
    bool Music() const { return music; }
    // Plays on the music channel instead of an effect channel (takes effect at the next Play).
    // A music source is on the music bus, any other on the effects bus.
    void SetMusic(bool value) { music = value; }
    AudioBus Bus() const { return music ? AudioBus::Music : AudioBus::Effects; }
    // A share of the volume in [0, 1] for how far the sound is from the listener (1: next to
    // it); applies at once to a playing sound. The mix also scales it by its bus and limiter.
    float Attenuation() const { return attenuation; }
    void SetAttenuation(float value);
    // What the device hears of this source: volume x attenuation x bus gain x limiter gain.
    float MixedVolume() const;
    // The frame counter of the engine when Play last started this source (0 before any Play).
    uint64_t StartFrame() const { return startFrame; }

    // Starts the clip from the beginning (again, if it plays). Without a clip, or while the
    // component or its object is inactive, nothing plays (logged).
    void Play();
    // Stops; the time goes back to 0.
    void Stop();
    // Holds the sound where it is (IsPlaying() is false meanwhile); UnPause goes on from there.
    void Pause();
    void UnPause();
    bool IsPlaying() const { return playing; }
    bool IsPaused() const { return paused; }
    // Seconds into the clip (clip time: at pitch 2 it runs twice as fast as real time).
    float Time() const { return time; }
    // Moves to a point of the clip (clamped to its length); a playing sound continues there.
    void SetTime(float seconds);

    // Advances the state by real seconds (the audio system calls it once per frame).
    void Advance(float realSeconds);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void StartVoice(float fromTime);
    void StopVoice();
    void Detach();
    // Gives the device the mixed volume again (after a bus, limiter or attenuation change).
    void ApplyVolume();

    AudioClipPtr clip;
    AudioClipPtr voiceClip;  // the clip the device channel reads, kept alive while it plays
    AudioSystem* system = nullptr;
    int systemIndex = -1;
    int channel = -1;
    float volume = 1.0f;
    float attenuation = 1.0f;
    uint64_t startFrame = 0;
    float pitch = 1.0f;
    float time = 0.0f;
    bool loop = false;
    bool music = false;
    bool playing = false;
    bool paused = false;
    bool voiceLoops = false;  // the channel loops the whole clip by itself
};

}  // namespace engine
