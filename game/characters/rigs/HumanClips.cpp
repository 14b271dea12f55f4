// The human's clips: chunky, bouncy, readable from far above.
#include <cmath>

#include "game/characters/rigs/BipedMotion.h"
#include "game/characters/rigs/RigClips.h"

using namespace BipedMotion;
using engine::AnimationClip;
using engine::Pose;

namespace {

// Poses the human's body as plain functions of time and packs them into one shared clip library. A
// clip function wraps the pose it is given in a Body and sets joint angles from waves, ramps and
// humps. Nothing is remembered between calls, so a clip can be sampled at any time and in any
// order. RigClips::Human pairs the functions with a name, a length and a loop flag. Those lengths
// reappear inside the functions as wave periods and ramp ends, so both places must change
// together.
void Idle01(Pose& pose, float t) {
    Body body{pose};
    float breath = Wave(t / 2.4f);
    body.Breathe(0.025f * breath);
    body.Hips(-0.008f * breath);
    body.Spine(1.5f * breath);
    body.Head(-2.0f * breath, 0, 2.0f * Wave(t / 4.8f));
    // Side 0 is the left limb and side 1 the right; equal angles give a symmetric pose.
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, 3.0f * breath, 7.0f + 2.0f * breath, 12.0f);
        body.Leg(side, 0, 2.0f, 2.0f);
    }
}

void Idle02(Pose& pose, float t) {
    // Looks left, then right, shifting weight.
    Body body{pose};
    // The ramps add up to 1 by 0.7 s, 1 - 2 = -1 by 2.1 s and -1 + 1 = 0 by 3.0 s, so the head
    // faces front again before the 3.2 s loop restarts.
    float look = Smooth(0.3f, 0.7f, t) - Smooth(1.5f, 2.1f, t) * 2.0f + Smooth(2.6f, 3.0f, t);
    float shift = Wave(t / 3.2f);
    body.Breathe(0.02f * Wave(t / 1.6f));
    body.Hips(0, 0, 0.03f * shift, 0, 8.0f * look, 3.0f * shift);
    body.Spine(2.0f, 10.0f * look, -2.0f * shift);
    body.Head(-4.0f, 40.0f * look, 6.0f * look);
    body.Arm(0, 4.0f, 9.0f, 14.0f);
    body.Arm(1, 4.0f, 9.0f, 14.0f);
    body.Hand(0, 10);
    // Clamping at zero bends one knee at a time: at shift 1 the right knee has 7 degrees and the
    // left stays at 3.
    body.Leg(0, 0, 3.0f + 4.0f * std::max(0.0f, -shift), 3.0f);
    body.Leg(1, 0, 3.0f + 4.0f * std::max(0.0f, shift), 3.0f);
}

void Walk01(Pose& pose, float t) {
    Body body{pose};
    Gait g;
    g.stride = 26, g.knee = 35, g.arms = 28, g.elbow = 15, g.bounce = 0.035f, g.lean = 4, g.twist = 7;
    // The phase gains exactly one over the 0.9 s clip, so the loop closes on the stride position
    // it started from.
    Cycle(body, g, t / 0.9f);
}

void Run01(Pose& pose, float t) {
    // Leans into the run, elbows bent, a springy bounce.
    Body body{pose};
    Gait g;
    g.stride = 42, g.knee = 75, g.arms = 48, g.elbow = 75, g.bounce = 0.07f, g.lean = 15, g.twist = 10;
    Cycle(body, g, t / 0.55f);
}

void Run02(Pose& pose, float t) {
    // Panic run: arms flailing over the head.
    Body body{pose};
    Gait g;
    // Arm and elbow swing are zero so that the gait leaves the arms to the Arm calls after Cycle.
    g.stride = 40, g.knee = 70, g.arms = 0, g.elbow = 0, g.bounce = 0.08f, g.lean = 10, g.twist = 6;
    float phase = t / 0.5f;
    Cycle(body, g, phase);
    // Runs at double the stride rate, two flails per cycle. The opposite signs below put one arm
    // at 170 degrees while the other is at 130.
    float flail = Wave(phase * 2.0f);
    body.Arm(0, 150.0f + 20.0f * flail, 30.0f, 25.0f + 15.0f * flail);
    body.Arm(1, 150.0f - 20.0f * flail, 30.0f, 25.0f - 15.0f * flail);
    body.Head(-10.0f, 12.0f * Wave(phase), 0);
}

