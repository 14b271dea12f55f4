/*
 * Ties a collider's place in the physics world to its component's life: enabling adds it,
 * disabling or destruction removes it. A non-null proxy marks that it is there, so changes made
 * without one only touch the fields.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

Collider::~Collider() {
    // Destroy runs OnDisable first, so the proxy is gone; this guards objects freed with a live engine.
    if (proxy) PhysicsWorld::Current().RemoveCollider(*this);
}

void Collider::SetTrigger(bool isTrigger) {
    if (trigger == isTrigger) return;
    trigger = isTrigger;
    if (proxy) PhysicsWorld::Current().RefreshCollider(*this, false);
}

// The walk starts at the collider's own object, and a disabled body does not end it, so an enabled
// one higher up is still found.
RigidBody* Collider::AttachedRigidBody() const {
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        if (RigidBody* body = t->gameObject().GetComponent<RigidBody>(); body && body->IsActiveAndEnabled())
            return body;
    }
    return nullptr;
}

WorldBox Collider::WorldBounds() const {
    if (!proxy) {
        Vector3 at = transform().Position();
        return {at, at};
    }
    return PhysicsWorld::Current().ColliderBounds(*this);
}

void Collider::OnEnable() { PhysicsWorld::Current().AddCollider(*this); }

void Collider::OnDisable() {
    if (proxy) PhysicsWorld::Current().RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (proxy) PhysicsWorld::Current().RefreshCollider(*this, true);
}

}  // namespace engine
