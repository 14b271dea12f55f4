/*
 * Turns a requested displacement into a collision-checked move: Move refuses bad input, lets the
 * physics world sweep the capsule and write the new position, then derives the velocity from the
 * distance really covered.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Time.h"

namespace engine {

uint32_t CharacterController::Move(const Vector3& motion) {
    if (!InWorld()) {
        Log::Warning("{}: Move called on a disabled character controller", gameObject().name);
        return CollisionNone;
    }
    // A refused call returns early, so the flags, grounded state and velocity of the previous Move
    // stay readable.
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        Log::Warning("{}: Move ignored a displacement that is not a number", gameObject().name);
        return CollisionNone;
    }
    const Vector3 before = transform().Position();
    flags = PhysicsWorld::Current().MoveController(*this, motion, grounded);
    const float dt = Time::DeltaTime();
    // A blocked move reads slower than the one requested: 0.05 m covered in 0.02 s gives 2.5 m/s.
    velocity = dt > 0.0f ? (transform().Position() - before) / dt : Vec3::Zero;
    return flags;
}

void CharacterController::SetCenter(const Vector3& localCenter) {
    center = localCenter;
    ShapeChanged();
}

void CharacterController::SetRadius(float localRadius) {
    radius = std::max(0.0f, localRadius);
    ShapeChanged();
}

void CharacterController::SetHeight(float localHeight) {
    height = std::max(0.0f, localHeight);
    ShapeChanged();
}

}  // namespace engine
