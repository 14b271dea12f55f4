/*
 * Reduces a level to one X/Z rectangle packed in a Vector4. WalkableBounds takes it from the
 * current navigation mesh and falls back to the floor pieces when that has no vertices. Both paths
 * grow a box from its contents and give zeros when there is nothing to measure.
 */
#include "game/levels/LevelNavigation.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/GameObject.h"
#include "game/levels/SingleLevel.h"

namespace LevelNavigation {

engine::Vector4 MeshBounds(const engine::NavMeshTriangulation& mesh) {
    float inf = std::numeric_limits<float>::infinity();
    // Starts inside out so that the first vertex sets all four sides; with no vertices the
    // infinities would remain, hence the zero result below.
    engine::Vector4 bounds{inf, inf, -inf, -inf};
    for (const engine::Vector3& vertex : mesh.vertices) {
        bounds.x = std::min(bounds.x, vertex.x);
        bounds.y = std::min(bounds.y, vertex.z);
        bounds.z = std::max(bounds.z, vertex.x);
        bounds.w = std::max(bounds.w, vertex.z);
    }
    return mesh.vertices.empty() ? engine::Vector4{0, 0, 0, 0} : bounds;
}

engine::Vector4 WalkableBounds(const SingleLevel& level) {
    engine::NavMeshTriangulation mesh = engine::Navigation::CalculateTriangulation();
    if (!mesh.vertices.empty()) return MeshBounds(mesh);
    engine::Log::Warning("level {} has no navigation mesh; its bounds are its floor's", level.gameObject().name);
    return FloorBounds(level);
}

engine::Vector4 FloorBounds(const SingleLevel& level) {
    if (!level.Definition || level.Definition->Floor.empty()) return {0, 0, 0, 0};
    float inf = std::numeric_limits<float>::infinity();
    engine::Vector4 bounds{inf, inf, -inf, -inf};
    engine::Vector3 origin = level.transform().Position();
    for (const LevelPiece& floor : level.Definition->Floor) {
        // Floor positions are relative to the level's root. With the root at 0, a piece centred at
        // x 2 with size 6 spans -1 to 5.
        engine::Vector3 centre = origin + floor.Position;
        bounds.x = std::min(bounds.x, centre.x - floor.Size.x * 0.5f);
        bounds.y = std::min(bounds.y, centre.z - floor.Size.z * 0.5f);
        bounds.z = std::max(bounds.z, centre.x + floor.Size.x * 0.5f);
        bounds.w = std::max(bounds.w, centre.z + floor.Size.z * 0.5f);
    }
    return bounds;
}

}  // namespace LevelNavigation
