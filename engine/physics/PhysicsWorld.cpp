// The Bullet backend of the physics world: every Bullet type of the engine lives in this file.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/StaticRayCaster.h"

namespace engine {

namespace {

// Bullet's heap memory, recycled: the broadphase tree frees and takes a node whenever a collider
// moves across its bounds, and contacts and pairs come and go, which would reach the heap every
// few frames of play. Blocks up to 2 KiB come from free lists in 16-byte classes, filled in
// chunks of 16 KiB and never given back (as large as the most Bullet memory alive at once);
// larger blocks go to the heap. Installed before main, ahead of any Bullet allocation, in every
// build: under the address sanitizer a free block is poisoned until it is handed out again, so
// the sanitizer sees the allocator that ships and still reports a stale Bullet block. Main
// thread only, as the physics world is. The free lists are process-wide allocator state below
// any engine context (Bullet may free after the last context has ended).
namespace bullet_memory {
#if defined(__SANITIZE_ADDRESS__)
void Poison(void* block, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(block, bytes); }
void Unpoison(void* block, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(block, bytes); }
#else
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif
constexpr std::size_t kHeader = 16;  // keeps Bullet's own 16-byte alignment of what follows
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 128;
constexpr std::size_t kChunkBytes = 16384;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeBlocks[kClasses + 1] = {};

void* Allocate(std::size_t size) {
    const std::size_t index = (size + kStep - 1) / kStep;
    if (index == 0 || index > kClasses) {
        auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
        if (!block) return nullptr;
        *reinterpret_cast<std::size_t*>(block) = 0;
        return block + kHeader;
    }
    if (!freeBlocks[index]) {
        const std::size_t bytes = kHeader + index * kStep;
        const std::size_t count = std::max<std::size_t>(1, kChunkBytes / bytes);
        auto* chunk = static_cast<unsigned char*>(std::malloc(bytes * count));
        if (!chunk) return nullptr;
        for (std::size_t i = count; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(chunk + i * bytes);
            block->next = freeBlocks[index];
            freeBlocks[index] = block;
            Poison(block, bytes);
        }
    }
    FreeBlock* block = freeBlocks[index];
    Unpoison(block, kHeader + index * kStep);
    freeBlocks[index] = block->next;
    auto* bytes = reinterpret_cast<unsigned char*>(block);
    *reinterpret_cast<std::size_t*>(bytes) = index;
    return bytes + kHeader;
}

void Free(void* memory) {
    if (!memory) return;
    unsigned char* block = static_cast<unsigned char*>(memory) - kHeader;
    const std::size_t index = *reinterpret_cast<std::size_t*>(block);
    if (index == 0) {
        std::free(block);
        return;
    }
    auto* freed = reinterpret_cast<FreeBlock*>(block);
    freed->next = freeBlocks[index];
    freeBlocks[index] = freed;
    Poison(freed, kHeader + index * kStep);
}

const bool installed = [] {
    btAlignedAllocSetCustom(Allocate, Free);
    return true;
}();
}  // namespace bullet_memory

}  // namespace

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

btCollisionObject* ColliderProxy::Active() const {
    return body ? static_cast<btCollisionObject*>(body->body.get()) : plain.get();
}

bool ColliderProxy::Simulated() const { return body && !body->component->IsKinematic(); }

namespace {

constexpr float kTouchDistance = 0.0f;  // contacts at or below this distance count as touching

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

ColliderProxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<ColliderProxy*>(object->getUserPointer()) : nullptr;
}

bool LayerIn(uint32_t mask, const ColliderProxy& proxy) {
    const int layer = *proxy.objectLayer;
    return layer >= 0 && layer < kLayerCount && ((mask >> layer) & 1u) != 0;
}

// Object-space centre offset of a collider, before scaling.
Vector3 LocalCenter(const Collider& collider) {
    switch (collider.Shape()) {
        case ColliderShape::Box: return static_cast<const BoxCollider&>(collider).Center();
        case ColliderShape::Sphere: return static_cast<const SphereCollider&>(collider).Center();
        case ColliderShape::Capsule:
            if (auto* controller = dynamic_cast<const CharacterController*>(&collider)) return controller->Center();
            return static_cast<const CapsuleCollider&>(collider).Center();
        case ColliderShape::Mesh: return Vec3::Zero;
    }
    return Vec3::Zero;
}

void BuildShape(ColliderProxy& proxy, const Vector3& scale) {
    Collider& collider = *proxy.collider;
    const Vector3 s = glm::abs(scale);
    proxy.shape.reset();
    proxy.meshShape.reset();
    proxy.meshData.reset();
    proxy.offset = LocalCenter(collider) * scale;
    switch (collider.Shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            Vector3 half = glm::max(box.Size() * s * 0.5f, Vector3(1e-4f));
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            // The margin lies inside the box; keep it small so thin boxes stay boxes.
            shape->setMargin(std::min(0.02f, 0.5f * std::min({half.x, half.y, half.z})));
            proxy.shape = std::move(shape);
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            proxy.shape = std::make_unique<btSphereShape>(std::max(1e-4f, sphere.Radius() * std::max({s.x, s.y, s.z})));
            break;
        }
        case ColliderShape::Capsule: {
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
            float radiusScale = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = std::max(1e-4f, radius * radiusScale);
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
            if (mesh.TriangleCount() == 0) {
                proxy.shape = std::make_unique<btEmptyShape>();
                break;
            }
            // Indices are 32-bit and only read by Bullet, never written.
            auto* indices = reinterpret_cast<int*>(const_cast<uint32_t*>(mesh.Indices().data()));
            auto* vertices = const_cast<btScalar*>(&mesh.Vertices()[0].x);
            proxy.meshData = std::make_unique<btTriangleIndexVertexArray>(
                mesh.TriangleCount(), indices, 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(mesh.Vertices().size()), vertices, static_cast<int>(sizeof(Vector3)));
            proxy.meshShape = std::make_unique<btBvhTriangleMeshShape>(proxy.meshData.get(), true);
            if (scale == Vector3(1.0f))
                proxy.shape = std::make_unique<btScaledBvhTriangleMeshShape>(proxy.meshShape.get(), btVector3(1, 1, 1));
            else
                proxy.shape = std::make_unique<btScaledBvhTriangleMeshShape>(proxy.meshShape.get(), ToBt(scale));
            break;
        }
    }
}

