// The theme table: what it accepts and refuses, the shipped table, and a level built with a
// theme (floors and walls without their own colours, the ground plane and the sky).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/camera/CameraController.h"
#include "game/camera/GradientBackground.h"
#include "game/camera/PlaneBackground.h"
#include "game/flow/GameScenes.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/LevelThemes.h"
#include "support/TestWorld.h"

namespace {

// The default argument makes theme A the table's default, so a case gives a second argument only
// when the default itself is under test, as UnknownDefault does with "C".
std::string Table(const std::string& themes, const std::string& defaultName = "A") {
    return "{\"Default\": \"" + defaultName + "\", \"Themes\": [" + themes + "]}";
}

// A complete theme that is accepted as it stands. The extra text goes after the last standard key,
// so it must begin with a comma. It may repeat a standard key: BadWallColour adds a second
// "Walls", and the problem it expects shows that the later value is the one read.
std::string Theme(const std::string& name, const std::string& extra = "") {
    return "{\"Name\": \"" + name +
           "\", \"Floors\": [\"#F6EFD9\", \"#CDEBD9\"], \"Walls\": \"#FBF7EF\", \"Background\": \"#DCEBD6\", "
           "\"Sky\": \"#BFE3F2\"" +
           extra + "}";
}

// One input for Parse with everything expected of it. The problem is matched as a part of the
// report, so a case fixes only the wording it cares about.
struct TableCase {
    const char* name;
    std::string text;
    std::string themes;       // names kept, joined with ","
    std::string defaultName;  // the table's default after reading
    const char* problem;      // part of a problem line; null: no problem
};

// Joins the names in table order, so comparing the result checks the order of the kept themes as
// well as which ones were kept. An empty table gives an empty string.
std::string Names(const ThemeTable& table) {
    std::string names;
    for (const LevelTheme& theme : table.Themes) names += (names.empty() ? "" : ",") + theme.Name;
    return names;
}

class ThemeTableTest : public ::testing::TestWithParam<TableCase> {};

// One bad field drops its whole theme, while the other themes of the table stay usable. Each case
// therefore checks what was kept, the default that results and the message together.
TEST_P(ThemeTableTest, KeepsTheSoundThemesAndNamesWhatIsWrong) {
    const TableCase& c = GetParam();
    std::vector<std::string> problems;
    ThemeTable table = LevelThemes::Parse(c.text, problems);
    EXPECT_EQ(Names(table), c.themes);
    // The default has to name a kept theme where there is one. In BadSkyline the text asks for
    // "A", but A is dropped, so the default becomes "B". With no theme at all the name from the
    // text stays, and text that is not JSON leaves it empty.
    EXPECT_EQ(table.Default, c.defaultName);
    std::string lines;
    // The problems are joined so that the search can hit any of them, whatever their number or
    // order, and so that a failure prints them all.
    for (const std::string& problem : problems) lines += problem + "\n";
    // A null problem is a demand of its own: the list must then be empty. It also must not reach
    // find, which needs a real string.
    if (c.problem) EXPECT_NE(lines.find(c.problem), std::string::npos) << lines;
    else EXPECT_TRUE(problems.empty()) << lines;
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores. Some cases sit right at a limit: the Sound case uses a PatternMetres of
// 50, the largest value allowed, and SeventeenFloors writes one colour and adds 16 in a loop, one
// more than the 16 allowed.
INSTANTIATE_TEST_SUITE_P(
    Tables, ThemeTableTest,
    ::testing::Values(
        TableCase{"Sound", Table(Theme("A") + "," + Theme("B", ", \"Skyline\": \"#FFFFFF\", \"PatternMetres\": 50")),
                  "A,B", "A", nullptr},
        TableCase{"BadWallColour", Table(Theme("A") + "," + Theme("B", ", \"Walls\": \"#12345\"")), "A", "A",
                  "Themes \"B\": Walls: \"#12345\" is not a colour \"#RRGGBB\""},
        TableCase{"BadFloorColour", Table(Theme("A") + ",{\"Name\": \"B\", \"Floors\": [\"#FFFFFF\", \"red\"], "
                                                       "\"Walls\": \"#FFFFFF\", \"Background\": \"#FFFFFF\", \"Sky\": \"#FFFFFF\"}"),
                  "A", "A", "Themes \"B\": Floors[1]: \"red\" is not a colour"},
        TableCase{"NoFloors", Table(Theme("A") + ",{\"Name\": \"B\", \"Walls\": \"#FFFFFF\", \"Background\": "
                                                 "\"#FFFFFF\", \"Sky\": \"#FFFFFF\"}"),
                  "A", "A", "Themes \"B\": Floors: a theme needs at least one floor colour"},
        TableCase{"BadSkyline", Table(Theme("A", ", \"Skyline\": \"#GG0000\"") + "," + Theme("B")), "B", "B",
                  "Themes \"A\": Skyline"},
        TableCase{"StrengthAboveOne", Table(Theme("A") + "," + Theme("B", ", \"PatternStrength\": 2")), "A", "A",
                  "Themes[1].PatternStrength: 2 is outside 0..1"},
        TableCase{"TileTooSmall", Table(Theme("A") + "," + Theme("B", ", \"PatternMetres\": 0")), "A", "A",
                  "Themes[1].PatternMetres: 0 is outside 0.5..50"},
        TableCase{"HugeTile", Table(Theme("A", ", \"PatternMetres\": 1e30") + "," + Theme("B")), "B", "B",
                  "Themes[0].PatternMetres: 1e+30 is outside 0.5..50"},
        TableCase{"SeventeenFloors",
                  Table(Theme("A") + ",{\"Name\": \"B\", \"Floors\": [\"#FFFFFF\"" +
                        [] { std::string s; for (int i = 0; i < 16; ++i) s += ", \"#FFFFFF\""; return s; }() +
                        "], \"Walls\": \"#FFFFFF\", \"Background\": \"#FFFFFF\", \"Sky\": \"#FFFFFF\"}"),
                  "A", "A", "Themes[1].Floors: 17 elements are more than 16"},
        TableCase{"SameNameTwice", Table(Theme("A") + "," + Theme("A", ", \"Walls\": \"#000000\"")), "A", "A",
                  "Themes \"A\": Name: an earlier theme has the same name"},
        TableCase{"NoName", Table(Theme("A") + "," + Theme("")), "A", "A", "Name: a theme needs a name"},
        TableCase{"UnknownDefault", Table(Theme("A") + "," + Theme("B"), "C"), "A,B", "A",
                  "Default: \"C\" names no theme of the table (\"A\" is used)"},
        TableCase{"NoThemes", Table(""), "", "A", "Themes: the table has no usable theme"},
        TableCase{"NotJson", "{\"Themes\": [", "", "", "(record)"},
        TableCase{"UnknownKey", Table(Theme("A", ", \"Colour\": 1")), "A", "A", "\"Colour\" is not a field"}),
    [](const ::testing::TestParamInfo<TableCase>& paramInfo) { return paramInfo.param.name; });

TEST(LevelThemesTest, TheShippedTableIsSoundAndResolvesNames) {
    const ThemeTable& table = LevelThemes::Shipped();
    // The message calls front() only when the check fails, which is when the list has an element.
    ASSERT_TRUE(LevelThemes::Problems().empty()) << LevelThemes::Problems().front();
    ASSERT_FALSE(table.Themes.empty());
    // Addresses are compared, not contents: Resolve has to hand back the table's own entry, and an
    // equal copy would fail. An empty name means the default theme.
    EXPECT_EQ(&LevelThemes::Resolve(table, ""), LevelThemes::Find(table, table.Default));
    EXPECT_EQ(&LevelThemes::Resolve(table, "Concrete"), LevelThemes::Find(table, "Concrete"));
    engine::LogCapture capture;
    // An unknown name does not stop the level. The default theme is used, and the error in the log
    // is the only sign of it, which is why the capture is opened first.
    EXPECT_EQ(&LevelThemes::Resolve(table, "Neon"), LevelThemes::Find(table, table.Default));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "level theme \"Neon\" is not in the theme table"));
    // An empty table still gives a usable theme.
    EXPECT_EQ(&LevelThemes::Resolve(ThemeTable{}, "Neon"), &LevelThemes::Fallback());
}

