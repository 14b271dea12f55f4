#pragma once
// Follows a target's world position (and optionally its yaw) every physics step, closing a
// fraction of the remaining gap per step. Nothing happens while the target is empty.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/camera/Vector3Axis.h"

class TransformFollow : public engine::Behaviour {
public:
    // Position components taken from the target.
    Vector3Axis FollowAxis = Vector3Axis::All;
    // Fraction of the remaining gap closed per physics step; clamped to 0..1 when used.
    float Stickiness = 0.5f;
    // Added to the aim point on every component, and to the angles when angles are followed.
    engine::Vector3 Offset{0.0f};
    // Only Y has an effect: the follower's yaw follows the target's local yaw.
    Vector3Axis FollowAngle = Vector3Axis::None;

    // The followed transform, or null when the target is empty or destroyed.
    engine::Transform* Target() const;
    // Follows `target`; null stops the following (the follower stays where it is).
    void SetTarget(engine::Transform* target);

protected:
    void FixedUpdate() override;

private:
    engine::Ref<engine::GameObject> target;
};
