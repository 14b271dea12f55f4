#pragma once
// Fits the screen canvases to the window's shape, from a 9:16 phone to a 9:21 one and a 3:4
// tablet: the canvases scale by the side that limits the 1080 x 1920 layout (the width on
// shapes narrower than it, the height on wider ones), so the whole layout is always on screen,
// and phone shapes taller than 9:17.5 keep a safe margin at the top (status bar, notch, camera
// hole) and at the bottom (gesture bar) that the edge-pinned elements stay clear of.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"

namespace ScreenFit {

// Match value for a screen of `pixels`: 0 (match width) when it is narrower than the reference,
// else 1 (match height).
float MatchFor(const engine::Vector2& pixels);
// The safe margins, screen pixels, the game keeps on a screen of `pixels` (none on 9:16 and wider).
engine::UiSystem::Insets SafeInsetsFor(const engine::Vector2& pixels);
// Sets every scaler's match for the screen (empty handles are skipped).
void ApplyMatch(const std::vector<engine::Ref<engine::CanvasScaler>>& scalers, const engine::Vector2& pixels);

}  // namespace ScreenFit
