// Every shipped level, its characters standing where the level puts them: line casts answered by
// the physics world's grid of static boxes find what Bullet's own ray test finds, ray for ray —
// the same collider within a millimetre, or the same miss — over random vision-like segments
// (mostly level, at the heights eyes and props have) and steeper ones, with vision's mask (all
// but the victims, triggers ignored) and with every layer and the triggers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/flow/GameScenes.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/SingleLevel.h"
#include "support/TestWorld.h"

namespace {

class StaticRayCastScenario : public ::testing::TestWithParam<int> {};

// How far from a surface Bullet's convex ray test has been seen to stop on these levels' rays
// (it ends once its simplex is within about 1 cm of the shape, which leaves the point up to about
// 6 cm off the surface on steep rays into large boxes), with room.
constexpr float kBulletStop = 0.075f;

// How far a point lies outside a box collider (0 on or inside it).
float OutsideBox(const engine::Collider& collider, const engine::Vector3& point) {
    const auto& box = static_cast<const engine::BoxCollider&>(collider);
    const engine::Transform& t = box.transform();
    const engine::Vector3 scale = t.LossyScale();
    const engine::Vector3 center = t.Position() + t.Rotation() * (box.Center() * scale);
    const engine::Vector3 half = glm::max(box.Size() * glm::abs(scale) * 0.5f, engine::Vector3(1e-4f));
    const engine::Vector3 local = glm::inverse(t.Rotation()) * (point - center);
    const engine::Vector3 out = glm::max(glm::abs(local) - half, engine::Vector3(0.0f));
    return glm::length(out);
}

// Whether the segment comes within `slack` of a box collider (an exact slab test in its frame).
bool SegmentMeetsBox(const engine::Collider& collider, const engine::Vector3& start, const engine::Vector3& end,
                     float slack) {
    const auto& box = static_cast<const engine::BoxCollider&>(collider);
    const engine::Transform& t = box.transform();
    const engine::Vector3 scale = t.LossyScale();
    const engine::Vector3 center = t.Position() + t.Rotation() * (box.Center() * scale);
    const engine::Vector3 half = glm::max(box.Size() * glm::abs(scale) * 0.5f, engine::Vector3(1e-4f)) + slack;
    const engine::Quaternion toLocal = glm::inverse(t.Rotation());
    const engine::Vector3 from = toLocal * (start - center), along = toLocal * (end - start);
    float enter = 0.0f, leave = 1.0f;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(along[a]) < 1e-9f) {
            if (std::fabs(from[a]) > half[a]) return false;
            continue;
        }
        float t0 = (-half[a] - from[a]) / along[a], t1 = (half[a] - from[a]) / along[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

TEST_P(StaticRayCastScenario, TheGridAgreesWithBulletOnRandomRays) {
    testing_support::TestWorld world;
    engine::Log::SetQuiet(true);
    GameScenes::RegisterLayers(world.engine);
    engine::Template level = LevelTemplates::Load("StageLevel/Level_" + std::to_string(GetParam()));
    ASSERT_TRUE(level);
    engine::GameObject* root = engine::Instantiate(level);
    ASSERT_NE(root, nullptr);
    world.Frames(2);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    // The floor plan's extent, from the level's colliders.
    engine::Vector3 low(1e9f), high(-1e9f);
    std::vector<engine::Collider*> colliders;
    root->GetComponentsInChildren(colliders);
    for (engine::Collider* c : colliders) {
        const engine::WorldBox b = c->WorldBounds();
        low = glm::min(low, b.min);
        high = glm::max(high, b.max);
    }
    ASSERT_LT(low.x, high.x);
    const int victim = engine::LayerMask::NameToLayer("Victim");
    const uint32_t visionMask = engine::LayerMask::Everything & ~engine::LayerMask::Of(victim);
    std::mt19937 random(static_cast<uint32_t>(GetParam()) * 7919u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    constexpr int kRays = 100000;
    int hits = 0, staticHits = 0, disagreements = 0;
    int bulletShort = 0;
    float furthest = 0.0f;  // the furthest from its box that Bullet stopped
    std::string first;
    for (int i = 0; i < kRays; ++i) {
        const bool flat = i % 4 != 3;  // three in four flat, as vision's rays are
        const engine::Vector3 start(low.x - 1.0f + unit(random) * (high.x - low.x + 2.0f), 0.05f + unit(random) * 2.6f,
                                    low.z - 1.0f + unit(random) * (high.z - low.z + 2.0f));
        const float yaw = unit(random) * 6.2831853f;
        const float pitch = flat ? 0.0f : (unit(random) - 0.5f) * 3.1f;
        const float length = 0.3f + unit(random) * 14.0f;
        const engine::Vector3 end =
            start + engine::Vector3(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)) * length;
        const bool vision = i % 2 == 0;
        const uint32_t mask = vision ? visionMask : engine::LayerMask::Everything;
        const engine::QueryTriggers triggers = vision ? engine::QueryTriggers::Ignore : engine::QueryTriggers::Collide;
        engine::RaycastHit grid, bullet;
        const bool gridHit = physics.Linecast(start, end, &grid, mask, triggers);
        const bool bulletHit = physics.LinecastThroughBullet(start, end, &bullet, mask, triggers);
        hits += bulletHit ? 1 : 0;
        const bool same = gridHit == bulletHit &&
                          (!gridHit || (grid.collider == bullet.collider && std::fabs(grid.distance - bullet.distance) <= 1e-3f));
        if (!same) {
            ++disagreements;
            // Bullet's ray test against a convex shape ends once the ray's point is within about a
            // centimetre of the shape: it may stop short of a surface (further along a slanting
            // ray), stop at a box the ray only passes near, or not see a box the segment starts
            // next to, and its answer moves with the segment's length. The grid's own answer is the
            // exact entry point: where the two differ, the grid's point lies on its box and
            // Bullet's within its stopping distance of the one it names.
            const bool gridExact = !gridHit || grid.collider->Shape() != engine::ColliderShape::Box ||
                                   OutsideBox(*grid.collider, grid.point) <= (grid.collider->IsTrigger() ? kBulletStop : 1e-3f);
            // Bullet saw nothing, or something behind the grid's box, or stopped near a box, or
            // named a box the segment does not reach at all (its convex test reports such grazing
            // hits on boxes as thin as twice its collision margin, the 8 cm door and mud triggers,
            // up to about 15 cm off them; the world's cast tests a box's exact bounds first).
            const bool bulletNear = !bulletHit || (gridHit && bullet.distance > grid.distance) ||
                                    (bullet.collider->Shape() == engine::ColliderShape::Box &&
                                     (OutsideBox(*bullet.collider, bullet.point) <= kBulletStop ||
                                      !SegmentMeetsBox(*bullet.collider, start, end, 1e-3f)));
            // A trigger or a round shape is Bullet's on both sides, on segments of other lengths.
            const bool bothBullet = gridHit && bulletHit && grid.collider == bullet.collider &&
                                    (grid.collider->IsTrigger() || grid.collider->Shape() != engine::ColliderShape::Box);
            const bool explained =
                bothBullet ? std::fabs(grid.distance - bullet.distance) <= kBulletStop : gridExact && bulletNear;
            if (explained) {
                ++bulletShort;
                if (bulletHit && bullet.collider->Shape() == engine::ColliderShape::Box)
                    furthest = std::max(furthest, OutsideBox(*bullet.collider, bullet.point));
            } else if (first.empty()) {
                char text[400];
                std::snprintf(text, sizeof text,
                              "ray %d from (%.4f %.4f %.4f) to (%.4f %.4f %.4f): grid %s %.5f m on %s, Bullet %s %.5f m on %s (%.5f m off it)", i,
                              start.x, start.y, start.z, end.x, end.y, end.z, gridHit ? "hit" : "miss", grid.distance,
                              grid.collider ? grid.collider->gameObject().name.c_str() : "-", bulletHit ? "hit" : "miss",
                              bullet.distance, bullet.collider ? bullet.collider->gameObject().name.c_str() : "-",
                              bulletHit && bullet.collider->Shape() == engine::ColliderShape::Box ? OutsideBox(*bullet.collider, bullet.point) : -1.0f);
                first = text;
            }
        }
        if (bulletHit && bullet.collider && bullet.collider->Shape() == engine::ColliderShape::Box &&
            !bullet.collider->IsTrigger())
            ++staticHits;
    }
    EXPECT_EQ(disagreements, bulletShort) << "a difference that Bullet's stopping distance does not explain; first: "
                                          << first;
    // The rays meet the level often enough for the check to mean something.
    EXPECT_GT(hits, kRays / 5);
    EXPECT_GT(staticHits, kRays / 10);
    // Nearly every ray agrees to the millimetre.
    EXPECT_LT(disagreements, kRays / 20);
    std::printf("level %d: %d rays, %d hits (%d on solid boxes), %d answered differently, all where Bullet stops short or names a box the segment misses "
                "(at most %.1f mm off its box)\n",
                GetParam(), kRays, hits, staticHits, disagreements, furthest * 1000.0f);
}

// The vision shapes' overlaps (a flat turned box, a sphere) and thicker ones, with vision's
// masks and with every layer and the triggers: the grids' candidates give the same colliders as
// Bullet's broadphase trees, query for query, and the same yes or no.
TEST_P(StaticRayCastScenario, TheGridsOverlapsAgreeWithBulletsBroadphase) {
    testing_support::TestWorld world;
    engine::Log::SetQuiet(true);
    GameScenes::RegisterLayers(world.engine);
    engine::Template level = LevelTemplates::Load("StageLevel/Level_" + std::to_string(GetParam()));
    ASSERT_TRUE(level);
    engine::GameObject* root = engine::Instantiate(level);
    ASSERT_NE(root, nullptr);
    world.Frames(2);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    engine::Vector3 low(1e9f), high(-1e9f);
    std::vector<engine::Collider*> colliders;
    root->GetComponentsInChildren(colliders);
    for (engine::Collider* c : colliders) {
        const engine::WorldBox b = c->WorldBounds();
        low = glm::min(low, b.min);
        high = glm::max(high, b.max);
    }
    ASSERT_LT(low.x, high.x);
    const uint32_t victimMask = engine::LayerMask::Of(engine::LayerMask::NameToLayer("Victim"));
    const uint32_t masks[3] = {engine::LayerMask::Everything & ~victimMask, victimMask, engine::LayerMask::Everything};
    std::mt19937 random(static_cast<uint32_t>(GetParam()) * 104729u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    constexpr int kQueries = 4000;
    int found = 0, grazing = 0;
    std::vector<engine::Collider*> grid, bullet;
    auto sorted = [](std::vector<engine::Collider*>& list) { std::sort(list.begin(), list.end()); };
    for (int i = 0; i < kQueries; ++i) {
        const engine::Vector3 center(low.x + unit(random) * (high.x - low.x), 0.05f + unit(random) * 2.6f,
                                     low.z + unit(random) * (high.z - low.z));
        const uint32_t mask = masks[i % 3];
        const engine::QueryTriggers triggers = i % 3 == 2 ? engine::QueryTriggers::Collide : engine::QueryTriggers::Ignore;
        const bool box = i % 2 == 0;
        const bool flat = i % 4 == 0;
        const engine::Quaternion rotation =
            glm::angleAxis(unit(random) * 6.2831853f, engine::Vec3::Up) *
            glm::angleAxis(flat ? 0.0f : (unit(random) - 0.5f) * 1.0f, engine::Vec3::Right);
        const engine::Vector3 half = flat ? engine::Vector3(0.3f + unit(random) * 3.0f, 0.02f, 0.3f + unit(random) * 3.0f)
                                          : engine::Vector3(0.05f + unit(random), 0.05f + unit(random), 0.05f + unit(random) * 2.0f);
        const float radius = 0.1f + unit(random) * 4.0f;
        int answers[2][2];  // [through Bullet][yes/no, list]
        for (const bool through : {false, true}) {
            physics.SetOverlapsThroughBullet(through);
            std::vector<engine::Collider*>& list = through ? bullet : grid;
            answers[through][1] = box ? physics.OverlapBox(center, half, rotation, &list, mask, triggers)
                                      : physics.OverlapSphere(center, radius, &list, mask, triggers);
            answers[through][0] = box ? physics.OverlapBox(center, half, rotation, nullptr, mask, triggers)
                                      : physics.OverlapSphere(center, radius, nullptr, mask, triggers);
        }
        physics.SetOverlapsThroughBullet(false);
        sorted(grid);
        sorted(bullet);
        // Bullet's trees hold a static box's exact bounds, and the exact tests count a box as
        // touching within a micrometre: a box just touching the query from outside its bounds
        // (the query's face a fraction of a micrometre off the box's) is found by the grids,
        // whose bounds are a millimetre larger, and not by Bullet. Anything else must agree.
        engine::Vector3 reach(radius);
        if (box) {
            const glm::mat3 basis = glm::mat3_cast(rotation);
            reach = glm::abs(basis[0]) * half.x + glm::abs(basis[1]) * half.y + glm::abs(basis[2]) * half.z;
        }
        std::vector<engine::Collider*> onlyGrid, onlyBullet;
        std::set_difference(grid.begin(), grid.end(), bullet.begin(), bullet.end(), std::back_inserter(onlyGrid));
        std::set_difference(bullet.begin(), bullet.end(), grid.begin(), grid.end(), std::back_inserter(onlyBullet));
        ASSERT_TRUE(onlyBullet.empty()) << "query " << i << ": Bullet found " << onlyBullet[0]->gameObject().name
                                        << ", the grids did not";
        for (engine::Collider* c : onlyGrid) {
            const engine::WorldBox b = c->WorldBounds();
            const engine::Vector3 gap = glm::max(center - reach - b.max, b.min - center - reach);
            const float apart = std::max({gap.x, gap.y, gap.z});
            ASSERT_TRUE(apart > -1e-5f && apart < 1e-4f)
                << "query " << i << (box ? " (box)" : " (sphere)") << ": the grids found " << c->gameObject().name
                << ", Bullet did not; the bounds are " << apart << " m apart";
            ++grazing;
        }
        ASSERT_EQ(answers[0][1], static_cast<int>(grid.size())) << "query " << i;
        if (onlyGrid.empty()) ASSERT_EQ(answers[0][0] > 0, answers[1][0] > 0) << "query " << i;
        ASSERT_EQ(answers[0][0] > 0, !grid.empty()) << "query " << i;
        found += grid.empty() ? 0 : 1;
    }
    EXPECT_GT(found, kQueries / 4) << "the queries meet the level often enough to mean something";
    EXPECT_LT(grazing, kQueries / 100);
    std::printf("level %d: %d overlaps, %d finding something, %d with a box only touching (the grids' answer)\n", GetParam(),
                kQueries, found, grazing);
}

// Every level file shipped: Level_1 up to the first number without a file (Level_1 alone when
// none is found, so that the test fails on loading it rather than running on nothing).
std::vector<int> ShippedLevelNumbers() {
    std::vector<int> numbers;
    const std::filesystem::path folder = engine::Paths::AssetsDir() / "levels";
    std::error_code error;
    for (int n = 1; n <= 999 && std::filesystem::exists(folder / ("Level_" + std::to_string(n) + ".json"), error); ++n)
        numbers.push_back(n);
    if (numbers.empty()) numbers.push_back(1);
    return numbers;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, StaticRayCastScenario, ::testing::ValuesIn(ShippedLevelNumbers()));

}  // namespace
