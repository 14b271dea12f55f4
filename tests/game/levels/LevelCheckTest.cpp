// The level checker: the shipped levels pass; broken copies fail with the file, the field
// and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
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

// How many level files there are, Level_1, Level_2, ... up to the first number missing.
int ShippedLevelCount() {
    int n = 0;
    while (std::filesystem::exists(engine::Paths::AssetsDir() / "levels" / ("Level_" + std::to_string(n + 1) + ".json"))) ++n;
    return n;
}

TEST(LevelCheckTest, EveryShippedLevelPasses) {
    std::string report;
    EXPECT_EQ(LevelCheck::CheckAll(report), 0) << report;
    const int count = ShippedLevelCount();
    EXPECT_NE(report.find(std::to_string(count) + " level file(s) checked, 0 problem(s)"), std::string::npos) << report;
}

// The game ships at least 24 levels, 16 of hide-and-seek and 8 of the killer mode, each with the cast
// its mode needs, and a player meets the killer mode within the first five levels, the modes
// taking turns (never more than three levels of one mode in a row).
TEST(LevelCheckTest, ShippedLevelsHaveTheCastAndModesTheGameNeeds) {
    int hideNSeek = 0, killer = 0, firstKiller = 0, run = 0, longestRun = 0;
    std::string lastMode;
    const int count = ShippedLevelCount();
    for (int n = 1; n <= count; ++n) {
        std::vector<std::string> problems;
        auto level = LevelTemplates::Parse(ShippedLevel(n), problems);
        ASSERT_TRUE(level) << n;
        EXPECT_TRUE(problems.empty()) << n;
        EXPECT_GE(level->Humans.size(), 4u) << n;
        EXPECT_LE(level->Humans.size(), 10u) << n;
        EXPECT_GE(level->Monsters.size(), 1u) << n;
        EXPECT_LE(level->Monsters.size(), 3u) << n;
        hideNSeek += level->Mode == "HideNSeek";
        killer += level->Mode == "BloodyFactory";
        if (level->Mode == "BloodyFactory" && firstKiller == 0) firstKiller = n;
        run = level->Mode == lastMode ? run + 1 : 1;
        lastMode = level->Mode;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_GE(hideNSeek, 16);
    EXPECT_GE(killer, 8);
    EXPECT_EQ(hideNSeek + killer, count);
    EXPECT_GE(count, 24);
    EXPECT_GE(firstKiller, 1) << "no killer level";
    EXPECT_LE(firstKiller, 5) << "the first killer level comes after the fifth";
    EXPECT_LE(longestRun, 3) << "more than three levels of one mode in a row";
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
        Breakage{"\"Humans\": [", "\"Humans\": [{\"Position\": [0, 0, 40]},",
                 "Humans[0].Position: (0, 40) is not on walkable floor"},
        Breakage{"\"Humans\": [", "\"Humans\": [{\"Position\": [0, 0, 4]},", "Humans[0].Position: (0, 4) is not on walkable floor"},
        Breakage{"\"Ready\": {\n   \"Position\": [", "\"Ready\": {\n   \"Position\": [40, 0, 0], \"Old\": [",
                 "Cameras.Ready.Position: is not above the floor"},
        Breakage{"\"SpeedFading\": 0.9", "\"SpeedFading\": 1.5", "Doors[0].SpeedFading"},
        Breakage{"\"Type\": \"Coin\"", "\"Type\": \"Gem\"", "Loot[0].Type: \"Gem\" is not"},
        Breakage{"\"Theme\": \"Cream\"", "\"Theme\": \"Neon\"",
                 "Level_1.json: Theme: \"Neon\" is not a theme of the theme table (themes: Cream, "},
        Breakage{"{\n \"Mode\"", "{{\n \"Mode\"", "(record): not valid JSON"}));

