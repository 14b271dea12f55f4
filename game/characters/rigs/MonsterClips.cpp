// The monster's clips: heavy, hunched, long arms swinging low; menacing, never gory.
#include <cmath>

#include "game/characters/rigs/BipedMotion.h"
#include "game/characters/rigs/RigClips.h"

using namespace BipedMotion;
using engine::AnimationClip;
using engine::Pose;

namespace {

// Poses the monster's body as functions of time and gathers them into its own clip library. The
// functions take a pose and a time, keep nothing between calls, and write through a Body, with
// Cycle supplying the strides of the walk and the runs. Many share their names with the human's
// functions, which works because both sets sit in unnamed namespaces. RigClips::Monster sets the
// lengths and loop flags, and the times inside the functions are tuned to those lengths.
constexpr float kHip = 0.45f + 0.45f + 0.12f;

void Idle01(Pose& pose, float t) {
    // Heavy breathing, a slow sway, the arms hanging like pendulums.
    Body body{pose};
    float breath = Wave(t / 2.0f);
    float sway = Wave(t / 4.0f);
    body.Breathe(0.04f * breath);
    body.Hips(-0.03f + 0.01f * breath, 0, 0.02f * sway, 0, 4.0f * sway, 2.0f * sway);
    body.Spine(3.0f * breath, -4.0f * sway);
    body.Head(-3.0f * breath, 8.0f * sway);
    for (int side = 0; side < 2; ++side) {
        // Shifts the two arms' waves by +0.2 and -0.2 of a cycle, so they swing 0.4 of a cycle
        // apart instead of together.
        float dir = side == 0 ? 1.0f : -1.0f;
        body.Arm(side, 6.0f + 4.0f * Wave(t / 2.0f + 0.2f * dir), 6.0f, 14.0f);
        body.Hand(side, 25.0f);
        // The knee takes twice the thigh's angle, here and in most standing poses below, so the
        // shin leans back as far as the thigh leans forward.
        body.Leg(side, 8.0f, 16.0f, 6.0f);
    }
}

void Idle02(Pose& pose, float t) {
    // Sniffs the air, head jutting side to side.
    Body body{pose};
    // The absolute value turns each 0.35 s wave into two sniffs, and the hump lets them swell and
    // die away between 0.3 and 1.6 s.
    float sniff = std::fabs(Wave(t / 0.35f)) * Bump(0.3f, 1.6f, t);
    // Goes to 1 by 0.8 s, to -1 by 2.2 s and back to 0 at 3.0 s, exactly the clip's length, so the
    // loop closes facing front.
    float look = Smooth(0.2f, 0.8f, t) - 2.0f * Smooth(1.4f, 2.2f, t) + Smooth(2.5f, 3.0f, t);
    body.Breathe(0.03f * Wave(t / 1.5f));
    body.Hips(-0.04f, 0, 0, 0, 6.0f * look);
    body.Spine(6.0f + 4.0f * sniff, 12.0f * look);
    body.Head(-14.0f - 6.0f * sniff, 35.0f * look, 8.0f * look);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, 10.0f, 8.0f, 20.0f + 10.0f * sniff);
        body.Hand(side, 35.0f);
        body.Leg(side, 10.0f, 20.0f, 6.0f);
    }
}

void Walk01(Pose& pose, float t) {
    // A lumbering walk: rolling hips, arms dragging behind the stride.
    Body body{pose};
    Gait g;
    g.stride = 22, g.knee = 30, g.arms = 22, g.elbow = 12, g.bounce = 0.05f, g.lean = 4, g.twist = 10, g.sway = 6,
    g.crouch = 14;
    // The divisor equals the clip's length, giving one full gait cycle per loop; the runs below
    // follow the same rule.
    Cycle(body, g, t / 1.1f);
    body.Hand(0, 30.0f);
    body.Hand(1, 30.0f);
}

void Run01(Pose& pose, float t) {
    // A charging run, body low, arms pumping wide.
    Body body{pose};
    Gait g;
    g.stride = 38, g.knee = 60, g.arms = 45, g.elbow = 40, g.bounce = 0.08f, g.lean = 14, g.twist = 12, g.sway = 4,
    g.crouch = 18;
    Cycle(body, g, t / 0.65f);
    // Tips the head back up against the forward lean, so the face looks ahead and not at the
    // ground.
    body.Head(-22.0f, 0, 0);
}

