// Tile floors, pools of templates and one-shot effects.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <cmath>
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/levels/ObjectPoolManager.h"
#include "game/characters/ParticleRecycler.h"
#include "game/levels/TileFloor.h"
#include "support/TestWorld.h"

namespace {

// The builder runs on the root of each instance. The Tile gets no renderer or materials, because
// the tests that use it look only at how many tiles there are and where.
engine::Template TileTemplate() {
    return {"Tile", [](engine::GameObject& root) { root.AddComponent<Tile>(); }};
}

TEST(TileFloorTest, ThreeByThreeGridOfSideFourPlacesTwoToFourTilesOnDistinctCells) {
    testing_support::TestWorld world;
    std::set<int> counts;
    // Each seed gives a repeatable layout. One seed shows one tile count, so several are needed to
    // see the whole range.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        engine::Random::Seed(seed);
        engine::GameObject* floor = engine::CreateObject("Floor");
        TileFloor* tiles = floor->AddComponent<TileFloor>();
        // The component is set up after it is added and before the first frame, since the grid is
        // generated when that frame runs.
        tiles->tileTemplate = TileTemplate();
        tiles->tileAmount = {2, 4};
        tiles->floorDimensions = {3, 3};
        tiles->floorSize = 4;
        world.Frames(1);
        ASSERT_EQ(tiles->listPos.size(), 9u);
        for (const engine::Vector3& cell : tiles->listPos) {
            // The step is 4 / (3 - 1) = 2 and half the side is 2, which gives -2, 0 and 2. These
            // are exact as floats, so comparing with == is fine.
            EXPECT_TRUE(cell.x == -2 || cell.x == 0 || cell.x == 2) << cell.x;
            EXPECT_TRUE(cell.z == -2 || cell.z == 0 || cell.z == 2) << cell.z;
        }
        // Two tiles on the same cell would collapse into one entry, leaving the set smaller than
        // the number of tiles.
        std::set<std::pair<float, float>> used;
        for (engine::Transform* child : floor->transform.Children())
            used.insert({child->LocalPosition().x, child->LocalPosition().z});
        int placed = static_cast<int>(floor->transform.Children().size());
        EXPECT_EQ(static_cast<int>(used.size()), placed) << "tiles on distinct cells";
        // Each placed tile takes its cell out of the free list, which is what keeps a cell from
        // being used twice.
        EXPECT_EQ(tiles->ListPosFree.size(), static_cast<size_t>(9 - placed));
        counts.insert(placed);
        // The world is shared by all seeds, so each floor is removed before the next one is made.
        engine::Destroy(floor);
    }
    // Both ends of the tile amount are included, so 2, 3 and 4 must each turn up over the twelve
    // seeds.
    EXPECT_EQ(counts, (std::set<int>{2, 3, 4}));
    engine::Random::Seed(1);
}

// Grids and tile counts no level may hold: nothing is allocated past the cell limit, no count
// wraps, no division by a zero column count; the floor says what it refused.
TEST(TileFloorTest, HostileGridsAndCountsPlaceWhatFitsOrNothing) {
    struct Case {
        engine::Vector2 dimensions;
        Ranged::rint amount;
        size_t cells;     // cells generated
        int mostTiles;    // tiles placed at most
        bool refused;     // an error names the grid
    };
    // The limit is 4096 cells: 64 x 64 reaches it exactly and passes, while 30000 x 30000 would be
    // 900 million. The amounts of 2147483647 are the largest int, where adding one for an
    // inclusive range would overflow.
    const Case cases[] = {
        {{30000, 30000}, {1, 3}, 0, 0, true},
        {{1e30f, 1}, {1, 3}, 0, 0, true},
        {{0.5f, 3}, {1, 3}, 0, 0, true},          // no whole column: i % 0 before
        {{std::nanf(""), 3}, {1, 3}, 0, 0, false},  // not above 0: no grid, as for 0 x 0
        {{3, 3}, {0, 2147483647}, 9, 9, false},    // Max + 1 wrapped before
        {{3, 3}, {2147483647, 2147483647}, 9, 9, false},
        {{64, 64}, {1, 1}, 4096, 1, false},         // the largest grid
    };
    for (const Case& c : cases) {
        // A new world and a new capture for each case, so an error logged by one case cannot count
        // for the next.
        testing_support::TestWorld world;
        engine::LogCapture log;
        engine::GameObject* floor = engine::CreateObject("Floor");
        TileFloor* tiles = floor->AddComponent<TileFloor>();
        tiles->tileTemplate = TileTemplate();
        tiles->tileAmount = c.amount;
        tiles->floorDimensions = c.dimensions;
        world.Frames(1);
        EXPECT_EQ(tiles->listPos.size(), c.cells) << c.dimensions.x << " x " << c.dimensions.y;
        // The number of tiles is random within the amount, so only its upper bound can be checked
        // here.
        EXPECT_LE(static_cast<int>(floor->transform.Children().size()), c.mostTiles);
        // Compared in both directions: a grid that is not refused must not log the error either.
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "cells is outside 1..4096"), c.refused) << c.dimensions.x;
    }
}