void Jump01(Pose& pose, float t) {
    Body body{pose};
    // Two crouches, the take-off and a landing at 70% depth. The air hump overlaps both slightly
    // (0.15 to 0.18 s and 0.55 to 0.58 s), so the body never stops between phases.
    float crouch = Bump(0.0f, 0.18f, t) + Bump(0.55f, 0.7f, t) * 0.7f;
    float air = Bump(0.15f, 0.58f, t);
    body.Hips(-0.1f * crouch + 0.45f * air);
    body.Spine(10.0f * crouch - 5.0f * air);
    body.Head(-8.0f * air);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, -30.0f * crouch + 150.0f * air, 20.0f, 20.0f);
        body.Leg(side, 40.0f * crouch + 30.0f * air, 70.0f * crouch + 60.0f * air, 4.0f);
    }
}

void Attack01(Pose& pose, float t) {
    // A wind-up and a punch with the right fist.
    Body body{pose};
    // Wind-up and hit are two weights that cross-fade: wind falls from 0.22 to 0.32 s while hit
    // rises from 0.24 to 0.32 s. Both are zero by 0.7 s, the clip's end, so the terms they scale
    // leave no offset behind.
    float wind = Smooth(0.0f, 0.22f, t) * (1.0f - Smooth(0.22f, 0.32f, t));
    float hit = Smooth(0.24f, 0.32f, t) * (1.0f - Smooth(0.45f, 0.7f, t));
    body.Hips(-0.03f * (wind + hit), 0.05f * hit, 0, 0, -20.0f * wind + 25.0f * hit);
    body.Spine(4.0f + 8.0f * hit, -25.0f * wind + 30.0f * hit);
    // Turns against the hips and spine, so the face swings less than the shoulders do.
    body.Head(0, 15.0f * wind - 20.0f * hit);
    body.Arm(1, -40.0f * wind + 90.0f * hit, 10.0f, 100.0f * wind + 5.0f * hit);
    body.Hand(1, 40.0f * (wind + hit));
    body.Arm(0, 30.0f * wind - 20.0f * hit, 15.0f, 70.0f);
    body.Leg(0, 20.0f * hit, 15.0f * hit, 4.0f);
    body.Leg(1, -15.0f * hit, 20.0f * (wind + hit), 4.0f);
}

void Slap01(Pose& pose, float t) {
    // An open-handed swipe across.
    Body body{pose};
    float raise = Smooth(0.0f, 0.2f, t) * (1.0f - Smooth(0.2f, 0.3f, t));
    float swipe = Smooth(0.22f, 0.3f, t) * (1.0f - Smooth(0.4f, 0.6f, t));
    body.Spine(3.0f, -15.0f * raise + 30.0f * swipe);
    // The second angle carries the swipe: 70 degrees out to the side at full raise, -10 across the
    // body at full swipe.
    body.Arm(1, 60.0f * raise + 80.0f * swipe, 70.0f * raise - 10.0f * swipe, 50.0f * raise, -40.0f * swipe);
    body.Arm(0, 0, 10.0f, 20.0f);
    body.Head(0, -20.0f * swipe);
    for (int side = 0; side < 2; ++side) body.Leg(side, 0, 8.0f, 3.0f);
}

