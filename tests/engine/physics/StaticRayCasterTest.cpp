/*
 * Checks segment casts against turned boxes at three levels. Hand-worked cases come first, then a
 * random field where the grid must agree with a plain loop over the boxes, then line casts through
 * the physics world while colliders move, change or leave. Used directly, the caster takes its
 * boxes through Add, then one Build, and only then casts; a hit gives back the id passed to Add
 * and the fraction of the segment travelled. The world tests cast right after most changes,
 * without a frame between, so an answer from an outdated position shows up as a wrong name or
 * distance.
 */
#include "engine/physics/StaticRayCaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "PhysicsTestKit.h"

using namespace engine;

namespace {

// Takes half extents, unlike MakeBox in the world tests below, which takes full sizes. A rotation
// keeps the three axes at unit length and at right angles, and a turn about Up leaves axes[1]
// pointing up.
StaticRayCaster::Box TurnedBox(const Vector3& center, const Vector3& half, float yawDegrees) {
    StaticRayCaster::Box box;
    box.center = center;
    box.half = half;
    const Quaternion turn = glm::angleAxis(glm::radians(yawDegrees), Vec3::Up);
    box.axes[0] = turn * Vec3::Right;
    box.axes[1] = turn * Vec3::Up;
    box.axes[2] = turn * Vec3::Forward;
    return box;
}

TEST(StaticRayCasterTest, SegmentsFindTheFirstBoxTheyEnter) {
    StaticRayCaster caster;
    caster.Add(TurnedBox({0, 1, 5}, {1, 1, 0.1f}, 0), 10);    // a wall across +z
    caster.Add(TurnedBox({0, 1, 9}, {1, 1, 0.1f}, 0), 11);    // another behind it
    caster.Add(TurnedBox({6, 1, 0}, {0.5f, 1, 0.5f}, 45), 12);  // a crate turned by 45 degrees
    // Build follows the last Add and precedes the first Cast.
    caster.Build(2.0f);
    struct Case {
        const char* what;
        Vector3 start, end;
        bool hit;
        uint32_t id;
        float distance;  // metres from the start
        Vector3 normal;
    };
    // Half the diagonal of the crate's 1 m square base, about 0.707. It is the distance from the
    // crate's centre to its upright edge, and also each component of a unit normal turned by 45
    // degrees.
    const float diagonal = 0.5f * std::sqrt(2.0f);
    // Distances run to the face that is entered: the near wall's front is at 5 - 0.1 = 4.9, and
    // from z = 20 the far wall's back at 9.1 is 10.9 away. A box that holds the start does not
    // count, so from z = 5 the answer is 8.9 - 5 = 3.9. The crate is met exactly on an edge shared
    // by two faces, where the mirrored normal with +z would fit as well; the table pins the one
    // the caster reports.
    const Case cases[] = {
        {"straight at the near wall", {0, 1, 0}, {0, 1, 20}, true, 10, 4.9f, {0, 0, -1}},
        {"from behind, the far wall first", {0, 1, 20}, {0, 1, 0}, true, 11, 10.9f, {0, 0, 1}},
        {"short of the wall", {0, 1, 0}, {0, 1, 4.8f}, false, 0, 0, {}},
        {"over the wall", {0, 2.5f, 0}, {0, 2.5f, 20}, false, 0, 0, {}},
        {"starting inside the near wall: the far one", {0, 1, 5}, {0, 1, 20}, true, 11, 3.9f, {0, 0, -1}},
        {"onto the turned crate's edge", {0, 1, 0}, {10, 1, 0}, true, 12, 6.0f - diagonal, {-diagonal, 0, -diagonal}},
        {"straight down onto the wall's top", {0, 5, 5}, {0, -1, 5}, true, 10, 3.0f, {0, 1, 0}},
        {"down beside everything", {3, 5, 3}, {3, -1, 3}, false, 0, 0, {}},
        {"outside the grid", {-50, 1, -50}, {-40, 1, -50}, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        uint32_t id = 0;
        float fraction = 0;
        Vector3 normal(0.0f);
        const bool hit = caster.Cast(c.start, c.end, nullptr, nullptr, id, fraction, &normal);
        ASSERT_EQ(hit, c.hit) << c.what;
        // After a miss the id, fraction and normal have no expected value.
        if (!hit) continue;
        EXPECT_EQ(id, c.id) << c.what;
        // The fraction refers to the whole segment: 4.9 m of 20 m is 0.245, so it is scaled back
        // to metres before comparing.
        EXPECT_NEAR(fraction * glm::length(c.end - c.start), c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(glm::length(normal - c.normal), 0.0f, 1e-4f) << c.what;
    }
    // A caller's filter passes over a box: the one behind it answers.
    auto notTheNearWall = [](const void*, uint32_t id) { return id != 10; };
    uint32_t id = 0;
    float fraction = 0;
    ASSERT_TRUE(caster.Cast({0, 1, 0}, {0, 1, 20}, notTheNearWall, nullptr, id, fraction));
    EXPECT_EQ(id, 11u);
}

// The grid's walk finds what testing every box finds, on a field of boxes of many sizes and
// turns and segments of every direction and length (long ones cross many cells).
TEST(StaticRayCasterTest, TheGridFindsWhatTestingEveryBoxFinds) {
    // The fixed seed repeats the same boxes and rays from run to run. The order in which
    // constructor arguments draw their numbers is left to the compiler, so don't write expected
    // values of single rays into this test.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    StaticRayCaster caster;
    std::vector<StaticRayCaster::Box> boxes;
    for (int i = 0; i < 300; ++i) {
        const Vector3 center(unit(random) * 60 - 30, unit(random) * 3, unit(random) * 40 - 20);
        // Every tenth box may be up to 12.05 m in half length, the others up to 1.55 m, so the
        // field mixes boxes that span many cells with small ones.
        const Vector3 half(0.05f + unit(random) * (i % 10 == 0 ? 12.0f : 1.5f), 0.1f + unit(random), 0.05f + unit(random));
        boxes.push_back(TurnedBox(center, half, unit(random) * 360.0f));
        // The id is the box's index in the vector, which lets the check below look up the reported
        // box.
        caster.Add(boxes.back(), static_cast<uint32_t>(i));
    }
    caster.Build(2.0f);
    int hits = 0;
    for (int ray = 0; ray < 20000; ++ray) {
        // Starts spread 5 m beyond the range of the box centres in x and z, so some rays begin at
        // or past the rim of the field.
        const Vector3 start(unit(random) * 70 - 35, unit(random) * 4 - 0.5f, unit(random) * 50 - 25);
        // Every third ray may climb or dive steeply; the others have a vertical part of at most
        // 0.05 before normalising and mostly run level.
        Vector3 direction(unit(random) - 0.5f, (unit(random) - 0.5f) * (ray % 3 == 0 ? 2.0f : 0.1f), unit(random) - 0.5f);
        if (ray % 50 == 0) direction = {0, -1, 0};  // straight down: one cell
        const Vector3 end = start + Vec3::Normalized(direction) * (0.1f + unit(random) * 40.0f);
        // Valid fractions lie between 0 and 1, so 2 stands for no box found yet.
        float bestFraction = 2.0f;
        for (const auto& box : boxes) {
            const float t = StaticRayCaster::Enter(box, start, end - start);
            // A negative result is no entry. One between 1 and 2 may be kept here, but the
            // comparison with 1 below still counts it as a miss.
            if (t >= 0.0f && t < bestFraction) bestFraction = t;
        }
        uint32_t id = 0;
        float fraction = 0;
        const bool hit = caster.Cast(start, end, nullptr, nullptr, id, fraction);
        ASSERT_EQ(hit, bestFraction <= 1.0f) << "ray " << ray;
        if (!hit) continue;
        ++hits;
        EXPECT_NEAR(fraction, bestFraction, 1e-6f) << "ray " << ray;
        // Overlapping boxes can be entered at the same fraction, so the reported box is tested for
        // its own fraction and its id is not compared with the loop's choice.
        EXPECT_NEAR(StaticRayCaster::Enter(boxes[id], start, end - start), bestFraction, 1e-6f) << "ray " << ray;
    }
    // Guards the test itself: if nearly all rays missed, the agreement above would prove little.
    EXPECT_GT(hits, 4000);
}

// Line casts of the physics world: the grid of static boxes follows what happens to them.
TEST(StaticRayCasterTest, TheWorldsCastsFollowBoxesThatMoveLeaveOrChange) {
    testing_support::TestWorld world;
    BoxCollider* wall = physics_test::MakeBox("Wall", {0, 1, 5}, {4, 2, 0.2f});
    BoxCollider* far = physics_test::MakeBox("Far", {0, 1, 12}, {4, 2, 0.2f});
    world.Frames(1);
    // Casts along z at height 1 and expects the named object, or a miss when the name is null. The
    // ASSERT leaves only this lambda, so the test carries on with its next step.
    auto firstHit = [](const char* expected, float distance, const char* what) {
        RaycastHit hit;
        const bool found = Physics::Linecast({0, 1, 0}, {0, 1, 20}, hit, LayerMask::Everything, QueryTriggers::Ignore);
        if (!expected) {
            EXPECT_FALSE(found) << what;
            return;
        }
        ASSERT_TRUE(found) << what;
        EXPECT_EQ(hit.gameObject()->name, expected) << what;
        EXPECT_NEAR(hit.distance, distance, 2e-3f) << what;
    };
    firstHit("Wall", 4.9f, "both standing");
    // No frame runs before the cast, so the new position must count at once: 3 - 0.1 = 2.9.
    wall->transform().SetPosition({0, 1, 3});
    firstHit("Wall", 2.9f, "the wall moved nearer");
    wall->transform().SetPosition({0, 1, 7});
    firstHit("Wall", 6.9f, "moved again (now a mover, answered by Bullet)");
    wall->SetTrigger(true);
    firstHit("Far", 11.9f, "the wall became a trigger");
    wall->SetTrigger(false);
    // The wall still hides this one, so the answer must stay the same; the removal itself shows
    // when the wall leaves too.
    far->gameObject().SetActive(false);
    firstHit("Wall", 6.9f, "the far wall left");
    wall->gameObject().SetActive(false);
    firstHit(nullptr, 0, "both gone");
    far->gameObject().SetActive(true);
    firstHit("Far", 11.9f, "the far wall came back");
    // The layer is read at each cast.
    wall->gameObject().SetActive(true);
    // The mask leaves out layer 5, so the cast passes the wall at z = 7 although the wall is
    // active again.
    wall->gameObject().layer = 5;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 20}, hit, ~LayerMask::Of(5), QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Far");
    wall->gameObject().SetActive(false);
    // A body takes the far wall over: it falls, and casts find it where it is.
    far->gameObject().AddComponent<RigidBody>();
    world.Frames(30);
    const float fallen = far->transform().Position().y;
    EXPECT_LT(fallen, 0.5f);
    // The box is 2 m tall, so the ray at height 1 clears it once its centre has sunk below 0.
    firstHit(nullptr, 0, "the far wall fell below the ray");
    ASSERT_TRUE(Physics::Linecast({0, fallen, 0}, {0, fallen, 20}, hit, LayerMask::Everything, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Far");
}

// Line casts of the physics world: what is not one of the grid's boxes (characters, round
// shapes, triggers, meshes) is found where it is now, as it walks, comes and goes, and the
// answer is the one Bullet's whole-world cast gives.
TEST(StaticRayCasterTest, TheWorldsCastsFollowCollidersOutsideTheGrid) {
    testing_support::TestWorld world;
    physics_test::MakeBox("Wall", {0, 1, 10}, {6, 2, 0.2f});
    physics_test::MakeMeshFloor("Floor", 0.0f, 30.0f);
    GameObject* walker = CreateObject("Walker");
    walker->transform.SetPosition({-3, 0, 4});
    auto* controller = walker->AddComponent<CharacterController>();
    // Raises the controller's shape to the height of the line while the object itself stands at
    // floor level.
    controller->SetCenter({0, 1, 0});
    world.Frames(1);
    const Vector3 eye{0, 1, 0}, ahead{0, 1, 20}, down{0, 1, 0.5f}, floor{0, -1, 0.5f};
    struct Step {
        const char* what;
        Vector3 start, end;
        const char* expected;  // null: a miss
        float distance;
    };
    // Runs one step through the world's own cast and through Bullet's, which must agree on hit or
    // miss and on the collider. It also compares overlap queries near the segment on both routes
    // before it looks at the expected name.
    auto check = [](const Step& step) {
        RaycastHit hit, bullet;
        const bool found = Physics::Linecast(step.start, step.end, hit, LayerMask::Everything, QueryTriggers::Collide);
        const bool bulletFound = PhysicsWorld::Current().LinecastThroughBullet(step.start, step.end, &bullet,
                                                                              LayerMask::Everything, QueryTriggers::Collide);
        ASSERT_EQ(found, bulletFound) << step.what;
        // The overlaps round the segment take the same colliders from the grids as from Bullet's trees.
        PhysicsWorld& physics = PhysicsWorld::Current();
        const Vector3 middle = (step.start + step.end) * 0.5f;
        // The segment's bounding box grown by 0.5 m on each side: from eye to ahead that is a half
        // size of (0.5, 0.5, 10.5) about (0, 1, 10).
        const Vector3 half = glm::abs(step.end - step.start) * 0.5f + Vector3(0.5f);
        for (const QueryTriggers triggers : {QueryTriggers::Collide, QueryTriggers::Ignore}) {
            // The first index is the route, 0 for the grids and 1 for Bullet; the second is the
            // shape, 0 for the box and 1 for the sphere.
            std::vector<Collider*> lists[2][2];
            for (const bool through : {false, true}) {
                physics.SetOverlapsThroughBullet(through);
                physics.OverlapBox(middle, half, Quat::Identity, &lists[through][0], LayerMask::Everything, triggers);
                physics.OverlapSphere(step.start, 2.5f, &lists[through][1], LayerMask::Everything, triggers);
            }
            // The loop ends with the Bullet route switched on, so the flag is put back before
            // anything else queries the world.
            physics.SetOverlapsThroughBullet(false);
            for (int shape = 0; shape < 2; ++shape) {
                // The two routes may list colliders in different orders. Sorting by address
                // removes that difference, while a missing or doubled collider still shows.
                std::sort(lists[0][shape].begin(), lists[0][shape].end());
                std::sort(lists[1][shape].begin(), lists[1][shape].end());
                EXPECT_EQ(lists[0][shape], lists[1][shape]) << step.what << (shape ? ", sphere" : ", box");
            }
        }
        if (!step.expected) {
            EXPECT_FALSE(found) << step.what;
            return;
        }
        ASSERT_TRUE(found) << step.what;
        EXPECT_EQ(hit.gameObject()->name, step.expected) << step.what;
        EXPECT_EQ(hit.collider, bullet.collider) << step.what;
        EXPECT_NEAR(hit.distance, step.distance, 0.02f) << step.what;
    };
    check({"the wall, the walker off the line", eye, ahead, "Wall", 9.9f});
    check({"the mesh floor below", down, floor, "Floor", 1.0f});
    // The walker steps into the line in three moves (each one a fresh position for the casts).
    for (int i = 0; i < 3; ++i) controller->Move({1.0f, 0, 0});
    check({"the walker stepped into the line", eye, ahead, "Walker", 3.5f});
    SphereCollider* ball = physics_test::MakeSphere("Ball", {0, 1, 2}, 0.5f);
    check({"a ball came in front of it", eye, ahead, "Ball", 1.5f});
    SphereCollider* nearer = physics_test::MakeSphere("Nearer", {0, 1, 1.0f}, 0.25f);
    check({"a nearer ball", eye, ahead, "Nearer", 0.75f});
    nearer->gameObject().SetActive(false);
    check({"the nearer ball left", eye, ahead, "Ball", 1.5f});
    // Unlike the deactivation above, which is checked at once, the destroyed ball is given a frame
    // before the next cast.
    Destroy(&ball->gameObject());
    world.Frames(1);
    check({"the ball went", eye, ahead, "Walker", 3.5f});
    CapsuleCollider* zone = physics_test::MakeCapsule("Zone", {0, 1, 2}, 0.5f, 2.0f, 0, true);
    check({"a trigger in front", eye, ahead, "Zone", 1.5f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast(eye, ahead, hit, LayerMask::Everything, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Walker") << "triggers ignored";
    // At x = 3 the walker is clear of the line again, and with the zone gone too the wall's front
    // at 10 - 0.1 = 9.9 is next.
    controller->Move({3.0f, 0, 0});
    Destroy(&zone->gameObject());
    world.Frames(1);
    check({"the walker walked on", eye, ahead, "Wall", 9.9f});
}

}  // namespace
