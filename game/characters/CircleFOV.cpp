/*
 * Shapes the monster's round vision area as a triangle fan and checks cheaply whether anything is
 * close.
 */
#include "game/characters/CircleFOV.h"

#include <cmath>

#include "engine/physics/Physics.h"

void CircleFOV::MakeShape() {
    // Fewer than three rim points enclose no area, and zero would divide by zero below.
    if (_segments < 3) _segments = 3;
    const int n = _segments + 1;
    _vertices.assign(n, engine::Vector3(0.0f));
    _uvs.assign(n, engine::Vector2(0.5f));
    for (int k = 1; k <= _segments; ++k) {
        // Ten segments step by 36 degrees.
        const float a = 2.0f * engine::Mathf::PI * (k - 1) / _segments;
        _vertices[k] = {std::sin(a) * _radius, 0.0f, std::cos(a) * _radius};
        _uvs[k] = engine::Vector2(std::sin(a), std::cos(a)) * 0.5f + 0.5f;
    }
    triangles.clear();
    for (uint32_t k = 1; k < static_cast<uint32_t>(_segments); ++k) triangles.insert(triangles.end(), {0u, k, k + 1});
    // Closes the ring: (0, 10, 1) for ten segments.
    triangles.insert(triangles.end(), {0u, static_cast<uint32_t>(_segments), 1u});
}

void CircleFOV::CutUv(int /*k*/, const engine::Vector3& cut, engine::Vector2& uv) const {
    uv = engine::Vector2(cut.x, cut.z) / _radius * 0.5f + 0.5f;
}

bool CircleFOV::AnyNear(uint32_t mask) const {
    const engine::Vector3 scale = transform().LossyScale();
    // The larger horizontal scale keeps a stretched circle fully inside the sphere.
    engine::Physics::OverlapSphere(transform().Position(), _radius * std::max(scale.x, scale.z), overlaps, mask,
                                   engine::QueryTriggers::Ignore);
    return AnyOutsideOwner(overlaps);
}