// World placement of a collider's shape: the object's pose moved by the scaled centre.
// A controller's capsule stays upright whatever its object's tilt.
btTransform PoseOf(const ColliderProxy& proxy) {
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

bool PassesQuery(const btBroadphaseProxy* broadphaseProxy, uint32_t mask, bool hitTriggers) {
    const ColliderProxy* proxy = ProxyOf(static_cast<const btCollisionObject*>(broadphaseProxy->m_clientObject));
    if (!proxy || (proxy->trigger && !hitTriggers)) return false;
    return LayerIn(mask, *proxy);
}

struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
    RayQuery(const btVector3& from, const btVector3& to, uint32_t mask, bool hitTriggers)
        : ClosestRayResultCallback(from, to), mask(mask), hitTriggers(hitTriggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (skipCasterBoxes) {
            const ColliderProxy* collider = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (collider && collider->casterSlot >= 0) return false;  // the grid answered for it
        }
        return PassesQuery(proxy, mask, hitTriggers);
    }
    uint32_t mask;
    bool hitTriggers;
    bool skipCasterBoxes = false;
};

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    OverlapQuery(const btCollisionObject* self, std::vector<Collider*>* results, uint32_t mask, bool hitTriggers)
        : self(self), results(results), mask(mask), hitTriggers(hitTriggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!results && count > 0) return false;  // a yes/no test stops at the first
        return PassesQuery(proxy, mask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (point.getDistance() > kTouchDistance) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        const ColliderProxy* proxy = ProxyOf(other);
        if (!proxy || proxy == last) return 0;  // the contacts of one collider come together
        last = proxy;
        if (results) {
            if (std::find(results->begin(), results->end(), proxy->collider) == results->end())
                results->push_back(proxy->collider);
            count = static_cast<int>(results->size());
        } else {
            ++count;
        }
        return 0;
    }
    const btCollisionObject* self;
    std::vector<Collider*>* results;
    uint32_t mask;
    bool hitTriggers;
    const ColliderProxy* last = nullptr;
    int count = 0;
};


