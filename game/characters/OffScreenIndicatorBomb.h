#pragma once
// An off-screen marker with a clock: sits beside the engine's OffscreenIndicator (which places
// the arrow at the screen edge) and shows the time left as the fill of its clock image.
#include "engine/scene/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/OffscreenIndicator.h"

class OffScreenIndicatorBomb : public engine::Behaviour {
public:
    engine::Ref<engine::OffscreenIndicator> indicator;  // default: the one on this object
    engine::Ref<engine::Image> clock;
    float screenBoundOffset = 1;  // edge margin, canvas units

    // Remaining time as a fill amount (clamped to 0..1).
    void UpdateClock(float amount);

protected:
    void Awake() override;
};
