/*
 * Shapes the monster's forward vision cone as a flat fan and tests the box around it for nearby
 * colliders.
 */
#include "game/characters/FOV.h"

#include "engine/physics/Physics.h"

void FOV::MakeShape() {
    _vertices.assign(kVertexCount, engine::Vector3(0.0f));
    _uvs.assign(kVertexCount, engine::Vector2(0.0f));
    _uvs[0] = {0.5f, 0.0f};
    for (int k = 1; k < kVertexCount; ++k) {
        // Runs evenly from edge to edge: k = 1 gives -_size.x, k = 5 gives 0 and k = 9 gives
        // +_size.x.
        _vertices[k] = {_size.x * (-1.0f + (k - 1) / 4.0f), 0.0f, _size.y};
        _uvs[k] = {(k - 1) / 8.0f, 1.0f};
    }
    triangles.clear();
    for (uint32_t k = 1; k <= 8; ++k) triangles.insert(triangles.end(), {0u, k, k + 1});
}

void FOV::CutUv(int /*k*/, const engine::Vector3& cut, engine::Vector2& uv) const {
    uv = {cut.x / _size.x * 0.5f + 0.5f, cut.z / _size.y};
}

bool FOV::AnyNear(uint32_t mask) const {
    const engine::Transform& t = transform();
    const engine::Vector3 scale = t.LossyScale();
    // The flat box under the drawn cone, a finger thick so that the physics can test it.
    const engine::Vector3 half{_size.x * scale.x, 0.02f, _size.y * 0.5f * scale.z};
    // Centred half the depth ahead, so the box spans from the eye to the far edge.
    engine::Physics::OverlapBox(Convert({0, 0, _size.y * 0.5f}), half, overlaps, t.Rotation(), mask,
                                engine::QueryTriggers::Ignore);
    return AnyOutsideOwner(overlaps);
}
