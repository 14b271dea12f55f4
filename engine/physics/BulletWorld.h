#pragma once
// The Bullet side of the physics world, shared by its three files: PhysicsWorld.cpp (the world:
// colliders, bodies, the step and the trigger pairs), PhysicsQueries.cpp (casts and overlaps) and
// ControllerSweep.cpp (the character controller's move). Only those files include it; every
// Bullet type of the engine lives behind it.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoundsGrid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/StaticRayCaster.h"

namespace engine {

struct BodyProxy;

// The world's record of one collider in the world.
struct ColliderProxy {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;  // unscaled mesh under a scaled shape
    std::unique_ptr<btCollisionObject> plain;           // in the world unless a body carries the shape
    BodyProxy* body = nullptr;
    Matrix4 lastWorld{0.0f};
    Vector3 lastScale{1.0f};
    Vector3 offset{0.0f};  // scaled centre, object space
    int layer = 0;
    bool trigger = false;
    bool controller = false;
    uint64_t key = 0;  // handle of the collider: orders trigger pairs
    size_t slot = 0;
    const Transform* transform = nullptr;
    const int* objectLayer = nullptr;          // the object's layer field, read at each query
    ColliderProxy* nextOnTransform = nullptr;  // other colliders of the same object
    // Line casts: the slot among the static ray caster's boxes (-1: not one of them).
    int casterSlot = -1;
    int otherSlot = -1;  // the slot among the colliders Bullet answers casts for (-1: none)
    int moves = 0;  // times the transform moved while the collider was one of the caster's boxes

    btCollisionObject* Active() const;
    bool Simulated() const;
};

struct BodyProxy {
    RigidBody* component = nullptr;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    ColliderProxy* collider = nullptr;
    Matrix4 lastWorld{0.0f};
    size_t slot = 0;
};

inline btCollisionObject* ColliderProxy::Active() const {
    return body ? static_cast<btCollisionObject*>(body->body.get()) : plain.get();
}

inline bool ColliderProxy::Simulated() const { return body && !body->component->IsKinematic(); }

// Helpers of the three files (a namespace of their own, so that no other engine name meets them).
namespace physics_bullet {

inline constexpr float kTouchDistance = 0.0f;  // contacts at or below this distance count as touching

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

inline ColliderProxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<ColliderProxy*>(object->getUserPointer()) : nullptr;
}

inline bool LayerIn(uint32_t mask, const ColliderProxy& proxy) {
    const int layer = *proxy.objectLayer;
    return layer >= 0 && layer < kLayerCount && ((mask >> layer) & 1u) != 0;
}

// Object-space centre offset of a collider, before scaling.
Vector3 LocalCenter(const Collider& collider);
// The Bullet shape of a collider at a scale (its centre offset too); a mesh keeps its triangles.
void BuildShape(ColliderProxy& proxy, const Vector3& scale);

// World placement of a collider's shape: the object's pose moved by the scaled centre.
// A controller's capsule stays upright whatever its object's tilt.
inline btTransform PoseOf(const ColliderProxy& proxy) {
    const Transform& t = proxy.collider->transform();
    Quaternion rotation = t.Rotation();
    Vector3 origin = t.Position() + rotation * proxy.offset;
    return btTransform(proxy.controller ? btQuaternion::getIdentity() : ToBt(rotation), ToBt(origin));
}

// Broadphase pairs: only those that can matter (a trigger, or a simulated body), on layers that
// meet, and never between an object and its own descendants.
struct PairFilter : btOverlapFilterCallback {
    const LayerTable* layers = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ColliderProxy* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ColliderProxy* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (!a->trigger && !b->trigger && !a->Simulated() && !b->Simulated()) return false;
        if (!layers->Collides(a->layer, b->layer)) return false;
        const Transform& ta = a->collider->transform();
        const Transform& tb = b->collider->transform();
        return !ta.IsChildOf(tb) && !tb.IsChildOf(ta);
    }
};

inline bool PassesQuery(const btBroadphaseProxy* broadphaseProxy, uint32_t mask, bool hitTriggers) {
    const ColliderProxy* proxy = ProxyOf(static_cast<const btCollisionObject*>(broadphaseProxy->m_clientObject));
    if (!proxy || (proxy->trigger && !hitTriggers)) return false;
    return LayerIn(mask, *proxy);
}

}  // namespace physics_bullet

