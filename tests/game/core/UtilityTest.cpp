// Geometry, scene search, file and log helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/Scene.h"
#include "game/core/Extensions.h"
#include "game/core/Log.h"
#include "game/core/Utility.h"
#include "support/TestWorld.h"

using engine::Vector2;
using engine::Vector3;

// Checks the geometry helpers, the child search, the conversion of objects to bytes and back, file
// saving and the game's log calls. Most geometry cases are tables of inputs with answers worked
// out by hand. Tests that touch scene objects or the data folder build a TestWorld first. A
// LogCapture counts what is logged while it exists, so where it is created decides which calls are
// counted.
TEST(UtilityTest, HeadingAngles) {
    struct Case {
        Vector2 from, to;
        float angle;
    };
    // Angles are in degrees from straight up, growing anticlockwise: up and left is 45, up and
    // right is -45. Directions pointing down are not folded into -180 to 180, so down and right
    // gives 225 and not -135.
    const Case cases[] = {
        {{0, 0}, {0, 1}, 0.0f},     {{0, 0}, {1, 1}, -45.0f}, {{0, 0}, {-1, 1}, 45.0f},
        {{0, 0}, {0, -1}, 180.0f},  {{0, 0}, {1, -1}, 225.0f}, {{2, 2}, {3, 3}, -45.0f},
        {{0, 0}, {1, 0}, -90.0f},   {{1, 1}, {1, 1}, 0.0f},  // coincident points: 0, not NaN
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Utility::GetAngleBetweenPos(c.from, c.to), c.angle, 1e-4f) << c.to.x << "," << c.to.y;
}

TEST(UtilityTest, VelocityAngles) {
    struct Case {
        Vector2 v;
        float angle;
    };
    // Level movement differs from the headings above: (1, 0) gives 0 here but -90 there, and (-1,
    // 0) gives 180. A body at rest also gives 180.
    const Case cases[] = {{{0, 2}, 0}, {{1, 1}, -45}, {{1, -1}, 225}, {{1, 0}, 0}, {{-1, 0}, 180}, {{0, 0}, 180}};
    for (const Case& c : cases) EXPECT_NEAR(Utility::GetAngleOfVelocity(c.v), c.angle, 1e-4f) << c.v.x << "," << c.v.y;
}

TEST(UtilityTest, AngleBetweenVectorsIsTheSmallerTurn) {
    // The headings are 0 and -45, so the turn between them is 45.
    EXPECT_NEAR(Utility::GetAngleBetweenVectors({0, 1}, {1, 1}), 45.0f, 1e-4f);
    EXPECT_NEAR(Utility::GetAngleBetweenVectors({-1, 1}, {-1, -1}), 90.0f, 1e-4f);  // 45 and 135
    // The plain difference is 314.94, more than half a turn, so the result is 360 - 314.94 =
    // 45.06.
    EXPECT_NEAR(Utility::GetAngleBetweenVectors({1, 0.001f}, {1, -1}), 45.0573f, 1e-2f);  // -89.94 vs 225
    EXPECT_NEAR(Utility::GetAngleBetweenVectors({-1, 0.5f}, {1, -1}), 161.565f, 1e-2f);  // 63.4 vs 225: 360-161
}

TEST(UtilityTest, ForceVectors) {
    // The offset is (3, 4) with length 5, so the unit vector is (0.6, 0.8).
    Vector2 v = Utility::GetForceVector(Vector2(1, 1), Vector2(4, 5));
    EXPECT_NEAR(v.x, 0.6f, 1e-6f);
    EXPECT_NEAR(v.y, 0.8f, 1e-6f);
    // Equal points have no direction; the result is zero, not a division by a zero length.
    EXPECT_EQ(Utility::GetForceVector(Vector2(2, 2), Vector2(2, 2)), Vector2(0, 0));

    testing_support::TestWorld world;
    engine::GameObject* a = engine::CreateObject("a");
    engine::GameObject* b = engine::CreateObject("b");
    b->transform.SetPosition(Vector3(3, 4, 100));  // z is ignored
    v = Utility::GetForceVector(&a->transform, &b->transform);
    EXPECT_NEAR(v.x, 0.6f, 1e-6f);
    EXPECT_NEAR(v.y, 0.8f, 1e-6f);
    // A missing transform gives the zero vector too.
    EXPECT_EQ(Utility::GetForceVector(nullptr, &b->transform), Vector2(0, 0));
}

