/*
 * Offers the physics queries as free functions that hold no state: each call looks up the current
 * physics world and forwards to it. The variants of a query share one world method and differ in
 * what they pass for the output, either a pointer to fill or null when only the answer matters.
 * Results are plain collider pointers, which stay owned by their objects.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// A hit without a collider gives null here and in gameObject, so callers can test the result
// instead of the collider.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

namespace Physics {

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
             QueryTriggers triggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
             QueryTriggers triggers) {
    // The null hit selects the yes-or-no form, for callers that do not need to know what was
    // struck.
    return PhysicsWorld::Current().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask, QueryTriggers triggers) {
    return PhysicsWorld::Current().Linecast(start, end, &hit, layerMask, triggers);
}

bool Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask, QueryTriggers triggers) {
    return PhysicsWorld::Current().Linecast(start, end, nullptr, layerMask, triggers);
}

int OverlapBox(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
               const Quaternion& rotation, uint32_t layerMask, QueryTriggers triggers) {
    // The rotation comes after the results in this signature but before them in the world's
    // method, so the order of the arguments changes here.
    return PhysicsWorld::Current().OverlapBox(center, halfExtents, rotation, &results, layerMask, triggers);
}

std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                  uint32_t layerMask, QueryTriggers triggers) {
    // Builds a new vector on each call; a caller that queries often can use the overload above and
    // keep reusing its own.
    std::vector<Collider*> results;
    PhysicsWorld::Current().OverlapBox(center, halfExtents, rotation, &results, layerMask, triggers);
    return results;
}

bool CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation, uint32_t layerMask,
              QueryTriggers triggers) {
    // With null in place of the results only the returned count is used, and a single overlap is
    // enough for true.
    return PhysicsWorld::Current().OverlapBox(center, halfExtents, rotation, nullptr, layerMask, triggers) > 0;
}

int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, uint32_t layerMask,
                  QueryTriggers triggers) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, &results, layerMask, triggers);
}

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggers triggers) {
    std::vector<Collider*> results;
    PhysicsWorld::Current().OverlapSphere(center, radius, &results, layerMask, triggers);
    return results;
}

bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggers triggers) {
    // Like CheckBox, it reduces the count to a yes or no without collecting colliders.
    return PhysicsWorld::Current().OverlapSphere(center, radius, nullptr, layerMask, triggers) > 0;
}

Vector3 Gravity() { return PhysicsWorld::Current().Gravity(); }
void SetGravity(const Vector3& gravity) { PhysicsWorld::Current().SetGravity(gravity); }
void SyncTransforms() { PhysicsWorld::Current().SyncTransforms(); }

}  // namespace Physics
}  // namespace engine
