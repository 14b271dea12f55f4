// The ready-made transform tweens: axes, rotation modes (spins past 360 degrees), scale,
// shakes and punches, and kill by transform.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TransformTweens.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Compares each component by absolute difference. A tolerance of 0 demands equal values, which the
// repeatability check on shakes uses.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformTweensTest : public ::testing::Test {
protected:
    // The order of these members matters: the world must exist before CreateObject runs, and body
    // refers into the object made just before it. At 0.125 s a frame, eight frames make one
    // second.
    testing_support::TestWorld world{0.125f};
    GameObject* object = CreateObject("Body");
    Transform& body = object->transform;
};

TEST_F(TransformTweensTest, MoveOnOneAxisLeavesTheOthers) {
    body.SetPosition({1, 2, 3});
    // Half a second is four frames. The outside write to x lands after two of them, so a tween
    // that stored the whole start position and wrote it back would put x at 1 again instead of
    // leaving 5.
    Tweens::MoveZ(body, -1.0f, 0.5f).SetEase(Ease::OutQuad);

    world.Frames(2);
    body.SetPosition({5, body.Position().y, body.Position().z});  // someone else moves x meanwhile
    world.Frames(2);
    ExpectNear(body.Position(), {5, 2, -1});
}

TEST_F(TransformTweensTest, WorldAndLocalMovesUnderAMovedParent) {
    GameObject* parent = CreateObject("Rig");
    parent->transform.SetPosition({10, 0, 0});
    body.SetParent(&parent->transform, false);
    Tweens::LocalMove(body, {0, 1, 0}, 0.25f);
    world.Frames(2);
    ExpectNear(body.Position(), {10, 1, 0});
    // The target is in world space. With the parent at x = 10, reaching the world origin takes a
    // local x of -10.
    Tweens::Move(body, {0, 0, 0}, 0.25f);
    world.Frames(2);
    ExpectNear(body.LocalPosition(), {-10, 0, 0});
}

TEST_F(TransformTweensTest, SpinBeyond360TurnsTwiceAndEndsWhereItBegan) {
    // 720 degrees about the own up axis in 1 s: a quarter of the time is half a turn.
    body.SetLocalEulerAngles({0, 30, 0});
    // Each frame adds 90 degrees: 30 + 180 = 210 after two, 30 + 450 = 480 after five, and 750
    // after eight, which is the same direction as 30. Blending only between the start and end
    // orientations would show no motion, since the two are equal.
    Tweens::LocalRotate(body, {0, 720, 0}, 1.0f, RotateMode::LocalAxisAdd);
    world.Frames(2);
    ExpectNear(body.Forward(), Quat::Euler(0, 210, 0) * Vec3::Forward);
    world.Frames(3);
    ExpectNear(body.Forward(), Quat::Euler(0, 30 + 450, 0) * Vec3::Forward);
    world.Frames(3);
    ExpectNear(body.Forward(), Quat::Euler(0, 30, 0) * Vec3::Forward);
    EXPECT_FALSE(Tweens::IsTweening(body));
}

TEST_F(TransformTweensTest, FastBeyond360GoesToTheAnglesAsGiven) {
    // The angle itself is interpolated, so the body passes 270 at half time and ends at 540, which
    // faces the same way as 180.
    Tweens::Rotate(body, {0, 540, 0}, 1.0f, RotateMode::FastBeyond360);
    world.Frames(4);  // half way: 270
    ExpectNear(body.Forward(), Quat::Euler(0, 270, 0) * Vec3::Forward);
    world.Frames(4);
    ExpectNear(body.Forward(), Quat::Euler(0, 180, 0) * Vec3::Forward);
}

TEST_F(TransformTweensTest, FastRotationTakesTheShortWay) {
    body.SetLocalEulerAngles({0, 350, 0});
    // No mode is passed, so this checks the default one. Interpolating the plain numbers from 350
    // to 10 would turn backwards through 180.
    Tweens::LocalRotate(body, {0, 10, 0}, 1.0f);
    world.Frames(4);  // half way through 20 degrees: at 0, not at 180
    ExpectNear(body.Forward(), Vec3::Forward);
}

TEST_F(TransformTweensTest, ScaleWithBackOutOvershootsThenSettles) {
    body.SetLocalScale(Vec3::Zero);
    // The four frames sample the curve at 0.25, 0.5, 0.75 and 1, giving about 0.82, 1.09, 1.06 and
    // 1, so the peak is seen on the second frame.
    Tweens::Scale(body, 1.0f, 0.5f).SetEase(Ease::OutBack);
    float highest = 0.0f;
    for (int i = 0; i < 4; ++i) {
        world.Frames(1);
        highest = std::max(highest, body.LocalScale().x);
    }
    EXPECT_GT(highest, 1.0f);
    ExpectNear(body.LocalScale(), Vec3::One);
}

