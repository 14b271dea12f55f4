#include "game/camera/TransformFollow.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace Vector3Axes {

engine::Vector3 Pick(Vector3Axis axis, const engine::Vector3& from, const engine::Vector3& own) {
    switch (axis) {
        case Vector3Axis::All: return from;
        case Vector3Axis::X: return {from.x, own.y, own.z};
        case Vector3Axis::Y: return {own.x, from.y, own.z};
        case Vector3Axis::Z: return {own.x, own.y, from.z};
        case Vector3Axis::XY: return {from.x, from.y, own.z};
        case Vector3Axis::XZ: return {from.x, own.y, from.z};
        case Vector3Axis::YZ: return {own.x, from.y, from.z};
        case Vector3Axis::None: break;
    }
    return own;
}

}  // namespace Vector3Axes

engine::Transform* TransformFollow::Target() const {
    engine::GameObject* object = target.Get();
    return object ? &object->transform : nullptr;
}

void TransformFollow::SetTarget(engine::Transform* newTarget) {
    target = newTarget ? &newTarget->gameObject() : nullptr;
}

void TransformFollow::FixedUpdate() {
    engine::Transform* followed = Target();
    if (!followed) return;
    float stickiness = std::clamp(Stickiness, 0.0f, 1.0f);
    engine::Transform& self = transform();
    if (FollowAxis != Vector3Axis::None) {
        engine::Vector3 current = self.Position();
        engine::Vector3 aim = Vector3Axes::Pick(FollowAxis, followed->Position(), current);
        self.SetPosition(current + (aim + Offset - current) * stickiness);
    }
    if (FollowAngle == Vector3Axis::Y) {
        // Plain numbers in degrees, as the angles read now: no wrap-around handling.
        engine::Vector3 current = self.LocalEulerAngles();
        engine::Vector3 aim(current.x, followed->LocalEulerAngles().y, current.z);
        self.SetLocalEulerAngles(current + (aim + Offset - current) * stickiness);
    }
}
