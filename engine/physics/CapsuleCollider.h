#pragma once
// A capsule collider: centre in local space, radius, total height (caps included) along one
// local axis. The height scales with that axis, the radius with the larger of the other two.
#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}

    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& localCenter);
    float Radius() const { return radius; }
    void SetRadius(float localRadius);
    // Total height including both caps; never less than twice the radius in effect.
    float Height() const { return height; }
    void SetHeight(float localHeight);
    CapsuleAxis Direction() const { return direction; }
    void SetDirection(CapsuleAxis axis);

private:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleAxis direction = CapsuleAxis::Y;
};

}  // namespace engine
