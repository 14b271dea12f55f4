// The physics world on Bullet: colliders and bodies in the world, the step and the trigger
// pairs. Casts and overlaps are in PhysicsQueries.cpp, the character controller's move in
// ControllerSweep.cpp; the types they share are in BulletWorld.h.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletMemory.h"
#include "engine/physics/BulletWorld.h"

namespace engine {

namespace physics_bullet {

// Object-space centre offset of a collider, before scaling.
Vector3 LocalCenter(const Collider& collider) {
    switch (collider.Shape()) {
        case ColliderShape::Box: return static_cast<const BoxCollider&>(collider).Center();
        case ColliderShape::Sphere: return static_cast<const SphereCollider&>(collider).Center();
        case ColliderShape::Capsule:
            // A character controller also reports the Capsule shape but is not a CapsuleCollider,
            // so it must be told apart before the static_cast below. BuildShape makes the same
            // check.
            if (auto* controller = dynamic_cast<const CharacterController*>(&collider)) return controller->Center();
            return static_cast<const CapsuleCollider&>(collider).Center();
        case ColliderShape::Mesh: return Vec3::Zero;
    }
    return Vec3::Zero;
}

// Fills the record's shape and offset from the collider's settings. The offset keeps the sign of
// the scale while sizes use its absolute value: with scale (-2, 1, 1), a centre of (1, 0, 0)
// becomes (-2, 0, 0), and a box of size 1 still gets a positive half extent of 1 in x.
void BuildShape(ColliderProxy& proxy, const Vector3& scale) {
    Collider& collider = *proxy.collider;
    const Vector3 s = glm::abs(scale);
    // Released from user to used: the scaled shape points at the mesh shape, which points at the
    // index and vertex view. None of them owns the next.
    proxy.shape.reset();
    proxy.meshShape.reset();
    proxy.meshData.reset();
    proxy.offset = LocalCenter(collider) * scale;
    switch (collider.Shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            // A size or scale of zero on an axis still leaves a box with a tiny positive extent
            // there.
            Vector3 half = glm::max(box.Size() * s * 0.5f, Vector3(1e-4f));
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            // The margin lies inside the box; keep it small so thin boxes stay boxes.
            shape->setMargin(std::min(0.02f, 0.5f * std::min({half.x, half.y, half.z})));
            proxy.shape = std::move(shape);
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 under scale
            // (1, 3, 2) becomes 1.5.
            proxy.shape = std::make_unique<btSphereShape>(std::max(1e-4f, sphere.Radius() * std::max({s.x, s.y, s.z})));
            break;
        }
        case ColliderShape::Capsule: {
            // These values are overwritten in both branches except for the axis: a controller's
            // capsule stays on Y (1).
            float radius = 0.5f, height = 2.0f;
            int axis = 1;
            if (auto* controller = dynamic_cast<const CharacterController*>(&collider)) {
                radius = controller->Radius();
                height = controller->Height();
            } else {
                const auto& capsule = static_cast<const CapsuleCollider&>(collider);
                radius = capsule.Radius();
                height = capsule.Height();
                axis = static_cast<int>(capsule.Direction());
            }
            // The radius follows the larger of the two scales across the capsule's axis; the scale
            // along the axis only affects the height.
            float radiusScale = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = std::max(1e-4f, radius * radiusScale);
            // The collider's height includes both round caps, while Bullet wants only the straight
            // part between them. Height 2 with radius 0.5 gives 1; height 0.8 with the same radius
            // would give -0.2, so it is held at 0 and the capsule becomes a sphere.
            float cylinder = std::max(0.0f, height * s[axis] - 2.0f * r);
            if (axis == 0)
                proxy.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                proxy.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                proxy.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        }
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(collider);
            // Without triangles there may be no first vertex to take the address of below, so the
            // collider gets a shape that touches nothing.
            if (mesh.TriangleCount() == 0) {
                proxy.shape = std::make_unique<btEmptyShape>();
                break;
            }
            // Indices are 32-bit and only read by Bullet, never written.
            auto* indices = reinterpret_cast<int*>(const_cast<uint32_t*>(mesh.Indices().data()));
            auto* vertices = const_cast<btScalar*>(&mesh.Vertices()[0].x);
            // Bullet keeps these pointers and does not copy the arrays, so the mesh's indices and
            // vertices must stay in place for as long as this shape is in use.
            proxy.meshData = std::make_unique<btTriangleIndexVertexArray>(
                mesh.TriangleCount(), indices, 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(mesh.Vertices().size()), vertices, static_cast<int>(sizeof(Vector3)));
            // The tree is built over the unscaled triangles, and the scaled shape wraps it. Unlike
            // the other shapes, the wrapper gets the signed scale, so a mirrored mesh stays
            // mirrored.
            proxy.meshShape = std::make_unique<btBvhTriangleMeshShape>(proxy.meshData.get(), true);
            if (scale == Vector3(1.0f))
                proxy.shape = std::make_unique<btScaledBvhTriangleMeshShape>(proxy.meshShape.get(), btVector3(1, 1, 1));
            else
                proxy.shape = std::make_unique<btScaledBvhTriangleMeshShape>(proxy.meshShape.get(), ToBt(scale));
            break;
        }
    }
}

}  // namespace physics_bullet

