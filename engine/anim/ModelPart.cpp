/*
 * Turns part descriptions into renderable objects in two ways. A single part becomes an object
 * that scales a cached unit mesh, with its colour in the renderer's tint; a group is baked into
 * one new mesh, with placement and colour stored per vertex and buried faces dropped. Both draw
 * with the same cached white materials. The containment test that finds buried faces works in unit
 * space, so its formulas must match the dimensions of the meshes built here.
 */
#include "engine/anim/ModelPart.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Context.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Unit meshes and materials shared by every part of the run; dropped when no part uses them any more.
struct ModelPartsState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::ModelParts;
    // Indexed by PartShape's value, so the array must hold as many entries as the enum has shapes.
    std::weak_ptr<Mesh> meshes[6];
    std::weak_ptr<Material> materials[2];
};

std::shared_ptr<Mesh> UnitMesh(PartShape shape) {
    auto& cache = Context::Current().Get<ModelPartsState>().meshes;
    int index = static_cast<int>(shape);
    // The cache holds weak pointers, so the lock fails once the last owner lets go, and the mesh
    // is built again.
    if (auto mesh = cache[index].lock()) return mesh;
    std::shared_ptr<Mesh> made;
    switch (shape) {
        case PartShape::Box: made = Mesh::Box(Vec3::One); break;
        case PartShape::RoundedBox: made = Mesh::RoundedBox(Vec3::One, 0.3f, 4); break;
        case PartShape::Sphere: made = Mesh::Sphere(0.5f, 20, 14); break;
        case PartShape::Capsule: made = Mesh::Capsule(0.5f, 2.0f, 16, 5); break;
        case PartShape::Cylinder: made = Mesh::Cylinder(0.5f, 1.0f, 20); break;
        case PartShape::Cone: made = Mesh::Cone(0.5f, 1.0f, 16); break;
    }
    cache[index] = made;
    return made;
}

std::shared_ptr<Material> SharedMaterial(bool lit) {
    auto& cache = Context::Current().Get<ModelPartsState>().materials;
    // Entry 1 is the lit material, entry 0 the unlit one.
    if (auto material = cache[lit ? 1 : 0].lock()) return material;
    auto made = Material::Create(Color::White(), lit);
    cache[lit ? 1 : 0] = made;
    return made;
}

}  // namespace

namespace {

// A part's size as the scale of its unit mesh (the unit capsule is 2 m tall; the others 1 m in
// every direction).
Vector3 UnitScale(const PartSpec& look) {
    Vector3 scale = look.size;
    if (look.shape == PartShape::Capsule) scale.y *= 0.5f;
    return scale;
}

// Builds a fresh, uncached unit mesh, because AddMerged copies its vertices and then drops it. The
// dimensions match those in UnitMesh, so both paths give a part the same size.
std::shared_ptr<Mesh> DetailedMesh(PartShape shape, const ModelPart::MergeDetail& detail) {
    const int segments = std::max(3, detail.segments);
    switch (shape) {
        case PartShape::Box: return Mesh::Box(Vec3::One);
        case PartShape::RoundedBox: return Mesh::RoundedBox(Vec3::One, 0.3f, std::max(1, detail.capRings));
        case PartShape::Sphere: return Mesh::Sphere(0.5f, segments, std::max(2, detail.rings));
        case PartShape::Capsule: return Mesh::Capsule(0.5f, 2.0f, segments, std::max(1, detail.capRings));
        case PartShape::Cylinder: return Mesh::Cylinder(0.5f, 1.0f, segments);
        case PartShape::Cone: return Mesh::Cone(0.5f, 1.0f, segments);
    }
    return Mesh::Box(Vec3::One);
}

}  // namespace

