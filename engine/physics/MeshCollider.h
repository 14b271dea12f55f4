#pragma once
// A static triangle-mesh collider (floors, ramps, walls of any shape): vertices in the object's
// local space and three indices per triangle. It never carries a simulated rigid body.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}

    // Replaces the mesh. Indices past the vertex count, or a count that is not a multiple of 3,
    // log an error and leave the collider with no triangles.
    void SetMesh(std::vector<Vector3> localVertices, std::vector<uint32_t> triangleIndices);
    const std::vector<Vector3>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

private:
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
};

}  // namespace engine
