/*
 * Stores a box's new centre or size first, then calls ShapeChanged to announce it.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetCenter(const Vector3& localCenter) {
    center = localCenter;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& localSize) {
    size = glm::abs(localSize);
    ShapeChanged();
}

}  // namespace engine