void Run02(Pose& pose, float t) {
    // A loping gallop with the arms reaching forward, claws out.
    Body body{pose};
    Gait g;
    // The gait gives the arms no swing here; the reach below moves them instead.
    g.stride = 34, g.knee = 55, g.arms = 0, g.elbow = 0, g.bounce = 0.1f, g.lean = 20, g.twist = 6, g.crouch = 20;
    float phase = t / 0.6f;
    Cycle(body, g, phase);
    // Two reaches per gait cycle, with the arms opposed: one at 80 degrees while the other is at
    // 30.
    float reach = Wave(phase * 2.0f);
    body.Arm(0, 55.0f + 25.0f * reach, 18.0f, 25.0f);
    body.Arm(1, 55.0f - 25.0f * reach, 18.0f, 25.0f);
    body.Hand(0, -20.0f);
    body.Hand(1, -20.0f);
    body.Head(-28.0f);
}

void Jump01(Pose& pose, float t) {
    Body body{pose};
    // The landing crouch is 0.8 of the take-off's depth: the hips sink by 0.2 at first and by 0.16
    // on landing. Both humps are zero at 0.8 s, where the clip ends.
    float crouch = Bump(0.0f, 0.25f, t) + Bump(0.6f, 0.8f, t) * 0.8f;
    float air = Bump(0.2f, 0.65f, t);
    body.Hips(-0.2f * crouch + 0.5f * air);
    body.Spine(14.0f * crouch - 6.0f * air);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, -20.0f * crouch + 80.0f * air, 30.0f * air, 20.0f);
        body.Leg(side, 40.0f * crouch + 20.0f * air, 70.0f * crouch + 40.0f * air, 6.0f);
    }
}

void Attack01(Pose& pose, float t) {
    // Both arms rise high overhead and smash down in front.
    Body body{pose};
    float raise = Smooth(0.0f, 0.32f, t) * (1.0f - Smooth(0.32f, 0.42f, t));
    // Starts at 0.34 s, before the raise has faded at 0.42 s, so the arms drop straight from 170
    // to 65 degrees without passing through rest. The blow is held until 0.6 s and released by 0.9
    // s.
    float smash = Smooth(0.34f, 0.42f, t) * (1.0f - Smooth(0.6f, 0.9f, t));
    body.Hips(-0.05f * raise - 0.12f * smash, 0.1f * smash);
    body.Spine(-14.0f * raise + 30.0f * smash);
    body.Head(-20.0f * raise - 10.0f * smash);
    body.Breathe(0.05f * raise);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, 170.0f * raise + 65.0f * smash, 20.0f * raise, 40.0f * raise + 5.0f * smash);
        body.Hand(side, -30.0f * raise + 40.0f * smash);
        body.Leg(side, 14.0f + 16.0f * smash, 22.0f + 30.0f * smash, 8.0f);
    }
}

void Attack02(Pose& pose, float t) {
    // A wide sideways swipe with the right arm.
    Body body{pose};
    float wind = Smooth(0.0f, 0.28f, t) * (1.0f - Smooth(0.28f, 0.4f, t));
    // Overlaps the end of the wind-up from 0.3 to 0.4 s, so the body unwinds directly into the
    // swipe.
    float swipe = Smooth(0.3f, 0.4f, t) * (1.0f - Smooth(0.55f, 0.8f, t));
    body.Hips(-0.06f, 0, 0, 0, 25.0f * wind - 35.0f * swipe);
    body.Spine(10.0f, 30.0f * wind - 40.0f * swipe);
    // Counters the turn of hips and spine, which keeps the head closer to facing front.
    body.Head(-12.0f, -20.0f * wind + 25.0f * swipe);
    body.Arm(1, 60.0f * wind + 80.0f * swipe, 80.0f * wind + 20.0f * swipe, 30.0f * wind, -50.0f * swipe);
    body.Hand(1, -40.0f * wind);
    body.Arm(0, 20.0f - 30.0f * wind, 20.0f, 30.0f);
    for (int side = 0; side < 2; ++side) body.Leg(side, 12.0f, 24.0f, 10.0f);
}

