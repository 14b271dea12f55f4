#include "engine/anim/ModelPart.h"

#include <memory>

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
    std::weak_ptr<Mesh> meshes[6];
    std::weak_ptr<Material> materials[2];
};

std::shared_ptr<Mesh> UnitMesh(PartShape shape) {
    auto& cache = Context::Current().Get<ModelPartsState>().meshes;
    int index = static_cast<int>(shape);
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
    if (auto material = cache[lit ? 1 : 0].lock()) return material;
    auto made = Material::Create(Color::White(), lit);
    cache[lit ? 1 : 0] = made;
    return made;
}

}  // namespace

GameObject* ModelPart::Add(GameObject* parent, std::string_view name, const PartSpec& look) {
    GameObject* part = CreateObject(std::string(name), parent);
    part->transform.SetLocalPosition(look.position);
    part->transform.SetLocalEulerAngles(look.euler);
    Vector3 scale = look.size;
    // The unit capsule is 2 m tall; the others 1 m in every direction.
    if (look.shape == PartShape::Capsule) scale.y *= 0.5f;
    part->transform.SetLocalScale(scale);
    auto* renderer = part->AddComponent<MeshRenderer>(UnitMesh(look.shape), SharedMaterial(look.lit));
    renderer->tint = look.color;
    renderer->castShadows = look.castShadows;
    return part;
}

}  // namespace engine