PhysicsWorld::PhysicsWorld(Engine&) {
    // Every world shares the root context's pool (BulletMemory.h): the first one fills it.
    Context::Root().Get<BulletMemoryState>().memory.FillEveryClass();
    impl = std::make_unique<Impl>();
    // The filter holds a pointer, not a copy, so it reads this world's own layer settings.
    impl->filter.layers = &layers;
}


// Components can outlive the world. With their proxy cleared, later calls such as RemoveCollider
// or RemoveBody return early and do not follow a dead record.
PhysicsWorld::~PhysicsWorld() {
    for (auto& proxy : impl->colliders) proxy->collider->proxy = nullptr;
    for (auto& body : impl->bodies) body->component->proxy = nullptr;
}

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current()->System<PhysicsWorld>(); }

Vector3 PhysicsWorld::Gravity() const { return FromBt(impl->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl->world.setGravity(ToBt(gravity));
    // Each Bullet body carries its own gravity, so the new value is also given to the bodies that
    // use it.
    for (auto& body : impl->bodies)
        if (body->component->UseGravity()) body->body->setGravity(ToBt(gravity));
}

void PhysicsWorld::SyncTransforms() { impl->Sync(false); }

void PhysicsWorld::OnPhysicsStep(Engine&, float dt) {
    Impl& w = *impl;
    // Bullet filters a pair when the broadphase creates it, so pairs made under the old layer
    // matrix would persist. Reinserting every collider makes them afresh under the new one.
    if (layers.Version() != w.matrixVersion) {
        w.matrixVersion = layers.Version();
        for (auto& proxy : w.colliders) w.Reinsert(*proxy);
    }
    w.Sync(true);
    // With zero substeps Bullet advances by exactly dt in one step, with no time carried over or
    // interpolated; the caller decides the step length.
    w.world.stepSimulation(dt, 0);
    // Marks the copied bounds of the colliders outside the grid as out of date; the next cast or
    // overlap that needs them copies them again.
    ++w.boundsVersion;
    w.WriteBackBodies();
    w.UpdateTriggers();
    w.Drain();
}

void PhysicsWorld::OnSceneUnload(Engine&, Scene& scene) {
    Impl& w = *impl;
    w.silent = true;
    // Collected first, because RemoveBody and RemoveCollider change the lists being walked. Bodies
    // go before colliders, so that removing a collider does not send a departing body looking for
    // another shape.
    std::vector<RigidBody*> leavingBodies;
    for (auto& body : w.bodies)
        if (&body->component->gameObject().GetScene() == &scene) leavingBodies.push_back(body->component);
    for (RigidBody* body : leavingBodies) RemoveBody(*body);
    std::vector<Collider*> leaving;
    for (auto& proxy : w.colliders)
        if (&proxy->collider->gameObject().GetScene() == &scene) leaving.push_back(proxy->collider);
    for (Collider* collider : leaving) RemoveCollider(*collider);
    w.silent = false;
    w.Drain();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    Impl& w = *impl;
    // Adding a collider twice does nothing.
    if (collider.proxy) return;
    std::unique_ptr<ColliderProxy> owned;
    if (w.spareColliders.empty()) {
        owned = std::make_unique<ColliderProxy>();
    } else {
        owned = std::move(w.spareColliders.back());
        w.spareColliders.pop_back();
    }
    ColliderProxy& proxy = *owned;
    proxy.collider = &collider;
    proxy.controller = dynamic_cast<CharacterController*>(&collider) != nullptr;
    proxy.key = Impl::KeyOf(collider);
    proxy.layer = collider.gameObject().layer;
    proxy.trigger = collider.IsTrigger();
    proxy.lastScale = collider.transform().LossyScale();
    proxy.lastWorld = collider.transform().LocalToWorldMatrix();
    BuildShape(proxy, proxy.lastScale);
    proxy.plain = std::make_unique<btCollisionObject>();
    // Leads from a Bullet object back to its record. The record is held by unique_ptr, so its
    // address survives growth and reordering of the list.
    proxy.plain->setUserPointer(&proxy);
    proxy.transform = &collider.transform();
    proxy.objectLayer = &collider.gameObject().layer;
    w.Index(proxy);
    // The index the record is about to take at the end of the list; RemoveCollider finds it again
    // by this.
    proxy.slot = w.colliders.size();
    collider.proxy = &proxy;
    w.colliders.push_back(std::move(owned));
    w.InsertPlain(proxy);
    w.CastAdded(proxy);
    // A body added before its collider can now pick it up. AddBody makes the same search, so the
    // two components may arrive in either order.
    if (RigidBody* body = collider.gameObject().GetComponent<RigidBody>(); body && body->proxy)
        w.FindShape(*body->proxy);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Impl& w = *impl;
    ColliderProxy* proxy = collider.proxy;
    if (!proxy) return;
    w.EndContacts(*proxy);
    // Kept aside, since the record is reset before the body is needed again at the end.
    BodyProxy* body = proxy->body;
    if (body) {
        // The collider leaves and the body stays; RemoveBody passes the opposite flags.
        w.Detach(*body, false, true);
    } else {
        w.world.removeCollisionObject(proxy->plain.get());
    }
    collider.proxy = nullptr;
    w.CastRemoved(*proxy);
    w.Unindex(*proxy);
    // Taken out before the list entry goes, so the record outlives its removal and `proxy` remains
    // valid for SwapRemove.
    std::unique_ptr<ColliderProxy> spare = std::move(w.colliders[proxy->slot]);
    Impl::SwapRemove(w.colliders, proxy);
    // Its Bullet objects go now (in the order the record's destructor took), the rest is reset.
    spare->plain.reset();
    spare->meshShape.reset();
    spare->meshData.reset();
    spare->shape.reset();
    *spare = ColliderProxy{};
    w.spareColliders.push_back(std::move(spare));
    // Only now, with the collider out of the lists, can the body look for another one without
    // finding this one again.
    if (body) w.FindShape(*body);
    w.Drain();
}

void PhysicsWorld::RefreshCollider(Collider& collider, bool rebuildShape) {
    Impl& w = *impl;
    ColliderProxy* proxy = collider.proxy;
    if (!proxy) return;
    w.casterValid = false;  // its shape, trigger flag or body may change
    if (rebuildShape) {
        w.Rebuild(*proxy);
        // The body's settings are applied again because its shape has just been replaced.
        if (proxy->body) w.ApplyBodySettings(*proxy->body);
        return;
    }
    proxy->trigger = collider.IsTrigger();
    // A trigger does not serve as a body's shape: both stay in the world separately, and the body
    // looks for another collider.
    if (proxy->body && proxy->trigger) {
        BodyProxy* body = proxy->body;
        w.Detach(*body, true, true);
        w.FindShape(*body);
    } else {
        w.Reinsert(*proxy);
        // A collider without a body may have just stopped being a trigger, so a body on the same
        // object gets another chance to take it.
        if (!proxy->body)
            if (RigidBody* body = collider.gameObject().GetComponent<RigidBody>(); body && body->proxy)
                w.FindShape(*body->proxy);
    }
}

WorldBox PhysicsWorld::ColliderBounds(const Collider& collider) {
    if (!collider.proxy) return {};
    impl->Sync(false);
    btVector3 min, max;
    const btCollisionObject* object = collider.proxy->Active();
    // Computed from the shape and its current pose, not from the bounds stored in the broadphase.
    object->getCollisionShape()->getAabb(object->getWorldTransform(), min, max);
    return {FromBt(min), FromBt(max)};
}

void PhysicsWorld::AddBody(RigidBody& component) {
    Impl& w = *impl;
    if (component.proxy) return;
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& body = *owned;
    body.component = &component;
    // Stands in as the shape until FindShape attaches a collider, so a body with no collider can
    // still be in the world and move.
    body.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(component.Mass(), nullptr, body.empty.get(), btVector3(0, 0, 0));
    body.body = std::make_unique<btRigidBody>(info);
    body.lastWorld = component.transform().LocalToWorldMatrix();
    body.slot = w.bodies.size();
    component.proxy = &body;
    w.bodies.push_back(std::move(owned));
    w.InsertBody(body);
    w.FindShape(body);
    // The component's fields hold the velocities while it has no proxy, and RemoveBody writes them
    // back, so motion carries over when a body is removed and added again.
    body.body->setLinearVelocity(ToBt(component.velocity));
    body.body->setAngularVelocity(ToBt(component.angularVelocity));
}

void PhysicsWorld::RemoveBody(RigidBody& component) {
    Impl& w = *impl;
    BodyProxy* body = component.proxy;
    if (!body) return;
    component.velocity = FromBt(body->body->getLinearVelocity());
    component.angularVelocity = FromBt(body->body->getAngularVelocity());
    w.Detach(*body, true, false);
    component.proxy = nullptr;
    Impl::SwapRemove(w.bodies, body);
}

void PhysicsWorld::RefreshBody(RigidBody& component) {
    Impl& w = *impl;
    BodyProxy* body = component.proxy;
    if (!body) return;
    // Read before the body leaves the world and restored after it is inserted with its new
    // settings. A kinematic body does not get them back.
    Vector3 linear = FromBt(body->body->getLinearVelocity());
    Vector3 angular = FromBt(body->body->getAngularVelocity());
    w.world.removeRigidBody(body->body.get());
    w.InsertBody(*body);
    if (!component.IsKinematic()) {
        body->body->setLinearVelocity(ToBt(linear));
        body->body->setAngularVelocity(ToBt(angular));
    }
}

Vector3 PhysicsWorld::BodyVelocity(const RigidBody& component, bool angular) const {
    const BodyProxy* body = component.proxy;
    if (!body) return angular ? component.angularVelocity : component.velocity;
    return FromBt(angular ? body->body->getAngularVelocity() : body->body->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(RigidBody& component, const Vector3& velocity, bool angular) {
    BodyProxy* body = component.proxy;
    if (!body) return;
    if (angular)
        body->body->setAngularVelocity(ToBt(velocity));
    else
        body->body->setLinearVelocity(ToBt(velocity));
    // A zero velocity does not wake the body, so stopping one that sleeps leaves it asleep.
    if (glm::length(velocity) > 0.0f) body->body->activate(true);
}

void PhysicsWorld::AddBodyForce(RigidBody& component, const Vector3& force, ForceMode mode) {
    BodyProxy* body = component.proxy;
    if (!body || component.IsKinematic()) return;
    btRigidBody& rb = *body->body;
    rb.activate(true);
    // Force and Acceleration build up until the next step; Impulse and VelocityChange alter the
    // velocity at once. For mass 2, a value of 10 and a step of 0.02 s, the speed gained, damping
    // aside, is 0.1, 0.2, 5 and 10 in the order of the cases.
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: rb.applyCentralForce(ToBt(force * component.Mass())); break;
        case ForceMode::Impulse: rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force / component.Mass())); break;
        case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force)); break;
    }
}