void Surprise01(Pose& pose, float t) {
    // A startled hop back, hands up, then it settles.
    Body body{pose};
    float jolt = Smooth(0.0f, 0.12f, t) * (1.0f - Smooth(0.6f, 1.0f, t));
    float hop = Bump(0.02f, 0.3f, t);
    // The step back fades out between 0.7 and 1.0 s, so the clip ends where it began and moves the
    // character nowhere by itself.
    body.Hips(0.18f * hop, -0.15f * Smooth(0.0f, 0.3f, t) * (1.0f - Smooth(0.7f, 1.0f, t)));
    body.Spine(-12.0f * jolt);
    body.Head(-15.0f * jolt, 0, 8.0f * jolt);
    body.Breathe(0.06f * jolt);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, 120.0f * jolt, 45.0f * jolt, 60.0f * jolt);
        body.Hand(side, -20.0f * jolt);
        body.Leg(side, -10.0f * hop, 30.0f * hop, 5.0f);
    }
}

void Scare01(Pose& pose, float t) {
    // Cowering: crouched, arms over the head, trembling.
    Body body{pose};
    // Ten whole waves fit the 0.8 s clip, so the trembling runs on through the loop.
    float shake = Wave(t / 0.08f);
    body.Hips(-0.12f, 0, 0.006f * shake, 0, 0, 1.0f * shake);
    body.Spine(25.0f, 2.0f * shake);
    body.Head(25.0f, 0, 3.0f * shake);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, 150.0f, 25.0f, 110.0f + 3.0f * shake, 30.0f);
        body.Leg(side, 45.0f, 80.0f, 6.0f);
    }
}

void Win01(Pose& pose, float t) {
    // Jumps for joy, arms up.
    Body body{pose};
    float air = Bump(0.1f, 0.7f, t);
    // The landing squash ends at 0.8 s and the take-off squash starts at 0, so across the loop
    // they read as one landing and push-off.
    float squash = Bump(0.0f, 0.12f, t) + Bump(0.68f, 0.8f, t);
    body.Hips(0.38f * air - 0.06f * squash);
    body.Spine(-6.0f * air + 8.0f * squash);
    body.Head(-15.0f * air);
    body.Breathe(-0.04f * squash + 0.03f * air);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, 20.0f * squash, 150.0f * air + 20.0f, 20.0f);
        body.Hand(side, -20.0f * air);
        body.Leg(side, 35.0f * air + 25.0f * squash, 60.0f * air + 45.0f * squash, 6.0f);
    }
}

void Win02(Pose& pose, float t) {
    // A side-to-side dance with pumping arms.
    Body body{pose};
    float beat = Wave(t / 1.0f);
    // Twice the beat's rate. Its absolute value lifts the hips on both halves of the wave, and its
    // two signs drive the left and the right arm in turn.
    float pump = Wave(t / 0.5f);
    body.Hips(0.03f * std::fabs(pump), 0, 0.06f * beat, 0, 15.0f * beat, 6.0f * beat);
    body.Spine(0, -10.0f * beat, -8.0f * beat);
    body.Head(-5.0f, 10.0f * beat, 12.0f * beat);
    body.Arm(0, 40.0f + 60.0f * std::max(0.0f, pump), 40.0f, 90.0f);
    body.Arm(1, 40.0f + 60.0f * std::max(0.0f, -pump), 40.0f, 90.0f);
    body.Leg(0, 10.0f * std::max(0.0f, beat), 20.0f * std::max(0.0f, beat), 6.0f);
    body.Leg(1, 10.0f * std::max(0.0f, -beat), 20.0f * std::max(0.0f, -beat), 6.0f);
}

void Win03(Pose& pose, float t) {
    // A full spin with a hop, then claps above the head.
    Body body{pose};
    // Stays at 1 after 0.7 s; a full 360 degrees looks the same as 0, so the restart of the loop
    // shows no turn back.
    float spin = Smooth(0.0f, 0.7f, t);
    float hop = Bump(0.0f, 0.7f, t);
    // The max holds the wave at its start until the spin is over. The remaining 0.9 s hold three
    // waves, and the absolute value makes six openings of them, each from 10 to 40 degrees.
    float clap = std::fabs(Wave(std::max(0.0f, t - 0.7f) / 0.3f));
    body.Hips(0.15f * hop, 0, 0, 0, 360.0f * spin);
    body.Head(-12.0f);
    for (int side = 0; side < 2; ++side) {
        float open = t < 0.7f ? 60.0f : 10.0f + 30.0f * clap;
        body.Arm(side, t < 0.7f ? 20.0f : 160.0f, open, 30.0f);
        body.Leg(side, 10.0f * hop, 20.0f * hop, 8.0f);
    }
}

