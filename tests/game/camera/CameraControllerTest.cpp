// The rig's timed moves: placements, centring, following, offsets, shake and the mini-map.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "game/camera/CameraController.h"
#include "support/TestWorld.h"

using engine::Vector3;

namespace {

// Each test gets its own world and a freshly built rig. A test calls one of the controller's
// moves, lets game time pass through Seconds, then reads the rig's transform and the callback
// counter. The world is a member, so it exists before SetUp builds the rig and is still there in
// TearDown.
class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = CameraRig::Build();
        rig = &controller->transform();
    }
    // The instance is static, so it is cleared while the world still exists; left set, it would
    // point at a rig of a finished test when the next one starts.
    void TearDown() override { CameraController::SetInstance(nullptr); }

    // Runs frames for `seconds` of game time (frames of 0.02 s).
    void Seconds(float seconds) { world.Frames(static_cast<int>(seconds / 0.02f + 0.5f)); }

    Action<> Count() {
        return Action<>(this, [this] { ++calls; });
    }

    testing_support::TestWorld world{0.02f};
    CameraController* controller = nullptr;
    engine::Transform* rig = nullptr;
    int calls = 0;
};

TEST_F(CameraControllerTest, BuildRegistersTheInstanceWithItsCameras) {
    world.Frames(1);
    EXPECT_EQ(CameraController::Instance(), controller);
    ASSERT_TRUE(controller->GameCamera);
    EXPECT_TRUE(controller->GameCamera->isMain);
    EXPECT_TRUE(controller->UICamera);
    EXPECT_TRUE(controller->Tail);
    EXPECT_TRUE(controller->followScript);
    EXPECT_FALSE(controller->miniMapCamFollow);
}

