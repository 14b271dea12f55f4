#pragma once
// A patterned layer that drifts slowly sideways behind a screen's content (the shop, the
// reward): a raw image stretched over its parent with a repeating pattern texture, scrolled by a
// ScrollingBg. It takes no touches.
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/ScrollingBg.h"

namespace ScrollingBackdrop {

enum class Pattern { Dots, Stars };

// Adds the layer as the parent's next child (so it lies over the children before it and under
// the ones after): one pattern tile every tileSize interface units, moving tilesPerSecond tiles
// a second at 60 frames a second (the scroll steps per frame), tinted by tint.
ScrollingBg& Add(engine::RectTransform& parent, const char* name, Pattern pattern, const engine::Color& tint,
                 float tileSize = 240.0f, float tilesPerSecond = 0.08f);

}  // namespace ScrollingBackdrop