// Exact overlap tests of the query shapes against boxes, spheres and capsules: cheaper than a
// contact test and exact for flat boxes. Other shapes (meshes) go through Bullet's contact test.
struct Box3 {
    btVector3 center;
    btMatrix3x3 basis;  // columns are the box's axes
    btVector3 half;
};

float SquaredDistance(const btVector3& point, const Box3& box) {
    const btVector3 d = point - box.center;
    float squared = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float excess = std::fabs(d.dot(box.basis.getColumn(i))) - box.half[i];
        if (excess > 0.0f) squared += excess * excess;
    }
    return squared;
}

float SquaredDistance(const btVector3& point, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const float length2 = ab.length2();
    const float t = length2 > 0.0f ? std::clamp((point - a).dot(ab) / length2, 0.0f, 1.0f) : 0.0f;
    return (a + ab * t - point).length2();
}

// The distance from a point moving along a segment to a box is convex in the segment parameter.
float SquaredDistance(const btVector3& a, const btVector3& b, const Box3& box) {
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 30; ++i) {
        const float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
        if (SquaredDistance(a.lerp(b, m1), box) <= SquaredDistance(a.lerp(b, m2), box))
            hi = m2;
        else
            lo = m1;
    }
    return std::min({SquaredDistance(a.lerp(b, (lo + hi) * 0.5f), box), SquaredDistance(a, box), SquaredDistance(b, box)});
}

// Separating axes of two oriented boxes (faces of each, then edge pairs); touching counts.
bool Overlap(const Box3& a, const Box3& b) {
    constexpr float kEpsilon = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = a.basis.getColumn(i).dot(b.basis.getColumn(j));
            absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
        }
    const btVector3 d = b.center - a.center;
    const float t[3] = {d.dot(a.basis.getColumn(0)), d.dot(a.basis.getColumn(1)), d.dot(a.basis.getColumn(2))};
    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        if (std::fabs(t[i]) > a.half[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + b.half[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// What a query is tested against: a box, a sphere, a capsule (segment and radius), or another shape.
struct SimpleShape {
    enum Kind { Box, Sphere, Capsule, Other } kind = Other;
    Box3 box;
    btVector3 a, b;  // sphere centre in a; capsule segment a-b
    float radius = 0.0f;
};

SimpleShape Describe(const btCollisionObject& object) {
    SimpleShape shape;
    const btTransform& pose = object.getWorldTransform();
    const btCollisionShape* collision = object.getCollisionShape();
    switch (collision->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            shape.kind = SimpleShape::Box;
            shape.box = {pose.getOrigin(), pose.getBasis(), static_cast<const btBoxShape*>(collision)->getHalfExtentsWithMargin()};
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            shape.kind = SimpleShape::Sphere;
            shape.a = pose.getOrigin();
            shape.radius = static_cast<const btSphereShape*>(collision)->getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(collision);
            const btVector3 axis = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
            shape.kind = SimpleShape::Capsule;
            shape.a = pose.getOrigin() - axis;
            shape.b = pose.getOrigin() + axis;
            shape.radius = capsule->getRadius();
            break;
        }
        default: break;
    }
    return shape;
}

// What a controller's capsule may run into: solid colliders on layers that meet its own,
// except its own object and what hangs under it.
bool ControllerMeets(const ColliderProxy& self, const btBroadphaseProxy* broadphaseProxy, uint32_t mask) {
    const ColliderProxy* other = ProxyOf(static_cast<const btCollisionObject*>(broadphaseProxy->m_clientObject));
    if (!other || other == &self || other->trigger || !LayerIn(mask, *other)) return false;
    return !other->collider->transform().IsChildOf(self.collider->transform());
}

struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
    ControllerSweep(const ColliderProxy& self, uint32_t mask, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(self), mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ControllerMeets(self, proxy, mask); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Only what the motion runs into blocks it: a surface it leaves or slides along does not.
        btVector3 motion = m_convexToWorld - m_convexFromWorld;
        if (normal.dot(motion) > -0.01f * normal.length() * motion.length()) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const ColliderProxy& self;
    uint32_t mask;
};

struct ControllerOverlap : btCollisionWorld::ContactResultCallback {
    ControllerOverlap(const ColliderProxy& self, uint32_t mask) : self(self), mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ControllerMeets(self, proxy, mask); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float depth = -point.getDistance();
        if (depth <= deepest) return 0;
        deepest = depth;
        // The normal lies on the second object and points toward the first.
        btVector3 normal = point.m_normalWorldOnB;
        push = FromBt(w0->getCollisionObject() == self.Active() ? normal : -normal);
        return 0;
    }
    const ColliderProxy& self;
    uint32_t mask;
    float deepest = 1e-4f;
    Vector3 push{0.0f};
};

}  // namespace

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

