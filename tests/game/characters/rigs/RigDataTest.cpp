// The skins and headsets data: what ships is complete, and faults in a file are reported.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "game/characters/rigs/RigHeadsets.h"
#include "game/characters/rigs/RigSkins.h"

namespace {

// Checks the shared skin and headset tables as shipped, then feeds small JSON texts and colour
// strings to the same classes to see how they treat faults. The shipped data is reached through
// Shared(), while the faulty texts go through FromText(), which returns a separate object and
// takes a file name for its warnings. Log captures are opened before the faulty texts are read, so
// the warnings can be matched by their wording.
TEST(RigDataTest, ShippedSkinsCoverEveryCatalogueIdForBothRigs) {
    const RigSkins& skins = RigSkins::Shared();
    ASSERT_GE(skins.List(RigKind::Human).size(), 12u);
    ASSERT_GE(skins.List(RigKind::Monster).size(), 1u);
    for (RigKind kind : {RigKind::Human, RigKind::Monster}) {
        std::set<int> ids;
        for (const SkinData& skin : skins.List(kind)) {
            // insert() reports false in second when the ID is already in the set, which is how a
            // repeat is noticed.
            EXPECT_TRUE(ids.insert(skin.ID).second) << "repeated skin " << skin.ID;
            for (const std::string* hex : {&skin.Main, &skin.Part, &skin.Skin, &skin.Bottom, &skin.Shoes, &skin.Eyes}) {
                // Magenta serves as the marker for an unreadable colour, so a shipped skin that
                // really used magenta would fail here as well.
                engine::Color magenta(1, 0, 1);
                EXPECT_NE(RigSkins::ParseColor(*hex, magenta), magenta) << skin.Name << " " << *hex;
            }
        }
        // IDs run from 0 without a gap, as the shop's items do.
        EXPECT_EQ(*ids.begin(), 0);
        // With distinct IDs that start at 0, a highest ID of size - 1 leaves no room for a gap: 12
        // skins must be exactly 0 to 11. Reading both ends of the set needs at least one skin,
        // which the size checks above ensure.
        EXPECT_EQ(*ids.rbegin(), static_cast<int>(ids.size()) - 1);
    }
    EXPECT_NE(skins.Find(RigKind::Human, 11), nullptr);
    EXPECT_EQ(skins.Find(RigKind::Human, 99), nullptr);
}

TEST(RigDataTest, ShippedHeadsetsAreAtLeastTwelveEachWithParts) {
    const RigHeadsets& headsets = RigHeadsets::Shared();
    ASSERT_GE(headsets.List().size(), 12u);
    EXPECT_EQ(headsets.IdCount(), static_cast<int>(headsets.List().size())) << "IDs without a gap";
    for (const HeadsetData& headset : headsets.List()) {
        EXPECT_FALSE(headset.Parts.empty()) << headset.Name;
        EXPECT_FALSE(headset.Name.empty());
    }
}

struct ColorCase {
    const char* text;
    bool valid;
};

TEST(RigDataTest, ColoursAreReadOnlyFromSixHexDigits) {
    const ColorCase cases[] = {{"#FF8000", true}, {"#ff8000", true}, {"FF8000", false}, {"#FF80", false},
                               {"#GG8000", false}, {"", false},       {"#FF8000 ", false}};
    // Validity is judged by whether the result differs from this fallback, so no valid row may
    // spell the same colour.
    engine::Color fallback(0.1f, 0.2f, 0.3f);
    for (const ColorCase& c : cases) {
        engine::Color read = RigSkins::ParseColor(c.text, fallback);
        EXPECT_EQ(read != fallback, c.valid) << c.text;
    }
    EXPECT_EQ(RigSkins::ParseColor("#FF8000"), engine::Color::Hex(0xFF8000));
}

TEST(RigDataTest, BadHeadsetEntriesAreReportedAndSkipped) {
    engine::LogCapture capture;
    // Of the two entries with ID 0 the first one stays, as the name Cap shows below. The negative
    // ID is dropped, while the unknown shape costs only the shape and not the entry.
    RigHeadsets headsets = RigHeadsets::FromText(
        R"({"Headsets": [
            {"ID": 0, "Name": "Cap", "Parts": [{"Shape": "sphere"}]},
            {"ID": 0, "Name": "Again", "Parts": []},
            {"ID": -4, "Name": "Negative", "Parts": []},
            {"ID": 2, "Name": "Odd", "Parts": [{"Shape": "teapot"}]},
            {"ID": "three", "Name": "Typed", "Parts": []}
        ]})",
        "headsets.json");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "repeats"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "out of range"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "teapot"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "headsets.json"));
    ASSERT_NE(headsets.Find(0), nullptr);
    EXPECT_EQ(headsets.Find(0)->Name, "Cap");
    ASSERT_NE(headsets.Find(2), nullptr) << "an unknown shape becomes a sphere, the headset stays";
    EXPECT_EQ(headsets.Find(2)->Parts[0].Shape, "sphere");
    EXPECT_EQ(headsets.Find(-4), nullptr);
}

TEST(RigDataTest, ABadSkinsFileKeepsWhatIsReadable) {
    engine::LogCapture capture;
    // Two faults of different kinds: an ID that is text, and a number where the Monster list
    // belongs. Neither may take the sound entry with ID 0 down with it.
    RigSkins skins = RigSkins::FromText(R"({"Human": [{"ID": 0, "Name": "A"}, {"ID": "x"}], "Monster": 3})", "skins.json");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "skins.json"));
    EXPECT_NE(skins.Find(RigKind::Human, 0), nullptr);
}

}  // namespace
