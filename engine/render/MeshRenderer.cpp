/*
 * Keeps the renderer registered with the current render system while enabled, and computes its
 * mesh's world-space box on request.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::OnEnable() { RenderSystem::Current().Register(*this); }
void MeshRenderer::OnDisable() { RenderSystem::Current().Unregister(*this); }

Bounds MeshRenderer::WorldBounds() const {
    const Matrix4& m = transform().LocalToWorldMatrix();
    // Without a mesh, a zero-size box at the object's world position.
    if (!mesh) return {Vector3(m[3]), Vector3(0.0f)};
    const Bounds& local = mesh->GetBounds();
    Vector3 center = Vector3(m * Vector4(local.center, 1.0f));
    // Extents of the transformed box: |M| times the local extents.
    Vector3 extents(0.0f);
    // Absolute values stop rotated axes cancelling: extents (1, 1, 1) turned 45 degrees about Y
    // give about (1.41, 1, 1.41).
    for (int axis = 0; axis < 3; ++axis)
        extents += glm::abs(Vector3(m[axis])) * local.extents[axis];
    return {center, extents};
}

}  // namespace engine
