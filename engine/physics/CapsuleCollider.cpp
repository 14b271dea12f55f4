/*
 * Each setter stores one shape parameter, with a negative radius or height becoming 0, then calls
 * ShapeChanged, which refreshes the collider only while it has a proxy.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace engine {

void CapsuleCollider::SetCenter(const Vector3& localCenter) {
    center = localCenter;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float localRadius) {
    radius = std::max(0.0f, localRadius);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float localHeight) {
    height = std::max(0.0f, localHeight);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleAxis axis) {
    direction = axis;
    ShapeChanged();
}

}  // namespace engine
