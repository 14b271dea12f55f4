#include "game/ui/ScreenFit.h"

#include <algorithm>

#include "game/flow/GlobalController.h"

namespace ScreenFit {

float MatchFor(const engine::Vector2& pixels) {
    const engine::Vector2 reference = GlobalController::FixedStageResolution;
    if (pixels.y <= 0.0f || reference.y <= 0.0f) return 1.0f;
    return pixels.x / pixels.y < reference.x / reference.y ? 0.0f : 1.0f;
}

engine::UiSystem::Insets SafeInsetsFor(const engine::Vector2& pixels) {
    engine::UiSystem::Insets insets;
    if (pixels.x <= 0.0f || pixels.y <= 0.0f) return insets;
    // Phones taller than 9:17.5 have a notch or a camera hole in the status bar and a gesture
    // bar: about 3.5 % and 2 % of the height.
    if (pixels.x / pixels.y < 9.0f / 17.5f) {
        insets.Top = std::round(pixels.y * 0.035f);
        insets.Bottom = std::round(pixels.y * 0.02f);
    }
    return insets;
}

void ApplyMatch(const std::vector<engine::Ref<engine::CanvasScaler>>& scalers, const engine::Vector2& pixels) {
    const float match = MatchFor(pixels);
    for (const auto& scaler : scalers)
        if (engine::CanvasScaler* s = scaler.Get()) s->MatchWidthOrHeight = match;
}

}  // namespace ScreenFit
