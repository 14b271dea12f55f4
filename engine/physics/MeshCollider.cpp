/*
 * Takes over a triangle list if its index count is a multiple of three and each index names an
 * existing vertex; otherwise both arrays are emptied.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vector3> localVertices, std::vector<uint32_t> triangleIndices) {
    bool valid = triangleIndices.size() % 3 == 0;
    for (uint32_t index : triangleIndices) valid = valid && index < localVertices.size();
    if (!valid) {
        Log::Error("{}: mesh collider has {} indices for {} vertices; it is left empty", gameObject().name,
                   triangleIndices.size(), localVertices.size());
        localVertices.clear();
        triangleIndices.clear();
    }
    vertices = std::move(localVertices);
    indices = std::move(triangleIndices);
    // Runs for a rejected mesh too, so the previous triangles do not linger in the physics world.
    ShapeChanged();
}

}  // namespace engine
