// The level checker: the shipped levels pass; broken copies fail with the file, the field
// and the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Paths.h"
#include "game/levels/LevelCheck.h"
#include "game/levels/LevelTemplates.h"

namespace {

std::string ShippedLevel(int n) {
    std::ifstream in(engine::Paths::AssetsDir() / "levels" / ("Level_" + std::to_string(n) + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LevelCheckTest, EveryShippedLevelPasses) {
    std::string report;
    EXPECT_EQ(LevelCheck::CheckAll(report), 0) << report;
    EXPECT_NE(report.find("8 level file(s) checked, 0 problem(s)"), std::string::npos) << report;
}

TEST(LevelCheckTest, ShippedLevelsHaveTheCastAndModesTheGameNeeds) {
    int hideNSeek = 0, killer = 0;
    for (int n = 1; n <= 8; ++n) {
        std::vector<std::string> problems;
        auto level = LevelTemplates::Parse(ShippedLevel(n), problems);
        ASSERT_TRUE(level);
        EXPECT_TRUE(problems.empty());
        EXPECT_GE(level->Humans.size(), 4u) << n;
        EXPECT_LE(level->Humans.size(), 10u) << n;
        EXPECT_GE(level->Monsters.size(), 1u) << n;
        EXPECT_LE(level->Monsters.size(), 3u) << n;
        hideNSeek += level->Mode == "HideNSeek";
        killer += level->Mode == "BloodyFactory";
    }
    EXPECT_EQ(hideNSeek, 6);
    EXPECT_EQ(killer, 2);
}

struct Breakage {
    const char* find;     // text of Level_1 to replace
    const char* replace;  // with this
    const char* expected; // part of a problem line
};

class BrokenLevelTest : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenLevelTest, IsReportedWithFieldAndReason) {
    std::string text = ShippedLevel(1);
    size_t at = text.find(GetParam().find);
    ASSERT_NE(at, std::string::npos) << GetParam().find;
    text.replace(at, std::string(GetParam().find).size(), GetParam().replace);
    std::string lines;
    for (const auto& problem : LevelCheck::CheckText(text, "Level_1.json")) lines += problem.Text() + "\n";
    EXPECT_NE(lines.find(GetParam().expected), std::string::npos) << lines;
}

INSTANTIATE_TEST_SUITE_P(
    Breakages, BrokenLevelTest,
    ::testing::Values(
        Breakage{"\"Mode\": \"HideNSeek\"", "\"Mode\": \"Tag\"", "Level_1.json: Mode: \"Tag\" is not HideNSeek or BloodyFactory"},
        Breakage{"\"StageDuration\": 31", "\"StageDuration\": \"long\"", "Level_1.json: StageDuration: expected a whole number"},
        Breakage{"\"StageDuration\": 31", "\"StageDuration\": 0", "StageDuration: the level clock must run"},
        Breakage{"\"Monsters\": [", "\"Monsters\": [], \"Unused\": [", "Level_1.json: Monsters: a level needs at least one monster"},
        Breakage{"\"Humans\": [", "\"Humans\": [{\"Position\": [0, 0, 400]},",
                 "Humans[0].Position: (0, 400) is not on walkable floor"},
        Breakage{"\"Humans\": [", "\"Humans\": [{\"Position\": [0, 0, 4]},", "Humans[0].Position: (0, 4) is not on walkable floor"},
        Breakage{"\"Ready\": {\n   \"Position\": [", "\"Ready\": {\n   \"Position\": [90, 0, 0], \"Old\": [",
                 "Cameras.Ready.Position: is not above the floor"},
        Breakage{"\"SpeedFading\": 0.9", "\"SpeedFading\": 1.5", "Doors[0].SpeedFading"},
        Breakage{"\"Type\": \"Coin\"", "\"Type\": \"Gem\"", "Loot[0].Type: \"Gem\" is not"},
        Breakage{"{\n \"Mode\"", "{{\n \"Mode\"", "(record): not valid JSON"}));

TEST(LevelCheckTest, AWallAcrossTheOnlyPassageCutsTheHumansOffFromTheMonster) {
    std::string text = ShippedLevel(1);
    // Level 1 is three rooms in a row, the humans in the middle one and the monster in the east
    // one; a wall across the east room at x = 6 shuts the monster in.
    size_t at = text.find("\"Walls\": [");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 10, R"({"Name":"Blocker","Kind":"WallLevel1","Position":[6,1.3,0],"Size":[0.3,2.6,20]},)");
    std::string lines;
    for (const auto& problem : LevelCheck::CheckText(text, "Level_1.json")) lines += problem.Text() + "\n";
    EXPECT_NE(lines.find("Monsters[0].Position: cannot walk to the humans"), std::string::npos) << lines;
    // The level's own navigation mesh says so too, with where the walk stops.
    EXPECT_NE(lines.find("Monsters[0].Position: has no path to the humans (the walk stops at "), std::string::npos)
        << lines;
}

TEST(LevelCheckTest, TheFolderCheckReportsGapsInTheNumbering) {
    auto dir = engine::Paths::DataDir() / "levelcheck-assets";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "levels");
    std::ofstream(dir / "levels" / "Level_1.json") << ShippedLevel(1);
    std::ofstream(dir / "levels" / "Level_3.json") << ShippedLevel(3);
    std::ofstream(dir / "levels" / "Level_x.json") << "{}";
    auto previous = engine::Paths::AssetsDir();
    engine::Paths::SetAssetsDir(dir);
    std::string report;
    int problems = LevelCheck::CheckAll(report);
    engine::Paths::SetAssetsDir(previous);
    EXPECT_EQ(problems, 2) << report;
    EXPECT_NE(report.find("Level_2 is missing"), std::string::npos) << report;
    EXPECT_NE(report.find("Level_x.json: (file): not named Level_<number>.json"), std::string::npos) << report;
}

}  // namespace