void Surprise01(Pose& pose, float t) {
    // Rears up, arms thrown open.
    Body body{pose};
    float rear = Smooth(0.0f, 0.15f, t) * (1.0f - Smooth(0.6f, 1.0f, t));
    body.Hips(0.06f * rear, -0.1f * rear);
    body.Spine(-22.0f * rear);
    body.Head(-20.0f * rear, 0, 10.0f * rear);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, 40.0f * rear, 70.0f * rear, 40.0f * rear);
        // The legs start bent and straighten as the body rears, to 0 and 10 degrees, then bend
        // again by the end.
        body.Leg(side, 10.0f - 10.0f * rear, 20.0f - 10.0f * rear, 8.0f);
    }
}

void Scare01(Pose& pose, float t) {
    // A roar: arms spread high and wide, chest puffed, trembling with rage.
    Body body{pose};
    float shake = Wave(t / 0.07f);
    float roar = Smooth(0.0f, 0.2f, t);
    body.Breathe(0.08f * roar);
    // Scaling the tremor by the roar lets it grow with the pose over the first 0.2 s.
    body.Hips(-0.06f, 0, 0, 0, 0, 1.5f * shake * roar);
    body.Spine(-10.0f * roar, 2.0f * shake * roar);
    body.Head(-30.0f * roar, 3.0f * shake);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, 60.0f * roar, 95.0f * roar, 50.0f * roar + 4.0f * shake);
        body.Hand(side, -40.0f * roar);
        body.Leg(side, 14.0f, 28.0f, 14.0f);
    }
}

void Win01(Pose& pose, float t) {
    // Beats its chest.
    Body body{pose};
    // The remainder repeats the 0.7 s pattern, left fist then right, twice in the 1.4 s clip: at
    // 0.9 s it gives 0.2, inside the left beat.
    float beatL = Bump(0.0f, 0.35f, std::fmod(t, 0.7f));
    float beatR = Bump(0.35f, 0.7f, std::fmod(t, 0.7f));
    body.Breathe(0.06f);
    body.Hips(-0.04f + 0.02f * (beatL + beatR));
    // The difference of the beats leans the body one way and then the other, while their sum lifts
    // the hips on both.
    body.Spine(-12.0f, 6.0f * (beatL - beatR));
    body.Head(-25.0f, 0, 8.0f * (beatL - beatR));
    body.Arm(0, 55.0f + 15.0f * beatL, -10.0f, 115.0f + 10.0f * beatL, 20.0f);
    body.Arm(1, 55.0f + 15.0f * beatR, -10.0f, 115.0f + 10.0f * beatR, 20.0f);
    for (int side = 0; side < 2; ++side) body.Leg(side, 10.0f, 20.0f, 12.0f);
}

void Win02(Pose& pose, float t) {
    // Roars to the sky with both arms raised.
    Body body{pose};
    float pulse = Wave(t / 0.5f);
    body.Breathe(0.05f + 0.02f * pulse);
    body.Hips(0.02f * pulse);
    body.Spine(-25.0f);
    body.Head(-45.0f, 5.0f * Wave(t / 1.6f));
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, 150.0f + 8.0f * pulse, 35.0f, 25.0f);
        body.Hand(side, -30.0f);
        body.Leg(side, 8.0f, 16.0f, 10.0f);
    }
}

void Fail01(Pose& pose, float t) {
    // Sulks: knuckles on the floor, head drooping.
    Body body{pose};
    float sigh = Wave(t / 2.4f);
    body.Hips(-0.15f);
    body.Spine(30.0f + 4.0f * sigh);
    body.Head(25.0f + 6.0f * sigh);
    for (int side = 0; side < 2; ++side) {
        body.Arm(side, 18.0f, 4.0f, 6.0f);
        body.Hand(side, 60.0f);
        body.Leg(side, 30.0f, 60.0f, 8.0f);
    }
}

