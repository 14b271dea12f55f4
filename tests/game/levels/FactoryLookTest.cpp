// The killer levels' looks: the shipped table reads cleanly and every killer level names a look
// it has; bad entries are reported with the field and keep their defaults; the lamps' flicker
// and the beacons' sweep are decided by the seed alone and stay inside their ranges.
#include "game/levels/FactoryLook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/data/GameResources.h"
#include "game/levels/LevelTemplates.h"

namespace {

// Uniqueness is checked by size: a set drops repeats, so a name or seed used twice leaves its set
// smaller than the table.
TEST(FactoryLook, TheShippedTableReadsCleanlyAndEveryKillerLevelNamesOneOfItsLooks) {
    // front() on an empty list would be undefined, but the streamed message is evaluated only when
    // the expectation fails, and then there is a problem to show.
    EXPECT_TRUE(FactoryLooks::TableProblems().empty()) << FactoryLooks::TableProblems().front();
    const auto& table = FactoryLooks::Table();
    ASSERT_GE(table.size(), 2u);
    std::set<std::string> names;
    std::set<uint32_t> seeds;
    for (const FactoryLook& look : table) {
        names.insert(look.Name);
        seeds.insert(look.Seed);
    }
    EXPECT_EQ(names.size(), table.size());
    EXPECT_EQ(seeds.size(), table.size()) << "each look its own grain and flicker";
    std::set<std::string> used;
    int killerLevels = 0;
    // Levels are walked from 1 up to the first number that does not exist, so a gap in the
    // numbering ends the check there.
    for (int n = 1; LevelTemplates::Exists("StageLevel/Level_" + std::to_string(n)); ++n) {
        std::string text, file;
        ASSERT_TRUE(GameResources::ReadText("StageLevel/Level_" + std::to_string(n), ".json", text, file));
        std::vector<std::string> problems;
        auto parsed = LevelTemplates::Parse(text, problems);
        ASSERT_NE(parsed, nullptr);
        if (parsed->Mode != "BloodyFactory") continue;
        ++killerLevels;
        const FactoryLook* look = FactoryLooks::Find(table, parsed->Look, parsed->Title);
        ASSERT_NE(look, nullptr) << "Level_" << n << " names \"" << parsed->Look << "\"";
        // The levels that name their look each name another (one without the key gets one by
        // its title, which may repeat a look).
        if (!parsed->Look.empty()) {
            // insert().second is false when an earlier level already put this look's name in the
            // set.
            EXPECT_TRUE(used.insert(look->Name).second) << "Level_" << n << " repeats the look " << look->Name;
        }
    }
    EXPECT_GE(killerLevels, 2);
    // Only levels with a Look key add to the set, so looks picked by title do not count here.
    EXPECT_GE(used.size(), 2u) << "at least two killer levels in looks of their own";
}

struct BadCase {
    const char* entry;    // the fields of one look besides its name
    const char* problem;  // what the report says
};

// The opening part already ends in a comma, so the fields must not be empty: "Seed": 3 gives
// {"Looks": [{"Name": "Bad", "Seed": 3}]}.
std::string OneLook(const char* fields) { return std::string(R"({"Looks": [{"Name": "Bad", )") + fields + "}]}"; }

// A colour, a texture or a fog range that cannot be used: reported, and the look keeps its
// defaults for them.
class FactoryLookBadField : public ::testing::TestWithParam<BadCase> {};

// Exactly one problem is demanded, so a single bad field may not set off further reports. The
// expected defaults come from parsing an entry that has only a name, which keeps this test free of
// copied default values.
TEST_P(FactoryLookBadField, IsReportedAndKeepsTheDefault) {
    std::vector<std::string> problems;
    const auto looks = FactoryLooks::Parse(OneLook(GetParam().entry), problems);
    ASSERT_EQ(looks.size(), 1u);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems.front().find(GetParam().problem), std::string::npos) << problems.front();
    std::vector<std::string> none;
    // Copied rather than bound by reference into the list, because the vector Parse returns is
    // gone at the end of this statement.
    const FactoryLook defaults = FactoryLooks::Parse(R"({"Looks": [{"Name": "Good"}]})", none).front();
    const FactoryLook& bad = looks.front();
    EXPECT_EQ(bad.Fog, defaults.Fog);
    EXPECT_EQ(bad.LampColor, defaults.LampColor);
    // With FogStart 20 and FogEnd 20.5 only FogEnd is named in the report, yet both ends must go
    // back to their defaults together.
    EXPECT_FLOAT_EQ(bad.FogStart, defaults.FogStart);
    EXPECT_FLOAT_EQ(bad.FogEnd, defaults.FogEnd);
    EXPECT_EQ(bad.FloorTexture, defaults.FloorTexture);
}

