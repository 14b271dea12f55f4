#pragma once
// The source of a level's navigation mesh: placed on the level's root, it gathers the solid
// colliders of its subtree (floors, walls, props; not characters: objects with a navigation
// agent, a character controller or a rigid body are left out) plus any meshes registered on it.
// Enabling it asks for a build, which happens at the first need (a query, an agent, the next
// frame), so a level's whole template exists by then. BuildNavMesh rebuilds at once.
#include <cstdint>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/physics/Layers.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class NavMeshSurface : public Behaviour {
public:
    NavMeshSettings settings;
    // Colliders on these layers are floors (walked on where flat enough); others are obstacles.
    uint32_t walkableLayers = LayerMask::Everything;

    // Registers world-space triangles with the surface (a level's own floor or obstacle meshes).
    void AddMesh(const std::vector<Vector3>& worldVertices, const std::vector<uint32_t>& indices, bool walkable);
    void ClearMeshes() { registered.Clear(); }
    // Appends the surface's geometry as it is now.
    void CollectGeometry(NavMeshGeometry& geometry) const;
    // Builds the navigation mesh now from every enabled surface; false (and a console error) on failure.
    [[nodiscard]] bool BuildNavMesh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    NavMeshGeometry registered;
};

}  // namespace engine
