#pragma once
// A box collider: centre and size in the object's local space (scaled with the object).
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}

    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& localCenter);
    // Full edge lengths, local units; negative components are taken as their absolute value.
    const Vector3& Size() const { return size; }
    void SetSize(const Vector3& localSize);

private:
    Vector3 center{0.0f};
    Vector3 size{1.0f};
};

}  // namespace engine
