#pragma once
// The test double of haptics: records preparations and pulses.
#include <vector>

#include "engine/platform/HapticsService.h"

namespace engine {

class ScriptedHaptics final : public HapticsService {
public:
    void Prepare() override { ++preparations; }
    void Pulse(HapticPulse pulse) override { pulses.push_back(pulse); }
    int preparations = 0;
    std::vector<HapticPulse> pulses;
};

}  // namespace engine
