// Navigation agents on a level built from colliders: walking around walls, arriving, stopping,
// destinations off the mesh, avoiding each other, and standing when there is no mesh.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

BoxCollider* AddBox(GameObject* parent, const std::string& name, const Vector3& at, const Vector3& size) {
    GameObject* object = CreateObject(name, parent);
    object->transform.SetPosition(at);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}

class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 20 x 20 walled room; an inner wall from the south wall up to z = 4 at x = 0.
        level = CreateObject("Level");
        surface = level->AddComponent<NavMeshSurface>();
        surface->settings.agentRadius = 0.4f;
        AddBox(level, "Floor", {0, -0.5f, 0}, {20, 1, 20});
        GameObject* walls = CreateObject("Walls", level);
        walls->AddComponent<NavMeshModifier>()->area = NavMeshArea::NotWalkable;
        AddBox(walls, "North", {0, 1.5f, 9.75f}, {20, 3, 0.5f});
        AddBox(walls, "South", {0, 1.5f, -9.75f}, {20, 3, 0.5f});
        AddBox(walls, "East", {9.75f, 1.5f, 0}, {0.5f, 3, 20});
        AddBox(walls, "West", {-9.75f, 1.5f, 0}, {0.5f, 3, 20});
        AddBox(walls, "Inner", {0, 1.5f, -3}, {0.5f, 3, 14});  // z from -10 to 4
    }
    NavAgent* MakeAgent(const std::string& name, const Vector3& at) {
        GameObject* object = CreateObject(name, level);
        object->transform.SetPosition(at);
        auto* body = object->AddComponent<CapsuleCollider>();  // characters are not part of the floor plan
        body->SetCenter({0, 1, 0});
        return object->AddComponent<NavAgent>();
    }
    bool Arrived(const NavAgent* agent) const {
        return !agent->PathPending() && agent->RemainingDistance() <= agent->stoppingDistance;
    }
    testing_support::TestWorld world{0.02f};
    GameObject* level = nullptr;
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavAgentTest, WalksAroundAWallAndReportsArrival) {
    NavAgent* agent = MakeAgent("Monster", {-5, 0, -5});
    ASSERT_TRUE(agent->IsOnNavMesh()) << "the surface built its mesh for the new agent";
    ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
    EXPECT_TRUE(agent->PathPending());
    world.Frames(1);
    EXPECT_FALSE(agent->PathPending());
    EXPECT_TRUE(agent->HasPath());
    EXPECT_GT(agent->RemainingDistance(), 20.0f) << "the way round the inner wall's end at z = 4";
    bool wentRound = false;
    float lastX = -5;
    ASSERT_TRUE(world.engine.RunUntil([&] {
        Vector3 p = agent->transform().Position();
        if (std::fabs(p.x) < 0.6f) {
            EXPECT_GT(p.z, 4.0f) << "crossed x = 0 only past the wall's end";
        }
        wentRound = wentRound || p.z > 4.0f;
        lastX = p.x;
        return Arrived(agent);
    }, 60 * 20));
    EXPECT_TRUE(wentRound);
    EXPECT_FLOAT_EQ(agent->RemainingDistance(), 0.0f);
    EXPECT_FALSE(agent->PathPending());
    EXPECT_NEAR(glm::length(agent->transform().Position() - Vector3(5, 0, -5)), 0.0f, 0.02f);
    EXPECT_NEAR(agent->transform().Position().y, 0.0f, 0.005f) << "on the floor";
    world.Frames(30);
    EXPECT_NEAR(glm::length(agent->transform().Position() - Vector3(5, 0, -5)), 0.0f, 0.02f) << "it stays";
    EXPECT_EQ(glm::length(agent->Velocity()), 0.0f);
}