void Toppled(Body& body, float t, float side, float yaw) {
    // Knocked over like a falling tree: a stagger, a fall, a heavy bounce.
    float stagger = Smooth(0.0f, 0.3f, t);
    // Begins at 0.25 s, before the stagger is complete, so the body tips over without a pause.
    float fall = Smooth(0.25f, 0.8f, t);
    float bounce = 0.08f * Bump(0.8f, 1.0f, t);
    // kHip is 1.02, so the hips sink by 0.77 and come to rest 0.25 above the floor.
    float lie = kHip - 0.25f;
    // Squaring the fall holds the pitch back at first and speeds it up later: at fall 0.5 the hips
    // are halfway down but tilted only 23 of the 92 degrees.
    body.Hips(-lie * fall + bounce, -0.6f * fall - 0.15f * stagger, side * 0.6f * fall, -92.0f * fall * fall, yaw * fall,
              side * 20.0f * fall);
    float flail = Bump(0.1f, 0.9f, t);
    body.Spine(-12.0f * stagger);
    // The head goes on turning until 1.4 s, the length of both death clips; a shorter clip would
    // cut this off.
    body.Head(-25.0f * flail, 40.0f * Smooth(0.8f, 1.4f, t));
    body.Arm(0, 120.0f * flail + 15.0f, 60.0f, 20.0f * flail);
    body.Arm(1, 90.0f * flail + 10.0f, 75.0f, 30.0f * flail);
    body.Leg(0, 30.0f * flail + 10.0f, 40.0f * flail + 10.0f, 18.0f);
    body.Leg(1, 15.0f * flail, 25.0f * flail, 10.0f);
}

}  // namespace

namespace RigClips {

const engine::ClipLibrary& Monster() {
    // Built once, on the first call; later calls return the same library.
    static const engine::ClipLibrary library = [] {
        engine::ClipLibrary clips;
        clips.Add(AnimationClip("idle01", 2.0f, true, Idle01));
        clips.Add(AnimationClip("idle02", 3.0f, true, Idle02));
        clips.Add(AnimationClip("walk01", 1.1f, true, Walk01));
        clips.Add(AnimationClip("run01", 0.65f, true, Run01));
        clips.Add(AnimationClip("run02", 0.6f, true, Run02));
        clips.Add(AnimationClip("jump01", 0.8f, false, Jump01));
        // Event 1 fires at 0.42 s, the moment the smash reaches full weight, and event 2 as the
        // clip ends. Retiming the smash means moving event 1 too.
        clips.Add(AnimationClip("attack01", 0.9f, false, Attack01)).AddEvent(0.42f, 1).AddEvent(0.9f, 2);
        // Event 1 falls within the swipe's rise from 0.3 to 0.4 s, shortly before full reach.
        clips.Add(AnimationClip("attack02", 0.8f, false, Attack02)).AddEvent(0.38f, 1).AddEvent(0.8f, 2);
        clips.Add(AnimationClip("surprise01", 1.0f, false, Surprise01));
        clips.Add(AnimationClip("scare01", 1.2f, true, Scare01));
        clips.Add(AnimationClip("win01", 1.4f, true, Win01));
        clips.Add(AnimationClip("win02", 1.6f, true, Win02));
        clips.Add(AnimationClip("fail01", 2.4f, true, Fail01));
        clips.Add(AnimationClip("die01", 1.4f, false, [](Pose& pose, float t) {
            Body body{pose};
            Toppled(body, t, 0.0f, 0.0f);
        }));
        // The negative side sends the fall and the roll the other way from a positive one, with a
        // 120 degree turn added.
        clips.Add(AnimationClip("die02", 1.4f, false, [](Pose& pose, float t) {
            Body body{pose};
            Toppled(body, t, -1.0f, -120.0f);
        }));
        clips.Add(AnimationClip("onhit01", 0.5f, false, [](Pose& pose, float t) {
            Body body{pose};
            // Zero at both ends of the 0.5 s clip, so the hit leaves no lasting offset.
            float jolt = Bump(0.0f, 0.5f, t);
            body.Hips(-0.04f * jolt, -0.1f * jolt);
            body.Spine(-15.0f * jolt);
            body.Head(-18.0f * jolt);
            for (int side = 0; side < 2; ++side) body.Arm(side, 20.0f * jolt, 30.0f * jolt, 30.0f * jolt);
        }));
        return clips;
    }();
    return library;
}

}  // namespace RigClips