PhysicsWorld::PhysicsWorld(Engine&) : impl(std::make_unique<Impl>()) { impl->filter.layers = &layers; }

PhysicsWorld::~PhysicsWorld() {
    for (auto& proxy : impl->colliders) proxy->collider->proxy = nullptr;
    for (auto& body : impl->bodies) body->component->proxy = nullptr;
}

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current()->System<PhysicsWorld>(); }

Vector3 PhysicsWorld::Gravity() const { return FromBt(impl->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl->world.setGravity(ToBt(gravity));
    for (auto& body : impl->bodies)
        if (body->component->UseGravity()) body->body->setGravity(ToBt(gravity));
}

void PhysicsWorld::SyncTransforms() { impl->Sync(false); }

void PhysicsWorld::OnPhysicsStep(Engine&, float dt) {
    Impl& w = *impl;
    if (layers.Version() != w.matrixVersion) {
        w.matrixVersion = layers.Version();
        for (auto& proxy : w.colliders) w.Reinsert(*proxy);
    }
    w.Sync(true);
    w.world.stepSimulation(dt, 0);
    ++w.boundsVersion;
    w.WriteBackBodies();
    w.UpdateTriggers();
    w.Drain();
}

void PhysicsWorld::OnSceneUnload(Engine&, Scene& scene) {
    Impl& w = *impl;
    w.silent = true;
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
    proxy.plain->setUserPointer(&proxy);
    proxy.transform = &collider.transform();
    proxy.objectLayer = &collider.gameObject().layer;
    w.Index(proxy);
    proxy.slot = w.colliders.size();
    collider.proxy = &proxy;
    w.colliders.push_back(std::move(owned));
    w.InsertPlain(proxy);
    w.CastAdded(proxy);
    if (RigidBody* body = collider.gameObject().GetComponent<RigidBody>(); body && body->proxy)
        w.FindShape(*body->proxy);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Impl& w = *impl;
    ColliderProxy* proxy = collider.proxy;
    if (!proxy) return;
    w.EndContacts(*proxy);
    BodyProxy* body = proxy->body;
    if (body) {
        w.Detach(*body, false, true);
    } else {
        w.world.removeCollisionObject(proxy->plain.get());
    }
    collider.proxy = nullptr;
    w.CastRemoved(*proxy);
    w.Unindex(*proxy);
    std::unique_ptr<ColliderProxy> spare = std::move(w.colliders[proxy->slot]);
    Impl::SwapRemove(w.colliders, proxy);
    // Its Bullet objects go now (in the order the record's destructor took), the rest is reset.
    spare->plain.reset();
    spare->meshShape.reset();
    spare->meshData.reset();
    spare->shape.reset();
    *spare = ColliderProxy{};
    w.spareColliders.push_back(std::move(spare));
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
        if (proxy->body) w.ApplyBodySettings(*proxy->body);
        return;
    }
    proxy->trigger = collider.IsTrigger();
    if (proxy->body && proxy->trigger) {
        BodyProxy* body = proxy->body;
        w.Detach(*body, true, true);
        w.FindShape(*body);
    } else {
        w.Reinsert(*proxy);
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
    object->getCollisionShape()->getAabb(object->getWorldTransform(), min, max);
    return {FromBt(min), FromBt(max)};
}

void PhysicsWorld::AddBody(RigidBody& component) {
    Impl& w = *impl;
    if (component.proxy) return;
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& body = *owned;
    body.component = &component;
    body.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(component.Mass(), nullptr, body.empty.get(), btVector3(0, 0, 0));
    body.body = std::make_unique<btRigidBody>(info);
    body.lastWorld = component.transform().LocalToWorldMatrix();
    body.slot = w.bodies.size();
    component.proxy = &body;
    w.bodies.push_back(std::move(owned));
    w.InsertBody(body);
    w.FindShape(body);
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
    if (glm::length(velocity) > 0.0f) body->body->activate(true);
}

void PhysicsWorld::AddBodyForce(RigidBody& component, const Vector3& force, ForceMode mode) {
    BodyProxy* body = component.proxy;
    if (!body || component.IsKinematic()) return;
    btRigidBody& rb = *body->body;
    rb.activate(true);
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: rb.applyCentralForce(ToBt(force * component.Mass())); break;
        case ForceMode::Impulse: rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force / component.Mass())); break;
        case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force)); break;
    }
}

