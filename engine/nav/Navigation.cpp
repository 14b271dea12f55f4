/*
 * Forwards each query to the mesh of the active engine's navigation system. Going through Mesh
 * means a build asked for earlier runs first, so a single query can take as long as a whole build.
 * Rebuild calls BuildFromSurfaces instead, which builds even when no build was asked for.
 */
#include "engine/nav/Navigation.h"

#include "engine/nav/NavMeshSystem.h"

namespace engine::Navigation {

NavMeshTriangulation CalculateTriangulation() { return NavMeshSystem::Current().Mesh().Triangulation(); }

bool SamplePosition(const Vector3& point, float maxDistance, Vector3& result) {
    return NavMeshSystem::Current().Mesh().SamplePosition(point, maxDistance, result);
}

bool ClosestPoint(const Vector3& point, Vector3& result) {
    return NavMeshSystem::Current().Mesh().ClosestPoint(point, result);
}

bool RandomPoint(Vector3& result) { return NavMeshSystem::Current().Mesh().RandomPoint(result); }

bool RandomPointInCircle(const Vector3& center, float radius, Vector3& result) {
    return NavMeshSystem::Current().Mesh().RandomPointInCircle(center, radius, result);
}

bool CalculatePath(const Vector3& from, const Vector3& to, NavPath& path) {
    return NavMeshSystem::Current().Mesh().CalculatePath(from, to, path);
}

bool Rebuild() { return NavMeshSystem::Current().BuildFromSurfaces(); }

}  // namespace engine::Navigation