bool ModelPart::Contains(const PartSpec& part, const Vector3& point, float margin) {
    const Vector3 scale = UnitScale(part);
    const float smallest = std::min({scale.x, scale.y, scale.z});
    // A flat part has no inside, and the divisions below need a non-zero scale.
    if (smallest <= 0.0f) return false;
    // Undoes the placement in reverse: move back, turn back, then divide by the scale.
    const Vector3 p = glm::inverse(Quat::Euler(part.euler)) * (point - part.position) / scale;
    // Dividing by the smallest scale gives the strictest margin: for a part 0.2 m thick, 0.001 m
    // becomes 0.005 in unit space, which along a longer axis stands for more than a millimetre.
    const float m = margin / smallest;
    switch (part.shape) {
        case PartShape::Box: return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) < 0.5f - m;
        case PartShape::RoundedBox: {
            // The unit rounded box's corners have a radius of 0.3.
            const Vector3 q = glm::abs(p) - Vector3(0.2f);
            // Signed distance to a box of half size 0.2, less the corner radius. At p = (0.5, 0,
            // 0), q is (0.3, -0.2, -0.2), giving 0.3 + 0 - 0.3 = 0, exactly on the surface.
            const float distance = glm::length(glm::max(q, Vector3(0.0f))) + std::min(std::max({q.x, q.y, q.z}), 0.0f) - 0.3f;
            return distance < -m;
        }
        case PartShape::Sphere: return glm::length(p) < 0.5f - m;
        case PartShape::Capsule: {
            // Nearest point on the capsule's core segment, which joins the cap centres at y = -0.5
            // and y = 0.5.
            const Vector3 axis(0.0f, std::clamp(p.y, -0.5f, 0.5f), 0.0f);
            return glm::length(p - axis) < 0.5f - m;
        }
        case PartShape::Cylinder: return std::hypot(p.x, p.z) < 0.5f - m && std::fabs(p.y) < 0.5f - m;
        case PartShape::Cone: {
            // Base radius 0.5 at y = -0.5, apex at y = 0.5: the side's distance is its radial gap
            // times cos(atan(0.5)).
            const float side = ((0.5f - p.y) * 0.5f - std::hypot(p.x, p.z)) / std::sqrt(1.25f);
            return p.y > -0.5f + m && side > m;
        }
    }
    return false;
}

GameObject* ModelPart::AddMerged(GameObject* parent, std::string_view name, std::span<const PartSpec> parts,
                                 const MergeDetail& detail) {
    GameObject* object = CreateObject(std::string(name), parent);
    if (parts.empty()) return object;
    std::vector<Vector3> positions, normals;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    // A face counts as hidden only when it lies a millimetre inside another part, so that parts
    // which merely touch keep both surfaces.
    constexpr float kHiddenBy = 0.001f;
    for (size_t i = 0; i < parts.size(); ++i) {
        const PartSpec& part = parts[i];
        const std::shared_ptr<Mesh> unit = DetailedMesh(part.shape, detail);
        const Quaternion rotation = Quat::Euler(part.euler);
        const Vector3 scale = UnitScale(part);
        // The unit mesh's indices count from 0, so they are shifted by the vertices already stored
        // for earlier parts.
        const uint32_t first = static_cast<uint32_t>(positions.size());
        const auto& unitNormals = unit->Normals();
        for (size_t v = 0; v < unit->Vertices().size(); ++v) {
            positions.push_back(part.position + rotation * (unit->Vertices()[v] * scale));
            // Normals go through the inverse transpose: divided by the scale, then turned.
            const Vector3 normal = v < unitNormals.size() ? unitNormals[v] : Vec3::Up;
            normals.push_back(Vec3::Normalized(rotation * (normal / scale)));
            colors.push_back(part.color);
        }
        const auto& triangles = unit->Triangles();
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            // These references stay valid because positions does not grow again until this part's
            // triangles are done.
            const Vector3& a = positions[first + triangles[t]];
            const Vector3& b = positions[first + triangles[t + 1]];
            const Vector3& c = positions[first + triangles[t + 2]];
            bool hidden = false;
            for (size_t j = 0; j < parts.size() && !hidden; ++j)
                hidden = j != i && Contains(parts[j], a, kHiddenBy) && Contains(parts[j], b, kHiddenBy) &&
                         Contains(parts[j], c, kHiddenBy);  // all parts are convex: the whole face is inside
            if (hidden) continue;
            // Vertices of hidden faces stay in the arrays, so the indices need no renumbering.
            for (int k = 0; k < 3; ++k) indices.push_back(first + triangles[t + k]);
        }
    }
    auto mesh = Mesh::Create();
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetColors(colors);
    mesh->SetTriangles(indices);
    mesh->RecalculateBounds();
    auto* renderer = object->AddComponent<MeshRenderer>(mesh, SharedMaterial(parts.front().lit));
    renderer->castShadows = parts.front().castShadows;
    return object;
}

GameObject* ModelPart::Add(GameObject* parent, std::string_view name, const PartSpec& look) {
    GameObject* part = CreateObject(std::string(name), parent);
    part->transform.SetLocalPosition(look.position);
    part->transform.SetLocalEulerAngles(look.euler);
    Vector3 scale = look.size;
    // The unit capsule is 2 m tall; the others 1 m in every direction.
    if (look.shape == PartShape::Capsule) scale.y *= 0.5f;
    // The size sits on the part's own transform, so objects parented under it are stretched too.
    part->transform.SetLocalScale(scale);
    auto* renderer = part->AddComponent<MeshRenderer>(UnitMesh(look.shape), SharedMaterial(look.lit));
    renderer->tint = look.color;
    renderer->castShadows = look.castShadows;
    return part;
}

}  // namespace engine
