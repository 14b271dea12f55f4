#pragma once
// Small helpers the biped clips share: named joint moves over engine::Pose, in degrees.
// Conventions: the model faces +Z; "forward" swings move a hanging limb toward +Z; "out"
// moves an arm away from the body; the left side is -X.
#include <cmath>

#include "engine/anim/BipedRig.h"
#include "engine/anim/Pose.h"

namespace BipedMotion {

using engine::BipedBone;
using engine::BoneIndex;

inline constexpr float kTau = 6.28318530718f;

// sin of a phase given as a fraction of a turn.
inline float Wave(float turns) { return std::sin(turns * kTau); }
// Smooth 0..1 over [a, b].
inline float Smooth(float a, float b, float t) {
    float x = b > a ? (t - a) / (b - a) : 1.0f;
    x = x < 0 ? 0 : (x > 1 ? 1 : x);
    return x * x * (3.0f - 2.0f * x);
}
// 0 -> 1 -> 0 bump over [a, b].
inline float Bump(float a, float b, float t) {
    if (t <= a || t >= b) return 0.0f;
    return std::sin((t - a) / (b - a) * 3.14159265f);
}
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }

struct Body {
    engine::Pose& pose;

    void Rotate(BipedBone bone, float x, float y, float z) { pose.Rotate(BoneIndex(bone), x, y, z); }
    // Hips: offset from the bind place (metres) and rotation (degrees).
    void Hips(float up, float forward = 0, float side = 0, float pitch = 0, float yaw = 0, float roll = 0) {
        pose.Move(BoneIndex(BipedBone::Hips), side, up, forward);
        pose.Rotate(BoneIndex(BipedBone::Hips), pitch, yaw, roll);
    }
    // Spine: lean forward (+), twist toward the right (+), tilt toward the right (+).
    void Spine(float lean, float twist = 0, float tilt = 0) { Rotate(BipedBone::Spine, lean, twist, -tilt); }
    void Breathe(float amount) { pose.Scale(BoneIndex(BipedBone::Spine), {1.0f + amount * 0.5f, 1.0f + amount, 1.0f + amount * 0.5f}); }
    // Head: nod down (+), turn right (+), tilt right (+).
    void Head(float nod, float turn = 0, float tilt = 0) { Rotate(BipedBone::Head, nod, turn, -tilt); }
    // side 0 left, 1 right. forward swing, out raise (sideways), elbow bend (forearm up).
    void Arm(int side, float forward, float out = 0, float elbow = 0, float twist = 0) {
        float sign = side == 0 ? -1.0f : 1.0f;
        Rotate(side == 0 ? BipedBone::UpperArmL : BipedBone::UpperArmR, -forward, sign * twist, sign * out);
        Rotate(side == 0 ? BipedBone::ForearmL : BipedBone::ForearmR, -elbow, 0, 0);
    }
    void Hand(int side, float curl, float turn = 0) {
        float sign = side == 0 ? -1.0f : 1.0f;
        Rotate(side == 0 ? BipedBone::HandL : BipedBone::HandR, -curl, sign * turn, 0);
    }
    // forward swing of the thigh, knee bend (shin back), out (sideways), foot pitch (toes up -).
    void Leg(int side, float forward, float knee = 0, float out = 0, float foot = 0) {
        float sign = side == 0 ? -1.0f : 1.0f;
        Rotate(side == 0 ? BipedBone::ThighL : BipedBone::ThighR, -forward, 0, sign * out);
        Rotate(side == 0 ? BipedBone::ShinL : BipedBone::ShinR, knee, 0, 0);
        // Mostly flat on the ground whatever the thigh and knee do, then the extra pitch.
        Rotate(side == 0 ? BipedBone::FootL : BipedBone::FootR, 0.7f * (forward - knee) + foot, 0, 0);
    }
};

// A walking or running cycle: phase in turns (0..1 per stride pair).
struct Gait {
    float stride = 28;     // thigh swing, degrees
    float knee = 40;       // knee bend of the swinging leg
    float arms = 30;       // arm swing
    float elbow = 15;      // resting elbow bend
    float bounce = 0.03f;  // hip bob, metres
    float lean = 4;        // spine lean
    float twist = 6;       // shoulder counter twist
    float sway = 0;        // side-to-side roll (heavy walkers)
    float crouch = 0;      // constant knee bend, degrees
};

inline void Cycle(Body& body, const Gait& g, float phase) {
    float s = Wave(phase);
    float c = std::cos(phase * kTau);
    float lift = std::fabs(std::cos(phase * kTau));
    // Lowest at the widest stride, highest as the legs pass.
    body.Hips(g.bounce * lift - g.crouch * 0.004f, 0, 0, 0, -g.twist * 0.5f * s, g.sway * s);
    body.Spine(g.lean, g.twist * s, -g.sway * 0.6f * s);
    body.Head(-g.lean * 0.6f, -g.twist * 0.5f * s, g.sway * 0.3f * s);
    for (int side = 0; side < 2; ++side) {
        float dir = side == 0 ? 1.0f : -1.0f;
        float swing = g.stride * s * dir;
        float swingVelocity = c * dir;  // > 0 while this leg moves forward
        float knee = g.crouch + (swingVelocity > 0 ? g.knee * swingVelocity : g.knee * 0.15f);
        body.Leg(side, swing + g.crouch * 0.5f, knee, 0, -swing * 0.3f);
        body.Arm(side, -g.arms * s * dir, 6, g.elbow + g.elbow * 0.5f * (dir * s > 0 ? s * dir : 0));
    }
}

}  // namespace BipedMotion
