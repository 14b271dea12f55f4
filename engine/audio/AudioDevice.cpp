#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace engine::AudioDevice {
namespace {
// The process has one audio device, so its state is the root context's.
struct DeviceState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::AudioDevice;
    int users = 0;
    bool open = false;
    bool attempted = false;
    bool used[kChannels] = {};
    // One chunk header per channel, pointing into the clip's own samples (nothing is copied).
    Mix_Chunk chunks[kChannels] = {};
};
DeviceState& Device() { return Context::Root().Get<DeviceState>(); }

bool Valid(int channel) {
    return Device().open && channel >= 0 && channel < kChannels;
}
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void CloseAtExit() {
    if (!Device().open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Device().open = false;
}
}  // namespace

bool Open(bool silent) {
    ++Device().users;
    if (Device().attempted) return Device().open;
    Device().attempted = true;
    if (silent && !std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("no sound device ({}); sounds play silently", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels, 1024, nullptr, 0) !=
        0) {
        Log::Warning("no sound device ({}); sounds play silently", Mix_GetError());
        // The audio subsystem stays initialised: quitting it now waits for SDL's device-watch
        // thread to wake (up to 0.1 s with ALSA), which start-up would pay for nothing.
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);  // the music channel
    std::fill(std::begin(Device().used), std::end(Device().used), false);
    Device().open = true;
    std::atexit(CloseAtExit);
    return true;
}

void Close() {
    if (Device().users == 0 || --Device().users > 0) return;
    // The device stays Device().open for the process (closing it waits for the driver's thread, and
    // engines come and go in tests); the next user finds every channel free and silent.
    if (!Device().open) return;
    Mix_HaltChannel(-1);
    std::fill(std::begin(Device().used), std::end(Device().used), false);
}

bool IsOpen() {
    return Device().open;
}

std::string DriverName() {
    if (!Device().open) return {};
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

int AcquireChannel() {
    if (!Device().open) return -1;
    for (int channel = kMusicChannel + 1; channel < kChannels; ++channel) {
        if (!Device().used[channel]) {
            Device().used[channel] = true;
            return channel;
        }
    }
    return -1;
}

void ReleaseChannel(int channel) {
    if (!Valid(channel)) return;
    Mix_HaltChannel(channel);
    Device().used[channel] = false;
}

void Play(int channel, const int16_t* samples, size_t frames, size_t offsetFrame, bool loop, float volume) {
    if (!Valid(channel)) return;
    Mix_HaltChannel(channel);  // the mixer lets go of the old chunk before it is rewritten
    if (!samples || offsetFrame >= frames) return;
    Mix_Chunk& chunk = Device().chunks[channel];
    chunk.allocated = 0;
    chunk.abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples + offsetFrame * 2));
    chunk.alen = static_cast<Uint32>((frames - offsetFrame) * 2 * sizeof(int16_t));
    chunk.volume = MIX_MAX_VOLUME;
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, &chunk, loop ? -1 : 0) < 0)
        Log::Warning("sound cannot play: {}", Mix_GetError());
}

void Halt(int channel) {
    if (Valid(channel)) Mix_HaltChannel(channel);
}

void SetVolume(int channel, float volume) {
    if (Valid(channel)) Mix_Volume(channel, MixVolume(volume));
}

void Pause(int channel) {
    if (Valid(channel)) Mix_Pause(channel);
}

void Resume(int channel) {
    if (Valid(channel)) Mix_Resume(channel);
}

}  // namespace engine::AudioDevice
