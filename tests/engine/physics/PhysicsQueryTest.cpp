// Ray, line and overlap queries: shapes, layer masks, the trigger rule and fresh transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTestKit.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr int kWallLayer = 3;
constexpr int kVictimLayer = 5;

class PhysicsQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        PhysicsWorld& physics = PhysicsWorld::Current();
        physics.Layers().SetName(kWallLayer, "Wall");
        physics.Layers().SetName(kVictimLayer, "Victim");
        // Along +X from the origin: a wall box at x = 5, a victim capsule at x = 10, a trigger
        // box at x = 2 (on the victim layer), a mesh floor at y = -1, a sphere at x = -5.
        MakeBox("Wall", {5, 0, 0}, {1, 4, 4}, kWallLayer);
        MakeCapsule("Victim", {10, 0, 0}, 0.5f, 2.0f, kVictimLayer);
        MakeBox("Sensor", {2, 0, 0}, {1, 1, 1}, kVictimLayer, true);
        MakeMeshFloor("Floor", -1.0f, 40.0f, 0);
        MakeSphere("Ball", {-5, 0, 0}, 1.0f, 0);
    }
    testing_support::TestWorld world;
};

struct CastCase {
    const char* name;
    Vector3 from, to;
    const char* maskNames;  // "all", "none", or space separated names
    QueryTriggers triggers;
    const char* expectedHit;  // empty: no hit
    float expectedDistance;
};

uint32_t MaskFrom(const std::string& text) {
    if (text == "all") return LayerMask::Everything;
    if (text == "none") return LayerMask::Nothing;
    uint32_t mask = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        mask |= LayerMask::GetMask({std::string_view(text).substr(start, end - start)});
        start = end + 1;
    }
    return mask;
}

TEST_F(PhysicsQueryTest, LinecastsFollowShapesMasksAndTheTriggerRule) {
    const CastCase cases[] = {
        {"trigger is hit when triggers collide", {0, 0, 0}, {20, 0, 0}, "all", QueryTriggers::Collide, "Sensor", 1.5f},
        {"trigger is skipped when ignored", {0, 0, 0}, {20, 0, 0}, "all", QueryTriggers::Ignore, "Wall", 4.5f},
        {"global rule hits triggers", {0, 0, 0}, {20, 0, 0}, "all", QueryTriggers::UseGlobal, "Sensor", 1.5f},
        {"victim mask passes the wall", {0, 0, 0}, {20, 0, 0}, "Victim", QueryTriggers::Ignore, "Victim", 9.5f},
        {"victim mask with triggers", {0, 0, 0}, {20, 0, 0}, "Victim", QueryTriggers::Collide, "Sensor", 1.5f},
        {"wall mask", {0, 0, 0}, {20, 0, 0}, "Wall", QueryTriggers::Collide, "Wall", 4.5f},
        {"line too short to reach", {0, 0, 0}, {4, 0, 0}, "Wall", QueryTriggers::Collide, "", 0},
        {"capsule cap from above", {10, 5, 0}, {10, -0.5f, 0}, "Victim", QueryTriggers::Ignore, "Victim", 4.0f},
        {"mesh floor from above", {0, 3, 3}, {0, -3, 3}, "Default", QueryTriggers::Collide, "Floor", 4.0f},
        {"sphere", {0, 0, 0}, {-20, 0, 0}, "all", QueryTriggers::Collide, "Ball", 4.0f},
        {"empty mask finds nothing", {0, 0, 0}, {20, 0, 0}, "none", QueryTriggers::Collide, "", 0},
        {"zero length finds nothing", {5, 0, 0}, {5, 0, 0}, "all", QueryTriggers::Collide, "", 0},
        {"start inside the wall does not hit it", {5, 0, 0}, {5.4f, 0, 0}, "Wall", QueryTriggers::Collide, "", 0},
        {"start inside the capsule (an eye in its own body)", {10, 0.5f, 0}, {10, 0.5f, 3}, "Victim",
         QueryTriggers::Ignore, "", 0},
        {"start inside the ball", {-5, 0, 0}, {-5, 0, 3}, "Default", QueryTriggers::Ignore, "", 0},
        {"from inside the ball out to the wall", {-5, 0, 0}, {20, 0, 0}, "Wall", QueryTriggers::Ignore, "Wall", 9.5f},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool found = Physics::Linecast(c.from, c.to, hit, MaskFrom(c.maskNames), c.triggers);
        if (std::string(c.expectedHit).empty()) {
            EXPECT_FALSE(found) << (found ? hit.gameObject()->name : "");
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.gameObject()->name, c.expectedHit);
        EXPECT_NEAR(hit.distance, c.expectedDistance, 0.03f);
        EXPECT_NEAR(glm::length(hit.point - c.from), hit.distance, 1e-3f);
        EXPECT_LT(glm::dot(hit.normal, c.to - c.from), 0.0f) << "the normal faces the ray";
    }
}

