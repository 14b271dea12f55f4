/*
 * Turns the solid colliders below a surface's object, plus triangles registered by hand, into one
 * list of world-space triangles for the navigation mesh. Enabling the component adds it to the
 * NavMeshSystem, which calls CollectGeometry on the surfaces it holds when it builds. A collider
 * passes a filter, then gets its walkable flag from its layer or the nearest modifier, then is
 * added as a box or as its own mesh. Registered triangles skip the filter and keep the flag they
 * came with.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Things that move on their own are not part of the level's floor plan.
bool MovesOnItsOwn(const Collider& collider) {
    // One such component on an ancestor is enough, so the colliders of a character's child parts
    // are left out too.
    return collider.GetComponentInParent<NavAgent>() != nullptr ||
           collider.GetComponentInParent<CharacterController>() != nullptr ||
           collider.GetComponentInParent<RigidBody>() != nullptr;
}

const NavMeshModifier* ModifierOf(const Collider& collider) {
    // Starts at the collider's own object and passes over disabled modifiers, so switching one off
    // lets the next one up decide. Null means the layer decides.
    for (const Transform* t = &collider.transform(); t; t = t->Parent())
        if (auto* modifier = t->gameObject().GetComponent<NavMeshModifier>(); modifier && modifier->Enabled())
            return modifier;
    return nullptr;
}

}  // namespace

void NavMeshSurface::AddMesh(const std::vector<Vector3>& worldVertices, const std::vector<uint32_t>& indices,
                             bool walkable) {
    registered.AddTriangles(worldVertices, indices, walkable);
    // While inactive no build is asked for here; OnEnable does that through AddSurface.
    if (IsActiveAndEnabled()) NavMeshSystem::Current().RequestBuild();
}

void NavMeshSurface::CollectGeometry(NavMeshGeometry& geometry) const {
    geometry.Append(registered);
    std::vector<Collider*> colliders;
    gameObject().GetComponentsInChildren(colliders, false);
    for (const Collider* collider : colliders) {
        // Enabled, not necessarily running yet: a level built in one batch may place its agents
        // (and so build the mesh) before the enable hooks of its later walls have run.
        if (!collider->Enabled() || collider->IsDestroyed() || collider->IsTrigger() || MovesOnItsOwn(*collider))
            continue;
        bool walkable = (walkableLayers & LayerMask::Of(collider->gameObject().layer)) != 0;
        if (const NavMeshModifier* modifier = ModifierOf(*collider)) {
            if (modifier->area == NavMeshArea::Ignore) continue;
            // A modifier outranks the layer in both directions.
            walkable = modifier->area == NavMeshArea::Walkable;
        }
        const Matrix4& matrix = collider->transform().LocalToWorldMatrix();
        switch (collider->Shape()) {
            case ColliderShape::Box: {
                const auto& box = static_cast<const BoxCollider&>(*collider);
                geometry.AddBox(matrix, box.Center(), box.Size(), walkable);
                break;
            }
            case ColliderShape::Sphere: {
                const auto& sphere = static_cast<const SphereCollider&>(*collider);
                // A sphere counts as its bounding cube: radius 0.5 gives edges of 1.
                geometry.AddBox(matrix, sphere.Center(), Vector3(2.0f * sphere.Radius()), walkable);
                break;
            }
            case ColliderShape::Capsule: {
                const auto& capsule = static_cast<const CapsuleCollider&>(*collider);
                Vector3 size(2.0f * capsule.Radius());
                // The long axis is at least as long as the capsule is thick: radius 0.5 and height
                // 2 along y give 1 x 2 x 1, while height 0.4 gives a cube of 1.
                size[static_cast<int>(capsule.Direction())] = std::max(capsule.Height(), 2.0f * capsule.Radius());
                geometry.AddBox(matrix, capsule.Center(), size, walkable);
                break;
            }
            case ColliderShape::Mesh: {
                const auto& mesh = static_cast<const MeshCollider&>(*collider);
                std::vector<Vector3> world;
                world.reserve(mesh.Vertices().size());
                for (const Vector3& v : mesh.Vertices()) world.emplace_back(matrix * Vector4(v, 1.0f));
                geometry.AddTriangles(world, mesh.Indices(), walkable);
                break;
            }
        }
    }
}

bool NavMeshSurface::BuildNavMesh() { return NavMeshSystem::Current().BuildFromSurfaces(); }

void NavMeshSurface::OnEnable() { NavMeshSystem::Current().AddSurface(*this); }

void NavMeshSurface::OnDisable() { NavMeshSystem::Current().RemoveSurface(*this); }

}  // namespace engine
