#pragma once
// Queries on the active engine's navigation mesh (see NavMesh for each). With no mesh they find
// nothing and the triangulation is empty.
#include "engine/nav/NavMesh.h"

namespace engine::Navigation {

NavMeshTriangulation CalculateTriangulation();
bool SamplePosition(const Vector3& point, float maxDistance, Vector3& result);
bool ClosestPoint(const Vector3& point, Vector3& result);
bool RandomPoint(Vector3& result);
bool RandomPointInCircle(const Vector3& center, float radius, Vector3& result);
bool CalculatePath(const Vector3& from, const Vector3& to, NavPath& path);
// Rebuilds the mesh from the enabled navigation surfaces now.
bool Rebuild();

}  // namespace engine::Navigation
