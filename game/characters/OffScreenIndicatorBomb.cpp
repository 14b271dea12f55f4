/*
 * Sets the arrow's edge margin once on waking, then turns each remaining-time value into a clock
 * fill, skipping empty references.
 */
#include "game/characters/OffScreenIndicatorBomb.h"

#include "engine/core/Math.h"

void OffScreenIndicatorBomb::Awake() {
    if (!indicator) indicator = GetComponent<engine::OffscreenIndicator>();
    if (engine::OffscreenIndicator* i = indicator.Get()) i->Margin = screenBoundOffset;
}

void OffScreenIndicatorBomb::UpdateClock(float amount) {
    if (engine::Image* image = clock.Get()) image->FillAmount = engine::Mathf::Clamp01(amount);
}
