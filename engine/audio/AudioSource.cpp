/*
 * Keeps a sound's playback state on its own clock and mirrors it onto a device channel when one
 * can be had. Starting, seeking and changing pitch go through StartVoice, which takes a channel
 * and plays from an offset; StopVoice gives the channel back. Advance moves the time whether or
 * not a channel is held, so the state runs the same without a device. The AudioSystem supplies the
 * gains and must be told before a voice starts.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {

AudioSource::~AudioSource() {
    Detach();
}

void AudioSource::Awake() {
    system = AudioSystem::Current();
    if (system) system->Register(*this);
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    Detach();
}

// Runs from OnDestroy and again from the destructor, where the second run finds no channel and no
// system left.
void AudioSource::Detach() {
    StopVoice();
    if (system) system->Unregister(*this);
    system = nullptr;
}

void AudioSource::SetClip(AudioClipPtr newClip) {
    if (newClip == clip) return;
    // Stopping first also resets the time, so a position in the old clip is not carried into the
    // new one.
    Stop();
    clip = std::move(newClip);
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
    if (system) system->OnVolumeChanged(*this);
}

void AudioSource::SetAttenuation(float value) {
    attenuation = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
    if (system) system->OnVolumeChanged(*this);
}

float AudioSource::MixedVolume() const {
    const float mixed = volume * attenuation;
    return system ? mixed * system->BusGain(Bus()) * system->LimiterGain() : mixed;
}

void AudioSource::ApplyVolume() {
    if (channel >= 0) AudioDevice::SetVolume(channel, MixedVolume());
}

void AudioSource::SetPitch(float value) {
    const float clamped = std::clamp(std::isfinite(value) ? value : 1.0f, 0.05f, 4.0f);
    if (clamped == pitch) return;
    pitch = clamped;
    if (channel >= 0) {
        // Another pitch means another sample buffer, so the voice restarts at the same clip time.
        // StartVoice leaves it running, hence the renewed pause.
        StartVoice(time);
        if (paused) AudioDevice::Pause(channel);
    }
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("{}: a sound source was played without a clip", gameObject().name);
        return;
    }
    if (IsDestroyed() || !Enabled() || !gameObject().ActiveInHierarchy()) {
        Log::Warning("{}: an inactive sound source cannot play", gameObject().name);
        return;
    }
    time = 0.0f;
    // Must be set before StartVoice: the limiter's sum counts only sources that are playing.
    playing = true;
    paused = false;
    if (system) startFrame = system->FrameCount();
    StartVoice(0.0f);
}

void AudioSource::Stop() {
    playing = false;
    paused = false;
    time = 0.0f;
    StopVoice();
}

void AudioSource::Pause() {
    if (!playing) return;
    playing = false;
    paused = true;
    // The channel may be -1 here; the device ignores calls for an invalid channel.
    AudioDevice::Pause(channel);
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    playing = true;
    if (system) system->BeforeVoiceStarts();
    // During a suspension the channel stays paused, and SetSuspended(false) resumes it later.
    if (!system || !system->Suspended()) AudioDevice::Resume(channel);
}

void AudioSource::SetTime(float seconds) {
    const float length = clip ? clip->Length() : 0.0f;
    time = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, length);
    // On a stopped source only the stored time changes, and Play resets that to 0.
    if (playing || paused) {
        StartVoice(time);
        if (paused) AudioDevice::Pause(channel);
    }
}

void AudioSource::Advance(float realSeconds) {
    if (!playing) return;
    const float length = clip ? clip->Length() : 0.0f;
    if (length <= 0.0f) {
        Stop();
        return;
    }
    time += realSeconds * pitch;
    if (time < length) return;
    if (!loop) {
        Stop();
        return;
    }
    // A long frame may pass several loops: 2.3 s in a 1 s clip becomes 0.3 s.
    time = std::fmod(time, length);
    // The device played one pass only (started mid-clip, or the loop was set later): loop it now.
    if (!voiceLoops) StartVoice(0.0f);
}

void AudioSource::StartVoice(float fromTime) {
    StopVoice();
    if (!system || !system->HasDevice() || !clip) return;
    if (music) {
        // Claim before playing: the previous owner's Stop halts this same channel and would cut
        // off the new sound.
        system->ClaimMusicChannel(*this);
        channel = AudioDevice::kMusicChannel;
    } else {
        channel = AudioDevice::AcquireChannel();
        if (channel < 0) {
            if (!system->warnedNoChannel)
                Log::Warning("all sound channels busy: {} plays silently", clip->Name());
            system->warnedNoChannel = true;
            return;
        }
    }
    const std::vector<int16_t>& samples = clip->SamplesAtPitch(pitch);
    const size_t frames = samples.size() / 2;
    // Clip time is converted to frames of the pitched copy: 1 s at pitch 2 is 0.5 s into it, frame
    // 22050.
    const auto offset = static_cast<size_t>(std::max(0.0f, fromTime / pitch) * AudioClip::kFrequency);
    // The device repeats just the span it is given, so looping from a mid-clip offset would repeat
    // the tail alone. Advance restarts such a voice from 0 at the wrap.
    voiceLoops = loop && offset == 0;
    voiceClip = clip;
    // The limiter makes room for this sound before the device hears it.
    system->BeforeVoiceStarts();
    AudioDevice::Play(channel, samples.data(), frames, std::min(offset, frames), voiceLoops, MixedVolume());
    if (system->Suspended()) AudioDevice::Pause(channel);
}

void AudioSource::StopVoice() {
    if (channel < 0) return;
    // Tests the channel rather than the music flag, which SetMusic may have changed while the
    // voice was playing.
    if (channel == AudioDevice::kMusicChannel) {
        AudioDevice::Halt(channel);
        if (system) system->ReleaseMusicChannel(*this);
    } else {
        AudioDevice::ReleaseChannel(channel);
    }
    channel = -1;
    // Let go of the samples only after the channel has been halted, since the device reads them
    // directly.
    voiceClip.reset();
    voiceLoops = false;
}

}  // namespace engine