bool PhysicsWorld::BodySleeping(const RigidBody& component) const {
    return component.proxy && !component.proxy->body->isActive();
}

void PhysicsWorld::WakeBody(RigidBody& component) {
    if (component.proxy) component.proxy->body->activate(true);
}

Collider* PhysicsWorld::BodyCollider(const RigidBody& component) const {
    const BodyProxy* body = component.proxy;
    return body && body->collider ? body->collider->collider : nullptr;
}

int PhysicsWorld::ColliderCount() const { return static_cast<int>(impl->colliders.size()); }
int PhysicsWorld::TriggerPairCount() const { return static_cast<int>(impl->pairs.size()); }
int PhysicsWorld::BodyCount() const { return static_cast<int>(impl->bodies.size()); }
void* PhysicsWorld::NativeWorld() { return &impl->world; }

namespace {

struct CasterFilter {
    const std::vector<ColliderProxy*>* boxes;
    uint32_t mask;
    static bool Accept(const void* context, uint32_t slot) {
        const auto& filter = *static_cast<const CasterFilter*>(context);
        const ColliderProxy* proxy = (*filter.boxes)[slot];
        return proxy && LayerIn(filter.mask, *proxy);
    }
};

// Up to this many colliders outside the grid, a cast tests each one's bounds in turn; more, and
// Bullet's broadphase trees are walked instead.
constexpr size_t kOthersTestedInTurn = 192;

// Whether the segment from + t (to - from), t in [0, reach], crosses the box [low, high].
bool SegmentCrosses(const btVector3& from, const btVector3& to, float reach, const btVector3& low,
                    const btVector3& high) {
    float enter = 0.0f, leave = reach;
    for (int a = 0; a < 3; ++a) {
        const float o = from[a], d = to[a] - from[a];
        if (std::fabs(d) < 1e-12f) {
            if (o < low[a] || o > high[a]) return false;
            continue;
        }
        const float inverse = 1.0f / d;
        float t0 = (low[a] - o) * inverse, t1 = (high[a] - o) * inverse;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// The cast against the colliders outside the grid: each one's broadphase bounds, then Bullet's
// own narrow phase for the shape (what its world's ray test runs for every candidate).
template <typename Bounds>
void CastThroughOthers(const std::vector<Bounds>& others, const btVector3& from, const btVector3& to, RayQuery& query) {
    const Vector3 low = glm::min(FromBt(from), FromBt(to)), high = glm::max(FromBt(from), FromBt(to));
    btTransform fromPose, toPose;
    fromPose.setIdentity();
    toPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setOrigin(to);
    for (const Bounds& bounds : others) {
        if (bounds.low.x > high.x || bounds.high.x < low.x || bounds.low.y > high.y || bounds.high.y < low.y ||
            bounds.low.z > high.z || bounds.high.z < low.z)
            continue;
        if (!SegmentCrosses(from, to, query.m_closestHitFraction, ToBt(bounds.low), ToBt(bounds.high))) continue;
        btCollisionObject* object = bounds.proxy->Active();
        btBroadphaseProxy* handle = object->getBroadphaseHandle();
        if (!handle || !query.needsCollision(handle)) continue;
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(), object->getWorldTransform(),
                                        query);
    }
}

}  // namespace

bool PhysicsWorld::Linecast(const Vector3& start, const Vector3& end, RaycastHit* hit, uint32_t layerMask,
                            QueryTriggers triggers) {
    const Vector3 delta = end - start;
    const float length = glm::length(delta);
    if (layerMask == 0 || !(length > 1e-6f)) return false;
    Impl& w = *impl;
    w.Sync(false);
    const bool hitTriggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers);
    const int live = static_cast<int>(w.casterBoxes.size()) - w.casterGone;
    if (!w.casterValid || w.casterGone > 16 + live / 4 || w.casterAdded > 16 + live / 4) w.BuildCaster();
    // The boxes that never move, through the grid.
    float best = 1.0f;
    const ColliderProxy* nearest = nullptr;
    Vector3 normal(0.0f);
    {
        const CasterFilter filter{&w.casterBoxes, layerMask};
        uint32_t slot = 0;
        float fraction = 0.0f;
        if (w.caster.Cast(start, end, &CasterFilter::Accept, &filter, slot, fraction, &normal)) {
            best = fraction;
            nearest = w.casterBoxes[slot];
        }
    }
    // Everything else through Bullet, up to the nearest box.
    const Vector3 reach = nearest ? start + delta * best : end;
    if (glm::length(reach - start) > 1e-6f) {
        const btVector3 from = ToBt(start), to = ToBt(reach);
        RayQuery query(from, to, layerMask, hitTriggers);
        query.skipCasterBoxes = w.casterValid;
        if (w.casterOthers.size() <= kOthersTestedInTurn) {
            if (w.otherBoundsVersion != w.boundsVersion) w.CopyOtherBounds();
            CastThroughOthers(w.otherBounds, from, to, query);
        } else
            w.world.rayTest(from, to, query);
        if (query.hasHit()) {
            best *= query.m_closestHitFraction;
            nearest = ProxyOf(query.m_collisionObject);
            normal = Vec3::Normalized(FromBt(query.m_hitNormalWorld));
        }
    }
    if (!nearest) return false;
    if (hit) {
        hit->collider = nearest->collider;
        hit->point = start + delta * best;
        hit->normal = normal;
        hit->distance = best * length;
    }
    return true;
}

