#pragma once
// Scales a canvas so that a layout made for the reference resolution fits the screen: with
// MatchWidthOrHeight 0 the canvas width equals the reference width, with 1 its height equals the
// reference height, in between a blend of both (in log space, so halving and doubling balance).
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class CanvasScaler final : public Behaviour {
public:
    Vector2 ReferenceResolution{1080.0f, 1920.0f};
    // 0 matches the width, 1 the height (clamped to [0, 1]).
    float MatchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit for a screen of the given pixel size (1 for an empty screen).
    float ScaleFor(const Vector2& screenPixels) const;
};

}  // namespace engine