// Hostile values: valid JSON, each refused by the reader's limits with the field and a reason
// (and nothing measured or built from it), each in well under a second.
INSTANTIATE_TEST_SUITE_P(
    HostileValues, BrokenLevelTest,
    ::testing::Values(
        Breakage{"\"Floor\": [", "\"Floor\": [{\"Size\": [1e30, 0.2, 1e30]},", "Floor[0].Size[0]: 1e+30 is outside 0..60"},
        Breakage{"\"Floor\": [", "\"Floor\": [{\"Size\": [3000, 0.2, 3000]},", "Floor[0].Size[0]: 3000 is outside 0..60"},
        Breakage{"\"Floor\": [", "\"Floor\": [{\"Position\": [-3.4e38, 0, 3.4e38]},",
                 "Floor[0].Position[0]: -3.4e+38 is outside -50..50"},
        Breakage{"\"TileFloors\": [", "\"TileFloors\": [{\"Columns\": 30000, \"Rows\": 30000, \"Colors\": [\"#FFFFFF\"]}",
                 "TileFloors[0].Columns: 30000 is outside 0..64"},
        Breakage{"\"TileFloors\": [", "\"TileFloors\": [{\"MaxTiles\": 2147483647, \"Colors\": [\"#FFFFFF\"]}",
                 "TileFloors[0].MaxTiles: 2147483647 is outside 0..4096"},
        Breakage{"\"StartCountdown\": ", "\"StartCountdown\": 2147483647, \"Old\": ",
                 "StartCountdown: 2147483647 is outside 0..60"},
        Breakage{"\"StageDuration\": ", "\"StageDuration\": 2147483647, \"Old\": ",
                 "StageDuration: 2147483647 is outside 1..600"},
        Breakage{"\"Loot\": [", "\"Loot\": [{\"Value\": 2147483647},", "Loot[0].Value: 2147483647 is outside 0..10000"},
        Breakage{"\"Monsters\": [", "\"Monsters\": [{\"Speed\": 1e9},", "Monsters[0].Speed: 1e+09 is outside 0..20"},
        Breakage{"\"Monsters\": [", "\"Monsters\": [{\"PursuitRange\": 1e9},",
                 "Monsters[0].PursuitRange: 1e+09 is outside 0..100"},
        Breakage{"\"Monsters\": [", "\"Monsters\": [{\"PursuitSpeed\": -4},", "Monsters[0].PursuitSpeed: -4 is outside 0..20"},
        Breakage{"\"Doors\": [", "\"Doors\": [{\"Width\": -1e20},", "Doors[0].Width: -1e+20 is outside 0..10"},
        Breakage{"\"Title\": \"Cosy Flat\"", "\"Title\": \"Cosy Flat, the flat with the longest name any level ever had, and then some more\"",
                 "Title: 80 bytes are more than 64"},
        Breakage{"\"Humans\": [", "\"Humans\": [], \"Old\": [", "Humans: a level needs at least one human"},
        Breakage{"\"Mode\"", "\"Mood\": 1, \"Mode\"", "(record): \"Mood\" is not a field; ignored"}));

TEST(LevelCheckTest, HostileListsAndFilesAreRefusedBeforeAnythingIsBuilt) {
    // 800 props (the limit is 256): the list is refused whole, nothing is measured.
    std::string text = ShippedLevel(1);
    std::string props = "\"Props\": [";
    for (int i = 0; i < 800; ++i) props += R"({"Size":[0.5,0.5,0.5],"Position":[0,0,0]},)";
    text.replace(text.find("\"Props\": ["), 10, props);
    std::string lines;
    for (const auto& problem : LevelCheck::CheckText(text, "Level_1.json")) lines += problem.Text() + "\n";
    EXPECT_NE(lines.find("Level_1.json: Props: 8"), std::string::npos) << lines.substr(0, 400);
    EXPECT_NE(lines.find("elements are more than 256"), std::string::npos) << lines.substr(0, 400);
    // A file above the size limit is not even parsed.
    std::string huge(LevelLimits::FileBytes + 1, ' ');
    auto problems = LevelCheck::CheckText(huge, "Big.json");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, "(file)");
    EXPECT_NE(problems[0].reason.find("a level file may hold"), std::string::npos);
}

