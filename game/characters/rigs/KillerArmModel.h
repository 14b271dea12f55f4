#pragma once
// One first-person arm of the monster: a rig of four bones (shoulder, elbow, wrist, claws)
// reaching along +Z from its root, with an animator on graph assets/anim/killer_arm.json
// (states killer_arm_idle, killer_arm_move, killer_arm_attack). Made as a child of the camera
// object, it sits below and beside the eye and reaches into the lower corner of a view of about
// 60 degrees; the left arm mirrors the right.
#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/scene/Behaviour.h"

class KillerArmModel : public engine::Behaviour {
public:
    static constexpr int kShoulder = 0;
    static constexpr int kElbow = 1;
    static constexpr int kWrist = 2;
    static constexpr int kClaws = 3;

    // Builds an arm under parent, coloured as the monster skin with the ID.
    static KillerArmModel* Create(engine::GameObject* parent, bool leftArm, int skinId = 0);

    engine::Animator* GetAnimator() const { return animator.Get(); }
    engine::Rig* GetRig() const { return rig.Get(); }
    bool IsLeft() const { return left; }

private:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rig> rig;
    bool left = false;
};
