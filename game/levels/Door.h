#pragma once
// A swinging door leaf: pushed open by a human walking through it, held open while that human
// stays near the hinge end, then swinging back to its closed angle with a damped oscillation.
// Acts on every physics step. Its box should be a trigger, so that it never blocks the walkers.
#include <cstdint>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "game/core/Action.h"

class Door : public engine::Behaviour {
public:
    // Raised with the pushing collider on every physics step in which a human is detected.
    Action<engine::Collider*> COLLISION;
    static constexpr float kColliderRadius = 0.8f;  // metres of reach beyond the leaf's width
    engine::Ref<engine::BoxCollider> _box;          // the leaf; its centre and size give its two ends
    float _angleOffset = 15;                        // degrees toward the pusher's side
    float _lerpFactor = 6;                          // radians per second of the swing-back
    float _speedFading = 0.9f;                      // amplitude factor per physics step of swing-back
    uint32_t layerMask = 0;                         // "Default" and "Victim", set at creation
    float _speed = 0;                               // degrees: opening, or swing amplitude
    float _angle = 0;                               // radians: phase of the swing-back
    float _startAngle = 0;                          // degrees: the closed world yaw
    engine::Ref<engine::GameObject> _lastDetectedCollisionTarget;
    // The sound of the door pushed open from rest (a clip name; empty: silent).
    std::string sfxOpen = "door";
    // Below this swing (degrees) the door counts as at rest.
    static constexpr float kRestDegrees = 5.0f;

protected:
    void Awake() override;
    void FixedUpdate() override;
    // Whether the hit collider pushes the leaf: a human's (its object bears the tag "Human").
    virtual bool Pushes(const engine::RaycastHit& hit) const;

private:
    void SetYaw(float degrees);
};
