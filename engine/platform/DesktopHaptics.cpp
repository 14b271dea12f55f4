/*
 * Logs haptic pulses and also plays them as rumble once a device is open. Prepare makes a single
 * attempt to open one and leaves device null when that fails, so Pulse falls back to logging
 * alone. The subsystem and device members record what was acquired, and the destructor releases
 * just that.
 */
#include "engine/platform/DesktopHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct PulseShape {
    float strength;  // 0..1
    Uint32 milliseconds;
};

PulseShape ShapeOf(HapticPulse pulse) {
    switch (pulse) {
        case HapticPulse::Selection: return {0.25f, 15};
        case HapticPulse::LightImpact: return {0.35f, 20};
        case HapticPulse::MediumImpact: return {0.55f, 30};
        case HapticPulse::HeavyImpact: return {0.8f, 40};
        case HapticPulse::Success: return {0.5f, 60};
        case HapticPulse::Warning: return {0.6f, 80};
        case HapticPulse::Failure: return {0.8f, 100};
    }
    // Reached by a value outside the enum, such as a cast integer, which then feels like
    // Selection.
    return {0.25f, 15};
}

}  // namespace

const char* ToString(HapticPulse pulse) {
    switch (pulse) {
        case HapticPulse::Selection: return "selection";
        case HapticPulse::LightImpact: return "light impact";
        case HapticPulse::MediumImpact: return "medium impact";
        case HapticPulse::HeavyImpact: return "heavy impact";
        case HapticPulse::Success: return "success";
        case HapticPulse::Warning: return "warning";
        case HapticPulse::Failure: return "failure";
    }
    return "selection";
}

DesktopHaptics::~DesktopHaptics() {
    // The device closes before its subsystem quits, because the handle depends on it.
    if (device) SDL_HapticClose(static_cast<SDL_Haptic*>(device));
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void DesktopHaptics::Prepare() {
    if (prepared) return;
    // Set before the attempt, so a failed one is not repeated by later calls.
    prepared = true;
    if (!useDevice) {
        Log::Info("Haptics: prepared (pulses are logged)");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info("Haptics: no haptic support ({}); pulses are logged", SDL_GetError());
        return;
    }
    // From here on the destructor must quit the subsystem, even if no device opens below.
    subsystem = true;
    if (SDL_NumHaptics() > 0) {
        SDL_Haptic* haptic = SDL_HapticOpen(0);
        if (haptic && SDL_HapticRumbleInit(haptic) == 0) {
            device = haptic;
            Log::Info("Haptics: using {}", SDL_HapticName(0) ? SDL_HapticName(0) : "a haptic device");
            return;
        }
        // Opened but unable to rumble: closed here, since device stays null and the destructor
        // would not see it.
        if (haptic) SDL_HapticClose(haptic);
    }
    Log::Info("Haptics: no haptic device; pulses are logged");
}

void DesktopHaptics::Pulse(HapticPulse pulse) {
    ++pulses;
    // Formatted on the stack: a strike's pulse costs no heap allocation in the frame.
    char line[64];
    const auto written = fmt::format_to_n(line, sizeof line, "Haptics: {} pulse", ToString(pulse));
    // written.size is the length the whole text needs, which can exceed the buffer, so the minimum
    // keeps the view inside line. "Haptics: medium impact pulse" needs 28 of the 64 characters.
    Log::Write(LogLevel::Info, std::string_view(line, std::min(written.size, sizeof line)));
    if (!device) return;
    PulseShape shape = ShapeOf(pulse);
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(device), shape.strength, shape.milliseconds);
}

}  // namespace engine
