// Casts and overlaps of the physics world: line and ray casts (the static boxes' grid first,
// Bullet for the rest) and exact box and sphere overlaps on the broadphase candidates.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
    RayQuery(const btVector3& from, const btVector3& to, uint32_t mask_, bool hitTriggers_)
        : ClosestRayResultCallback(from, to), mask(mask_), hitTriggers(hitTriggers_) {}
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
    OverlapQuery(const btCollisionObject* self_, std::vector<Collider*>* results_, uint32_t mask_, bool hitTriggers_)
        : self(self_), results(results_), mask(mask_), hitTriggers(hitTriggers_) {}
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

}  // namespace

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

// The cast against the colliders outside the grid: those whose broadphase bounds lie near the
// segment (their own grid), each one's bounds, then Bullet's own narrow phase for the shape (what
// its world's ray test runs for every candidate). The candidates are tried in the order of the
// list, so that a tie goes the same way however they are filed.
template <typename Bounds>
void CastThroughOthers(const BoundsGrid& grid, std::vector<uint32_t>& found, const std::vector<Bounds>& others,
                       const btVector3& from, const btVector3& to, RayQuery& query) {
    const Vector3 low = glm::min(FromBt(from), FromBt(to)), high = glm::max(FromBt(from), FromBt(to));
    grid.Query(low, high, found);
    if (found.empty()) return;
    btTransform fromPose, toPose;
    fromPose.setIdentity();
    toPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setOrigin(to);
    for (const uint32_t index : found) {
        const Bounds& bounds = others[index];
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
    w.EnsureCaster();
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
            CastThroughOthers(w.otherGrid, w.otherFound, w.otherBounds, from, to, query);
        } else {
            w.world.rayTest(from, to, query);
        }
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
    OverlapWalk(btCollisionWorld& world_, const void* query_, Test test_, btCollisionObject* probe_,
                std::vector<Collider*>* results_, uint32_t mask_, bool hitTriggers_)
        : world(world_), query(query_), test(test_), probe(probe_), results(results_), mask(mask_), hitTriggers(hitTriggers_) {}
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

// The static boxes through their grid and the other colliders through theirs (each collider once,
// the boxes first), or Bullet's broadphase trees when the grids are not in use. Either way the
// walk's exact test decides: the grids' bounds hold every collider that can meet the region.
void PhysicsWorld::Impl::OverlapCandidates(const btVector3& low, const btVector3& high, btBroadphaseAabbCallback& walk) {
    EnsureCaster();
    if (!casterValid || casterOthers.size() > kOthersTestedInTurn) {
        broadphase.aabbTest(low, high, walk);
        return;
    }
    if (otherBoundsVersion != boundsVersion) CopyOtherBounds();
    caster.Overlapping(FromBt(low), FromBt(high), casterFound);
    for (const uint32_t slot : casterFound) {
        const ColliderProxy* proxy = casterBoxes[slot];
        if (!proxy) continue;
        const btBroadphaseProxy* handle = proxy->Active()->getBroadphaseHandle();
        if (handle && !walk.process(handle)) return;
    }
    otherGrid.Query(FromBt(low), FromBt(high), otherFound);
    for (const uint32_t index : otherFound) {
        const btBroadphaseProxy* handle = otherBounds[index].proxy->Active()->getBroadphaseHandle();
        if (handle && !walk.process(handle)) return;
    }
}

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
    if (overlapsThroughBullet)
        impl->broadphase.aabbTest(query.center - reach, query.center + reach, walk);
    else
        impl->OverlapCandidates(query.center - reach, query.center + reach, walk);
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
    if (overlapsThroughBullet)
        impl->broadphase.aabbTest(query.center - reach, query.center + reach, walk);
    else
        impl->OverlapCandidates(query.center - reach, query.center + reach, walk);
    return walk.count;
}

}  // namespace engine