// The one form is "#" followed by exactly six hex digits in either case. The refused texts each
// break one part of it: no "#", five digits, seven digits, a letter past F, and nothing at all.
TEST(LevelThemesTest, ColoursAreReadOnlyInTheirOneForm) {
    struct Case {
        const char* text;
        bool ok;
        engine::Color color;
    } cases[] = {{"#FF8000", true, engine::Color::Hex(0xFF8000)},
                 {"#ff8000", true, engine::Color::Hex(0xFF8000)},
                 {"FF8000", false, {}},
                 {"#FF800", false, {}},
                 {"#FF80000", false, {}},
                 {"#FF80G0", false, {}},
                 {"", false, {}}};
    for (const Case& c : cases) {
        // Black differs from the accepted colour, so the checks below can tell a colour that was
        // written from one left alone. A refused text must not touch the output.
        engine::Color color = engine::Color::Black();
        EXPECT_EQ(LevelThemes::ParseColor(c.text, color), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(color, c.color) << c.text;
        else EXPECT_EQ(color, engine::Color::Black()) << c.text << ": unchanged";
    }
}

// An empty colour means that the piece has none of its own, which is what lets the theme's colour
// through.
LevelPiece Piece(const char* kind, const engine::Vector3& position, const engine::Vector3& size,
                 const char* color = "") {
    LevelPiece piece;
    piece.Kind = kind;
    piece.Position = position;
    piece.Size = size;
    piece.Color = color;
    return piece;
}

// Follows a theme from its name in the level file to the materials, the ground and the camera of
// the built level. Expected values are read from the shipped theme, so changing Garden's colours
// does not break the test.
TEST(LevelThemesTest, ALevelTakesItsThemesColoursWhereItsPiecesHaveNone) {
    testing_support::TestWorld world;
    GameScenes::RegisterLayers(world.engine);
    // The rig is there before the level is built, because its camera is where the sky colour is
    // looked for at the end.
    CameraController* rig = CameraRig::Build();
    const LevelTheme* garden = LevelThemes::Find(LevelThemes::Shipped(), "Garden");
    ASSERT_NE(garden, nullptr);
    const LevelTheme theme = *garden;
    // The first two floor colours are read by index below, so the theme must have both.
    ASSERT_GE(theme.Floors.size(), 2u);
    auto file = std::make_shared<LevelFile>();
    file->Theme = "Garden";
    // Three floors, each 4 wide and placed 4 apart. The first two have no colour and should take
    // the theme's first and second floor colours; the third brings its own.
    file->Floor = {Piece("floor", {-4, -0.1f, 0}, {4, 0.2f, 4}), Piece("floor", {0, -0.1f, 0}, {4, 0.2f, 4}),
                   Piece("floor", {4, -0.1f, 0}, {4, 0.2f, 4}, "#123456")};
    file->Walls = {Piece("WallLevel1", {0, 1, 2}, {12, 2, 0.3f})};
    engine::GameObject* root = engine::CreateObject("Level");
    LevelTemplates::Build(*root, file);
    world.Frames(1);
    // Walks down one path segment at a time. For "Floor/Floor_0" the loop finds "Floor" and cuts
    // the path to "Floor_0", which the last line then finds. The path is taken by value because
    // the loop shortens it. A missing segment ends the walk with null.
    auto find = [&](std::string path) {
        engine::Transform* t = &root->transform;
        for (size_t slash; t && (slash = path.find('/')) != std::string::npos; path = path.substr(slash + 1))
            t = t->Find(path.substr(0, slash));
        return t ? t->Find(path) : nullptr;
    };
    // Uses EXPECT because the fatal ASSERT macros only work in functions that return void. A
    // missing object is reported, and black is returned so that the test can go on.
    auto colorOf = [&](const char* path) {
        engine::Transform* t = find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject().GetComponent<engine::MeshRenderer>()->material->color : engine::Color::Black();
    };
    EXPECT_EQ(colorOf("Floor/Floor_0"), LevelThemes::ColorOr(theme.Floors[0], {}));
    EXPECT_EQ(colorOf("Floor/Floor_1"), LevelThemes::ColorOr(theme.Floors[1], {}));
    EXPECT_EQ(colorOf("Floor/Floor_2"), engine::Color::Hex(0x123456)) << "a piece's own colour wins";
    EXPECT_EQ(colorOf("Walls/Wall_0"), LevelThemes::ColorOr(theme.Walls, {}));
    // The ground: the theme's background colour with its pattern, tiled at the theme's size.
    // In pieces that share one material; together they span the whole square.
    engine::Transform* groundObject = find("Backdrop/Ground");
    ASSERT_NE(groundObject, nullptr);
    // With a single piece, the shared material check below would only compare the piece with
    // itself.
    ASSERT_GT(groundObject->ChildCount(), 1);
    engine::MeshRenderer* ground = groundObject->GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->material->color, LevelThemes::ColorOr(theme.Background, {}));
    ASSERT_TRUE(ground->material->texture);
    EXPECT_TRUE(ground->material->texture->repeat);
    // Both start far beyond any real edge on the wrong side, so the first piece replaces them.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < groundObject->ChildCount(); ++i) {
        engine::MeshRenderer* piece = groundObject->GetChild(i)->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(piece, nullptr);
        // The material itself is compared, so a separate material with the same colour would fail.
        EXPECT_EQ(piece->material, ground->material) << "piece " << i;
        // These are the bounds of the mesh, without the object's position, so the pieces' offsets
        // have to be in their vertices for the span to come out right.
        low = std::min(low, piece->mesh->GetBounds().Min().x);
        high = std::max(high, piece->mesh->GetBounds().Max().x);
    }
    // The texture scale is the number of repeats across the whole square, so repeats times tile
    // size must give its width. A ground 200 wide with tiles of 50 would need a scale of 4.
    EXPECT_NEAR(ground->material->textureScale.x * theme.PatternMetres, high - low, 1e-3f);
    EXPECT_EQ(PlaneBackground::Instance.Get(), root->transform.Find("Backdrop")->gameObject().GetComponent<PlaneBackground>());
    EXPECT_EQ(rig->GameCamera->backgroundColor, LevelThemes::ColorOr(theme.Sky, {}));
    // The instance is shared state that would otherwise still point at this test's rig when a
    // later test runs.
    CameraController::SetInstance(nullptr);
}

}  // namespace
