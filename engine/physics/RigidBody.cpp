/*
 * Keeps a body's settings and velocities in fields and passes them to the active engine's
 * PhysicsWorld while the body has a proxy there. Enabling adds the body; disabling or destroying
 * removes it. Setters store the value before telling the world, so changes made outside it are
 * still held. Velocities are read from the world when there is a proxy, otherwise from the fields.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

RigidBody::~RigidBody() {
    // Without a proxy Current() is not called, as it would create a physics world on first use.
    if (proxy) PhysicsWorld::Current().RemoveBody(*this);
}

void RigidBody::OnEnable() { PhysicsWorld::Current().AddBody(*this); }

void RigidBody::OnDisable() {
    if (proxy) PhysicsWorld::Current().RemoveBody(*this);
}

void RigidBody::Refresh() {
    if (proxy) PhysicsWorld::Current().RefreshBody(*this);
}

void RigidBody::SetMass(float kilograms) {
    // Written as a negation so that NaN, which fails the comparison, is refused too.
    if (!(kilograms > 0.0f)) {
        Log::Error("{}: a rigid body's mass must be above 0 (got {})", gameObject().name, kilograms);
        return;
    }
    mass = kilograms;
    Refresh();
}

void RigidBody::SetKinematic(bool isKinematic) {
    if (kinematic == isKinematic) return;
    kinematic = isKinematic;
    Refresh();
}

void RigidBody::SetUseGravity(bool use) {
    if (useGravity == use) return;
    useGravity = use;
    Refresh();
}

void RigidBody::SetFreezeRotation(bool freeze) {
    freezeRotation = freeze;
    Refresh();
}

void RigidBody::SetDrag(float damping) {
    drag = std::clamp(damping, 0.0f, 1.0f);
    Refresh();
}

void RigidBody::SetAngularDrag(float damping) {
    angularDrag = std::clamp(damping, 0.0f, 1.0f);
    Refresh();
}

Vector3 RigidBody::Velocity() const {
    return proxy ? PhysicsWorld::Current().BodyVelocity(*this, false) : velocity;
}

void RigidBody::SetVelocity(const Vector3& value) {
    velocity = value;
    if (proxy) PhysicsWorld::Current().SetBodyVelocity(*this, value, false);
}

Vector3 RigidBody::AngularVelocity() const {
    return proxy ? PhysicsWorld::Current().BodyVelocity(*this, true) : angularVelocity;
}

void RigidBody::SetAngularVelocity(const Vector3& value) {
    angularVelocity = value;
    if (proxy) PhysicsWorld::Current().SetBodyVelocity(*this, value, true);
}

void RigidBody::AddForce(const Vector3& force, ForceMode mode) {
    if (kinematic) return;
    if (proxy) {
        PhysicsWorld::Current().AddBodyForce(*this, force, mode);
        return;
    }
    // Out of the world only the instant changes can be kept.
    if (mode == ForceMode::Impulse) velocity += force / mass;
    // With mass 2, an Impulse of 10 adds 5 to the velocity and a VelocityChange of 10 adds 10;
    // Force and Acceleration are dropped.
    if (mode == ForceMode::VelocityChange) velocity += force;
}

bool RigidBody::IsSleeping() const { return proxy && PhysicsWorld::Current().BodySleeping(*this); }

void RigidBody::WakeUp() {
    if (proxy) PhysicsWorld::Current().WakeBody(*this);
}

Collider* RigidBody::BodyCollider() const { return proxy ? PhysicsWorld::Current().BodyCollider(*this) : nullptr; }

}  // namespace engine
