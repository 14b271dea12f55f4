// Every shipped level builds into a level with its lists, colliders, doors and pick-ups, and
// its set-up computes the walkable bounds and makes the pick-ups collectable.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "game/characters/Brute.h"
#include "game/characters/CharacterTemplates.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GlobalController.h"
#include "game/levels/BoostItem.h"
#include "game/levels/Door.h"
#include "engine/nav/Navigation.h"
#include "game/levels/LevelNavigation.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/Loot.h"
#include "game/levels/SingleLevel.h"
#include "support/TestWorld.h"

namespace {

class LevelTemplatesTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelTemplatesTest, BuildsAndSetsUp) {
    testing_support::TestWorld world;
    GameScenes::RegisterLayers(world.engine);
    LevelTemplates::UseGameCharacters();  // the level's humans and monsters are built as the game builds them
    engine::LogCapture capture;
    engine::Template level = LevelTemplates::Load("StageLevel/Level_" + std::to_string(GetParam()));
    ASSERT_TRUE(level);
    engine::GameObject* root = engine::Instantiate(level);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Level_" + std::to_string(GetParam()));
    SingleLevel* single = root->GetComponent<SingleLevel>();
    ASSERT_NE(single, nullptr);
    const LevelFile& file = *single->Definition;
    EXPECT_EQ(single->GameTitle, file.Title);
    EXPECT_EQ(single->ListWalls.size(), file.Walls.size());
    EXPECT_EQ(single->ListLootItems.size(), file.Loot.size());
    EXPECT_EQ(single->ListBoostItems.size(), file.Boosts.size());
    EXPECT_EQ(root->transform.Find("Doors")->Children().size(), file.Doors.size());
    for (engine::Transform* door : root->transform.Find("Doors")->Children())
        EXPECT_NE(door->gameObject().GetComponent<Door>(), nullptr);
    for (engine::Transform* mud : root->transform.Find("MudTraps")->Children()) {
        EXPECT_EQ(mud->gameObject().tag, "Trap");
        EXPECT_TRUE(mud->gameObject().GetComponent<engine::BoxCollider>()->IsTrigger());
    }
    for (const auto& loot : single->ListLootItems) EXPECT_FALSE(loot->col->Enabled()) << "not before the set-up";
    // A monster hears as far as its level says, else as far as its template does.
    ASSERT_EQ(single->ListBruteMaulers.size(), file.Monsters.size());
    for (size_t i = 0; i < file.Monsters.size(); ++i) {
        const float hear = file.Monsters[i].HearRange;
        EXPECT_FLOAT_EQ(single->ListBruteMaulers[i]->hearRange,
                        hear > 0 ? hear : CharacterTemplates::Tuning("monster").HearRange)
            << "monster " << i;
        // A chase only where the level asks for one.
        EXPECT_FLOAT_EQ(single->ListBruteMaulers[i]->pursuitRange, file.Monsters[i].PursuitRange) << "monster " << i;
        EXPECT_FLOAT_EQ(single->ListBruteMaulers[i]->pursuitSpeed, file.Monsters[i].PursuitSpeed) << "monster " << i;
    }

    world.Frames(2);
    single->SetUp();
    float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f;
    for (const LevelPiece& floor : file.Floor) {
        minX = std::min(minX, floor.Position.x - floor.Size.x / 2);
        maxX = std::max(maxX, floor.Position.x + floor.Size.x / 2);
        minZ = std::min(minZ, floor.Position.z - floor.Size.z / 2);
        maxZ = std::max(maxZ, floor.Position.z + floor.Size.z / 2);
    }
    // The bounds are the navigation mesh's: inside the outer walls, less than a metre from the floor's edge.
    engine::Vector4 mesh = LevelNavigation::MeshBounds(engine::Navigation::CalculateTriangulation());
    EXPECT_EQ(single->Bounds, mesh);
    EXPECT_GT(single->Bounds.x, minX);
    EXPECT_LT(single->Bounds.x, minX + 1);
    EXPECT_GT(single->Bounds.y, minZ);
    EXPECT_LT(single->Bounds.y, minZ + 1);
    EXPECT_LT(single->Bounds.z, maxX);
    EXPECT_GT(single->Bounds.z, maxX - 1);
    EXPECT_LT(single->Bounds.w, maxZ);
    EXPECT_GT(single->Bounds.w, maxZ - 1);
    for (const auto& loot : single->ListLootItems) EXPECT_TRUE(loot->col->Enabled());
    for (const auto& boost : single->ListBoostItems) EXPECT_TRUE(boost->item);
    world.Frames(30);  // doors and tile floors run
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelTemplatesTest, ::testing::Range(1, 25));

