#pragma once
// The sound output behind AudioSystem: SDL2_mixer channels on the default device, or on SDL's
// silent "dummy" driver for headless runs. Shared by every engine in the process: opened on
// first use (the first user's choice of driver holds), kept open until the process exits.
// Every call is safe without a device: it does nothing.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::AudioDevice {

inline constexpr int kChannels = 32;
// Reserved for the music stream; effects never take it.
inline constexpr int kMusicChannel = 0;

// Opens (or shares) the device; `silent` picks the dummy driver unless SDL_AUDIODRIVER is set.
// False (and a warning) when no device can be opened; sources then only keep their state.
bool Open(bool silent);
// Drops one user; with the last one every channel is halted and freed.
void Close();
bool IsOpen();
// The SDL driver in use ("dummy", "pulseaudio", ...), empty without a device.
std::string DriverName();

// A free effect channel, or -1 when all are taken.
int AcquireChannel();
// Stops and frees a channel taken with AcquireChannel (or the music channel).
void ReleaseChannel(int channel);
// Plays interleaved stereo 16-bit samples from `offsetFrame` on a channel, once or looping for
// ever; the samples must stay alive until the channel is halted or released.
void Play(int channel, const int16_t* samples, size_t frames, size_t offsetFrame, bool loop, float volume);
void Halt(int channel);
void SetVolume(int channel, float volume);
void Pause(int channel);
void Resume(int channel);

}  // namespace engine::AudioDevice
