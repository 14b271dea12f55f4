#pragma once
// Desktop haptics: logs every pulse, and rumbles the first SDL haptic device when one exists
// (never headless).
#include "engine/platform/HapticsService.h"

namespace engine {

class DesktopHaptics final : public HapticsService {
public:
    explicit DesktopHaptics(bool useDevice_) : useDevice(useDevice_) {}
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;

    void Prepare() override;
    void Pulse(HapticPulse pulse) override;
    bool HasDevice() const { return device != nullptr; }
    int Pulses() const { return pulses; }

private:
    bool useDevice;
    bool prepared = false;
    bool subsystem = false;
    void* device = nullptr;  // SDL_Haptic
    int pulses = 0;
};

}  // namespace engine