// The two colours fail differently: "#12345" has five digits, "#GG0000" has the right length but
// digits that are not hexadecimal. The last case is an unknown key, which is reported while the
// look stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryLookBadField,
    ::testing::Values(BadCase{R"("Fog": "#12345")", "Looks[0].Fog: \"#12345\" is not a #RRGGBB colour"},
                      BadCase{R"("LampColor": "#GG0000")", "Looks[0].LampColor"},
                      BadCase{R"("FogStart": 20, "FogEnd": 20.5)", "Looks[0].FogEnd"},
                      BadCase{R"("FloorTexture": "marble")", "Looks[0].FloorTexture: \"marble\" is not a surface texture"},
                      BadCase{R"("FloorTexture": "sign")", "is not a surface texture"},
                      BadCase{R"("Fogg": "#000000")", "Fogg"}));

// A number out of its range or a value of the wrong type: the look is left out and reported
// (a level that names it is then reported by the level check and gets the table's first look).
class FactoryLookBadValue : public ::testing::TestWithParam<BadCase> {};

TEST_P(FactoryLookBadValue, LeavesTheLookOutAndIsReported) {
    std::vector<std::string> problems;
    EXPECT_TRUE(FactoryLooks::Parse(OneLook(GetParam().entry), problems).empty());
    // Stops the test here when nothing was reported, since front() below needs an element.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find(GetParam().problem), std::string::npos) << problems.front();
}

// The type decides between this suite and the one above: "Fog": 7 loses the whole look, while a
// malformed colour string loses only that field. 1e300 is also beyond what a float can hold, about
// 3.4e38.
INSTANTIATE_TEST_SUITE_P(Cases, FactoryLookBadValue,
                         ::testing::Values(BadCase{R"("LampRange": 1000)", "LampRange"},
                                           BadCase{R"("LampRange": -1)", "LampRange"},
                                           BadCase{R"("Flicker": 1.5)", "Flicker"},
                                           BadCase{R"("Signs": 100000)", "Signs"},
                                           BadCase{R"("FogEnd": 1e300)", "FogEnd"},
                                           BadCase{R"("TorchAngle": 0)", "TorchAngle"},
                                           BadCase{R"("Seed": "seven")", "Seed"},
                                           BadCase{R"("Fog": 7)", "Fog"}));

TEST(FactoryLook, EntriesWithoutANameOrNamedTwiceAreLeftOutAndATableThatIsNoneGivesNothing) {
    std::vector<std::string> problems;
    auto looks = FactoryLooks::Parse(R"({"Looks": [{"Seed": 3}, {"Name": "A"}, {"Name": "A", "Seed": 9}]})", problems);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].Name, "A");
    // The kept entry gives no seed, so 1 is the default; 9 would mean the second "A" had replaced
    // the first.
    EXPECT_EQ(looks[0].Seed, 1u) << "the first of the two is kept";
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Looks[0].Name"), std::string::npos);
    EXPECT_NE(problems[1].find("named twice"), std::string::npos);
    for (const char* text : {"", "not json", "[1, 2]", R"({"Looks": 5})"}) {
        // Cleared for each text, or a message left from the one before would satisfy the last
        // check.
        problems.clear();
        EXPECT_TRUE(FactoryLooks::Parse(text, problems).empty()) << text;
        EXPECT_FALSE(problems.empty()) << text;
    }
}

TEST(FactoryLook, ALevelGetsTheLookItNamesOrOneByItsTitle) {
    std::vector<std::string> problems;
    const auto table =
        FactoryLooks::Parse(R"({"Looks": [{"Name": "A"}, {"Name": "B"}, {"Name": "C"}, {"Name": "D"}]})", problems);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(FactoryLooks::Find(table, "C", "Anything")->Name, "C");
    EXPECT_EQ(FactoryLooks::Find(table, "Z", "Anything"), nullptr) << "a name the table lacks is a fault";
    const FactoryLook* byTitle = FactoryLooks::Find(table, "", "Cold Store");
    ASSERT_NE(byTitle, nullptr);
    // Pointers are compared, so the same title must lead to the very same table entry.
    EXPECT_EQ(byTitle, FactoryLooks::Find(table, "", "Cold Store"));
    std::set<std::string> picked;
    for (const char* title : {"Cold Store", "Boiler Room", "Foundry", "Loading Dock", "Warehouse", "Rust Works"})
        picked.insert(FactoryLooks::Find(table, "", title)->Name);
    // Six titles over four looks need only reach two different ones; an even spread is not
    // promised.
    EXPECT_GT(picked.size(), 1u) << "titles spread over the looks";
    EXPECT_EQ(FactoryLooks::Find({}, "", "Cold Store"), nullptr);
}

TEST(FactoryLook, FlickerIsDecidedByTheSeedAndStaysInItsRange) {
    struct Case {
        float depth, rate;
    };
    for (const Case c : {Case{0.35f, 7}, Case{1.0f, 30}, Case{0.05f, 0.5f}}) {
        float lo = 1, hi = 0;
        int changes = 0;
        float last = FactoryLooks::Flicker(3, 1, 0.0, c.depth, c.rate);
        // 1200 frames at 60 a second, so t runs over 20 seconds.
        for (int frame = 0; frame < 60 * 20; ++frame) {
            const double t = frame / 60.0;
            const float level = FactoryLooks::Flicker(3, 1, t, c.depth, c.rate);
            // Exact equality on purpose: a repeated call with the same arguments may not depend on
            // state left by the call before.
            EXPECT_EQ(level, FactoryLooks::Flicker(3, 1, t, c.depth, c.rate));
            // A depth of 0.35 puts the floor at 0.65; the small allowance is for float rounding.
            ASSERT_GE(level, 1.0f - c.depth - 1e-6f) << t;
            ASSERT_LE(level, 1.0f) << t;
            lo = std::min(lo, level), hi = std::max(hi, level);
            changes += level != last ? 1 : 0;
            last = level;
        }
        EXPECT_GT(hi - lo, c.depth * 0.2f) << "it does flicker";
        // At rate 0.5, a level that only jumped at each step would change about 10 times in 20
        // seconds, so passing 100 takes movement between the steps as well.
        EXPECT_GT(changes, 100);
    }
    // Another lamp, another seed: another flicker.
    int differentLamp = 0, differentSeed = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const double t = frame / 60.0;
        const float here = FactoryLooks::Flicker(3, 1, t, 0.5f, 7);
        differentLamp += here != FactoryLooks::Flicker(3, 2, t, 0.5f, 7) ? 1 : 0;
        differentSeed += here != FactoryLooks::Flicker(4, 1, t, 0.5f, 7) ? 1 : 0;
    }
    // Not all 600 frames need differ, as two independent flickers may meet by chance.
    EXPECT_GT(differentLamp, 500);
    EXPECT_GT(differentSeed, 500);
    // Steady when there is nothing to flicker, and sane at the edges of time.
    EXPECT_EQ(FactoryLooks::Flicker(3, 1, 12.3, 0.0f, 7), 1.0f);
    EXPECT_EQ(FactoryLooks::Flicker(3, 1, 12.3, 0.5f, 0.0f), 1.0f);
    EXPECT_EQ(FactoryLooks::Flicker(3, 1, std::nan(""), 0.5f, 7), 1.0f);
    // 1e9 times a rate of 7 is 7e9, more than 32 bits can count, so a late time must not push the
    // level out of its range.
    const float late = FactoryLooks::Flicker(3, 1, 1e9, 0.5f, 7);
    EXPECT_TRUE(late >= 0.5f && late <= 1.0f) << late;
}

TEST(FactoryLook, BeaconsSweepAndASetShareOfTheLampsAreBeacons) {
    float lo = 1, hi = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const float level = FactoryLooks::Beacon(5, 0, frame / 60.0);
        ASSERT_GE(level, 0.12f - 1e-6f);
        ASSERT_LE(level, 1.0f + 1e-6f);
        lo = std::min(lo, level), hi = std::max(hi, level);
    }
    // Both ends must nearly be reached within the 120 frames, that is two seconds, so a sweep much
    // slower than that fails.
    EXPECT_LT(lo, 0.15f);
    EXPECT_GT(hi, 0.95f);
    for (uint32_t seed = 0; seed < 50; ++seed)
        for (int lamps : {1, 2, 7, 10}) {
            int beacons = 0;
            for (int i = 0; i < lamps; ++i) beacons += FactoryLooks::IsBeacon(seed, i, lamps, 0.25f) ? 1 : 0;
            // A quarter of the lamps, rounded, and never none.
            EXPECT_EQ(beacons, std::max(1, static_cast<int>(std::lround(lamps * 0.25f)))) << seed << " " << lamps;
            // The minimum of one beacon does not hold for a share of zero.
            EXPECT_EQ(FactoryLooks::IsBeacon(seed, 0, lamps, 0.0f), false);
            EXPECT_EQ(FactoryLooks::IsBeacon(seed, lamps - 1, lamps, 1.0f), true);
        }
    // Indices just outside 0..3 are no beacons, even when the share covers all lamps.
    EXPECT_FALSE(FactoryLooks::IsBeacon(1, -1, 4, 1.0f));
    EXPECT_FALSE(FactoryLooks::IsBeacon(1, 4, 4, 1.0f));
}

}  // namespace
