// The swinging door: pushed toward the side the human comes from, never beyond 90 degrees,
// held while the pusher is near, and a swing-back whose amplitude decays per physics step.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/arena/DoorView.h"
#include "game/levels/Door.h"
#include "support/TestWorld.h"

namespace {

class DoorTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    Door* door = nullptr;

    void SetUp() override {
        engine::PhysicsWorld::Current().Layers().SetName(8, "Victim");
        engine::GameObject* leaf = engine::CreateObject("Door");
        auto* box = leaf->AddComponent<engine::BoxCollider>();
        box->SetCenter({0.6f, 1, 0});
        box->SetSize({1.2f, 2, 0.1f});
        box->SetTrigger(true);  // the leaf never blocks the walkers
        door = leaf->AddComponent<Door>();
        door->_box = box;
    }

    engine::GameObject* Walker(const engine::Vector3& position, const char* tag = "Human") {
        engine::GameObject* human = engine::CreateObject("Walker");
        human->tag = tag;
        human->transform.SetPosition(position);
        auto* capsule = human->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        return human;
    }

    float Yaw() const { return engine::Mathf::DeltaAngle(0, door->transform().EulerAngles().y); }

    // The fixture's leaf replaced by the arena's door (the same swing, pushed by any capsule).
    void UseArenaDoor() {
        engine::GameObject& leaf = door->gameObject();
        engine::BoxCollider* box = door->_box.Get();
        engine::Destroy(door);
        door = leaf.AddComponent<Game::DoorView>();
        door->_box = box;
    }
};

TEST_F(DoorTest, OpensTowardTheOtherSideWhenPushedFromTheOtherSide) {
    engine::GameObject* front = Walker({0.3f, 1, 0.25f});
    world.Frames(2);  // at least one physics step
    float fromFront = Yaw();
    engine::Destroy(front);
    engine::Destroy(&door->gameObject());
    SetUp();
    Walker({0.3f, 1, -0.25f});
    world.Frames(2);
    float fromBack = Yaw();
    // atan2(0.25, 0.3) is 39.8 degrees; with the 15 degree offset the leaf turns 24.8 degrees.
    EXPECT_NEAR(fromFront, -24.8f, 0.1f);
    EXPECT_NEAR(fromBack, 24.8f, 0.1f);
}

TEST_F(DoorTest, NeverOpensBeyond90Degrees) {
    door->_angleOffset = -40;  // pushes the wanted angle past 90
    Walker({0.1f, 1, -0.25f});
    world.Frames(2);
    EXPECT_FLOAT_EQ(std::fabs(door->_speed), 90.0f);
    EXPECT_NEAR(std::fabs(Yaw()), 90.0f, 0.01f);
}

TEST_F(DoorTest, SwingAmplitudeHalvesInAboutSevenStepsWithFading09) {
    door->_speed = 40;
    door->_speedFading = 0.9f;
    float before = door->_speed;
    engine::Engine& engine = world.engine;
    int steps = 0;
    while (door->_speed > before / 2 && steps < 50) {
        engine.Step(0.02f);  // one physics step per frame
        ++steps;
    }
    EXPECT_EQ(steps, 7);
    EXPECT_NEAR(door->_speed, 40 * std::pow(0.9f, 7), 0.01f);
}

TEST_F(DoorTest, HoldsItsAngleWhileThePusherStaysNearAndIgnoresOtherColliders) {
    engine::GameObject* human = Walker({0.3f, 1, 0.25f});
    world.Frames(2);
    float opened = Yaw();
    ASSERT_NE(opened, 0.0f);
    human->transform.SetPosition({0.3f, 1, 1.2f});  // out of the leaf, within reach of the hinge
    world.Frames(10);
    EXPECT_FLOAT_EQ(Yaw(), opened);
    human->transform.SetPosition({5, 1, 5});
    world.Frames(10);
    EXPECT_LT(std::fabs(door->_speed), std::fabs(opened)) << "swinging back once the pusher left";

    engine::Destroy(human);
    engine::Destroy(&door->gameObject());
    SetUp();
    Walker({0.3f, 1, 0.25f}, "Untagged");
    world.Frames(3);
    EXPECT_FLOAT_EQ(Yaw(), 0.0f) << "a collider that is not a human does not push";
}

TEST_F(DoorTest, WhoPushesTheLevelsDoorAndTheArenasDoor) {
    struct Case {
        bool arenaDoor;
        const char* tag;
        bool pushed;
    } cases[] = {
        {false, "Human", true},
        {false, "Untagged", false},
        {true, "Untagged", true},  // any unit: every unit's body is a capsule
        {true, "Human", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arenaDoor ? "arena door, " : "level door, ") + c.tag);
        if (c.arenaDoor) UseArenaDoor();
        engine::GameObject* walker = Walker({0.3f, 1, 0.25f}, c.tag);
        world.Frames(3);
        if (c.pushed) EXPECT_NEAR(Yaw(), -24.8f, 0.1f);
        else EXPECT_FLOAT_EQ(Yaw(), 0.0f);
        engine::Destroy(walker);
        engine::Destroy(&door->gameObject());
        world.Frames(1);
        SetUp();
    }
}

}  // namespace
