// Clips posing a rig through the animator: the bind placement, layers over the base, blends.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/Rig.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Drives a small three-bone rig with clips written as code and reads the bone transforms back
// after a number of frames. The graph has a base layer that starts in "bend" and a second layer at
// weight 0.5 that raises the head. The fixture fills the clip library, builds the bones, then
// gives the animator a controller made from both graph and library. Tests change the animator
// first and then step the world, since the new pose shows on the bones after a frame.
constexpr const char* kGraph = R"({
  "layers": [
    {"name": "Base", "initial": "bend", "states": [{"name": "bend"}, {"name": "still"}, {"name": "lift"}]},
    {"name": "Wave", "weight": 0.5, "initial": "raise", "states": [{"name": "raise"}]}
  ]
})";

class RigPoseTest : public ::testing::Test {
protected:
    // The clips capture this and read arm, body and head when they are sampled, so they can be
    // added before AddBone has set those indices. Frames must not run until the bones exist. The
    // local positions set here, such as 0.5 for the body, are the bind placement the tests expect
    // bones to return to.
    RigPoseTest() {
        // bend: the arm turns 90 degrees about X over one second (held at the end).
        clips.Add(AnimationClip("bend", 1.0f, false, [this](Pose& pose, float t) { pose.Rotate(arm, 90.0f * t, 0, 0); }));
        clips.Add(AnimationClip("still", 1.0f, true));
        clips.Add(AnimationClip("lift", 1.0f, true, [this](Pose& pose, float) { pose.Move(body, 0, 1, 0); }));
        clips.Add(AnimationClip("raise", 1.0f, true, [this](Pose& pose, float) { pose.Rotate(head, 0, 0, 60); }));
        root = CreateObject("model");
        GameObject* bodyObject = CreateObject("body", root);
        bodyObject->transform.SetLocalPosition({0, 0.5f, 0});
        GameObject* armObject = CreateObject("arm", bodyObject);
        GameObject* headObject = CreateObject("head", bodyObject);
        headObject->transform.SetLocalPosition({0, 0.4f, 0});
        rig = root->AddComponent<Rig>();
        body = rig->AddBone("body", bodyObject);
        arm = rig->AddBone("arm", armObject);
        head = rig->AddBone("head", headObject);
        animator = root->AddComponent<Animator>();
        animator->SetController(AnimatorController::FromJson(kGraph, "rig graph", &clips));
    }

    // Degrees away from no rotation, relative to the parent bone. The axis of the turn isn't
    // checked.
    float ArmAngle() const { return Quat::Angle(Quat::Identity, rig->BoneObject(arm)->transform.LocalRotation()); }
    float HeadAngle() const { return Quat::Angle(Quat::Identity, rig->BoneObject(head)->transform.LocalRotation()); }

    // A frame is a quarter of a second, so four frames play a one-second clip through.
    testing_support::TestWorld world{1.0f / 4.0f};
    ClipLibrary clips;
    GameObject* root = nullptr;
    Rig* rig = nullptr;
    Animator* animator = nullptr;
    int body = -1, arm = -1, head = -1;
};

// Two frames are 0.5 s, or 90 * 0.5 = 45 degrees. Four more make 1.5 s, past the end of a clip
// that doesn't loop, so the arm stays at 90.
TEST_F(RigPoseTest, BaseClipPosesTheBonesOverTimeAndHoldsTheEnd) {
    world.Frames(2);
    EXPECT_NEAR(ArmAngle(), 45.0f, 0.01f);
    world.Frames(4);
    EXPECT_NEAR(ArmAngle(), 90.0f, 0.01f);
    EXPECT_EQ(rig->FindBone("arm"), arm);
    EXPECT_EQ(rig->FindBone("tail"), -1);
}

TEST_F(RigPoseTest, ABoneTheNewClipDoesNotTouchGoesBackToItsBindPlacement) {
    world.Frames(3);
    animator->Play("lift");
    world.Frames(1);
    EXPECT_NEAR(ArmAngle(), 0.0f, 0.01f);
    // Move is added to the bind placement: 0.5 + 1 = 1.5. The clip "still" moves nothing, so the
    // body is back at 0.5 a frame later.
    EXPECT_NEAR(rig->BoneObject(body)->transform.LocalPosition().y, 1.5f, 1e-5f);
    animator->Play("still");
    world.Frames(1);
    EXPECT_NEAR(rig->BoneObject(body)->transform.LocalPosition().y, 0.5f, 1e-5f);
}

// The base clip leaves the head at 0 and "raise" turns it to 60, so a weight of 0.5 gives 30, 1
// gives 60 and 0 gives the base pose.
TEST_F(RigPoseTest, AnUpperLayerOverridesItsBonesByItsWeight) {
    world.Frames(1);
    EXPECT_NEAR(HeadAngle(), 30.0f, 0.05f);
    animator->SetLayerWeight(1, 1.0f);
    world.Frames(1);
    EXPECT_NEAR(HeadAngle(), 60.0f, 0.05f);
    animator->SetLayerWeight(1, 0.0f);
    world.Frames(1);
    EXPECT_NEAR(HeadAngle(), 0.0f, 0.05f);
}

TEST_F(RigPoseTest, CrossFadeBlendsFromTheLastPoseOverItsDuration) {
    world.Frames(4);  // arm at 90
    ASSERT_NEAR(ArmAngle(), 90.0f, 0.01f);
    animator->CrossFade("still", 1.0f);
    // The transition counts as begun at the call, before a frame has run.
    EXPECT_TRUE(animator->IsInTransition(0));
    world.Frames(2);  // half way from 90 to 0
    EXPECT_NEAR(ArmAngle(), 45.0f, 0.05f);
    world.Frames(2);
    EXPECT_NEAR(ArmAngle(), 0.0f, 0.05f);
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(RigPoseTest, PlayBlendsWhenAPlayBlendTimeIsSetAndSnapsWithout) {
    world.Frames(4);  // arm at 90
    animator->PlayBlendSeconds = 1.0f;
    animator->Play("still");
    world.Frames(2);
    EXPECT_NEAR(ArmAngle(), 45.0f, 0.05f);
    // Set while the one-second blend is half done. The exact 67.5 below shows that the rest of
    // that blend is dropped too.
    animator->PlayBlendSeconds = 0.0f;
    animator->Play("bend", 0, 0.5f);
    world.Frames(1);  // a quarter second on from half way: 67.5 degrees, no blend
    EXPECT_NEAR(ArmAngle(), 67.5f, 0.05f);
}

TEST_F(RigPoseTest, ADisabledAnimatorLeavesThePoseAlone) {
    world.Frames(2);
    animator->SetEnabled(false);
    // Left enabled, the arm would have reached 90 in these frames.
    world.Frames(3);
    EXPECT_NEAR(ArmAngle(), 45.0f, 0.01f);
}

}  // namespace
