// The first-person monster arms: an arm reaching forward from below the camera. Bones:
// 0 shoulder, 1 elbow, 2 wrist, 3 claws; the arm points along +Z; a positive X turn lowers it.
#include <cmath>

#include "game/characters/rigs/BipedMotion.h"
#include "game/characters/rigs/KillerArmModel.h"
#include "game/characters/rigs/RigClips.h"

using namespace BipedMotion;
using engine::AnimationClip;
using engine::Pose;

namespace {

// m is +1 for the right arm and -1 for the left: sideways turns are mirrored.
void Set(Pose& pose, int bone, float m, float pitch, float yaw, float roll) { pose.Rotate(bone, pitch, m * yaw, m * roll); }

void Idle(Pose& pose, float t, float m) {
    float breath = Wave(t / 2.2f);
    float drift = Wave(t / 3.3f + (m > 0 ? 0.0f : 0.4f));
    pose.Move(KillerArmModel::kShoulder, 0, 0.012f * breath, 0);
    Set(pose, KillerArmModel::kShoulder, m, 3.0f * breath, 3.0f * drift, 2.0f * drift);
    Set(pose, KillerArmModel::kElbow, m, 12.0f + 3.0f * breath, 0, 0);
    Set(pose, KillerArmModel::kWrist, m, 8.0f + 4.0f * drift, 0, 0);
    Set(pose, KillerArmModel::kClaws, m, 20.0f + 6.0f * breath, 0, 0);
}

void Move(Pose& pose, float t, float m) {
    // Bobs with the stride, the two arms out of step.
    float phase = t / 0.7f + (m > 0 ? 0.0f : 0.5f);
    float step = Wave(phase);
    pose.Move(KillerArmModel::kShoulder, 0.01f * step, 0.035f * std::fabs(step) - 0.02f, 0.03f * step);
    Set(pose, KillerArmModel::kShoulder, m, 8.0f * step, 4.0f * step, 5.0f * step);
    Set(pose, KillerArmModel::kElbow, m, 18.0f - 6.0f * step, 0, 0);
    Set(pose, KillerArmModel::kWrist, m, 10.0f, 0, 0);
    Set(pose, KillerArmModel::kClaws, m, 25.0f, 0, 0);
}

void Attack(Pose& pose, float t, float m) {
    // Rears up and out, then slashes across the view, claws spread.
    float raise = Smooth(0.0f, 0.22f, t) * (1.0f - Smooth(0.24f, 0.34f, t));
    float slash = Smooth(0.24f, 0.34f, t) * (1.0f - Smooth(0.42f, 0.6f, t));
    pose.Move(KillerArmModel::kShoulder, m * (0.08f * raise - 0.12f * slash), 0.12f * raise - 0.05f * slash,
              0.1f * slash - 0.05f * raise);
    Set(pose, KillerArmModel::kShoulder, m, -45.0f * raise + 22.0f * slash, 28.0f * raise - 38.0f * slash,
        25.0f * raise - 30.0f * slash);
    Set(pose, KillerArmModel::kElbow, m, 35.0f * raise + 4.0f * slash, 0, 0);
    Set(pose, KillerArmModel::kWrist, m, -25.0f * raise + 15.0f * slash, 0, -20.0f * slash);
    Set(pose, KillerArmModel::kClaws, m, 20.0f - 30.0f * raise - 15.0f * slash, 0, 0);
}

engine::ClipLibrary MakeArm(float m) {
    engine::ClipLibrary clips;
    clips.Add(AnimationClip("killer_arm_idle", 2.2f, true, [m](Pose& pose, float t) { Idle(pose, t, m); }));
    clips.Add(AnimationClip("killer_arm_move", 1.4f, true, [m](Pose& pose, float t) { Move(pose, t, m); }));
    clips.Add(AnimationClip("killer_arm_attack", 0.6f, false, [m](Pose& pose, float t) { Attack(pose, t, m); }))
        .AddEvent(0.3f, 1)
        .AddEvent(0.6f, 2);
    return clips;
}

}  // namespace

namespace RigClips {

const engine::ClipLibrary& KillerArm(bool leftArm) {
    static const engine::ClipLibrary right = MakeArm(1.0f);
    static const engine::ClipLibrary left = MakeArm(-1.0f);
    return leftArm ? left : right;
}

}  // namespace RigClips