void Fail01(Pose& pose, float t) {
    // Slumps, head hanging, a slow sigh.
    Body body{pose};
    float sigh = Wave(t / 2.0f);
    body.Hips(-0.04f);
    // The slump is the constant part and the sigh only swings around it, here between 15 and 21
    // degrees.
    body.Spine(18.0f + 3.0f * sigh);
    body.Head(35.0f + 5.0f * sigh, 10.0f * Wave(t / 4.0f));
    body.Breathe(-0.02f + 0.015f * sigh);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, -5.0f, 2.0f, 5.0f);
        body.Leg(side, 8.0f, 16.0f, 3.0f);
    }
}

// The tossed body: a ballistic arc away from the blow, a tumble, a bounce, a heap on the floor.
void TossedBody(Body& body, float t, float length, float hipHeight, float side, float spinTurn) {
    // A 1.4 s clip spends 0.55 s in the air, and other lengths scale with it. The clamp on s below
    // stops the travel at landing, while the bounce and the fading flail go on after it.
    float flight = 0.55f * length / 1.4f;
    float s = std::min(t / flight, 1.0f);
    // A parabola that is zero at both ends and peaks at 0.55 for s = 0.5, where 4 * 0.5 * 0.5 = 1.
    float arc = 4.0f * 0.55f * s * (1.0f - s);
    float bounce = 0.1f * Bump(flight, flight + 0.2f, t);
    float lie = hipHeight - 0.16f;  // hips rest this much lower when the body lies flat
    float fall = Smooth(0.0f, 1.0f, s);
    // At landing the arc is zero and the full lie has been taken off, so the hips end 0.16 above
    // the floor, 1.3 behind the start. The side value scales both the sideways drift and the roll;
    // zero gives a straight fall.
    body.Hips(arc + bounce - lie * fall, -1.3f * s, side * 1.0f * s, -95.0f * fall, spinTurn * fall, side * 25.0f * fall);
    // Fades to zero 0.35 s after landing, which leaves only the constant angles of the limbs: the
    // sprawled final pose.
    float flail = (1.0f - Smooth(flight, flight + 0.35f, t));
    float wob = Wave(t / 0.25f) * flail;
    body.Spine(-10.0f * fall, 10.0f * wob);
    body.Head(-20.0f * fall + 10.0f * wob, 35.0f * Smooth(flight, length, t));
    body.Arm(0, 100.0f * flail + 20.0f, 70.0f + 20.0f * wob, 30.0f * flail);
    body.Arm(1, 80.0f * flail + 10.0f, 80.0f - 20.0f * wob, 40.0f * flail);
    body.Leg(0, 40.0f * flail + 10.0f, 50.0f * flail, 20.0f);
    body.Leg(1, 20.0f * flail, 30.0f * flail + 5.0f, 12.0f);
}

}  // namespace