TEST_F(NavAgentTest, StopsShortByTheStoppingDistanceAndFacesItsWay) {
    NavAgent* agent = MakeAgent("Monster", {2, 0, 6});
    agent->stoppingDistance = 1.0f;
    agent->SetDestination({8, 0, 6});
    world.Frames(15);  // 0.3 s at 120 degrees a second
    EXPECT_NEAR(Quat::ToEuler(agent->transform().Rotation()).y, 36.0f, 4.0f) << "turning toward +x";
    ASSERT_TRUE(world.engine.RunUntil([&] { return Arrived(agent); }, 60 * 10));
    EXPECT_NEAR(agent->transform().Position().x, 7.0f, 0.05f);
    EXPECT_NEAR(agent->RemainingDistance(), 1.0f, 0.05f);
    EXPECT_NEAR(Quat::ToEuler(agent->transform().Rotation()).y, 90.0f, 1.0f);
}

TEST_F(NavAgentTest, ADestinationInsideAWallEndsAtTheNearestReachablePoint) {
    NavAgent* agent = MakeAgent("Monster", {-5, 0, -5});
    agent->SetDestination({0, 1, -5});  // inside the inner wall
    Vector3 nearest;
    ASSERT_TRUE(Navigation::ClosestPoint({0, 1, -5}, nearest));
    EXPECT_NEAR(std::fabs(nearest.x), 0.25f + 0.4f, 0.21f);
    ASSERT_TRUE(world.engine.RunUntil([&] { return Arrived(agent); }, 60 * 10));
    EXPECT_NEAR(glm::length(agent->transform().Position() - nearest), 0.0f, 0.05f);
    EXPECT_LT(agent->transform().Position().x, 0.0f) << "the near side: no walk around to the far face";
    // Outside the level altogether: the nearest mesh point by the north wall.
    agent->SetDestination({-5, 0, 30});
    ASSERT_TRUE(world.engine.RunUntil([&] { return Arrived(agent); }, 60 * 20));
    EXPECT_NEAR(agent->transform().Position().z, 9.5f - 0.4f, 0.21f);
}

TEST_F(NavAgentTest, AStoppedAgentKeepsItsPathAndGoesOnWhenReleased) {
    NavAgent* agent = MakeAgent("Monster", {2, 0, 6});
    agent->SetDestination({8, 0, 6});
    world.Frames(20);
    agent->SetStopped(true);
    const Vector3 held = agent->transform().Position();
    world.Frames(30);
    EXPECT_NEAR(glm::length(agent->transform().Position() - held), 0.0f, 0.01f);
    EXPECT_TRUE(agent->HasPath());
    EXPECT_GT(agent->RemainingDistance(), 1.0f);
    agent->SetStopped(false);
    ASSERT_TRUE(world.engine.RunUntil([&] { return Arrived(agent); }, 60 * 10));
    EXPECT_NEAR(agent->transform().Position().x, 8.0f, 0.02f);
}

TEST_F(NavAgentTest, AnAgentAtSpeedZeroStaysPutEvenCloseToItsGoal) {
    NavAgent* agent = MakeAgent("Monster", {2, 0, 6});
    agent->SetDestination({2.5f, 0, 6});
    world.Frames(3);
    agent->speed = 0.0f;  // as a monster holds still to strike
    world.Frames(5);      // what speed it had is braked away
    const Vector3 held = agent->transform().Position();
    world.Frames(60);
    EXPECT_NEAR(glm::length(agent->transform().Position() - held), 0.0f, 1e-4f);
    EXPECT_GT(agent->RemainingDistance(), 0.0f);
    agent->speed = 3.5f;
    ASSERT_TRUE(world.engine.RunUntil([&] { return Arrived(agent); }, 60 * 5));
}

TEST_F(NavAgentTest, NothingMovesWhileTimeIsFrozen) {
    NavAgent* agent = MakeAgent("Monster", {2, 0, 6});
    agent->SetDestination({8, 0, 6});
    world.Frames(5);
    Time::SetTimeScale(0.0f);
    const Vector3 held = agent->transform().Position();
    world.Frames(30);
    EXPECT_EQ(agent->transform().Position(), held);
    Time::SetTimeScale(1.0f);
}

TEST_F(NavAgentTest, AgentsAvoidEachOther) {
    NavAgent* a = MakeAgent("A", {2, 0, 6});
    NavAgent* b = MakeAgent("B", {8, 0, 6});
    a->SetDestination({8, 0, 6});
    b->SetDestination({2, 0, 6});
    float closest = 100;
    ASSERT_TRUE(world.engine.RunUntil([&] {
        closest = std::min(closest, glm::length(a->transform().Position() - b->transform().Position()));
        return Arrived(a) && Arrived(b);
    }, 60 * 20));
    EXPECT_GT(closest, (a->radius + b->radius) * 0.75f);
}