TEST_F(CameraControllerTest, ZeroDurationPlacesAtOnceEvenForOnlyRotateAndSkipsTheCallback) {
    engine::GameObject* place = engine::CreateObject("Ready");
    place->transform.SetPosition(Vector3(3, 12, -9));
    place->transform.SetLocalEulerAngles(Vector3(55, 10, 0));
    // The last argument asks for rotation only, yet with no duration the position is taken as
    // well.
    controller->MoveAndRotateTo(place->transform, 0.0f, 0.0f, Count(), true);
    EXPECT_EQ(rig->Position(), Vector3(3, 12, -9));
    EXPECT_NEAR(rig->LocalEulerAngles().x, 55.0f, 1e-3f);
    Seconds(1.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(CameraControllerTest, GlideEndsOnThePlaceholderAfterItsDelayAndCallsBackOnce) {
    engine::GameObject* place = engine::CreateObject("Ready");
    place->transform.SetPosition(Vector3(0, 14, -10));
    place->transform.SetLocalEulerAngles(Vector3(50, 0, 0));
    // Waits 0.2 s, then glides for 0.5 s, so it ends 0.7 s after the call. The three checks fall
    // at 0.2 s, 0.5 s and 0.8 s: before, during and after the glide.
    controller->MoveAndRotateTo(place->transform, 0.5f, 0.2f, Count());
    Seconds(0.2f);
    EXPECT_NEAR(rig->Position().y, 0.0f, 1e-3f);  // still waiting
    Seconds(0.3f);
    EXPECT_GT(rig->Position().y, 1.0f);
    EXPECT_EQ(calls, 0);
    Seconds(0.3f);
    EXPECT_NEAR(rig->Position().y, 14.0f, 1e-3f);
    EXPECT_NEAR(rig->LocalEulerAngles().x, 50.0f, 1e-2f);
    EXPECT_EQ(calls, 1);
}

TEST_F(CameraControllerTest, CenterOnXMovesOnlyXWithEaseOutThenCallsBack) {
    engine::GameObject* target = engine::CreateObject("Player");
    target->transform.SetPosition(Vector3(8, 3, 5));
    rig->SetPosition(Vector3(0, 10, -6));
    controller->CenterOnTarget(target->transform, Vector3Axis::X, Vector3(0.0f), 1.0f, 0.0f, Count());
    Seconds(0.5f);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so x should be near 6. At that point one frame
    // moves x by about 0.16, which the tolerance of 0.2 allows for.
    EXPECT_NEAR(rig->Position().x, 8.0f * engine::EvaluateEase(engine::Ease::OutQuad, 0.5f), 0.2f);
    Seconds(0.6f);
    EXPECT_NEAR(rig->Position().x, 8.0f, 1e-3f);
    EXPECT_EQ(rig->Position().y, 10.0f);
    EXPECT_EQ(rig->Position().z, -6.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(CameraControllerTest, CenterOnAnAxisOtherThanXOrXZDoesNothingAndNeverCallsBack) {
    engine::GameObject* target = engine::CreateObject("Player");
    target->transform.SetPosition(Vector3(8, 3, 5));
    for (Vector3Axis axis : {Vector3Axis::All, Vector3Axis::Y, Vector3Axis::Z, Vector3Axis::YZ}) {
        controller->CenterOnTarget(target->transform, axis, Vector3(0.0f), 0.5f, 0.0f, Count());
    }
    // Twice the 0.5 s asked for, so a move started by one of the four calls would have finished
    // and shown.
    Seconds(1.0f);
    EXPECT_EQ(rig->Position(), Vector3(0.0f));
    EXPECT_EQ(calls, 0);
    // With no duration it goes to target + offset on every axis, whatever the axis says.
    controller->CenterOnTarget(target->transform, Vector3Axis::Y, Vector3(0, 1, 0), 0.0f, 0.0f, Count());
    EXPECT_EQ(rig->Position(), Vector3(8, 4, 5));
    EXPECT_EQ(calls, 0);
}

TEST_F(CameraControllerTest, FollowKeepsThePresentDistanceAndNullStops) {
    engine::GameObject* player = engine::CreateObject("Player");
    rig->SetPosition(Vector3(0, 10, -8));
    controller->FollowTarget(&player->transform, false);
    for (int i = 0; i < 30; ++i) {
        player->transform.Translate(Vector3(0.1f, 0, 0.05f));
        world.Frames(1);
    }
    world.Frames(30);  // let it settle
    // The player ended at (3, 0, 1.5), so the rig should rest at (3, 10, -6.5).
    EXPECT_NEAR(rig->Position().x - player->transform.Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rig->Position().y, 10.0f, 1e-3f);
    EXPECT_NEAR(rig->Position().z - player->transform.Position().z, -8.0f, 1e-3f);

    controller->FollowTarget(nullptr, false);
    Vector3 stopped = rig->Position();
    player->transform.Translate(Vector3(5, 0, 0));
    world.Frames(5);
    EXPECT_EQ(rig->Position(), stopped);
}

TEST_F(CameraControllerTest, FollowWithCentringPutsTheRigOverTheTargetFirst) {
    engine::GameObject* player = engine::CreateObject("Player");
    player->transform.SetPosition(Vector3(4, 0, 0));
    rig->SetPosition(Vector3(0, 10, -8));
    controller->FollowTarget(&player->transform, true);
    // No frame has run: the call itself moves the rig to x = 4. The offset is measured after that
    // move, from the player to (4, 10, -8), giving x = 0; measured before it, x would be -4.
    EXPECT_EQ(rig->Position().x, 4.0f);
    EXPECT_EQ(controller->followScript->Offset, Vector3(0, 10, -8));
}

TEST_F(CameraControllerTest, FollowOffsetTweensLinearlyThroughOneReusedCarrier) {
    controller->followScript->Offset = Vector3(0, 10, -8);
    controller->SetFollowOffset(Vector3(0, 14, -12), 1.0f);
    Seconds(0.5f);
    // Linear from 10 to 14, so 12 at half time; a frame is worth 0.08, within the tolerance.
    EXPECT_NEAR(controller->followScript->Offset.y, 12.0f, 0.1f);
    Seconds(0.6f);
    EXPECT_NEAR(controller->followScript->Offset.z, -12.0f, 1e-3f);
    engine::GameObject* carrier = controller->followScriptObject.Get();
    ASSERT_NE(carrier, nullptr);
    controller->SetFollowOffset(Vector3(0, 6, -4), 0.5f);
    // A second tween must use the object already made, or each change of offset would add another
    // to the scene.
    EXPECT_EQ(controller->followScriptObject.Get(), carrier);
    controller->SetFollowOffset(Vector3(1, 2, 3), 0.0f);
    EXPECT_EQ(controller->followScript->Offset, Vector3(1, 2, 3));
}

TEST_F(CameraControllerTest, AttachToTargetEndsAtTheTargetsPose) {
    engine::GameObject* eyes = engine::CreateObject("Eyes");
    eyes->transform.SetPosition(Vector3(2, 1.6f, 3));
    rig->SetPosition(Vector3(0, 10, -8));
    controller->AttachToTarget(eyes->transform, 0.5f, 0.0f, Count());
    EXPECT_EQ(rig->Parent(), &eyes->transform);
    EXPECT_NEAR(rig->Position().y, 10.0f, 1e-3f);  // world pose kept at first
    Seconds(0.6f);
    // The move runs in the new parent's space, from a local y of 8.4 (10 - 1.6) down to zero,
    // which is the target's own position.
    EXPECT_NEAR(glm::length(rig->LocalPosition()), 0.0f, 1e-3f);
    EXPECT_EQ(calls, 1);
}

TEST_F(CameraControllerTest, ShakeWobblesTheCameraAndSettlesBack) {
    world.Frames(1);
    // The shake is read on this child, whose local position settles at zero, so the rig's own
    // position stays out of the measure.
    engine::Transform& shaker = *rig->Find("Shaker");
    controller->Shake();
    float largest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        world.Frames(1);
        // The wobble may pass near zero on a given frame, so the largest of 10 frames (0.2 s) is
        // kept.
        largest = std::max(largest, glm::length(shaker.LocalPosition()));
    }
    EXPECT_GT(largest, 0.02f);
    Seconds(1.0f);
    EXPECT_NEAR(glm::length(shaker.LocalPosition()), 0.0f, 1e-3f);
}

TEST_F(CameraControllerTest, MiniMapSlidesOverTheTargetThenFollowsIt) {
    engine::GameObject* player = engine::CreateObject("Player");
    player->transform.SetPosition(Vector3(6, 0, -4));
    controller->AttachMiniMapCamTo(player->transform);  // no mini-map yet: nothing happens
    engine::GameObject* miniMap = engine::CreateObject("MiniMapCamera");
    miniMap->transform.SetPosition(Vector3(0, 30, 0));
    auto* follow = miniMap->AddComponent<TransformFollow>();
    follow->FollowAxis = Vector3Axis::XZ;
    controller->miniMapCamFollow = follow;
    controller->AttachMiniMapCamTo(player->transform);
    Seconds(0.1f);
    // Following starts only after the slide; were the target set at once, the follow would move
    // the camera at the same time as the slide.
    EXPECT_EQ(follow->Target(), nullptr);
    Seconds(0.2f);
    EXPECT_EQ(follow->Target(), &player->transform);
    EXPECT_NEAR(miniMap->transform.Position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(miniMap->transform.Position().y, 30.0f, 1e-3f);
}

}  // namespace