// Seeds the generator and resets the scale before starting the shake, so two runs with one seed
// begin from the same state. The world passed in must be the one the transform lives in, as only
// that one is stepped.
std::vector<Vector3> RecordShake(testing_support::TestWorld& world, Transform& body, uint64_t seed) {
    Random::Seed(seed);
    body.SetLocalScale(Vec3::One);
    Tweens::ShakeScale(body, 1.0f, 1.0f, 10, 90.0f, true);
    std::vector<Vector3> samples;
    for (int i = 0; i < 64; ++i) {  // the whole shake
        world.Frames(1);
        samples.push_back(body.LocalScale());
    }
    return samples;
}

TEST_F(TransformTweensTest, ScaleShakeRepeatsWithTheSeedAndReturnsToTheStart) {
    // A second world with shorter frames. The object is created after it, and only this world is
    // stepped from here on. 64 frames of 1/64 s add up to exactly one second.
    testing_support::TestWorld fine(1.0f / 64.0f);
    Transform& t = CreateObject("Coin")->transform;
    auto first = RecordShake(fine, t, 99);
    auto second = RecordShake(fine, t, 99);
    auto other = RecordShake(fine, t, 100);
    ASSERT_EQ(first.size(), second.size());
    // Zero tolerance: the same seed must give the very same samples, not just similar ones.
    for (size_t i = 0; i < first.size(); ++i) ExpectNear(first[i], second[i], 0.0f);
    bool differs = false;
    // One sample that differs by more than 0.001 is enough, since two seeds may well come close at
    // some moments.
    for (size_t i = 0; i < first.size(); ++i) differs |= glm::length(first[i] - other[i]) > 1e-3f;
    EXPECT_TRUE(differs);

    // Over the whole shake: it moves, stays within the strength, fades, and ends at the start.
    Random::Seed(5);
    t.SetLocalScale(Vec3::One);
    Tweens::ShakeScale(t, 1.0f, 0.5f, 10, 90.0f, true);
    float earlyPeak = 0.0f, latePeak = 0.0f;
    for (int i = 0; i < 64; ++i) {
        fine.Frames(1);
        Vector3 offset = t.LocalScale() - Vec3::One;
        float size = std::max({std::fabs(offset.x), std::fabs(offset.y), std::fabs(offset.z)});
        EXPECT_LE(size, 0.5f + 1e-4f);
        // The early window is roughly the first 0.31 s and the late one the last fifth of the
        // shake. The middle is ignored, so the fade is judged on clearly separate parts.
        if (i < 20) earlyPeak = std::max(earlyPeak, size);
        if (i >= 50) latePeak = std::max(latePeak, size);
    }
    EXPECT_GT(earlyPeak, 0.2f);
    EXPECT_LT(latePeak, earlyPeak * 0.5f);
    ExpectNear(t.LocalScale(), Vec3::One);
}

TEST_F(TransformTweensTest, PunchGoesOutFirstAndSpringsBack) {
    body.SetLocalScale(Vec3::One);
    // 0.01 s has no exact binary form. The test runs 105 frames for a punch of 100, so rounding
    // cannot leave it unfinished at the last check.
    testing_support::TestWorld fine(1.0f / 100.0f);
    Transform& t = CreateObject("Button")->transform;
    Tweens::PunchScale(t, {0.2f, 0.2f, 0}, 1.0f, 3, 0.5f);
    fine.Frames(5);
    EXPECT_GT(t.LocalScale().x, 1.05f);
    // The punch has no z part, so z must not move at all.
    EXPECT_FLOAT_EQ(t.LocalScale().z, 1.0f);
    float lowest = 2.0f;
    for (int i = 0; i < 100; ++i) {
        fine.Frames(1);
        lowest = std::min(lowest, t.LocalScale().x);
    }
    EXPECT_LT(lowest, 1.0f) << "swings past the start";
    // The swing back may reach the punch times the elasticity, 0.2 * 0.5 = 0.1, so the scale stays
    // at or above 0.9 apart from rounding.
    EXPECT_GT(lowest, 1.0f - 0.2f * 0.5f - 1e-4f) << "no further than the elasticity allows";
    ExpectNear(t.LocalScale(), Vec3::One);
}

