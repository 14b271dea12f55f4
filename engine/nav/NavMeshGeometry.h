#pragma once
// The triangles a navigation mesh is built from, in world space: walkable triangles (floors,
// ramps: Recast keeps those not steeper than the slope limit) and obstacle triangles (walls,
// props: they block and are never walked on).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavMeshGeometry {
public:
    // Adds triangles (three indices each, into `vertices`). A bad index logs an error and adds nothing.
    void AddTriangles(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices, bool walkable);
    // Adds the twelve triangles of a box given by its local-to-world matrix and local centre and size.
    void AddBox(const Matrix4& localToWorld, const Vector3& center, const Vector3& size, bool walkable);

    // Adds all triangles of another geometry, keeping their flags.
    void Append(const NavMeshGeometry& other);

    bool Empty() const { return indices.empty(); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    void Clear();

    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint8_t> walkable;  // one flag per triangle
};

}  // namespace engine
