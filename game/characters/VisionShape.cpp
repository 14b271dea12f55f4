/*
 * Cuts a flat fan mesh to the obstacles round it and looks for victims inside what is left. Build
 * makes the full shape once and keeps it as the reference; UpdateShape casts from the origin to
 * each full rim vertex and writes the shortened copy that is drawn and outlined. GetSeenVictim
 * casts to that shortened rim, so its answer is only as fresh as the last UpdateShape. Subclasses
 * supply the fan, its UVs and the nearness test that both of them ask before casting.
 */
#include "game/characters/VisionShape.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/time/Time.h"

using engine::Vector3;

void VisionShape::OnEnable() { Build(); }

bool VisionShape::AnyOutsideOwner(const std::vector<engine::Collider*>& found) const {
    const engine::Transform* holder = transform().Parent() ? transform().Parent() : &transform();
    const float plane = transform().Position().y;
    for (engine::Collider* c : found) {
        const engine::Transform& t = c->transform();
        if (&t == holder || t.IsChildOf(*holder)) continue;
        // Wholly under the shape's plane (the floor) or over it: no ray of the shape can meet it.
        const engine::WorldBox bounds = c->WorldBounds();
        // With the plane at y = 1, a box from 0 to 0.9 is skipped and one from 0 to 1.2 counts; a
        // box that just touches the plane counts too.
        if (bounds.max.y < plane || bounds.min.y > plane) continue;
        return true;
    }
    return false;
}

