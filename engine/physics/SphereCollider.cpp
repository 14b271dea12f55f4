/*
 * Stores the sphere's local centre and radius, calling ShapeChanged after each set.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

void SphereCollider::SetCenter(const Vector3& localCenter) {
    center = localCenter;
    ShapeChanged();
}

void SphereCollider::SetRadius(float localRadius) {
    // NaN also becomes 0: std::max keeps its first argument when the comparison fails.
    radius = std::max(0.0f, localRadius);
    ShapeChanged();
}

}  // namespace engine
