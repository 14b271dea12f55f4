#pragma once
// The shop screen built in code, in the game's one look (see UiKit): a title and a close
// button, the mannequin in a round window (a camera into a render target, looking at the
// player's character on a small stand far below the level), two tabs (headsets, skins) and a
// horizontally scrolling row of cells per tab. Items have no pictures of their own: a skin's
// cell shows a two-tone swatch in its colours, a headset's the headphones glyph in its colour.
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class Shop;

namespace ShopScreen {

// Where the mannequin's stand sits in the world: out of sight of every level camera.
inline constexpr float StageDepth = -500.0f;

// The cell template: a card with the picture, the name, the buy (price and coin), watch-ads,
// use buttons, the equipped marker, the videos-needed counter and the level gate.
engine::Template CellTemplate();
// Builds the shop under `root` (hidden until Show) and the mannequin's stand in the world;
// `coins` is the coin label the shop writes at set-up (the screen's counter; may be null).
Shop* Build(engine::RectTransform& root, engine::Text* coins);

}  // namespace ShopScreen