void VisionShape::Build() {
    if (built) return;
    // Set first, so a later enable, UpdateShape or GetSeenVictim cannot build a second time.
    built = true;
    MakeShape();
    const size_t n = _vertices.size();
    _distances.assign(n, 0.0f);
    // Full ray lengths in local units. Index 0 is the origin and stays 0, so the loops over rays
    // start at 1.
    for (size_t k = 1; k < n; ++k) _distances[k] = glm::length(_vertices[k]);
    _tempDistances.assign(n, 0.0f);
    _tempUvs.assign(n, engine::Vector2(0.0f));
    _linecastDistances.assign(n, 0.0f);
    _tempVertices = _vertices;
    int victim = engine::LayerMask::NameToLayer("Victim");
    _victimLayerMask = engine::LayerMask::Of(victim);
    _layerMask = engine::LayerMask::Everything & ~_victimLayerMask;
    _isEven = engine::Random::Range(0, 2) == 1;
    overlaps.reserve(32);
    _mesh = engine::Mesh::Create();
    _mesh->dynamic = true;
    _mesh->SetVertices(_vertices);
    _mesh->SetUVs(_uvs);
    _mesh->SetTriangles(triangles);
    std::vector<Vector3> normals(n, engine::Vec3::Up);
    _mesh->SetNormals(normals);
    if (engine::MeshRenderer* renderer = _meshRenderer.Get()) {
        renderer->mesh = _mesh;
        if (renderer->material) baseColor = renderer->material->color;
    }
    if (engine::MeshRenderer* rim = _outlineRenderer.Get()) {
        // One quad per edge of the closed outline, built once; only the positions change.
        _outlineVertices.assign(4 * n, Vector3(0.0f));
        std::vector<uint32_t> quads;
        quads.reserve(6 * n);
        for (uint32_t e = 0; e < n; ++e) {
            const uint32_t v = 4 * e;
            quads.insert(quads.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
        }
        _outlineMesh = engine::Mesh::Create();
        _outlineMesh->dynamic = true;
        _outlineMesh->SetVertices(_outlineVertices);
        _outlineMesh->SetTriangles(quads);
        std::vector<Vector3> up(_outlineVertices.size(), engine::Vec3::Up);
        _outlineMesh->SetNormals(up);
        UpdateOutline(_vertices);
        rim->mesh = _outlineMesh;
    }
}

void VisionShape::UpdateOutline(const std::vector<Vector3>& shape) {
    if (!_outlineMesh || shape.empty()) return;
    const size_t n = shape.size();
    const float half = _outlineWidth * 0.5f;
    for (size_t e = 0; e < n; ++e) {
        const Vector3& a = shape[e];
        // The modulo closes the outline: with 5 vertices, edge 4 runs from vertex 4 back to the
        // origin.
        const Vector3& b = shape[(e + 1) % n];
        Vector3 along{b.x - a.x, 0.0f, b.z - a.z};
        const float length = glm::length(along);
        // The edge turned 90 degrees in the horizontal plane, half the band long. An edge of no
        // length gets zero instead of a division by zero, and its quad collapses.
        const Vector3 across = length > 1e-6f ? Vector3(-along.z, 0.0f, along.x) * (half / length) : Vector3(0.0f);
        _outlineVertices[4 * e + 0] = a - across;
        _outlineVertices[4 * e + 1] = a + across;
        _outlineVertices[4 * e + 2] = b + across;
        _outlineVertices[4 * e + 3] = b - across;
    }
    _outlineMesh->SetVertices(_outlineVertices);
}

void VisionShape::FixedUpdate() {
    // _isEven shapes work on odd frames, the others on even ones.
    const bool oddFrame = (engine::Time::FrameCount() & 1u) == 1u;
    if (oddFrame != _isEven) return;
    UpdateShape();
}

bool VisionShape::UpdateShape() {
    if (!built) Build();
    ++Updates;
    float sum = 0;
    for (float d : _linecastDistances) sum += d;
    // A hit left from the last pass keeps the casts running after the obstacle has gone, so that
    // one more pass can restore the full rim. Once all distances are back to 0 the exit is taken.
    if (!AnyNear(_layerMask) && !(sum > 0)) {
        ++QuickExits;
        return false;
    }
    const size_t n = _vertices.size();
    const Vector3 origin = transform().Position();
    bool changed = false;
    engine::RaycastHit hit;
    for (size_t k = 1; k < n; ++k) {
        float d = 0;
        if (engine::Physics::Linecast(origin, Convert(_vertices[k]), hit, _layerMask, engine::QueryTriggers::Ignore))
            d = hit.distance;
        _linecastDistances[k] = d;
        // Compares with the distance last accepted as a change, so slow drift adds up until it
        // shows instead of being lost step by step.
        if (!engine::Mathf::Approximately(d, _tempDistances[k])) {
            _tempDistances[k] = d;
            changed = true;
        }
    }
    if (!changed) return true;
    // Distances are world metres; the vertices are local, so scale them back.
    const float scale = std::max(1e-6f, transform().LossyScale().x);
    for (size_t k = 1; k < n; ++k) {
        const float d = _linecastDistances[k] / scale;
        // A hit at 3 m under scale 1.5 is 2 local units, so on a ray 4 units long the vertex moves
        // to half its length. Zero stands for a clear ray and keeps the full vertex.
        if (d > 0 && d < _distances[k]) {
            _tempVertices[k] = _vertices[k] * (d / _distances[k]);
            CutUv(static_cast<int>(k), _tempVertices[k], _tempUvs[k]);
        } else {
            _tempVertices[k] = _vertices[k];
            _tempUvs[k] = _uvs[k];
        }
    }
    _tempUvs[0] = OriginUv();
    _mesh->SetUVs(_tempUvs);
    _mesh->SetVertices(_tempVertices);
    UpdateOutline(_tempVertices);
    if (engine::MeshRenderer* renderer = _meshRenderer.Get()) renderer->mesh = _mesh;
    return true;
}

engine::Collider* VisionShape::GetSeenVictim() {
    if (!built) Build();
    if (!AnyNear(_victimLayerMask)) return nullptr;
    const Vector3 origin = transform().Position();
    engine::RaycastHit hit;
    // Rays are tried in index order, so with several victims in view the first ray that hits
    // decides, not the nearest victim.
    for (int k = FirstDetectingVertex(); k <= LastDetectingVertex(); ++k)
        if (engine::Physics::Linecast(origin, Convert(_tempVertices[k]), hit, _victimLayerMask,
                                      engine::QueryTriggers::Ignore))
            return hit.collider;
    return nullptr;
}

void VisionShape::Flash(const engine::Color& color, float seconds) {
    engine::MeshRenderer* renderer = _meshRenderer.Get();
    if (!renderer || !renderer->material) return;
    // Saved only when no flash is running; otherwise a second flash would store the first one's
    // tint as the colour to return to.
    if (flashLeft <= 0) baseColor = renderer->material->color;
    renderer->material->color = color;
    flashLeft = seconds;
}

void VisionShape::Update() {
    if (flashLeft <= 0) return;
    flashLeft -= engine::Time::DeltaTime();
    if (flashLeft <= 0)
        if (engine::MeshRenderer* renderer = _meshRenderer.Get(); renderer && renderer->material)
            renderer->material->color = baseColor;
}