// The same cast through Bullet's whole world (its broadphase and narrow phase), for tests and
// benchmarks that hold the grid to it.
bool PhysicsWorld::LinecastThroughBullet(const Vector3& start, const Vector3& end, RaycastHit* hit,
                                         uint32_t layerMask, QueryTriggers triggers) {
    const Vector3 delta = end - start;
    const float length = glm::length(delta);
    if (layerMask == 0 || !(length > 1e-6f)) return false;
    impl->Sync(false);
    const bool hitTriggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers);
    const btVector3 from = ToBt(start), to = ToBt(end);
    RayQuery query(from, to, layerMask, hitTriggers);
    impl->world.rayTest(from, to, query);
    if (!query.hasHit()) return false;
    if (hit) {
        hit->collider = ProxyOf(query.m_collisionObject)->collider;
        hit->point = FromBt(query.m_hitPointWorld);
        hit->normal = Vec3::Normalized(FromBt(query.m_hitNormalWorld));
        hit->distance = query.m_closestHitFraction * length;
    }
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-6f) || !(maxDistance > 0.0f)) return false;
    const float reach = std::min(maxDistance, kMaxRayDistance);
    return Linecast(origin, origin + direction * (reach / length), hit, layerMask, triggers);
}

namespace {

// Walks the broadphase candidates of a query region and keeps those the exact test accepts.
struct OverlapWalk : btBroadphaseAabbCallback {
    using Test = bool (*)(const void* query, const SimpleShape& shape);
    OverlapWalk(btCollisionWorld& world, const void* query, Test test, btCollisionObject* probe,
                std::vector<Collider*>* results, uint32_t mask, bool hitTriggers)
        : world(world), query(query), test(test), probe(probe), results(results), mask(mask), hitTriggers(hitTriggers) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (!results && count > 0) return false;  // a yes/no test is answered
        if (!PassesQuery(proxy, mask, hitTriggers)) return true;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const SimpleShape shape = Describe(*object);
        bool overlaps = false;
        if (shape.kind != SimpleShape::Other) {
            overlaps = test(query, shape);
        } else {
            OverlapQuery contact(probe, nullptr, mask, hitTriggers);
            world.contactPairTest(probe, object, contact);
            overlaps = contact.count > 0;
        }
        if (!overlaps) return true;
        ++count;
        if (results) results->push_back(ProxyOf(object)->collider);
        return results != nullptr;
    }
    btCollisionWorld& world;
    const void* query;
    Test test;
    btCollisionObject* probe;
    std::vector<Collider*>* results;
    uint32_t mask;
    bool hitTriggers;
    int count = 0;
};

