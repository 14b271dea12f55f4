#pragma once
// Dresses a killer-mode level in its look (FactoryLook): textured floors, walls and props, lamps
// with a glowing head and a flickering light (some of them red warning beacons), pipes along the
// long walls, warning signs on them and stains on the floor. Signs and stains go where the
// look's seed puts them, so that a level is dressed the same way every time.
#include "engine/scene/GameObject.h"
#include "game/levels/FactoryLook.h"
#include "game/levels/LevelFile.h"

namespace FactoryDressing {

// Dresses the level built under `root` from `file` (its "Floor", "Walls" and "Props" groups,
// their children in the file's order) and adds the "Dressing" group. Nothing blocks or walks:
// the added pieces have no collider and the navigation mesh ignores them.
void Dress(engine::GameObject& root, const LevelFile& file, const FactoryLook& look);

}  // namespace FactoryDressing
