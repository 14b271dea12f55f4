// The character controller's move through the physics world: its capsule swept along the motion,
// sliding along what it runs into, then pushed out of what it still overlaps.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

// What a controller's capsule may run into: solid colliders on layers that meet its own,
// except its own object and what hangs under it.
bool ControllerMeets(const ColliderProxy& self, const btBroadphaseProxy* broadphaseProxy, uint32_t mask) {
    const ColliderProxy* other = ProxyOf(static_cast<const btCollisionObject*>(broadphaseProxy->m_clientObject));
    // The capsule is itself a collider in the world, so without the self test it would run into
    // itself.
    if (!other || other == &self || other->trigger || !LayerIn(mask, *other)) return false;
    return !other->collider->transform().IsChildOf(self.collider->transform());
}

// Keeps the closest blocking hit of one sweep; MoveController reads its fraction and normal
// afterwards.
struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
    ControllerSweep(const ColliderProxy& self_, uint32_t mask_, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(self_), mask(mask_) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ControllerMeets(self, proxy, mask); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Only what the motion runs into blocks it: a surface it leaves or slides along does not.
        btVector3 motion = m_convexToWorld - m_convexFromWorld;
        // The normal faces the capsule, so motion into a surface gives a negative dot product.
        // Dividing out both lengths leaves a cosine, and the -0.01 limit drops hits whose motion
        // enters the surface by less than about 0.6 degrees. Returning before the base call leaves
        // the closest fraction unchanged, so another surface can still block.
        if (normal.dot(motion) > -0.01f * normal.length() * motion.length()) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const ColliderProxy& self;
    uint32_t mask;
};

// Keeps only the deepest contact. Overlaps no deeper than 1e-4 leave push at zero, which
// depenetrate takes as nothing left to resolve.
struct ControllerOverlap : btCollisionWorld::ContactResultCallback {
    ControllerOverlap(const ColliderProxy& self_, uint32_t mask_) : self(self_), mask(mask_) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ControllerMeets(self, proxy, mask); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet reports overlap as a negative distance, so -0.03 becomes a depth of 0.03.
        float depth = -point.getDistance();
        if (depth <= deepest) return 0;
        deepest = depth;
        // The normal lies on the second object and points toward the first.
        btVector3 normal = point.m_normalWorldOnB;
        // The capsule may be either object of the pair; flipping the normal when it is the second
        // makes push lead out of the obstacle.
        push = FromBt(w0->getCollisionObject() == self.Active() ? normal : -normal);
        return 0;
    }
    const ColliderProxy& self;
    uint32_t mask;
    float deepest = 1e-4f;
    Vector3 push{0.0f};
};

}  // namespace

// Works in three stages: push out of existing overlaps, sweep and slide for up to four rounds,
// then push out again. The position handled here is the capsule's centre, and the transform is
// written only at the end.
uint32_t PhysicsWorld::MoveController(CharacterController& controller, const Vector3& motion, bool& grounded) {
    Impl& w = *impl;
    ColliderProxy* proxy = controller.proxy;
    grounded = false;
    if (!proxy) return CollisionNone;
    w.Sync(false);
    auto* shape = static_cast<btConvexShape*>(proxy->shape.get());
    btCollisionObject* object = proxy->Active();
    const uint32_t mask = layers.CollisionMask(controller.gameObject().layer);
    // A unit normal's y is the cosine of its slope, so the ground tests need no angles: a 45
    // degree limit gives 0.707, which a 30 degree ramp (0.866) passes and a 60 degree one (0.5)
    // fails.
    const float cosSlope = std::cos(Mathf::Clamp(controller.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    const float skin = std::max(0.0f, controller.skinWidth);
    Vector3 position = FromBt(PoseOf(*proxy).getOrigin());
    uint32_t flags = CollisionNone;

    auto depenetrate = [&] {
        // Each pass resolves one contact, so a corner can need several; the first pass without
        // overlap ends the loop.
        for (int pass = 0; pass < 4; ++pass) {
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
            ControllerOverlap overlap(*proxy, mask);
            w.world.contactTest(object, overlap);
            if (glm::length(overlap.push) == 0.0f) break;
            // Half the skin is added to leave a small gap: a depth of 0.03 with a skin of 0.01
            // moves the capsule 0.035.
            position += overlap.push * (overlap.deepest + skin * 0.5f);
            if (overlap.push.y >= cosSlope) {
                flags |= CollisionBelow;
                grounded = true;
            }
        }
    };
    auto sweep = [&](const Vector3& from, const Vector3& to, ControllerSweep& result) {
        w.world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), ToBt(from)),
                                btTransform(btQuaternion::getIdentity(), ToBt(to)), result);
        return result.hasHit();
    };

    depenetrate();
    Vector3 remaining = motion;
    for (int iteration = 0; iteration < 4; ++iteration) {
        const float length = glm::length(remaining);
        if (length < 1e-6f) break;
        const Vector3 direction = remaining / length;
        ControllerSweep result(*proxy, mask, ToBt(position), ToBt(position + remaining));
        if (!sweep(position, position + remaining, result)) {
            position += remaining;
            break;
        }
        // Stops one skin short of the hit: a length of 2 hit at fraction 0.5 with a skin of 0.01
        // moves 0.99 and leaves 1.01. The clamp prevents a step backwards when the hit is nearer
        // than the skin.
        const float moved = std::max(0.0f, result.m_closestHitFraction * length - skin);
        position += direction * moved;
        const Vector3 normal = Vec3::Normalized(FromBt(result.m_hitNormalWorld));
        Vector3 left = direction * (length - moved);
        if (normal.y >= cosSlope) {
            flags |= CollisionBelow;
            grounded = true;
            left.y = std::max(0.0f, left.y);  // standing ground takes the fall, it does not slide it
        } else if (normal.y <= -0.5f) {
            flags |= CollisionAbove;
        } else {
            // Ground steeper than the slope limit lands here too, so it counts as a side and does
            // not set grounded.
            flags |= CollisionSides;
        }
        // Removes the part of the motion along the normal: (0.6, 0, 0.8) against a wall facing
        // (-1, 0, 0) becomes (0, 0, 0.8), which the next round sweeps.
        remaining = left - normal * glm::dot(left, normal);
    }
    // Upward motion skips the probe, so a jump is not grounded again by the floor it has just
    // left.
    if (!grounded && motion.y <= 0.0f) {
        // Resting on the ground within the skin counts as grounded.
        const Vector3 below = position + Vector3(0.0f, -(2.0f * skin + 0.002f), 0.0f);
        ControllerSweep probe(*proxy, mask, ToBt(position), ToBt(below));
        if (sweep(position, below, probe) && Vec3::Normalized(FromBt(probe.m_hitNormalWorld)).y >= cosSlope) {
            grounded = true;
            flags |= CollisionBelow;
        }
    }
    depenetrate();

    Transform& t = controller.transform();
    // The offset leads from the object to the capsule's centre, so it is turned by the object's
    // rotation and subtracted to get the object's position.
    t.SetPosition(position - t.Rotation() * proxy->offset);
    // Depenetration left the object at a trial pose without rotation, so the pose is set again now
    // that the transform is final.
    object->setWorldTransform(PoseOf(*proxy));
    w.world.updateSingleAabb(object);
    ++w.boundsVersion;
    proxy->lastWorld = t.LocalToWorldMatrix();
    return flags;
}

}  // namespace engine