bool PhysicsWorld::BodySleeping(const RigidBody& component) const {
    // A body that is not in the world does not count as sleeping.
    return component.proxy && !component.proxy->body->isActive();
}

void PhysicsWorld::WakeBody(RigidBody& component) {
    if (component.proxy) component.proxy->body->activate(true);
}

Collider* PhysicsWorld::BodyCollider(const RigidBody& component) const {
    const BodyProxy* body = component.proxy;
    // Null both for a component without a proxy and for a body that has no collider attached.
    return body && body->collider ? body->collider->collider : nullptr;
}

int PhysicsWorld::ColliderCount() const { return static_cast<int>(impl->colliders.size()); }

// Prepares for `more` further AddCollider calls by making records and list space ahead. Spare
// records count towards the goal: with 10 colliders and 3 spares, asking for 5 makes 2 new
// records. Shapes and Bullet objects are still created in AddCollider.
void PhysicsWorld::ReserveColliders(int more) {
    if (more <= 0) return;
    Impl& w = *impl;
    const size_t wanted = w.colliders.size() + static_cast<size_t>(more);
    if (w.colliders.capacity() < wanted) w.colliders.reserve(wanted);
    // Room for every record at once, so RemoveCollider can hand back all of them without growing
    // this list.
    if (w.spareColliders.capacity() < wanted) w.spareColliders.reserve(wanted);
    while (w.colliders.size() + w.spareColliders.size() < wanted) w.spareColliders.push_back(std::make_unique<ColliderProxy>());
    if (w.casterOthers.capacity() < wanted) w.casterOthers.reserve(wanted);
    if (w.otherBounds.capacity() < wanted) w.otherBounds.reserve(wanted);
    if (w.otherExtents.capacity() < wanted) w.otherExtents.reserve(wanted);
    if (w.otherFound.capacity() < wanted) w.otherFound.reserve(wanted);
    w.byTransform.reserve(wanted);
}
int PhysicsWorld::TriggerPairCount() const { return static_cast<int>(impl->pairs.size()); }
int PhysicsWorld::BodyCount() const { return static_cast<int>(impl->bodies.size()); }
// The world stays owned by impl; the pointer is valid only as long as this PhysicsWorld.
void* PhysicsWorld::NativeWorld() { return &impl->world; }

}  // namespace engine
