#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem::AudioSystem(Engine& owner) : engine(owner) {
    sources.reserve(64);
    device = AudioDevice::Open(owner.Headless());
}

AudioSystem::~AudioSystem() {
    for (AudioSource* source : sources) {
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
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->Advance(realSeconds);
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
    sources[index] = sources.back();
    sources[index]->systemIndex = static_cast<int>(index);
    sources.pop_back();
    source.systemIndex = -1;
    if (musicOwner == &source) musicOwner = nullptr;
}

void AudioSystem::ClaimMusicChannel(AudioSource& source) {
    if (musicOwner && musicOwner != &source) musicOwner->Stop();
    musicOwner = &source;
}

void AudioSystem::ReleaseMusicChannel(AudioSource& source) {
    if (musicOwner == &source) musicOwner = nullptr;
}

}  // namespace engine