// One motion that must end where it began. The name becomes part of the test's name, so it has to
// be unique and made of letters, digits or underscores. The lambdas below capture nothing, which
// lets them convert to the plain function pointer.
struct AroundCase {
    const char* name;
    Tween (*start)(Transform&);
};

class TransformAroundTest : public TransformTweensTest, public ::testing::WithParamInterface<AroundCase> {};

TEST_P(TransformAroundTest, MovesAwayAndComesBackExactly) {
    body.SetLocalPosition({1, 2, 3});
    body.SetLocalEulerAngles({0, 40, 0});
    body.SetLocalScale({1, 2, 1});
    // Copies of the start, taken before the motion changes the body. Rotation is compared by the
    // forward vector, because different angles can describe the same orientation.
    const Vector3 position = body.LocalPosition(), forward = body.Forward(), scale = body.LocalScale();
    Random::Seed(3);
    GetParam().start(body);
    float moved = 0.0f;
    // Eight frames are one second, the full length of each motion in the list. The yoyo gets there
    // with two passes of 0.5 s.
    for (int i = 0; i < 8; ++i) {
        world.Frames(1);
        moved = std::max({moved, glm::length(body.LocalPosition() - position),
                          glm::length(body.Forward() - forward), glm::length(body.LocalScale() - scale)});
    }
    // Without this check a motion that did nothing would pass, as the body would trivially be back
    // at its start.
    EXPECT_GT(moved, 0.05f);
    EXPECT_FALSE(Tweens::IsTweening(body));
    ExpectNear(body.LocalPosition(), position);
    ExpectNear(body.Forward(), forward);
    ExpectNear(body.LocalScale(), scale);
}

INSTANTIATE_TEST_SUITE_P(
    Motions, TransformAroundTest,
    ::testing::Values(AroundCase{"ShakePosition",
                                 [](Transform& target) {
                                     return Tweens::ShakePosition(target, 1.0f, {1, 1, 0}, 6);
                                 }},
                      AroundCase{
                          "ShakeScaleNoFade",
                          [](Transform& target) { return Tweens::ShakeScale(target, 1.0f, 0.3f, 6, 45.0f, false); }},
                      AroundCase{"PunchPosition",
                                 [](Transform& target) {
                                     return Tweens::PunchPosition(target, {0, 1, 0}, 1.0f, 4);
                                 }},
                      AroundCase{"PunchRotation",
                                 [](Transform& target) {
                                     return Tweens::PunchRotation(target, {0, 30, 0}, 1.0f, 4);
                                 }},
                      AroundCase{"PunchScale",
                                 [](Transform& target) {
                                     return Tweens::PunchScale(target, {0.5f, 0.5f, 0.5f}, 1.0f);
                                 }},
                      AroundCase{"YoyoMove",
                                 [](Transform& target) {
                                     return Tweens::LocalMove(target, {4, 4, 4}, 0.5f).SetLoops(2, LoopType::Yoyo);
                                 }}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(TransformTweensTest, KillByTransformWithCompleteSnapsEveryTweenToItsEnd) {
    // The button's release: cancel what runs on the picture, finishing it.
    int done = 0;
    Tweens::LocalMoveY(body, -5.0f, 0.5f).SetUnscaled().OnComplete([&] { ++done; });
    Tweens::Scale(body, 0.98f, 0.5f).SetUnscaled().OnComplete([&] { ++done; });
    GameObject* other = CreateObject("Other");
    Tweens::Scale(other->transform, 3.0f, 0.5f);
    world.Frames(1);
    // The count covers both tweens on this transform, and their completion callbacks have run by
    // the time Kill returns. The tween on the other object goes on.
    EXPECT_EQ(Tweens::Kill(body, true), 2);
    EXPECT_EQ(done, 2);
    ExpectNear(body.LocalPosition(), {0, -5, 0});
    ExpectNear(body.LocalScale(), Vector3(0.98f));
    EXPECT_TRUE(Tweens::IsTweening(other->transform));
}

TEST_F(TransformTweensTest, TweensRunOnAnInactiveObjectAndEndWithADestroyedOne) {
    object->SetActive(false);
    Tweens::MoveX(body, 4.0f, 0.5f);
    world.Frames(2);
    // Two of four frames have passed, so x is half of 4 although the object is inactive.
    EXPECT_FLOAT_EQ(body.Position().x, 2.0f);
    Destroy(object);
    world.Frames(4);  // must not touch the freed transform
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
