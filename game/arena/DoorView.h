#pragma once
// A swinging door leaf of the arena: pushed open by any unit (a capsule body) walking through
// it, held while that unit stays near the hinge end, then swinging back with a damped
// oscillation. Acts on every physics step; its box should be a trigger.
#include <cstdint>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Behaviour.h"
#include "game/core/Action.h"

namespace Game {

class DoorView : public engine::Behaviour {
public:
    Action<engine::Collider*> COLLISION;            // the pushing collider, each step it pushes
    static constexpr float kColliderRadius = 0.8f;  // metres of reach beyond the leaf's width
    engine::Ref<engine::BoxCollider> _box;
    float _angleOffset = 15;     // degrees toward the pusher's side
    float _lerpFactor = 6;       // radians per second of the swing-back
    float _speedFading = 0.9f;   // amplitude factor per physics step of swing-back
    uint32_t _layerMask = 0;     // "Default" and "Victim", computed at creation
    float _speed = 0;            // degrees: opening, or swing amplitude
    float _angle = 0;            // radians: phase of the swing-back
    float _startAngle = 0;       // degrees: the closed world yaw
    engine::Ref<engine::GameObject> _lastDetectedCollisionTarget;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void SetYaw(float degrees);
};

}  // namespace Game