TEST_F(PhysicsQueryTest, RaycastUsesDirectionAndMaximumDistance) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {3, 0, 0}, hit, 100.0f, MaskFrom("Wall")));
    EXPECT_NEAR(hit.distance, 4.5f, 0.03f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.0f, MaskFrom("Wall")));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 0.0f));
}

TEST_F(PhysicsQueryTest, QueriesSeeATransformMovedThisFrame) {
    GameObject* wall = FindObject("Wall");
    wall->transform.SetPosition({3, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {20, 0, 0}, hit, MaskFrom("Wall")));
    EXPECT_NEAR(hit.distance, 2.5f, 0.03f);
    wall->transform.SetLocalScale({2, 1, 1});  // now 2 m thick
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {20, 0, 0}, hit, MaskFrom("Wall")));
    EXPECT_NEAR(hit.distance, 2.0f, 0.03f);
    wall->transform.SetRotation(Quat::Euler(0, 90, 0));  // 4 m deep along x now
    ASSERT_TRUE(Physics::Linecast({-3, 0, 0}, {20, 0, 0}, hit, MaskFrom("Wall")));
    EXPECT_NEAR(hit.distance, 4.0f, 0.03f);
    wall->SetActive(false);
    EXPECT_FALSE(Physics::Linecast({-3, 0, 0}, {20, 0, 0}, MaskFrom("Wall")));
}

TEST_F(PhysicsQueryTest, AColliderFollowsItsMovedParentAndManyMovesAtOnce) {
    GameObject* holder = CreateObject("Holder");
    BoxCollider* held = MakeBox("Held", {0, 0, 0}, {1, 1, 1});
    held->transform().SetParent(&holder->transform, false);
    held->transform().SetLocalPosition({0, 0, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 0.03f);
    holder->transform.SetPosition({0, 0, 2});  // only the parent moves
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 0.03f);
    // More moves between two queries than the world keeps track of one by one.
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 5000; ++i) crowd.push_back(CreateObject("Extra"));
    for (GameObject* extra : crowd) extra->transform.SetPosition({1, 1, 1});
    holder->transform.SetPosition({0, 0, 6});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 0.03f);
}

TEST_F(PhysicsQueryTest, QueriesReadTheLayerOfTheObjectNow) {
    FindObject("Victim")->layer = kWallLayer;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast({8, 0, 0}, {20, 0, 0}, hit, MaskFrom("Victim"), QueryTriggers::Ignore));
    ASSERT_TRUE(Physics::Linecast({8, 0, 0}, {20, 0, 0}, hit, MaskFrom("Wall"), QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Victim");
}

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* collider : colliders) names.push_back(collider->gameObject().name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PhysicsQueryTest, OrientedBoxOverlapFindsEachColliderOnce) {
    using Names_ = std::vector<std::string>;
    // A thin box along x from 1 to 11: sensor, wall and victim, not the floor below nor the ball.
    EXPECT_EQ(Names(Physics::OverlapBox({6, 0, 0}, {5, 0.1f, 0.1f})), (Names_{"Sensor", "Victim", "Wall"}));
    EXPECT_EQ(Names(Physics::OverlapBox({6, 0, 0}, {5, 0.1f, 0.1f}, Quat::Identity, LayerMask::Everything,
                                        QueryTriggers::Ignore)),
              (Names_{"Victim", "Wall"}));
    EXPECT_EQ(Names(Physics::OverlapBox({6, 0, 0}, {5, 0.1f, 0.1f}, Quat::Identity, MaskFrom("Victim"),
                                        QueryTriggers::Ignore)),
              (Names_{"Victim"}));
    // The same box turned 90 degrees about y runs along z through x = 6: nothing there.
    EXPECT_TRUE(Physics::OverlapBox({6, 0, 0}, {5, 0.1f, 0.1f}, Quat::Euler(0, 90, 0)).empty());
    // Turned 45 degrees, a box beside the wall reaches into it with its corner.
    EXPECT_FALSE(Physics::CheckBox({6.1f, 0, 0}, {0.5f, 0.5f, 0.5f}, Quat::Identity, MaskFrom("Wall")));
    EXPECT_TRUE(Physics::CheckBox({6.1f, 0, 0}, {0.5f, 0.5f, 0.5f}, Quat::Euler(0, 45, 0), MaskFrom("Wall")));
    // A flat box (zero height) lying across the victim, as a vision footprint does.
    EXPECT_EQ(Names(Physics::OverlapBox({10, 0.2f, 0}, {1, 0, 1}, Quat::Identity, MaskFrom("Victim"))),
              (Names_{"Victim"}));
    EXPECT_TRUE(Physics::OverlapBox({6, 0, 0}, {5, 0.1f, 0.1f}, Quat::Identity, LayerMask::Nothing).empty());
    EXPECT_TRUE(Physics::OverlapBox({6, 0, 0}, {0, 0, 0}).empty());
}

