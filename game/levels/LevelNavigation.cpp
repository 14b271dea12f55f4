#include "game/levels/LevelNavigation.h"

#include <algorithm>
#include <limits>

#include "game/levels/SingleLevel.h"

namespace LevelNavigation {

engine::Vector4 WalkableBounds(const SingleLevel& level) {
    if (!level.Definition || level.Definition->Floor.empty()) return {0, 0, 0, 0};
    float inf = std::numeric_limits<float>::infinity();
    engine::Vector4 bounds{inf, inf, -inf, -inf};
    engine::Vector3 origin = level.transform().Position();
    for (const LevelPiece& floor : level.Definition->Floor) {
        engine::Vector3 centre = origin + floor.Position;
        bounds.x = std::min(bounds.x, centre.x - floor.Size.x * 0.5f);
        bounds.y = std::min(bounds.y, centre.z - floor.Size.z * 0.5f);
        bounds.z = std::max(bounds.z, centre.x + floor.Size.x * 0.5f);
        bounds.w = std::max(bounds.w, centre.z + floor.Size.z * 0.5f);
    }
    return bounds;
}

}  // namespace LevelNavigation
