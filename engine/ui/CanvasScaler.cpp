/*
 * Blends the width and height ratios into one scale factor in log space.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace engine {

float CanvasScaler::ScaleFor(const Vector2& screenPixels) const {
    if (screenPixels.x <= 0.0f || screenPixels.y <= 0.0f || ReferenceResolution.x <= 0.0f ||
        ReferenceResolution.y <= 0.0f)
        return 1.0f;
    float match = Mathf::Clamp01(MatchWidthOrHeight);
    float logWidth = std::log2(screenPixels.x / ReferenceResolution.x);
    float logHeight = std::log2(screenPixels.y / ReferenceResolution.y);
    // Ratios 2 and 0.5 with match 0.5 have logs 1 and -1, which average to 0: scale 1, not 1.25.
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
}

}  // namespace engine