TEST(LevelNavigationTest, BoundsSpanTheMeshsExtremeXAndZWhateverTheHeight) {
    engine::NavMeshTriangulation mesh;
    mesh.vertices = {{-3, 5, 2}, {4, -1, -6}, {1, 0, 9}, {-7, 2, 0}};
    EXPECT_EQ(LevelNavigation::MeshBounds(mesh), engine::Vector4(-7, -6, 4, 9));
    EXPECT_EQ(LevelNavigation::MeshBounds({}), engine::Vector4(0, 0, 0, 0));
}

struct RecordingSound : SoundRequests {
    std::vector<std::string> played;
    void PlaySingle(const std::string& clip, float, bool, float) override { played.push_back(clip); }
};

TEST(SingleLevelTest, PlaySoundPlaysWithoutListenersAndRelaysToThemWhenThereAreSome) {
    testing_support::TestWorld world;
    RecordingSound sound;
    GlobalController::SetSound(&sound);
    struct Probe : SingleLevel {
        void Speed(float s) { SpeedUp(s); }
    };
    Probe* level = engine::CreateObject("Level_1")->AddComponent<Probe>();
    level->PlaySound("footstep", nullptr);
    EXPECT_EQ(sound.played, std::vector<std::string>{"footstep"}) << "played even when nobody listens";
    static int heard;
    heard = 0;
    level->OnSoundPlay.Add(Action<HyperCharacter*>([](HyperCharacter*) { ++heard; }));
    level->PlaySound("footstep", nullptr);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(sound.played.size(), 2u);
    GlobalController::SetSound(nullptr);
    level->Speed(1.8f);
    EXPECT_FLOAT_EQ(level->speedMultiplier, 1.8f);
    EXPECT_FALSE(level->IsLevelReady);
}

}  // namespace

namespace {

TEST(LevelTemplatesCharactersTest, CharacterBuildersGetEveryCharacterInFileOrder) {
    testing_support::TestWorld world;
    GameScenes::RegisterLayers(world.engine);
    std::vector<std::string> built;
    LevelTemplates::CharacterBuilders builders;
    builders.human = [&built](engine::GameObject& object, const LevelCharacter&, SingleLevel& level) {
        built.push_back("human " + object.name + " in " + level.gameObject().name);
    };
    builders.monster = [&built](engine::GameObject& object, const LevelCharacter& settings, SingleLevel&) {
        built.push_back("monster " + object.name + " yaw " + std::to_string(static_cast<int>(settings.Yaw)));
    };
    LevelTemplates::SetCharacters(std::move(builders));
    engine::Instantiate(LevelTemplates::Load("StageLevel/Level_1"));
    LevelTemplates::SetCharacters({});
    ASSERT_EQ(built.size(), 5u);
    EXPECT_EQ(built[0], "human Human_0 in Level_1");
    EXPECT_EQ(built[3], "human Human_3 in Level_1");
    EXPECT_EQ(built[4], "monster Monster_0 yaw 180");
}

}  // namespace

namespace {

// Whether some triangle of the ground covers the point (x, z) of the world (the mesh's centre
// at `centre`), and that every triangle faces up.
bool GroundCovers(const engine::Mesh& mesh, engine::Vector2 centre, engine::Vector2 point) {
    const auto& p = mesh.Vertices();
    const auto& t = mesh.Triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const engine::Vector3 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "a triangle faces down";
        const engine::Vector2 q = point - centre;
        auto side = [&](const engine::Vector3& u, const engine::Vector3& v) {
            return (v.x - u.x) * (q.y - u.z) - (v.z - u.z) * (q.x - u.x);
        };
        const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
    }
    return false;
}

}  // namespace

