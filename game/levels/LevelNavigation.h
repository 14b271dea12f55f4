#pragma once
// Where the level's characters can walk.
#include "engine/core/Math.h"

class SingleLevel;

namespace LevelNavigation {
// x = smallest X, y = smallest Z, z = largest X, w = largest Z of the walkable area.
engine::Vector4 WalkableBounds(const SingleLevel& level);
}  // namespace LevelNavigation
