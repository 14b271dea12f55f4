#pragma once
// Base of the collider components. A collider takes part in physics while it is enabled on an
// active object: it follows its object's transform (position, rotation and scale), its object's
// layer decides what it meets, and a trigger collider reports enter/exit to the behaviours of
// both objects instead of blocking. The shapes are BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider and the CharacterController's capsule.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class RigidBody;
struct ColliderProxy;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// World-space axis-aligned box.
struct WorldBox {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    ColliderShape Shape() const { return shape; }
    bool IsTrigger() const { return trigger; }
    // A trigger does not block: it reports other colliders entering and leaving it.
    void SetTrigger(bool isTrigger);
    // The enabled rigid body on this object or the nearest ancestor that has one (null if none).
    RigidBody* AttachedRigidBody() const;
    // True while the collider takes part in physics (enabled on an active object).
    bool InWorld() const { return proxy != nullptr; }
    // World bounds as the physics world sees them; a zero box at the object when not in the world.
    WorldBox WorldBounds() const;

protected:
    explicit Collider(ColliderShape shape_) : shape(shape_) {}
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this after a change of their shape parameters.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    ColliderShape shape;
    bool trigger = false;
    ColliderProxy* proxy = nullptr;  // owned by the physics world while in the world
};

}  // namespace engine