// A level made in code rather than read is held to the same limits, and the walk grid never
// meets a value it cannot size (no float-to-int conversion of 1e30, no grid of gigabytes).
TEST(LevelCheckTest, ALevelBuiltInCodeIsHeldToTheSameLimits) {
    struct Case {
        const char* name;
        void (*spoil)(LevelFile&);
        const char* expected;
    };
    const Case cases[] = {
        {"huge floor", [](LevelFile& l) { l.Floor[0].Size = {1e30f, 0.2f, 1e30f}; }, "Floor[0].Size[0]: 1e+30 is outside"},
        {"far floor", [](LevelFile& l) { l.Floor[0].Position = {3.0e38f, 0, 0}; }, "Floor[0].Position[0]: 3e+38 is outside"},
        {"not a number", [](LevelFile& l) { l.Floor[0].Size.x = std::nanf(""); }, "Floor[0].Size[0]: nan is outside"},
        {"tile grid", [](LevelFile& l) { l.TileFloors.push_back({}); l.TileFloors[0].Columns = 1e30f; l.TileFloors[0].Colors = {"#FFFFFF"}; },
         "TileFloors[0].Columns: 1e+30 is outside"},
        {"tiles", [](LevelFile& l) { l.TileFloors.push_back({}); l.TileFloors[0].MaxTiles = 2147483647; l.TileFloors[0].Colors = {"#FFFFFF"}; },
         "TileFloors[0].MaxTiles: 2.14748e+09 is outside"},
        {"countdown", [](LevelFile& l) { l.StartCountdown = 2147483647; }, "StartCountdown: 2.14748e+09 is outside 0..60"},
        {"props", [](LevelFile& l) { l.Props.resize(1000); }, "Props: 1000 elements are more than 256"},
    };
    std::vector<std::string> unused;
    auto shipped = LevelTemplates::Parse(ShippedLevel(2), unused);
    ASSERT_TRUE(shipped);
    for (const Case& c : cases) {
        LevelFile level = *shipped;
        c.spoil(level);
        std::string lines;
        for (const auto& problem : LevelCheck::CheckLevel(level, "Level_2.json")) lines += problem.Text() + "\n";
        EXPECT_NE(lines.find(c.expected), std::string::npos) << c.name << ":\n" << lines;
    }
}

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

// The loader refuses what nobody could play, with the file and the reason, instead of building
// a level that autoplay (or a player) waits on for ever.
TEST(LevelCheckTest, TheLoaderRefusesALevelWithoutPlayableCharacters) {
    struct Case {
        const char* find;
        const char* replace;
        const char* logged;
    };
    const Case cases[] = {
        {"\"Humans\": [", "\"Humans\": [], \"Old\": [", "Humans: a level needs at least one human"},
        {"\"Monsters\": [", "\"Monsters\": [], \"Old\": [", "Monsters: a level needs at least one monster"},
        {"\"Floor\": [", "\"Floor\": [], \"Old\": [", "Floor: a level needs at least one floor piece"},
        {"\"Floor\": [", "\"Floor\": [{\"Size\": [1e30, 1, 1e30]}], \"Old\": [", "Floor[0].Size[0]: 1e+30 is outside"},
    };
    auto dir = engine::Paths::DataDir() / "levelload-assets";
    auto previous = engine::Paths::AssetsDir();
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "levels");
        std::string text = ShippedLevel(1);
        text.replace(text.find(c.find), std::string(c.find).size(), c.replace);
        std::ofstream(dir / "levels" / "Level_1.json") << text;
        engine::Paths::SetAssetsDir(dir);
        engine::LogCapture log;
        engine::Template loaded = LevelTemplates::Load("StageLevel/Level_1");
        engine::Paths::SetAssetsDir(previous);
        EXPECT_FALSE(loaded) << c.logged;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.logged;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level_1.json")) << c.logged;
    }
    std::filesystem::remove_all(dir);
}

TEST(LevelCheckTest, TheFolderCheckReportsGapsInTheNumbering) {
    auto dir = engine::Paths::DataDir() / "levelcheck-assets";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "levels");
    std::ofstream(dir / "levels" / "Level_1.json") << ShippedLevel(1);
    std::ofstream(dir / "levels" / "Level_3.json") << ShippedLevel(3);
    std::ofstream(dir / "levels" / "Level_x.json") << "{}";
    auto previous = engine::Paths::AssetsDir();
    // The themes and the factory looks the levels name.
    std::filesystem::copy_file(previous / "themes.json", dir / "themes.json");
    std::filesystem::copy_file(previous / "looks.json", dir / "looks.json");
    engine::Paths::SetAssetsDir(dir);
    std::string report;
    int problems = LevelCheck::CheckAll(report);
    engine::Paths::SetAssetsDir(previous);
    EXPECT_EQ(problems, 2) << report;
    EXPECT_NE(report.find("Level_2 is missing"), std::string::npos) << report;
    EXPECT_NE(report.find("Level_x.json: (file): not named Level_<number>.json"), std::string::npos) << report;
}

}  // namespace
