// Following a target per physics step: which axes come from it, how fast the gap closes.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/camera/TransformFollow.h"
#include "support/TestWorld.h"

using engine::Vector3;

namespace {

// The target is (1, 2, 3) and the follower's own value (7, 8, 9), so each number in expected tells
// which of the two it came from: XZ gives (1, 8, 3).
struct PickCase {
    Vector3Axis axis;
    Vector3 expected;
};

class PickTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickTest, TakesTheNamedComponentsFromTheTarget) {
    const Vector3 target(1, 2, 3), own(7, 8, 9);
    Vector3 picked = Vector3Axes::Pick(GetParam().axis, target, own);
    EXPECT_EQ(picked, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(EveryAxis, PickTest,
                         ::testing::Values(PickCase{Vector3Axis::All, {1, 2, 3}}, PickCase{Vector3Axis::X, {1, 8, 9}},
                                           PickCase{Vector3Axis::Y, {7, 2, 9}}, PickCase{Vector3Axis::Z, {7, 8, 3}},
                                           PickCase{Vector3Axis::XY, {1, 2, 9}}, PickCase{Vector3Axis::XZ, {1, 8, 3}},
                                           PickCase{Vector3Axis::YZ, {7, 2, 3}},
                                           PickCase{Vector3Axis::None, {7, 8, 9}}));

// One physics step per frame, so that "per step" reads as "per frame".
class TransformFollowTest : public ::testing::Test {
protected:
    // Members are built in this order: the world must come first, as the objects below are created
    // in its scene.
    testing_support::TestWorld world{0.02f};
    engine::GameObject* target = engine::CreateObject("Target");
    engine::GameObject* follower = engine::CreateObject("Follower");
    TransformFollow* follow = follower->AddComponent<TransformFollow>();
};

TEST_F(TransformFollowTest, ClosesTheStickinessShareOfTheGapEachStep) {
    follow->SetTarget(&target->transform);
    follow->Offset = Vector3(0, 10, -8);
    follower->transform.SetPosition(Vector3(0, 10, -8));
    target->transform.SetPosition(Vector3(4, 0, 0));
    world.Frames(1);
    // Stickiness is left at its default, which closes half the gap: the goal is x = 4, so x goes
    // 0, 2, 3.
    EXPECT_NEAR(follower->transform.Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(follower->transform.Position().y, 10.0f, 1e-4f);
    world.Frames(1);
    EXPECT_NEAR(follower->transform.Position().x, 3.0f, 1e-4f);
}

TEST_F(TransformFollowTest, OffsetDriftsTheComponentsNotTakenFromTheTarget) {
    follow->SetTarget(&target->transform);
    follow->FollowAxis = Vector3Axis::XZ;
    follow->Offset = Vector3(0, 5, 0);
    world.Frames(1);
    // y is not taken from the target, so the goal is the follower's own y plus 5, and half of that
    // is gained each step: 2.5, then 5. Were the goal fixed at 5, the second step would reach only
    // 3.75.
    EXPECT_NEAR(follower->transform.Position().y, 2.5f, 1e-4f);
    world.Frames(1);
    EXPECT_NEAR(follower->transform.Position().y, 5.0f, 1e-4f);
}

TEST_F(TransformFollowTest, StickinessIsClampedAndAnEmptyTargetLeavesTheFollowerAlone) {
    follow->SetTarget(&target->transform);
    follow->Stickiness = 3.0f;
    target->transform.SetPosition(Vector3(6, 0, 0));
    world.Frames(1);
    // A stickiness of 3 counts as 1, which lands on the target in one step; unclamped, it would
    // overshoot to 18.
    EXPECT_NEAR(follower->transform.Position().x, 6.0f, 1e-4f);

    // Target reads as null once its object is gone, and the follower then stays where it was.
    engine::Destroy(target);
    world.Frames(1);
    EXPECT_EQ(follow->Target(), nullptr);
    world.Frames(2);
    EXPECT_NEAR(follower->transform.Position().x, 6.0f, 1e-4f);
}

TEST_F(TransformFollowTest, YawFollowsOnlyWhenAskedAndNoneKeepsThePosition) {
    follow->SetTarget(&target->transform);
    follow->FollowAxis = Vector3Axis::None;
    follow->FollowAngle = Vector3Axis::Y;
    target->transform.SetPosition(Vector3(5, 5, 5));
    target->transform.SetLocalEulerAngles(Vector3(0, 40, 0));
    world.Frames(1);
    // The position stays at zero although the target is at (5, 5, 5), while yaw closes half of its
    // 40 degrees.
    EXPECT_EQ(follower->transform.Position(), Vector3(0.0f));
    EXPECT_NEAR(follower->transform.LocalEulerAngles().y, 20.0f, 1e-3f);
}

}  // namespace
