#pragma once
// The arena units' view family: BaseUnitView places a unit in the arena plane, AnimationUnitView
// plays its three looks (Idle, Walk, Died), UnitView (UnitView.h) adds the victim, visibility and
// AI switches, sight and the behaviour nodes' hooks.
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace Game {

class BaseUnitView : public engine::Behaviour {
public:
    // The world x and z; writing places the object at (x, 0, z).
    engine::Vector2 Position() const;
    void SetPosition(const engine::Vector2& position);
    // The local rotation about the vertical axis, degrees; writing sets (0, value, 0).
    float Rotation() const;
    void SetRotation(float degrees);
};

enum class AnimationType : int32_t { Idle = 0, Walk = 1, Died = 2 };

// "Idle", "Walk" or "Died": the animator state that plays the type.
const char* AnimationStateName(AnimationType type);

class AnimationUnitView : public BaseUnitView {
public:
    // The model's animator (a graph with the states "Idle", "Walk", "Died"); may be empty.
    engine::Ref<engine::Animator> _animator;

    // Nothing when the type already plays; otherwise plays its state on the base layer (and on
    // layer 1 when that layer has a state of that name) and applies the change at once.
    void PlayAnimation(AnimationType type);
    void Idle() { PlayAnimation(AnimationType::Idle); }
    void Walk() { PlayAnimation(AnimationType::Walk); }
    void Die() { PlayAnimation(AnimationType::Died); }
    bool IsDied() const { return _animationType == AnimationType::Died; }
    AnimationType GetAnimationType() const { return _animationType; }

protected:
    AnimationType _animationType = AnimationType::Idle;
};

}  // namespace Game