using namespace physics_bullet;  // NOLINT: the three physics files only

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    // Records of removed colliders, reused by the next ones (a collider disabled and enabled
    // again during play, as a caught human's, costs no allocation).
    std::vector<std::unique_ptr<ColliderProxy>> spareColliders;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    // Transforms gone stale since the last sync, and the colliders on each transform, so that a
    // sync looks only at what moved.
    // One world at a time keeps the log (the others, in other engines, look at everything).
    TransformChangeLog changes;
    std::unordered_map<const Transform*, ColliderProxy*> byTransform;
    uint64_t syncedEpoch = ~0ull;
    uint32_t matrixVersion = 0;

    struct Pair {
        uint64_t keyA, keyB;
        Collider* a;
        Collider* b;
        bool announced;
        bool operator<(const Pair& other) const {
            return keyA != other.keyA ? keyA < other.keyA : keyB < other.keyB;
        }
    };
    struct Event {
        uint64_t keyA, keyB;
        Collider* a;
        Collider* b;
        bool enter;
    };
    // Line casts: the solid boxes that have not moved are filed in a grid (built at the first
    // cast, again when one of them moves or changes, or when many came or went since); Bullet
    // answers for every other collider. casterBoxes[slot] is the proxy of the caster's box
    // `slot`, null once it left the world.
    StaticRayCaster caster;
    bool casterValid = false;
    std::vector<ColliderProxy*> casterBoxes;
    int casterGone = 0;   // caster boxes that left the world since the build
    int casterAdded = 0;  // colliders that came since the build (Bullet's until the next)
    // Every collider in the world that is not one of the grid's boxes (characters, triggers,
    // bodies, movers, round and mesh shapes), kept while the grid is valid: a cast tests their
    // bounds itself and hands those it crosses to Bullet's narrow phase, instead of walking
    // Bullet's broadphase trees, which hold every box of the level as well.
    std::vector<ColliderProxy*> casterOthers;
    // Their broadphase bounds, copied into one array when a cast finds them changed: bumped
    // whenever a collider's bounds may have moved or one came or went.
    struct OtherBounds {
        Vector3 low, high;
        ColliderProxy* proxy;
    };
    std::vector<OtherBounds> otherBounds;
    uint64_t boundsVersion = 1, otherBoundsVersion = 0;
    // The same bounds filed over the ground, so that a query looks only at those near it;
    // otherFound is a query's scratch list (room for every one of them).
    BoundsGrid otherGrid;
    std::vector<BoundsGrid::Extent> otherExtents;
    std::vector<uint32_t> otherFound;
    std::vector<uint32_t> casterFound;  // an overlap query's static boxes (room for all)

    // The grid built again when it is out of date or many colliders came or went since.
    void EnsureCaster() {
        const int live = static_cast<int>(casterBoxes.size()) - casterGone;
        if (!casterValid || casterGone > 16 + live / 4 || casterAdded > 16 + live / 4) BuildCaster();
    }
    // Hands `walk` every collider whose bounds may meet [low, high] (PhysicsQueries.cpp).
    void OverlapCandidates(const btVector3& low, const btVector3& high, btBroadphaseAabbCallback& walk);

    std::vector<Pair> pairs;  // sorted, touching trigger pairs
    std::vector<Pair> touching;
    std::vector<Pair> nextPairs;
    std::vector<Event> events;
    bool draining = false;
    bool silent = false;  // removals that tell nobody (scene unload)

    Impl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);  // moved colliders update their own bounds
        world.setGravity(btVector3(0, -9.81f, 0));
        pairs.reserve(256);
        spareColliders.reserve(64);
        touching.reserve(256);
        nextPairs.reserve(256);
        events.reserve(64);
        changes.changed.reserve(changes.capacity);
    }

    ~Impl() {
        if (Transform::ChangeLog() == &changes) Transform::SetChangeLog(nullptr);
        for (auto& body : bodies) world.removeRigidBody(body->body.get());
        for (auto& proxy : colliders)
            if (!proxy->body) world.removeCollisionObject(proxy->plain.get());
    }

    static uint64_t KeyOf(const Collider& collider) {
        return (static_cast<uint64_t>(collider.HandleIndex()) << 32) | collider.HandleGeneration();
    }

    void InsertPlain(ColliderProxy& proxy) {
        btCollisionObject* object = proxy.plain.get();
        object->setCollisionShape(proxy.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (proxy.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        // Solids that nothing simulates sleep so that Bullet leaves their bounds alone; triggers
        // stay awake so that their pairs are tested every step.
        object->forceActivationState(proxy.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        object->setWorldTransform(PoseOf(proxy));
        world.addCollisionObject(object);
        ++boundsVersion;
    }

    void ApplyBodySettings(BodyProxy& proxy) {
        RigidBody& settings = *proxy.component;
        btRigidBody& body = *proxy.body;
        btCollisionShape* shape = body.getCollisionShape();
        int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                 btCollisionObject::CF_STATIC_OBJECT |
                                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (settings.IsKinematic()) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            if (proxy.collider) shape->calculateLocalInertia(settings.Mass(), inertia);
            body.setMassProps(settings.Mass(), inertia);
            body.setCollisionFlags(flags);
            body.forceActivationState(ACTIVE_TAG);
        }
        if (!proxy.collider) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        body.updateInertiaTensor();
        if (settings.UseGravity()) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        body.setDamping(settings.Drag(), settings.AngularDrag());
        body.setAngularFactor(settings.FreezeRotation() ? 0.0f : 1.0f);
        body.setSleepingThresholds(0.05f, 0.05f);
    }

    btTransform BodyPose(const BodyProxy& proxy) const {
        if (proxy.collider) return PoseOf(*proxy.collider);
        const Transform& t = proxy.component->transform();
        return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
    }

    void InsertBody(BodyProxy& proxy) {
        btRigidBody* body = proxy.body.get();
        if (proxy.collider) {
            body->setCollisionShape(proxy.collider->shape.get());
            body->setUserPointer(proxy.collider);
        } else {
            body->setCollisionShape(proxy.empty.get());
            body->setUserPointer(nullptr);
        }
        ApplyBodySettings(proxy);
        btTransform pose = BodyPose(proxy);
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        world.addRigidBody(body);
        ++boundsVersion;
        // addRigidBody puts gravity back on; settings win.
        if (!proxy.component->UseGravity()) body->setGravity(btVector3(0, 0, 0));
    }

    // The body takes the collider's shape: the collider's own object leaves the world.
    void Attach(BodyProxy& body, ColliderProxy& collider) {
        Vector3 linear = FromBt(body.body->getLinearVelocity());
        Vector3 angular = FromBt(body.body->getAngularVelocity());
        world.removeRigidBody(body.body.get());
        world.removeCollisionObject(collider.plain.get());
        casterValid = false;  // a body moves it from now on
        collider.body = &body;
        body.collider = &collider;
        InsertBody(body);
        body.body->setLinearVelocity(ToBt(linear));
        body.body->setAngularVelocity(ToBt(angular));
    }

    // The body lets go of its collider; the collider (when still in the world) stands alone again.
    void Detach(BodyProxy& body, bool colliderStays, bool bodyStays) {
        ColliderProxy* collider = body.collider;
        world.removeRigidBody(body.body.get());
        body.collider = nullptr;
        casterValid = false;
        if (collider) {
            collider->body = nullptr;
            if (colliderStays) InsertPlain(*collider);
        }
        if (bodyStays) InsertBody(body);
    }

    bool CanCarry(const ColliderProxy& proxy) const {
        return !proxy.trigger && !proxy.body && !proxy.controller && proxy.collider->Shape() != ColliderShape::Mesh;
    }

    // A body without a shape takes the first free solid collider on its object.
    void FindShape(BodyProxy& body) {
        if (body.collider) return;
        for (const auto& component : body.component->gameObject().Components()) {
            auto* collider = dynamic_cast<Collider*>(component.get());
            if (collider && !collider->IsDestroyed() && collider->proxy && CanCarry(*collider->proxy)) {
                Attach(body, *collider->proxy);
                return;
            }
        }
    }

    void Reinsert(ColliderProxy& proxy) {
        proxy.layer = proxy.collider->gameObject().layer;
        if (proxy.body) {
            Vector3 linear = FromBt(proxy.body->body->getLinearVelocity());
            world.removeRigidBody(proxy.body->body.get());
            InsertBody(*proxy.body);
            proxy.body->body->setLinearVelocity(ToBt(linear));
        } else {
            world.removeCollisionObject(proxy.plain.get());
            InsertPlain(proxy);
        }
    }

    void SyncProxy(ColliderProxy& proxy) {
        const Transform& t = *proxy.transform;
        const Matrix4& m = t.LocalToWorldMatrix();
        if (m == proxy.lastWorld) return;
        proxy.lastWorld = m;
        if (proxy.casterSlot >= 0) {
            ++proxy.moves;  // one move (a level placed once) files it again; two: it is a mover
            casterValid = false;
        }
        Vector3 scale = t.LossyScale();
        if (scale != proxy.lastScale) {
            proxy.lastScale = scale;
            Rebuild(proxy);
        }
        btTransform pose = PoseOf(proxy);
        btCollisionObject* object = proxy.Active();
        object->setWorldTransform(pose);
        if (proxy.body) {
            proxy.body->body->setInterpolationWorldTransform(pose);
            proxy.body->body->activate(true);
        }
        world.updateSingleAabb(object);
        ++boundsVersion;
    }

    // full: every collider is looked at (and its layer too), as at each physics step.
    void Sync(bool full) {
        const uint64_t epoch = Transform::ChangeEpoch();
        if (!full && epoch == syncedEpoch) return;
        syncedEpoch = epoch;
        if (!Transform::ChangeLog()) {
            Transform::SetChangeLog(&changes);
            changes.overflowed = true;  // what moved before is unknown: look at everything once
        }
        const bool everything = full || changes.overflowed || Transform::ChangeLog() != &changes;
        if (everything) {
            for (auto& owned : colliders) {
                ColliderProxy& proxy = *owned;
                if (full && proxy.layer != proxy.collider->gameObject().layer) Reinsert(proxy);
                SyncProxy(proxy);
            }
        } else {
            for (const Transform* changed : changes.changed) {
                auto found = byTransform.find(changed);
                if (found == byTransform.end()) continue;
                for (ColliderProxy* proxy = found->second; proxy; proxy = proxy->nextOnTransform) SyncProxy(*proxy);
            }
        }
        changes.changed.clear();
        changes.overflowed = false;
        for (auto& owned : bodies) {
            BodyProxy& body = *owned;
            if (body.collider) continue;
            const Matrix4& m = body.component->transform().LocalToWorldMatrix();
            if (m == body.lastWorld) continue;
            body.lastWorld = m;
            btTransform pose = BodyPose(body);
            body.body->setWorldTransform(pose);
            body.body->setInterpolationWorldTransform(pose);
            world.updateSingleAabb(body.body.get());
            ++boundsVersion;
        }
    }

    // A box collider that nothing moves: static, solid, not a character's, and not seen moving twice.
    static bool CasterBox(const ColliderProxy& proxy) {
        return proxy.collider->Shape() == ColliderShape::Box && !proxy.trigger && !proxy.body && !proxy.controller &&
               proxy.moves < 2;
    }

    // A collider came into the world: Bullet answers for it until the next build files it.
    void CastAdded(ColliderProxy& proxy) {
        proxy.casterSlot = -1;
        proxy.otherSlot = -1;
        if (casterValid) {
            ++casterAdded;
            AddOther(proxy);
        }
    }

    void CastRemoved(ColliderProxy& proxy) {
        if (proxy.casterSlot >= 0 && casterValid) {
            casterBoxes[static_cast<size_t>(proxy.casterSlot)] = nullptr;
            ++casterGone;
        }
        proxy.casterSlot = -1;
        ++boundsVersion;
        if (proxy.otherSlot >= 0) {
            const auto slot = static_cast<size_t>(proxy.otherSlot);
            if (slot + 1 != casterOthers.size()) {
                casterOthers[slot] = casterOthers.back();
                casterOthers[slot]->otherSlot = proxy.otherSlot;
            }
            casterOthers.pop_back();
            proxy.otherSlot = -1;
        }
    }

    void CopyOtherBounds() {
        otherBounds.clear();
        for (ColliderProxy* proxy : casterOthers) {
            const btBroadphaseProxy* handle = proxy->Active()->getBroadphaseHandle();
            if (handle) otherBounds.push_back({FromBt(handle->m_aabbMin), FromBt(handle->m_aabbMax), proxy});
        }
        otherExtents.clear();
        if (otherExtents.capacity() < otherBounds.size()) otherExtents.reserve(otherBounds.capacity());
        for (const OtherBounds& b : otherBounds) otherExtents.push_back({b.low, b.high});
        otherGrid.Build(otherExtents.data(), otherExtents.size());
        if (otherFound.capacity() < otherBounds.size()) otherFound.reserve(otherBounds.capacity());
        otherBoundsVersion = boundsVersion;
    }

    void AddOther(ColliderProxy& proxy) {
        proxy.otherSlot = static_cast<int>(casterOthers.size());
        casterOthers.push_back(&proxy);
        ++boundsVersion;
    }

    void BuildCaster() {
        caster.Clear();
        casterBoxes.clear();
        casterOthers.clear();
        // Every collider record there is (spares too) may come into the world before the next
        // build: the lists have room for all of them.
        const size_t records = colliders.size() + spareColliders.size() + 64;
        if (casterOthers.capacity() < records) casterOthers.reserve(records * 2);
        if (otherBounds.capacity() < records) otherBounds.reserve(records * 2);
        if (otherExtents.capacity() < records) otherExtents.reserve(records * 2);
        if (otherFound.capacity() < records) otherFound.reserve(records * 2);
        if (casterBoxes.capacity() < records) casterBoxes.reserve(records * 2);
        caster.Reserve(records * 2);
        for (auto& owned : colliders) {
            ColliderProxy& proxy = *owned;
            proxy.casterSlot = -1;
            proxy.otherSlot = -1;
            if (!CasterBox(proxy)) {
                AddOther(proxy);
                continue;
            }
            const btCollisionObject* object = proxy.plain.get();
            const btTransform& pose = object->getWorldTransform();
            StaticRayCaster::Box box;
            box.center = FromBt(pose.getOrigin());
            for (int a = 0; a < 3; ++a) box.axes[a] = Vec3::Normalized(FromBt(pose.getBasis().getColumn(a)));
            box.half = FromBt(static_cast<const btBoxShape*>(proxy.shape.get())->getHalfExtentsWithMargin());
            proxy.casterSlot = static_cast<int>(casterBoxes.size());
            caster.Add(box, static_cast<uint32_t>(proxy.casterSlot));
            casterBoxes.push_back(&proxy);
        }
        caster.Build();
        if (casterFound.capacity() < casterBoxes.size()) casterFound.reserve(casterBoxes.size() + casterBoxes.size() / 2);
        casterValid = true;
        casterGone = casterAdded = 0;
    }

    void Index(ColliderProxy& proxy) {
        ColliderProxy*& head = byTransform[proxy.transform];
        proxy.nextOnTransform = head;
        head = &proxy;
    }

    void Unindex(ColliderProxy& proxy) {
        auto found = byTransform.find(proxy.transform);
        if (found == byTransform.end()) return;
        ColliderProxy** link = &found->second;
        while (*link && *link != &proxy) link = &(*link)->nextOnTransform;
        if (*link) *link = proxy.nextOnTransform;
        proxy.nextOnTransform = nullptr;
        // An emptied entry stays (the collider may come back); the empty ones go together once
        // they outnumber the colliders, so that the index stays small.
        if (byTransform.size() > 2 * colliders.size() + 64)
            std::erase_if(byTransform, [](const auto& entry) { return entry.second == nullptr; });
    }

    void Rebuild(ColliderProxy& proxy) {
        if (proxy.casterSlot >= 0) casterValid = false;
        btCollisionObject* object = proxy.Active();
        if (proxy.body) {
            world.removeRigidBody(proxy.body->body.get());
        } else {
            world.removeCollisionObject(object);
        }
        BuildShape(proxy, proxy.lastScale);
        if (proxy.body)
            InsertBody(*proxy.body);
        else
            InsertPlain(proxy);
    }

    void WriteBackBodies() {
        for (auto& owned : bodies) {
            BodyProxy& body = *owned;
            if (body.component->IsKinematic() || !body.body->isActive()) continue;
            const btTransform& pose = body.body->getWorldTransform();
            Quaternion rotation = FromBt(pose.getRotation());
            Vector3 origin = FromBt(pose.getOrigin());
            Transform& t = body.component->transform();
            Vector3 offset = body.collider ? body.collider->offset : Vec3::Zero;
            t.SetPositionAndRotation(origin - rotation * offset, rotation);
            const Matrix4& m = t.LocalToWorldMatrix();
            if (body.collider)
                body.collider->lastWorld = m;
            else
                body.lastWorld = m;
        }
    }

    void UpdateTriggers() {
        touching.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            ColliderProxy* a = ProxyOf(manifold->getBody0());
            ColliderProxy* b = ProxyOf(manifold->getBody1());
            if (!a || !b || (!a->trigger && !b->trigger)) continue;
            bool touches = false;
            for (int j = 0; j < manifold->getNumContacts() && !touches; ++j)
                touches = manifold->getContactPoint(j).getDistance() <= kTouchDistance;
            if (!touches) continue;
            if (a->key > b->key) std::swap(a, b);
            touching.push_back({a->key, b->key, a->collider, b->collider, false});
        }
        std::sort(touching.begin(), touching.end());
        touching.erase(std::unique(touching.begin(), touching.end(),
                                   [](const Pair& x, const Pair& y) { return !(x < y) && !(y < x); }),
                       touching.end());
        nextPairs.clear();
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < touching.size()) {
            if (j == touching.size() || (i < pairs.size() && pairs[i] < touching[j])) {
                const Pair& gone = pairs[i++];
                if (gone.announced) events.push_back({gone.keyA, gone.keyB, gone.a, gone.b, false});
            } else if (i == pairs.size() || touching[j] < pairs[i]) {
                const Pair& fresh = touching[j++];
                nextPairs.push_back(fresh);
                events.push_back({fresh.keyA, fresh.keyB, fresh.a, fresh.b, true});
            } else {
                nextPairs.push_back(pairs[i++]);
                ++j;
            }
        }
        pairs.swap(nextPairs);
    }

    Pair* FindPair(uint64_t keyA, uint64_t keyB) {
        Pair probe{keyA, keyB, nullptr, nullptr, false};
        auto it = std::lower_bound(pairs.begin(), pairs.end(), probe);
        if (it == pairs.end() || it->keyA != keyA || it->keyB != keyB) return nullptr;
        return &*it;
    }

    void EndContacts(const ColliderProxy& proxy) {
        for (size_t i = 0; i < pairs.size();) {
            const Pair& pair = pairs[i];
            if (pair.keyA == proxy.key || pair.keyB == proxy.key) {
                if (pair.announced && !silent) events.push_back({pair.keyA, pair.keyB, pair.a, pair.b, false});
                pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }

    static void Notify(Collider& self, Collider& other, bool enter) {
        if (self.IsDestroyed()) return;
        GameObject& object = self.gameObject();
        if (object.IsBeingDestroyed() || !object.ActiveInHierarchy()) return;
        const auto& components = object.Components();
        for (size_t i = 0; i < components.size(); ++i) {
            Behaviour* behaviour = components[i].get();
            if (behaviour->IsDestroyed() || !behaviour->IsActiveAndEnabled()) continue;
            try {
                if (enter)
                    behaviour->OnTriggerEnter(other);
                else
                    behaviour->OnTriggerExit(other);
            } catch (const std::exception& error) {
                Log::Error("{}: {} failed: {}", object.name, enter ? "OnTriggerEnter" : "OnTriggerExit", error.what());
            }
            if (object.IsBeingDestroyed() || !object.ActiveInHierarchy()) return;
        }
    }

    // Delivers queued events; events queued by the handlers are delivered in the same pass.
    void Drain() {
        if (draining) return;
        draining = true;
        for (size_t i = 0; i < events.size(); ++i) {
            Event event = events[i];
            if (event.enter) {
                Pair* pair = FindPair(event.keyA, event.keyB);
                if (!pair || pair->announced) continue;  // one side left before it was told
                pair->announced = true;
            }
            // The trigger's side hears first; between two triggers, the older collider.
            Collider* first = event.a;
            Collider* second = event.b;
            if (!first->IsTrigger() && second->IsTrigger()) std::swap(first, second);
            Notify(*first, *second, event.enter);
            Notify(*second, *first, event.enter);
        }
        events.clear();
        draining = false;
    }

    template <typename T>
    static void SwapRemove(std::vector<std::unique_ptr<T>>& list, T* item) {
        size_t slot = item->slot;
        if (slot + 1 != list.size()) {
            std::swap(list[slot], list.back());
            list[slot]->slot = slot;
        }
        list.pop_back();
    }
};

}  // namespace engine
