// Rigid bodies: gravity, impulses as velocity changes, kinematic bodies, resting on the floor.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsTestKit.h"
#include "engine/physics/RigidBody.h"

using namespace engine;
using namespace physics_test;

namespace {

class RigidBodyTest : public ::testing::Test {
protected:
    // The size holds full edge lengths, so the cube reaches 0.25 m from its centre; the resting
    // height further down relies on that.
    RigidBody* MakeBody(const Vector3& at, float mass) {
        BoxCollider* box = MakeBox("Body", at, {0.5f, 0.5f, 0.5f});
        auto* body = box->gameObject().AddComponent<RigidBody>();
        body->SetMass(mass);
        return body;
    }
    // Each frame advances 0.02 s, so Frames(10) stands for 0.2 s in the sums below.
    testing_support::TestWorld world{0.02f};
};

TEST_F(RigidBodyTest, ImpulseChangesVelocityByForceOverMass) {
    Physics::SetGravity(Vec3::Zero);
    struct Case { float mass; Vector3 impulse; ForceMode mode; Vector3 expected; };
    // An impulse is divided by the mass, 10 / 2 = 5 and 3 / 0.5 = 6, while VelocityChange leaves
    // the mass of 4 out.
    const Case cases[] = {
        {2.0f, {10, 0, 0}, ForceMode::Impulse, {5, 0, 0}},
        {0.5f, {0, 3, 1}, ForceMode::Impulse, {0, 6, 2}},
        {4.0f, {1, 2, 3}, ForceMode::VelocityChange, {1, 2, 3}},
    };
    float x = 0;
    for (const Case& c : cases) {
        // Bodies of earlier cases stay in the world and keep moving, so each new one starts 10 m
        // further along x, out of their reach.
        RigidBody* body = MakeBody({x += 10, 0, 0}, c.mass);
        body->SetVelocity({0, 0, 0});
        body->AddForce(c.impulse, c.mode);
        EXPECT_NEAR(glm::length(body->Velocity() - c.expected), 0.0f, 1e-4f);
        Vector3 start = body->transform().Position();
        world.Frames(10);  // 0.2 s without gravity or drag
        EXPECT_NEAR(glm::length(body->transform().Position() - (start + c.expected * 0.2f)), 0.0f, 1e-3f);
    }
}

TEST_F(RigidBodyTest, ContinuousForceAcceleratesOverTheStep) {
    Physics::SetGravity(Vec3::Zero);
    RigidBody* body = MakeBody({0, 0, 0}, 2.0f);
    body->AddForce({4, 0, 0});  // 2 m/s² for one step of 0.02 s
    world.Frames(1);
    EXPECT_NEAR(body->Velocity().x, 0.04f, 1e-5f);
    // A force kept for a second step would bring the speed to 0.08.
    world.Frames(1);
    EXPECT_NEAR(body->Velocity().x, 0.04f, 1e-5f) << "a force lasts one step";
}

TEST_F(RigidBodyTest, GravityPullsSimulatedBodiesAndTheFloorHoldsThem) {
    MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    RigidBody* body = MakeBody({0, 2, 0}, 1.0f);
    world.Frames(10);
    EXPECT_NEAR(body->Velocity().y, -9.81f * 0.2f, 0.05f);
    // The cube starts with its underside 1.75 m above the floor and needs about 0.6 s to land, so
    // 3 more seconds leave ample time to settle.
    world.Frames(150);
    // The floor's top is at -0.5 + 0.5 = 0, and half the cube's edge puts its centre at 0.25.
    EXPECT_NEAR(body->transform().Position().y, 0.25f, 0.03f) << "resting on the floor";
}

TEST_F(RigidBodyTest, KinematicAndGravityFreeBodiesStayPut) {
    RigidBody* kinematic = MakeBody({0, 5, 0}, 1.0f);
    kinematic->SetKinematic(true);
    RigidBody* floating = MakeBody({3, 5, 0}, 1.0f);
    floating->SetUseGravity(false);
    kinematic->AddForce({0, 100, 0}, ForceMode::Impulse);
    world.Frames(20);
    EXPECT_FLOAT_EQ(kinematic->transform().Position().y, 5.0f);
    EXPECT_FLOAT_EQ(floating->transform().Position().y, 5.0f);
    // An impulse stored while kinematic would now throw the body upwards at 100 m/s; a plain fall
    // of 0.2 s takes it about 0.2 m down, below 4.9.
    kinematic->SetKinematic(false);
    world.Frames(10);
    EXPECT_LT(kinematic->transform().Position().y, 4.9f);
}

TEST_F(RigidBodyTest, MassMustBePositive) {
    RigidBody* body = MakeBody({0, 0, 0}, 3.0f);
    LogCapture capture;
    // The setter refuses zero: the earlier mass stays and one error is logged.
    body->SetMass(0.0f);
    EXPECT_FLOAT_EQ(body->Mass(), 3.0f);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST_F(RigidBodyTest, ABodyWithoutColliderIsAPointMass) {
    GameObject* object = CreateObject("Point");
    object->transform.SetPosition({0, 10, 0});
    auto* body = object->AddComponent<RigidBody>();
    EXPECT_EQ(body->BodyCollider(), nullptr);
    world.Frames(50);
    // One second of free fall is 4.905 m; the tolerance leaves room for the error of integrating
    // in 0.02 s steps.
    EXPECT_NEAR(object->transform.Position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    // Adding a collider later gives it that shape.
    auto* sphere = object->AddComponent<SphereCollider>();
    EXPECT_EQ(body->BodyCollider(), sphere);
    EXPECT_EQ(sphere->AttachedRigidBody(), body);
    EXPECT_LT(body->Velocity().y, -9.0f) << "the velocity is kept";
}

TEST_F(RigidBodyTest, DisablingKeepsTheVelocityForLater) {
    Physics::SetGravity(Vec3::Zero);
    RigidBody* body = MakeBody({0, 0, 0}, 1.0f);
    body->SetVelocity({1, 0, 0});
    body->SetEnabled(false);
    world.Frames(10);
    EXPECT_FLOAT_EQ(body->transform().Position().x, 0.0f);
    body->SetEnabled(true);
    // Read before any frame runs, so the value comes from what was kept and not from a new step.
    EXPECT_FLOAT_EQ(body->Velocity().x, 1.0f);
    world.Frames(10);
    EXPECT_NEAR(body->transform().Position().x, 0.2f, 1e-3f);
}

}  // namespace