TEST(UtilityTest, LineIntersections3D) {
    Vector3 hit;
    // Each line is a point and a direction, not two points: the x axis, and a vertical line
    // through x = 2.
    ASSERT_TRUE(Utility::LineLineIntersection(hit, {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {0, 1, 0}));
    EXPECT_NEAR(glm::length(hit - Vector3(2, 0, 0)), 0.0f, 1e-5f);
    // A value no case produces, so the check after the call proves that a failed search resets the
    // result to zero.
    hit = Vector3(9);
    EXPECT_FALSE(Utility::LineLineIntersection(hit, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}));  // parallel
    EXPECT_EQ(hit, Vector3(0));
    // The second line runs along z at y = 1, so the two are not parallel yet never come closer
    // than 1.
    EXPECT_FALSE(Utility::LineLineIntersection(hit, {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}));  // skew

    // Segments: crossing, lines meeting beyond one segment's end.
    EXPECT_TRUE(Utility::AreLinesIntersecting(hit, {0, 0, 0}, {4, 0, 0}, {2, -1, 0}, {2, 1, 0}));
    EXPECT_NEAR(glm::length(hit - Vector3(2, 0, 0)), 0.0f, 1e-5f);
    EXPECT_FALSE(Utility::AreLinesIntersecting(hit, {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}));
    EXPECT_NEAR(glm::length(hit - Vector3(2, 0, 0)), 0.0f, 1e-5f);  // the lines' point is kept
}

TEST(UtilityTest, SegmentIntersections2D) {
    struct Case {
        const char* what;
        Vector2 a1, a2, b1, b2;
        bool includeEnds;
        bool expected;
    };
    // The crossing rows meet at (1, 1), halfway along both segments. The parallel row guards the
    // case where the two directions give no single meeting point.
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, false, true},
        {"crossing, ends included", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true},
        {"apart", {0, 0}, {1, 1}, {3, 0}, {4, -1}, false, false},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false},
        {"touching at an end", {0, 0}, {1, 0}, {1, -1}, {1, 1}, false, false},
        {"touching at an end, ends included", {0, 0}, {1, 0}, {1, -1}, {1, 1}, true, false},
        {"T junction inside", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utility::AreLinesIntersecting(c.a1, c.a2, c.b1, c.b2, c.includeEnds), c.expected) << c.what;
}

TEST(UtilityTest, LaunchForceReachesTheTarget) {
    const Vector3 start(0, 0, 0), target(6, 1, 8);
    const float mass = 2.0f, g = 9.81f;
    Vector3 force = Utility::GetLaunchForce(start, target, 45.0f, mass, g);
    // The force is mass times launch velocity, so dividing by the mass gives the speed to fly
    // with.
    Vector3 velocity = force / mass;
    // Fly the body and check that it passes through the target.
    const float horizontalSpeed = std::hypot(velocity.x, velocity.z);
    // The target is hypot(6, 8) = 10 away on the ground. The flight takes about 1.35 s, in which
    // the body would climb 10 in a straight line at 45 degrees and gravity takes back 9, leaving
    // the target's height of 1.
    const float t = 10.0f / horizontalSpeed;
    Vector3 at = start + velocity * t + Vector3(0, -0.5f * g * t * t, 0);
    EXPECT_NEAR(glm::length(at - target), 0.0f, 1e-3f);
    engine::LogCapture capture;
    // At 30 degrees a straight line rises only about 0.58 over a distance of 1, so no speed
    // reaches a height of 5. The answer is a zero force and one warning.
    EXPECT_EQ(Utility::GetLaunchForce(start, Vector3(1, 5, 0), 30.0f, mass, g), Vector3(0));  // too steep
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
}