bool BoxMeets(const void* query, const SimpleShape& shape) {
    const Box3& box = *static_cast<const Box3*>(query);
    switch (shape.kind) {
        case SimpleShape::Box: return Overlap(box, shape.box);
        case SimpleShape::Sphere: return SquaredDistance(shape.a, box) <= shape.radius * shape.radius;
        case SimpleShape::Capsule: return SquaredDistance(shape.a, shape.b, box) <= shape.radius * shape.radius;
        default: return false;
    }
}

struct SphereQuery {
    btVector3 center;
    float radius;
};

bool SphereMeets(const void* query, const SimpleShape& shape) {
    const auto& sphere = *static_cast<const SphereQuery*>(query);
    switch (shape.kind) {
        case SimpleShape::Box: return SquaredDistance(sphere.center, shape.box) <= sphere.radius * sphere.radius;
        case SimpleShape::Sphere: {
            const float reach = sphere.radius + shape.radius;
            return (sphere.center - shape.a).length2() <= reach * reach;
        }
        case SimpleShape::Capsule: {
            const float reach = sphere.radius + shape.radius;
            return SquaredDistance(sphere.center, shape.a, shape.b) <= reach * reach;
        }
        default: return false;
    }
}

}  // namespace

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                             std::vector<Collider*>* results, uint32_t layerMask, QueryTriggers triggers) {
    if (results) results->clear();
    const Vector3 half = glm::abs(halfExtents);
    if (layerMask == 0 || !(half.x + half.y + half.z > 0.0f)) return 0;
    impl->Sync(false);
    const Box3 query{ToBt(center), btMatrix3x3(ToBt(rotation)), ToBt(half)};
    // Bullet's own test (for meshes) needs some thickness: a flat box gets a hair of it.
    const Vector3 solid = glm::max(half, Vector3(0.005f));
    btBoxShape box(ToBt(solid));
    box.setMargin(std::min(0.01f, 0.5f * std::min({solid.x, solid.y, solid.z})));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(center)));
    btVector3 reach(0, 0, 0);
    for (int i = 0; i < 3; ++i) reach += query.basis.getColumn(i).absolute() * query.half[i];
    const bool hitTriggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers);
    OverlapWalk walk(impl->world, &query, BoxMeets, &probe, results, layerMask, hitTriggers);
    impl->broadphase.aabbTest(query.center - reach, query.center + reach, walk);
    return walk.count;
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>* results,
                                uint32_t layerMask, QueryTriggers triggers) {
    if (results) results->clear();
    if (layerMask == 0 || !(radius > 0.0f)) return 0;
    impl->Sync(false);
    const SphereQuery query{ToBt(center), radius};
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    const btVector3 reach(radius, radius, radius);
    const bool hitTriggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers);
    OverlapWalk walk(impl->world, &query, SphereMeets, &probe, results, layerMask, hitTriggers);
    impl->broadphase.aabbTest(query.center - reach, query.center + reach, walk);
    return walk.count;
}

uint32_t PhysicsWorld::MoveController(CharacterController& controller, const Vector3& motion, bool& grounded) {
    Impl& w = *impl;
    ColliderProxy* proxy = controller.proxy;
    grounded = false;
    if (!proxy) return CollisionNone;
    w.Sync(false);
    auto* shape = static_cast<btConvexShape*>(proxy->shape.get());
    btCollisionObject* object = proxy->Active();
    const uint32_t mask = layers.CollisionMask(controller.gameObject().layer);
    const float cosSlope = std::cos(Mathf::Clamp(controller.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    const float skin = std::max(0.0f, controller.skinWidth);
    Vector3 position = FromBt(PoseOf(*proxy).getOrigin());
    uint32_t flags = CollisionNone;

    auto depenetrate = [&] {
        for (int pass = 0; pass < 4; ++pass) {
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
            ControllerOverlap overlap(*proxy, mask);
            w.world.contactTest(object, overlap);
            if (glm::length(overlap.push) == 0.0f) break;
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
            flags |= CollisionSides;
        }
        remaining = left - normal * glm::dot(left, normal);
    }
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
    t.SetPosition(position - t.Rotation() * proxy->offset);
    object->setWorldTransform(PoseOf(*proxy));
    w.world.updateSingleAabb(object);
    ++w.boundsVersion;
    proxy->lastWorld = t.LocalToWorldMatrix();
    return flags;
}

}  // namespace engine