TEST(LevelGround, TheGroundRoundTheFloorPlanLeavesOutWhatTheFloorsHide) {
    auto floor = [](engine::Vector3 position, engine::Vector3 size, engine::Vector3 rotation = {}) {
        LevelPiece piece;
        piece.Position = position;
        piece.Size = size;
        piece.Rotation = rotation;
        return piece;
    };
    const std::vector<LevelPiece> floors = {
        floor({0, -0.1f, 0}, {10, 0.2f, 10}),                 // a room
        floor({9, -0.1f, 0}, {4, 0.2f, 8}, {0, 90, 0}),        // turned a quarter: 8 x 4 along x
        floor({-20, -0.1f, 0}, {6, 0.2f, 6}, {0, 0, 10}),      // tilted: hides nothing for sure
        floor({0, -0.4f, 20}, {6, 0.2f, 6}),                   // sunk under the ground
    };
    const engine::Vector2 centre(2, 1);
    auto mesh = LevelTemplates::GroundAround(floors, centre, 80.0f, -0.25f, 8);
    struct Case {
        const char* what;
        engine::Vector2 at;
        bool covered;
    } cases[] = {
        {"the room's middle", {0, 0}, false},
        {"near the room's corner", {4.9f, -4.9f}, false},
        {"the turned floor", {12, 1.5f}, false},
        {"beside the turned floor, past its short side", {9, 3}, true},
        {"between the room and the plan's edge", {0, 7}, true},
        {"under the tilted floor", {-20, 0}, true},
        {"under the sunk floor", {0, 20}, true},
        {"far out", {-35, 35}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(GroundCovers(*mesh, centre, c.at), c.covered) << c.what;
    for (const engine::Vector2& uv : mesh->UVs()) {
        EXPECT_GE(uv.x, -1e-5f);
        EXPECT_LE(uv.x, 1.0f + 1e-5f);
        EXPECT_GE(uv.y, -1e-5f);
        EXPECT_LE(uv.y, 1.0f + 1e-5f);
    }
    // Without floors it is the whole square in even cells.
    auto plain = LevelTemplates::GroundAround({}, centre, 80.0f, -0.25f, 8);
    EXPECT_EQ(plain->TriangleCount(), 8 * 8 * 2);
    EXPECT_TRUE(GroundCovers(*plain, centre, {0, 0}));
}

TEST(LevelGround, TheGroundInPiecesCoversWhatTheOnePieceDoesOnceEachAndBoundsItsOwnStretch) {
    auto floor = [](engine::Vector3 position, engine::Vector3 size) {
        LevelPiece piece;
        piece.Position = position;
        piece.Size = size;
        return piece;
    };
    // Two rooms apart (the ground between them shows), the plan from x -10 to 20, z -5 to 5.
    const std::vector<LevelPiece> floors = {floor({-5, -0.1f, 0}, {10, 0.2f, 10}), floor({15, -0.1f, 0}, {10, 0.2f, 10})};
    const engine::Vector2 centre(5, 0);
    const float side = 100.0f;
    auto whole = LevelTemplates::GroundAround(floors, centre, side, -0.25f, 8);
    // The plan's four stretches each hold some shown ground (the gap between the rooms runs
    // across the middle line of x); the ring round them comes in 12 pieces (4 corners, 2 a
    // side), or 32 with a band next to the plan.
    struct Case {
        int splits;
        float nearRing;
        size_t pieces;
        int beyondRing;  // pieces wholly out of the plan's extent grown by nearRing
    } cases[] = {{2, 0.0f, 16, 12}, {2, 10.0f, 36, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "near ring " << c.nearRing);
        auto pieces = LevelTemplates::GroundPieces(floors, centre, side, -0.25f, 8, c.splits, c.nearRing);
        ASSERT_EQ(pieces.size(), c.pieces);
        // Sample points off every grid line: each shown by the whole ground is shown by exactly one
        // piece, each hidden by it by none.
        for (float x = -44.3f; x < 55.0f; x += 1.7f)
            for (float z = -48.9f; z < 50.0f; z += 1.9f) {
                const bool shown = GroundCovers(*whole, centre, {x, z});
                int count = 0;
                for (const auto& piece : pieces) count += GroundCovers(*piece, centre, {x, z}) ? 1 : 0;
                EXPECT_EQ(count, shown ? 1 : 0) << "at " << x << ", " << z;
            }
        // The pieces' bounds: none reaches both the plan's middle and the ring beyond it.
        int inPlan = 0, beyondRing = 0;
        for (const auto& piece : pieces) {
            const engine::Bounds& b = piece->GetBounds();
            const engine::Vector3 lo = b.Min() + engine::Vector3(centre.x, 0, centre.y);
            const engine::Vector3 hi = b.Max() + engine::Vector3(centre.x, 0, centre.y);
            const bool planX = lo.x >= -10.0f - 1e-3f && hi.x <= 20.0f + 1e-3f;
            const bool planZ = lo.z >= -5.0f - 1e-3f && hi.z <= 5.0f + 1e-3f;
            const float r = c.nearRing - 1e-3f;
            if (hi.x <= -10.0f - r || lo.x >= 20.0f + r || hi.z <= -5.0f - r || lo.z >= 5.0f + r) ++beyondRing;
            if (planX && planZ) {
                ++inPlan;
                EXPECT_LE(hi.x - lo.x, 15.0f + 1e-3f) << "a stretch is half the plan's width";
            } else {
                EXPECT_TRUE(hi.x <= -10.0f + 1e-3f || lo.x >= 20.0f - 1e-3f || hi.z <= -5.0f + 1e-3f || lo.z >= 5.0f - 1e-3f ||
                            planX || planZ)
                    << "a ring piece reaches into the plan";
            }
        }
        EXPECT_EQ(inPlan, 4);
        EXPECT_EQ(beyondRing, c.beyondRing);
    }
    // No split, or no floor that hides anything: the one piece.
    EXPECT_EQ(LevelTemplates::GroundPieces(floors, centre, side, -0.25f, 8, 0).size(), 1u);
    EXPECT_EQ(LevelTemplates::GroundPieces({}, centre, side, -0.25f, 8, 2).size(), 1u);
}