namespace RigClips {

const engine::ClipLibrary& Human() {
    // Built on the first call and kept for the rest of the program, so callers may hold on to the
    // reference.
    static const engine::ClipLibrary library = [] {
        engine::ClipLibrary clips;
        // Being constexpr, its value can be used in the lambdas below without a capture. It comes
        // to 0.49, so a lying body sinks by 0.33.
        constexpr float hip = 0.2f + 0.2f + 0.09f;
        clips.Add(AnimationClip("idle01", 2.4f, true, Idle01));
        clips.Add(AnimationClip("idle02", 3.2f, true, Idle02));
        clips.Add(AnimationClip("walk01", 0.9f, true, Walk01));
        clips.Add(AnimationClip("run01", 0.55f, true, Run01));
        clips.Add(AnimationClip("run02", 0.5f, true, Run02));
        clips.Add(AnimationClip("jump01", 0.7f, false, Jump01));
        // Event 1 fires three quarters of the way through the punch's rise (0.24 to 0.32 s), event
        // 2 at the clip's very end.
        clips.Add(AnimationClip("attack01", 0.7f, false, Attack01)).AddEvent(0.3f, 1).AddEvent(0.7f, 2);
        // Fires while the swipe is still rising, just before its peak at 0.3 s.
        clips.Add(AnimationClip("slap01", 0.6f, false, Slap01)).AddEvent(0.28f, 25);
        clips.Add(AnimationClip("surprise01", 1.0f, false, Surprise01));
        clips.Add(AnimationClip("scare01", 0.8f, true, Scare01));
        clips.Add(AnimationClip("win01", 0.8f, true, Win01));
        clips.Add(AnimationClip("win02", 1.0f, true, Win02));
        clips.Add(AnimationClip("win03", 1.6f, true, Win03));
        clips.Add(AnimationClip("fail01", 2.0f, true, Fail01));
        clips.Add(AnimationClip("die01", 1.4f, false, [](Pose& pose, float t) {
            Body body{pose};
            TossedBody(body, t, 1.4f, hip, 0.0f, 0.0f);
        }));
        // The same toss as die01, drifting to one side and turning 200 degrees on the way down.
        clips.Add(AnimationClip("die02", 1.4f, false, [](Pose& pose, float t) {
            Body body{pose};
            TossedBody(body, t, 1.4f, hip, 0.45f, 200.0f);
        }));
        clips.Add(AnimationClip("carryidle01", 2.0f, true, [](Pose& pose, float t) {
            Body body{pose};
            float breath = Wave(t / 2.0f);
            body.Breathe(0.02f * breath);
            body.Spine(-3.0f);
            body.Head(-6.0f);
            for (int side = 0; side < 2; ++side) {
                body.Arm(side, 165.0f, 12.0f, 35.0f + 3.0f * breath);
                body.Leg(side, 0, 6.0f, 4.0f);
            }
        }));
        clips.Add(AnimationClip("bombrun01", 0.55f, true, [](Pose& pose, float t) {
            Body body{pose};
            Gait g;
            g.stride = 38, g.knee = 65, g.arms = 0, g.elbow = 0, g.bounce = 0.06f, g.lean = 8, g.twist = 3;
            Cycle(body, g, t / 0.55f);
            // The same arm angles as carryidle01 at rest, so the load stays at one height whether
            // the carrier stands or runs.
            for (int side = 0; side < 2; ++side) body.Arm(side, 165.0f, 12.0f, 35.0f);
        }));
        clips.Add(AnimationClip("throwdown01", 0.6f, false, [](Pose& pose, float t) {
            Body body{pose};
            float down = Smooth(0.0f, 0.3f, t) * (1.0f - Smooth(0.4f, 0.6f, t));
            body.Spine(30.0f * down);
            body.Head(10.0f * down);
            for (int side = 0; side < 2; ++side) {
                // Starts from the 165 degrees of the carry clips, reaches 60 at 0.3 s, then the
                // second factor brings it to 0: at 0.5 s it is 60 * 0.5 = 30.
                body.Arm(side, Mix(165.0f, 60.0f, Smooth(0.0f, 0.3f, t)) * (1.0f - Smooth(0.4f, 0.6f, t)), 12.0f, 20.0f);
                body.Leg(side, 15.0f * down, 30.0f * down, 4.0f);
            }
        }));
        clips.Add(AnimationClip("onhit01", 0.45f, false, [](Pose& pose, float t) {
            Body body{pose};
            // The hump spans the whole clip, so the flinch starts and ends at the neutral pose.
            float jolt = Bump(0.0f, 0.45f, t);
            body.Hips(-0.03f * jolt, -0.08f * jolt);
            body.Spine(-18.0f * jolt, 10.0f * jolt);
            body.Head(-20.0f * jolt);
            for (int side = 0; side < 2; ++side) body.Arm(side, 30.0f * jolt, 40.0f * jolt, 40.0f * jolt);
        }));
        return clips;
    }();
    return library;
}

}  // namespace RigClips
