#pragma once
// A character controller: an upright capsule that moves only when told, by a displacement, and
// slides along what it meets instead of going through it (solid colliders on layers that meet
// its own; triggers are passed through and still report). It is itself a collider, so queries
// and triggers see it. Not moved by gravity: the caller adds gravity to the displacement.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

// What the last Move touched (bits).
enum CollisionFlags : uint32_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};

class CharacterController : public Collider {
public:
    CharacterController() : Collider(ColliderShape::Capsule) {}

    // Moves by a world displacement (metres), sliding along walls, floors and slopes. Returns
    // what was touched. A disabled controller logs a warning and does not move.
    uint32_t Move(const Vector3& motion);
    // True when the last Move ended standing on ground no steeper than the slope limit.
    bool IsGrounded() const { return grounded; }
    // Velocity of the last Move (displacement / frame or step time), metres per second.
    const Vector3& Velocity() const { return velocity; }
    uint32_t Flags() const { return flags; }

    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& localCenter);
    float Radius() const { return radius; }
    void SetRadius(float localRadius);
    // Total height including both caps.
    float Height() const { return height; }
    void SetHeight(float localHeight);
    // Steepest ground, degrees from horizontal, that counts as ground.
    float slopeLimit = 45.0f;
    // Gap kept between the capsule and what it touches, metres.
    float skinWidth = 0.01f;

private:
    Vector3 center{0.0f, 1.0f, 0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    bool grounded = false;
    uint32_t flags = CollisionNone;
    Vector3 velocity{0.0f};
};

}  // namespace engine
