#pragma once
// Queries against the active engine's physics world: ray and line casts, box and sphere
// overlaps. Each takes a layer mask (only colliders whose object's layer is in it count) and a
// trigger rule. Queries see the transforms as they are at the call. An empty mask, a zero-length
// ray or line, or a non-positive size finds nothing.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Layers.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

enum class QueryTriggers {
    UseGlobal,  // the world's setting (hits triggers unless changed)
    Ignore,
    Collide,
};

struct RaycastHit {
    Collider* collider = nullptr;  // valid during the frame of the query
    Vector3 point{0.0f};
    Vector3 normal{0.0f};          // unit, facing the ray
    float distance = 0.0f;         // from the ray origin, metres
    Transform* transform() const;
    GameObject* gameObject() const;
};

// Longest ray the world casts; longer rays are cut to it.
inline constexpr float kMaxRayDistance = 10000.0f;

namespace Physics {
// The first collider along the ray within maxDistance.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kMaxRayDistance,
             uint32_t layerMask = LayerMask::Everything, QueryTriggers triggers = QueryTriggers::UseGlobal);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kMaxRayDistance,
             uint32_t layerMask = LayerMask::Everything, QueryTriggers triggers = QueryTriggers::UseGlobal);
// The first collider on the segment from start to end.
bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask = LayerMask::Everything,
              QueryTriggers triggers = QueryTriggers::UseGlobal);
bool Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask = LayerMask::Everything,
              QueryTriggers triggers = QueryTriggers::UseGlobal);
// Colliders overlapping the box of half extents turned by rotation; `results` is cleared first
// and gets each collider once. Returns the count.
int OverlapBox(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
               const Quaternion& rotation = Quat::Identity, uint32_t layerMask = LayerMask::Everything,
               QueryTriggers triggers = QueryTriggers::UseGlobal);
std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                  const Quaternion& rotation = Quat::Identity,
                                  uint32_t layerMask = LayerMask::Everything,
                                  QueryTriggers triggers = QueryTriggers::UseGlobal);
// True when any collider overlaps the box (stops at the first).
bool CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation = Quat::Identity,
              uint32_t layerMask = LayerMask::Everything, QueryTriggers triggers = QueryTriggers::UseGlobal);
int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                  uint32_t layerMask = LayerMask::Everything, QueryTriggers triggers = QueryTriggers::UseGlobal);
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = LayerMask::Everything,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = LayerMask::Everything,
                 QueryTriggers triggers = QueryTriggers::UseGlobal);

// World gravity, metres per second squared; (0, -9.81, 0) by default.
Vector3 Gravity();
void SetGravity(const Vector3& gravity);
// Pushes moved transforms into the physics world now (queries and steps do it themselves).
void SyncTransforms();
}  // namespace Physics

}  // namespace engine