TEST(UtilityTest, FindDeepChildWalksActiveObjectsDepthFirst) {
    testing_support::TestWorld world;
    using engine::CreateObject;
    engine::GameObject* root = CreateObject("Level");
    engine::GameObject* first = CreateObject("Room", root);
    engine::GameObject* deep = CreateObject("Walls", first);
    CreateObject("Walls", root);  // later sibling: depth-first finds the nested one first
    engine::GameObject* hidden = CreateObject("Hidden", root);
    CreateObject("Secret", hidden);
    // An inactive object is neither matched nor entered, so both Hidden and its active child
    // Secret are not found.
    hidden->SetActive(false);

    EXPECT_EQ(Extensions::FindDeepChild(&root->transform, "Walls"), &deep->transform);
    EXPECT_EQ(Extensions::FindDeepChild(&root->transform, "Level"), &root->transform);  // itself
    EXPECT_EQ(Extensions::FindDeepChild(&root->transform, "Secret"), nullptr);
    EXPECT_EQ(Extensions::FindDeepChild(&root->transform, "Hidden"), nullptr);
    // Names are compared with case.
    EXPECT_EQ(Extensions::FindDeepChild(&root->transform, "walls"), nullptr);
    EXPECT_EQ(Extensions::FindDeepChild(nullptr, "Walls"), nullptr);
}

namespace {
// Fields() lists the members once by name and passes each to the visitor. Being a template on
// Self, it can serve const and mutable objects alike; a member left out of it would not survive
// the round trip.
struct Sample {
    int32_t Level = 0;
    std::string Name;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Level", self.Level);
        visit("Name", self.Name);
    }
};
}  // namespace

TEST(UtilityTest, ObjectBytesRoundTripAndRefuseGarbage) {
    Sample sample{7, "Ada"};
    std::vector<uint8_t> bytes = Utility::ObjectToByteArray(&sample);
    std::optional<Sample> back = Utility::ByteArrayToObject<Sample>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Level, 7);
    EXPECT_EQ(back->Name, "Ada");
    // Null gives no bytes, and no bytes give no object.
    EXPECT_TRUE(Utility::ObjectToByteArray<Sample>(nullptr).empty());
    EXPECT_FALSE(Utility::ByteArrayToObject<Sample>({}));
    // Starts after the empty input, so the one warning counted below belongs to the garbage bytes.
    engine::LogCapture capture;
    const uint8_t garbage[] = {0xff, 0x00, 0x12};
    EXPECT_FALSE(Utility::ByteArrayToObject<Sample>(garbage));
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
}

TEST(UtilityTest, FilesStayInsideTheDataFolder) {
    testing_support::TestWorld world;
    Utility* utility = engine::CreateObject("utility")->AddComponent<Utility>();
    const auto dir = engine::Paths::DataDir() / "utility-files";
    std::filesystem::create_directories(dir);
    const uint8_t data[] = {1, 2, 3};
    ASSERT_TRUE(utility->SaveFileToLocal(data, "utility-files/a.bin"));
    // Writes one byte over a file of three; the size check below shows that nothing of the old
    // content remains.
    ASSERT_TRUE(utility->SaveFileToLocal(std::span<const uint8_t>(data, 1), "utility-files/a.bin"));  // replaces
    EXPECT_EQ(std::filesystem::file_size(dir / "a.bin"), 1u);
    ASSERT_TRUE(utility->SaveFileToLocal(data, "utility-files/b.binx"));
    ASSERT_TRUE(utility->SaveFileToLocal(data, "utility-files/c.txt"));

    engine::LogCapture capture;
    // A step out of the folder, an absolute path, a step out hidden behind a valid folder name,
    // and an empty name. Each is refused with one error, hence the count of 4.
    for (const char* bad : {"../escape.bin", "/tmp/escape.bin", "utility-files/../../escape.bin", ""})
        EXPECT_FALSE(utility->SaveFileToLocal(data, bad)) << bad;
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 4);
    // The first and third paths would both end up here, one level above the data folder.
    EXPECT_FALSE(std::filesystem::exists(engine::Paths::DataDir().parent_path() / "escape.bin"));

    EXPECT_EQ(Utility::DirCount(dir, ".bin"), 2);  // ".binx" contains ".bin"
    // The text to look for needs no leading dot.
    EXPECT_EQ(Utility::DirCount(dir, "txt"), 1);
    EXPECT_EQ(Utility::DirCount(dir, ".BIN"), 0);
    // A missing folder counts as 0 and does not throw.
    EXPECT_EQ(Utility::DirCount(dir / "missing", ".bin"), 0);
}

TEST(UtilityTest, GameLogWritesInfoAndErrorEntries) {
    engine::LogCapture capture;
    Game::Log::Info("Change state Idle");
    // An exception is logged at error level with the text from its what().
    Game::Log::Exception(std::runtime_error("bad level"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "Change state Idle"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "bad level"));
}
