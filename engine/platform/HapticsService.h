#pragma once
// Haptic feedback: prepare the device once, then short pulses.
namespace engine {

enum class HapticPulse { Selection = 0, LightImpact, MediumImpact, HeavyImpact, Success, Warning, Failure };
const char* ToString(HapticPulse pulse);

class HapticsService {
public:
    virtual ~HapticsService() = default;
    // Prepares the haptic engine (idempotent).
    virtual void Prepare() = 0;
    virtual void Pulse(HapticPulse pulse) = 0;
};

}  // namespace engine
