/*
 * Maps a unit between the arena plane, where a Vector2's y is the world z, and its 3D transform,
 * and switches its animator state only when the animation type changes.
 */
#include "game/arena/BaseUnitView.h"

namespace Game {

engine::Vector2 BaseUnitView::Position() const {
    const engine::Vector3 p = transform().Position();
    return {p.x, p.z};
}

void BaseUnitView::SetPosition(const engine::Vector2& position) { transform().SetPosition({position.x, 0.0f, position.y}); }

float BaseUnitView::Rotation() const { return transform().LocalEulerAngles().y; }

void BaseUnitView::SetRotation(float degrees) { transform().SetLocalEulerAngles({0.0f, degrees, 0.0f}); }

const char* AnimationStateName(AnimationType type) {
    switch (type) {
        case AnimationType::Walk: return "Walk";
        case AnimationType::Died: return "Died";
        case AnimationType::Idle: break;
    }
    return "Idle";
}

void AnimationUnitView::PlayAnimation(AnimationType type) {
    if (type == _animationType) return;
    // Recorded before the animator is looked up, so IsDied also answers correctly for a unit
    // without one.
    _animationType = type;
    engine::Animator* animator = _animator.Get();
    if (!animator) return;
    const char* state = AnimationStateName(type);
    animator->Play(state, 0);
    // The layer count is tested first, so layer 1 is queried only when it exists.
    if (animator->LayerCount() > 1 && animator->HasState(1, state)) animator->Play(state, 1);
    animator->Evaluate(0.0f);
}

}  // namespace Game