TEST_F(NavAgentTest, MovingTheTransformMovesTheAgent) {
    NavAgent* agent = MakeAgent("Monster", {2, 0, 6});
    world.Frames(2);
    agent->transform().SetPosition({-5, 0, -5});
    agent->SetDestination({-5, 0, -2});
    ASSERT_TRUE(world.engine.RunUntil([&] { return Arrived(agent); }, 60 * 5));
    EXPECT_NEAR(agent->transform().Position().x, -5.0f, 0.02f);
    EXPECT_TRUE(agent->Warp({6, 0, -6}));
    EXPECT_FALSE(agent->HasPath());
    world.Frames(2);
    EXPECT_NEAR(agent->transform().Position().x, 6.0f, 0.01f);
}

TEST_F(NavAgentTest, WithoutAMeshTheAgentStandsAndSaysWhy) {
    LogCapture capture;
    surface->gameObject().transform.Find("Floor")->gameObject().SetActive(false);  // nothing to walk on
    NavAgent* agent = MakeAgent("Monster", {2, 0, 6});
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "navigation mesh"));
    EXPECT_FALSE(agent->IsOnNavMesh());
    capture.Clear();
    EXPECT_FALSE(agent->SetDestination({8, 0, 6}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Monster"));
    world.Frames(20);
    EXPECT_EQ(agent->transform().Position(), Vector3(2, 0, 6));
    EXPECT_TRUE(Navigation::CalculateTriangulation().vertices.empty());
    // Once the floor is back and the mesh rebuilt, the agent is placed and walks.
    surface->gameObject().transform.Find("Floor")->gameObject().SetActive(true);
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({8, 0, 6}));
}

TEST(NavAgentBatchTest, ALevelBuiltInOneBatchGetsAllItsWallsWhateverTheOrder) {
    testing_support::TestWorld world{0.02f};
    NavAgent* agent = nullptr;
    {
        BuildBatch batch;  // as a level template is instantiated
        GameObject* level = CreateObject("Level");
        level->AddComponent<NavMeshSurface>()->settings.agentRadius = 0.4f;
        GameObject* monster = CreateObject("Monster", level);
        monster->transform.SetPosition({-5, 0, 0});
        agent = monster->AddComponent<NavAgent>();
        AddBox(level, "Floor", {0, -0.5f, 0}, {20, 1, 20});
        BoxCollider* wall = AddBox(level, "Wall", {0, 1.5f, 0}, {0.5f, 3, 20});  // splits the room in two
        wall->gameObject().AddComponent<NavMeshModifier>();
    }
    ASSERT_TRUE(agent->IsOnNavMesh());
    NavPath path;
    ASSERT_TRUE(Navigation::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial) << "the wall added after the agent still splits the room";
}

TEST_F(NavAgentTest, TheMeshGoesWithItsScene) {
    MakeAgent("Monster", {2, 0, 6});
    EXPECT_FALSE(Navigation::CalculateTriangulation().vertices.empty());
    world.engine.Scenes().Register("Next", [](Scene&) {});
    world.engine.LoadSceneNow("Next");
    EXPECT_TRUE(NavMeshSystem::Current().Mesh().Empty());
    EXPECT_EQ(NavMeshSystem::Current().AgentCount(), 0);
    world.Frames(2);
}

TEST_F(NavAgentTest, TriangulationBoundsAreTheRoomLessTheAgentRadius) {
    NavMeshTriangulation triangulation = Navigation::CalculateTriangulation();
    ASSERT_FALSE(triangulation.vertices.empty());
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Vector3& v : triangulation.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
    }
    const float inside = 9.5f - 0.4f, tolerance = 0.2f + 1e-3f;
    EXPECT_NEAR(minX, -inside, tolerance);
    EXPECT_NEAR(maxX, inside, tolerance);
    EXPECT_NEAR(minZ, -inside, tolerance);
    EXPECT_NEAR(maxZ, inside, tolerance);
}

}  // namespace
