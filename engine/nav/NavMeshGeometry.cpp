/*
 * Gathers triangles into three shared arrays: points, indices into them, and one walkable flag per
 * three indices. AddBox turns a box into corners and faces and hands them to AddTriangles, while
 * Append joins a whole geometry on directly. Both paths shift incoming indices by the vertex count
 * found beforehand, so the arrays must grow together.
 */
#include "engine/nav/NavMeshGeometry.h"

#include "engine/core/Log.h"

namespace engine {

void NavMeshGeometry::AddTriangles(const std::vector<Vector3>& points, const std::vector<uint32_t>& triangleIndices,
                                   bool isWalkable) {
    // All indices are checked before anything is stored, so a rejected mesh leaves no partial
    // data.
    bool valid = triangleIndices.size() % 3 == 0;
    for (uint32_t index : triangleIndices) valid = valid && index < points.size();
    if (!valid) {
        Log::Error("navigation geometry: {} indices for {} vertices are not triangles; skipped",
                   triangleIndices.size(), points.size());
        return;
    }
    // Taken before the points go in: with 8 vertices stored, incoming index 2 becomes 10.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), points.begin(), points.end());
    for (uint32_t index : triangleIndices) indices.push_back(base + index);
    walkable.insert(walkable.end(), triangleIndices.size() / 3, isWalkable ? 1 : 0);
}

void NavMeshGeometry::AddBox(const Matrix4& localToWorld, const Vector3& center, const Vector3& size, bool isWalkable) {
    const Vector3 h = size * 0.5f;
    std::vector<Vector3> corners;
    corners.reserve(8);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the side on x, y and z: corner 5 (binary 101) is +x, -y, +z.
        Vector3 local = center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        corners.push_back(Vector3(localToWorld * Vector4(local, 1.0f)));
    }
    // Counter-clockwise seen from outside (Recast reads the winding for the slope of a face).
    static const std::vector<uint32_t> faces = {
        0, 4, 6, 0, 6, 2,  // -x
        1, 3, 7, 1, 7, 5,  // +x
        0, 1, 5, 0, 5, 4,  // -y
        2, 6, 7, 2, 7, 3,  // +y
        0, 2, 3, 0, 3, 1,  // -z
        4, 5, 7, 4, 7, 6,  // +z
    };
    // A mirrored matrix turns the winding over.
    const bool mirrored = glm::determinant(Matrix4(localToWorld)) < 0.0f;
    if (!mirrored) {
        AddTriangles(corners, faces, isWalkable);
        return;
    }
    std::vector<uint32_t> flipped = faces;
    // Swapping the last two corners reverses a triangle: 0, 4, 6 becomes 0, 6, 4.
    for (size_t i = 0; i < flipped.size(); i += 3) std::swap(flipped[i + 1], flipped[i + 2]);
    AddTriangles(corners, flipped, isWalkable);
}

void NavMeshGeometry::Append(const NavMeshGeometry& other) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (uint32_t index : other.indices) indices.push_back(base + index);
    walkable.insert(walkable.end(), other.walkable.begin(), other.walkable.end());
}

void NavMeshGeometry::Clear() {
    vertices.clear();
    indices.clear();
    walkable.clear();
}

}  // namespace engine
