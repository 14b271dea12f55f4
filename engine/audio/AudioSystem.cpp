/*
 * Tracks the registered audio sources, moves their clocks each frame and keeps one limiter gain
 * for the whole mix. Sources call back before a voice starts and after a volume change; the system
 * then sums the loudness again, updates the limiter and sends new volumes to the device where
 * needed. It also records which source holds the music channel. The source pointers are not owned,
 * so a source unregisters before it dies, and the destructor here cuts the links of those that
 * remain.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem::AudioSystem(Engine& owner) : engine(owner) {
    sources.reserve(64);
    // Counts as a device user even when opening fails, so the destructor's Close pairs with it
    // either way.
    device = AudioDevice::Open(owner.Headless());
}

AudioSystem::~AudioSystem() {
    for (AudioSource* source : sources) {
        // Stop the voice while the source still has its system, then clear the link so that a
        // source outliving the system does not call into it.
        source->StopVoice();
        source->system = nullptr;
        source->systemIndex = -1;
    }
    sources.clear();
    AudioDevice::Close();
}

AudioSystem* AudioSystem::Current() {
    Engine* active = Engine::Current();
    if (!active) return nullptr;
    return &active->System<AudioSystem>();
}

void AudioSystem::OnInput(Engine& owner) {
    Advance(owner.GetClock().unscaledDeltaTime);
}

void AudioSystem::Advance(float realSeconds) {
    if (suspended) return;
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->Advance(realSeconds);
    const float before = limiter.Gain();
    limiter.Update(Loudest(), realSeconds, mix);
    // The device's volume steps are 1/128: smaller moves are not worth a call per channel.
    if (std::fabs(limiter.Gain() - before) >= 1.0f / 256.0f) ApplyVolumes();
}

void AudioSystem::SetMix(const AudioMixSettings& settings) {
    auto unit = [](float value, float fallback) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback; };
    const AudioMixSettings defaults;
    mix.effectsGain = unit(settings.effectsGain, defaults.effectsGain);
    mix.musicGain = unit(settings.musicGain, defaults.musicGain);
    // A ceiling of zero or less falls back to the default instead of being clamped, as it would
    // leave no usable target.
    mix.ceiling = std::isfinite(settings.ceiling) && settings.ceiling > 0.0f ? std::min(settings.ceiling, 1.0f) : defaults.ceiling;
    mix.releaseSeconds = std::isfinite(settings.releaseSeconds) ? std::max(settings.releaseSeconds, 0.0f) : defaults.releaseSeconds;
    // With zero seconds the gain can drop but not rise; recovery is left to Advance.
    limiter.Update(Loudest(), 0.0f, mix);
    ApplyVolumes();
}

float AudioSystem::Loudest() const {
    float sum = 0.0f;
    for (const AudioSource* source : sources) {
        if (!source->IsPlaying() || !source->Clip()) continue;
        // MixedVolume is not used here because it already contains the limiter's gain. Two effects
        // at volume 1 and peak 1 with bus gain 0.7 sum to 1.4, which a ceiling of 0.89 turns into
        // a gain of about 0.64.
        sum += source->Volume() * source->Attenuation() * BusGain(source->Bus()) * source->Clip()->Peak();
    }
    return sum;
}

void AudioSystem::BeforeVoiceStarts() {
    const float before = limiter.Gain();
    limiter.Update(Loudest(), 0.0f, mix);
    // Only a drop concerns the voices already playing; the new one gets its volume when it starts.
    if (limiter.Gain() < before) ApplyVolumes();
}

void AudioSystem::OnVolumeChanged(AudioSource& source) {
    // A louder source may need the limiter down first; a softer one only changes itself.
    const float before = limiter.Gain();
    limiter.Update(Loudest(), 0.0f, mix);
    if (limiter.Gain() < before)
        ApplyVolumes();
    else
        source.ApplyVolume();
}

void AudioSystem::ApplyVolumes() {
    for (AudioSource* source : sources) source->ApplyVolume();
}

void AudioSystem::SetSuspended(bool value) {
    if (value == suspended) return;
    // Sources keep their playing flag, so StartVoice and UnPause check the suspension themselves.
    suspended = value;
    for (AudioSource* source : sources) {
        if (source->channel < 0 || !source->IsPlaying()) continue;  // a paused source keeps its pause
        if (suspended)
            AudioDevice::Pause(source->channel);
        else
            AudioDevice::Resume(source->channel);
    }
}

uint64_t AudioSystem::FrameCount() const {
    return engine.GetClock().frameCount;
}

std::string AudioSystem::DriverName() const {
    return AudioDevice::DriverName();
}

int AudioSystem::PlayingCount() const {
    int count = 0;
    for (const AudioSource* source : sources) count += source->IsPlaying() ? 1 : 0;
    return count;
}

void AudioSystem::Register(AudioSource& source) {
    if (source.systemIndex >= 0) return;
    source.systemIndex = static_cast<int>(sources.size());
    sources.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    if (source.systemIndex < 0) return;
    const auto index = static_cast<size_t>(source.systemIndex);
    // The last source fills the gap, so removal is constant time but does not keep the order.
    // Removing index 1 of 4 moves the source at 3 to 1. The removed source's index is cleared last
    // because it may itself be the one at the back.
    sources[index] = sources.back();
    sources[index]->systemIndex = static_cast<int>(index);
    sources.pop_back();
    source.systemIndex = -1;
    if (musicOwner == &source) musicOwner = nullptr;
}

void AudioSystem::ClaimMusicChannel(AudioSource& source) {
    // Stop can call back into ReleaseMusicChannel and clear musicOwner, so the new owner is stored
    // afterwards.
    if (musicOwner && musicOwner != &source) musicOwner->Stop();
    musicOwner = &source;
}

void AudioSystem::ReleaseMusicChannel(AudioSource& source) {
    // The check keeps a source that is no longer the owner from dropping another's claim.
    if (musicOwner == &source) musicOwner = nullptr;
}

}  // namespace engine