TEST(TileFloorTest, RowsComeFromTheIndexDividedByTheRowCount) {
    testing_support::TestWorld world;
    engine::GameObject* floor = engine::CreateObject("Floor");
    TileFloor* tiles = floor->AddComponent<TileFloor>();
    // No tiles are wanted, so no template is needed and only the list of cells is tested.
    tiles->tileAmount = {0, 0};
    tiles->floorDimensions = {4, 2};
    tiles->floorSize = 3;
    world.Frames(1);
    ASSERT_EQ(tiles->listPos.size(), 8u);
    // step = 3 / (4 - 1) = 1, half = 1.5; the row is i / 2 (the row count), not i / 4.
    const float expectedZ[] = {-1.5f, -1.5f, -0.5f, -0.5f, 0.5f, 0.5f, 1.5f, 1.5f};
    // The column is i % 4. Cell 5 has column 1 and row 5 / 2 = 2, so x = -1.5 + 1 = -0.5 and z =
    // -1.5 + 2 = 0.5.
    const float expectedX[] = {-1.5f, -0.5f, 0.5f, 1.5f, -1.5f, -0.5f, 0.5f, 1.5f};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(tiles->listPos[i].x, expectedX[i]) << i;
        EXPECT_FLOAT_EQ(tiles->listPos[i].z, expectedZ[i]) << i;
    }
}

TEST(TileFloorTest, MoreTilesThanCellsPlacesOnePerCell) {
    testing_support::TestWorld world;
    engine::GameObject* floor = engine::CreateObject("Floor");
    TileFloor* tiles = floor->AddComponent<TileFloor>();
    tiles->tileTemplate = TileTemplate();
    // Six tiles are asked for but a 2 x 2 grid has four cells, so placing stops when the free
    // cells run out.
    tiles->tileAmount = {6, 6};
    tiles->floorDimensions = {2, 2};
    world.Frames(1);
    EXPECT_EQ(floor->transform.Children().size(), 4u);
}

TEST(TileFloorTest, ATileTakesOneOfItsMaterials) {
    testing_support::TestWorld world;
    engine::GameObject* object = engine::CreateObject("Tile");
    Tile* tile = object->AddComponent<Tile>();
    tile->meshRenderer = object->AddComponent<engine::MeshRenderer>();
    tile->materials = {engine::Material::Create(engine::Color::Red()), engine::Material::Create(engine::Color::Green())};
    tile->SetUp();
    // The choice is random, so either material is right.
    EXPECT_TRUE(tile->meshRenderer->material == tile->materials[0] || tile->meshRenderer->material == tile->materials[1]);
}

TEST(ObjectPoolManagerTest, FillsEachPoolAndSpawnsItsSizeUnderTheParentAtTheOrigin) {
    testing_support::TestWorld world;
    engine::GameObject* parent = engine::CreateObject("Effects");
    // The parent stands away from the origin, so a local position of zero cannot be mistaken for a
    // world position of zero.
    parent->transform.SetPosition({3, 0, 3});
    engine::GameObject* managerObject = engine::CreateObject("Pools");
    ObjectPoolManager* manager = nullptr;
    {
        engine::BuildBatch batch;
        manager = managerObject->AddComponent<ObjectPoolManager>();
        // The entry holds the pool's size, the template and the parent. The template sets a scale
        // of 2, so finding a scale of 1 below shows that spawning resets it.
        manager->lstPool.push_back({3, {"Spark", [](engine::GameObject& root) { root.transform.SetLocalScale({2, 2, 2}); }}, parent});
    }
    EXPECT_EQ(ObjectPoolManager::Instance.Get(), manager);
    // No frame has run, so the pool was filled and its objects spawned by the time the batch
    // closed.
    ASSERT_EQ(parent->transform.Children().size(), 3u);
    for (engine::Transform* child : parent->transform.Children()) {
        EXPECT_TRUE(child->gameObject().ActiveSelf());
        EXPECT_EQ(child->LocalPosition(), engine::Vec3::Zero);
        EXPECT_EQ(child->LocalScale(), engine::Vec3::One);
    }
    EXPECT_EQ(manager->Pool()->SpawnedCount(), 3);
}

TEST(ParticleRecyclerTest, DestroysItselfAfterItsParticleSystemsDuration) {
    testing_support::TestWorld world;
    engine::GameObject* effect = engine::CreateObject("Burst");
    auto* particles = effect->AddComponent<engine::ParticleSystem>();
    particles->settings.duration = 1.5f;
    auto* recycler = effect->AddComponent<ParticleRecycler>();
    recycler->e = particles;
    recycler->Play();
    // The reference turns false once the object is destroyed, whereas the plain pointer could not
    // be tested after that.
    engine::Ref<engine::GameObject> ref(effect);
    world.Frames(84);  // 1.4 s
    EXPECT_TRUE(ref);
    // The duration was never set on the recycler, so 1.5 must come from the particle system. It is
    // read here while the recycler still exists.
    EXPECT_FLOAT_EQ(recycler->duration, 1.5f);
    // That makes 96 frames or 1.6 s, just past the 1.5 s duration.
    world.Frames(12);
    EXPECT_FALSE(ref);
}

TEST(ParticleRecyclerTest, WithoutAParticleSystemItStillGoesAfterItsDuration) {
    testing_support::TestWorld world;
    engine::GameObject* effect = engine::CreateObject("Silent");
    auto* recycler = effect->AddComponent<ParticleRecycler>();
    // With no particle system to ask, the recycler's own duration counts. The object must survive
    // 27 frames (0.45 s) and be gone after 33 (0.55 s).
    recycler->duration = 0.5f;
    recycler->Play();
    engine::Ref<engine::GameObject> ref(effect);
    world.Frames(27);
    EXPECT_TRUE(ref);
    world.Frames(6);
    EXPECT_FALSE(ref);
}

}  // namespace
