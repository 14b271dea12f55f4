#pragma once
// A sphere collider: centre in local space, radius scaled by the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}

    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& localCenter);
    float Radius() const { return radius; }
    // Local units; negatives are taken as 0.
    void SetRadius(float localRadius);

private:
    Vector3 center{0.0f};
    float radius = 0.5f;
};

}  // namespace engine
