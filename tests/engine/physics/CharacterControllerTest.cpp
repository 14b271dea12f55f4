// The character controller: blocked by walls, slides along them, stands on floors.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTestKit.h"

using namespace engine;
using namespace physics_test;

namespace {

// A character of radius 0.5 and height 2 just above a floor whose top is y = 0, with a wall in its
// way along +x. The world is a member, so it exists before SetUp creates objects.
class CharacterControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
        MakeBox("Wall", {5, 1.5f, 0}, {1, 3, 40});  // its face at x = 4.5
        GameObject* object = CreateObject("Hero");
        object->transform.SetPosition({0, 0.02f, 0});
        controller = object->AddComponent<CharacterController>();
        controller->SetRadius(0.5f);
        controller->SetHeight(2.0f);
        // Raising the centre by half the height puts the capsule's bottom at the object's
        // position, so Position().y reads as the height of the feet.
        controller->SetCenter({0, 1, 0});
    }
    Vector3 Position() const { return controller->transform().Position(); }
    testing_support::TestWorld world{0.02f};
    CharacterController* controller = nullptr;
};

TEST_F(CharacterControllerTest, StopsAtAWall) {
    uint32_t flags = CollisionNone;
    // A hundred moves ask for 10 m, but the wall face at 4.5 less the radius 0.5 leaves 4.0. The
    // flags kept are those of the last move, made against the wall.
    for (int i = 0; i < 100; ++i) flags = controller->Move({0.1f, 0, 0});
    EXPECT_NEAR(Position().x, 4.0f, 0.03f) << "its radius from the wall face";
    EXPECT_TRUE(flags & CollisionSides);
    EXPECT_NEAR(Position().y, 0.02f, 1e-3f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallWhenMovingIntoItAtAnAngle) {
    controller->transform().SetPosition({3.9f, 0.02f, 0});
    for (int i = 0; i < 20; ++i) controller->Move({0.1f, 0, 0.1f});
    EXPECT_NEAR(Position().x, 4.0f, 0.03f);
    EXPECT_NEAR(Position().z, 2.0f, 0.05f) << "the part along the wall is kept";
}

TEST_F(CharacterControllerTest, FallsOntoTheFloorAndIsGrounded) {
    controller->transform().SetPosition({0, 1.0f, 0});
    float vertical = 0;
    for (int i = 0; i < 60; ++i) {
        // Without this reset the fall speed would keep growing while standing. Gravity is added
        // again right after it, so each move still presses down by about 0.004 m.
        if (controller->IsGrounded() && vertical < 0) vertical = 0;
        vertical += -9.81f * 0.02f;
        controller->Move({0.02f, vertical * 0.02f, 0});
    }
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_NEAR(Position().y, 0.0f, 0.02f);
    EXPECT_NEAR(Position().x, 1.2f, 0.02f) << "it walks on while standing";
    controller->Move({0, 0.5f, 0});
    EXPECT_FALSE(controller->IsGrounded()) << "a jump leaves the ground";
}

TEST_F(CharacterControllerTest, OtherCharactersBlockButTriggersDoNot) {
    MakeCapsule("Other", {2, 1, 0}, 0.5f, 2.0f);
    MakeBox("Zone", {1, 1, 0}, {1, 2, 4}, 0, true);
    // The capsule stops the character at 2 - 0.5 - 0.5 = 1.0, which is inside the trigger. Had the
    // trigger blocked, its face at x = 0.5 would have held the character near 0.
    for (int i = 0; i < 30; ++i) controller->Move({0.1f, 0, 0});
    EXPECT_NEAR(Position().x, 1.0f, 0.03f);
}

TEST_F(CharacterControllerTest, ADisplacementThatIsNotANumberIsRefused) {
    LogCapture capture;
    controller->Move({std::nanf(""), 0, 0});
    EXPECT_EQ(Position(), Vector3(0, 0.02f, 0));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

TEST_F(CharacterControllerTest, ADisabledControllerDoesNotMove) {
    controller->SetEnabled(false);
    // Capturing starts after the disabling, so the one warning counted comes from the move.
    LogCapture capture;
    controller->Move({1, 0, 0});
    EXPECT_FLOAT_EQ(Position().x, 0.0f);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

TEST_F(CharacterControllerTest, StartingInsideAWallPushesOut) {
    controller->transform().SetPosition({4.3f, 0.02f, 0});
    // At x = 4.3 the capsule reaches 0.3 into the wall. The move asks for nothing along x, so the
    // way back to 4.0 comes from the push out alone.
    controller->Move({0, 0, 0.01f});
    EXPECT_LE(Position().x, 4.01f);
}

}  // namespace
