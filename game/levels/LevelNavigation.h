#pragma once
// Where the level's characters can walk.
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

class SingleLevel;

namespace LevelNavigation {
// x = smallest X, y = smallest Z, z = largest X, w = largest Z of the navigation mesh's
// vertices (whatever their height). Without a mesh: the floor's extents, with a warning.
engine::Vector4 WalkableBounds(const SingleLevel& level);
// The same of any triangulation (zero for an empty one).
engine::Vector4 MeshBounds(const engine::NavMeshTriangulation& mesh);
// The extents of the level file's floor pieces.
engine::Vector4 FloorBounds(const SingleLevel& level);
}  // namespace LevelNavigation