TEST_F(PhysicsQueryTest, OverlapsAreExactNearCornersAndCaps) {
    struct Case {
        const char* name;
        bool sphere;
        Vector3 center;
        Vector3 half;  // box half extents, or x = the sphere's radius
        bool expected;
    };
    // The wall's corner is at (4.5, 2, 2); the victim capsule's upper cap is a ball of 0.5 at (10, 0.5, 0).
    const Case cases[] = {
        {"sphere reaching the wall's corner", true, {4.2f, 2.2f, 2.2f}, {0.5f, 0, 0}, true},
        {"sphere just short of the corner", true, {4.2f, 2.2f, 2.2f}, {0.4f, 0, 0}, false},
        {"box touching the cap", false, {10.45f, 0.95f, 0}, {0.1f, 0.1f, 0.1f}, true},
        {"box inside the cap's bounds, off the cap", false, {10.5f, 1.0f, 0}, {0.1f, 0.1f, 0.1f}, false},
        {"sphere by the cap", true, {10.5f, 1.0f, 0}, {0.2f, 0, 0}, false},
        {"sphere on the capsule's side", true, {10.6f, 0, 0}, {0.2f, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool found = c.sphere ? Physics::CheckSphere(c.center, c.half.x, MaskFrom("Wall Victim"))
                                    : Physics::CheckBox(c.center, c.half, Quat::Identity, MaskFrom("Wall Victim"));
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(PhysicsQueryTest, SphereOverlapUsesTheTrueShapes) {
    using Names_ = std::vector<std::string>;
    EXPECT_EQ(Names(Physics::OverlapSphere({-5, 0, 0}, 0.5f)), (Names_{"Ball"}));
    // Touching the floor mesh from above and the ball's side.
    EXPECT_EQ(Names(Physics::OverlapSphere({-3.6f, -0.6f, 0}, 0.6f)), (Names_{"Ball", "Floor"}));
    // Near the capsule's cap but outside it: its bounds overlap, the shape does not.
    EXPECT_FALSE(Physics::CheckSphere({10.55f, 1.0f, 0}, 0.2f, MaskFrom("Victim")));
    EXPECT_TRUE(Physics::CheckSphere({10.3f, 0.9f, 0}, 0.2f, MaskFrom("Victim")));
    std::vector<Collider*> results{nullptr};
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, -1.0f, results), 0);
    EXPECT_TRUE(results.empty());
}

TEST(PhysicsLayerTest, MasksComeFromNamesAndUnknownNamesWarn) {
    testing_support::TestWorld world;
    LayerTable& layers = PhysicsWorld::Current().Layers();
    layers.SetName(8, "Victim");
    layers.SetName(9, "DeathGround");
    EXPECT_EQ(LayerMask::GetMask({"Default", "Victim"}), (1u << 0) | (1u << 8));
    EXPECT_EQ(LayerMask::NameToLayer("DeathGround"), 9);
    LogCapture capture;
    EXPECT_EQ(LayerMask::GetMask({"Victim", "Nowhere"}), 1u << 8);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Nowhere"));
    layers.SetName(10, "Victim");  // a name lives on one layer only
    EXPECT_EQ(LayerMask::NameToLayer("Victim"), 10);
    EXPECT_EQ(layers.Name(8), "");
    layers.SetName(40, "Far");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Far"));
    layers.SetCollision(9, 10, false);
    EXPECT_FALSE(layers.Collides(10, 9));
    EXPECT_TRUE(layers.Collides(9, 9));
    EXPECT_EQ(layers.CollisionMask(9), ~(1u << 10));
}

}  // namespace

namespace {

// Two engines alive at once (a tool beside the game): each world sees its own moves.
TEST(PhysicsTwoEnginesTest, EachWorldSeesItsOwnMoves) {
    auto first = std::make_unique<testing_support::TestWorld>();
    GameObject* a = &MakeBox("A", {0, 0, 3}, {1, 1, 1})->gameObject();
    Physics::SyncTransforms();
    auto second = std::make_unique<testing_support::TestWorld>();
    GameObject* b = &MakeBox("B", {0, 0, 3}, {1, 1, 1})->gameObject();
    Physics::SyncTransforms();
    RaycastHit hit;
    b->transform.SetPosition({0, 0, 5});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 0.03f);
    a->transform.SetPosition({0, 0, 7});  // moved in the first engine while the second is alive
    second.reset();                       // the world that kept the log goes first
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 0.03f);
    a->transform.SetPosition({0, 0, 2});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 1.5f, 0.03f);
}

}  // namespace
