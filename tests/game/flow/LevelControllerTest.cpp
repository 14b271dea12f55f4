// The level loader: wrapping, placed levels, single instantiation, missing templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "tests/game/flow/FlowFixture.h"

namespace game_testing {
namespace {

// Tests the level loader in its two steps: LoadLevel picks a number and keeps its template in
// LoadedLevel, then SetUpLevel turns that template into a child object and points Level at it.
// SetUp lets the normal flow bring up a level, then replaces that loader with one that has no
// children. Tests that need a placed level add it as a child before LoadLevel, which looks there
// before asking the level source for a template.
class LevelControllerTest : public FlowTest {
protected:
    LevelController* loader = nullptr;
    void SetUp() override {
        FlowTest::SetUp();
        // The scene's loader has to exist before the next line can dereference and destroy it.
        WaitForLevel();
        engine::Destroy(&LevelController::Instance()->gameObject());  // a fresh loader with nothing placed
        engine::GameObject* object = engine::CreateObject("OtherLevels");
        loader = object->AddComponent<LevelController>();
    }
    std::string Loaded() const { return loader->LoadedLevel ? loader->LoadedLevel.name : ""; }
};

TEST_F(LevelControllerTest, NumbersWrapAroundTheLevelLimit) {
    struct Case {
        int level, limit;
        const char* loaded;
    };
    // Each row gives the number asked for, the limit and the template expected. With a limit of 3,
    // level 4 starts again at 1, and 9 gives 3, not 0. A limit of 0 turns wrapping off.
    const Case cases[] = {{1, 3, "Level_1"}, {3, 3, "Level_3"}, {4, 3, "Level_1"}, {9, 3, "Level_3"},
                          {2 * 3 + 3, 3, "Level_3"}, {10, 3, "Level_1"}, {2, 0, "Level_2"}};
    for (const Case& c : cases) {
        // Only the choice of template wraps; the returned number and CurrentLevel stay as asked,
        // so 10 of 3 reports 10 while Level_1 is loaded.
        EXPECT_EQ(loader->LoadLevel(c.level, c.limit, false), c.level);
        EXPECT_EQ(loader->CurrentLevel, c.level);
        EXPECT_EQ(Loaded(), c.loaded) << "level " << c.level << " of " << c.limit;
    }
    EXPECT_EQ(LevelController::WrapLevel(40, 20), 20);
    EXPECT_EQ(LevelController::WrapLevel(41, 20), 1);
}

TEST_F(LevelControllerTest, AMissingTemplateLoadsNothing) {
    // 7 is within the limit of 10, so it is not wrapped onto a level that exists.
    EXPECT_EQ(loader->LoadLevel(7, 10, false), 7);
    EXPECT_FALSE(loader->LoadedLevel);
    // Setting up with no template held must be harmless and leave Level empty.
    loader->SetUpLevel();
    EXPECT_FALSE(loader->Level);
}

TEST_F(LevelControllerTest, SetUpLevelTwiceMakesOneInstance) {
    loader->LoadLevel(2, 3, false);
    loader->SetUpLevel();
    // The second call finds the level already made, so the loader still has one child.
    loader->SetUpLevel();
    EXPECT_EQ(loader->gameObject().transform.Children().size(), 1u);
    ASSERT_TRUE(loader->Level);
    EXPECT_EQ(loader->Level->gameObject().name, "Level_2");
    auto* level = dynamic_cast<SingleLevel*>(loader->Level.Get());
    ASSERT_NE(level, nullptr) << "a level file's root is the mode's SingleLevel";
    EXPECT_EQ(level->GameTitle, "Level 2");
}

TEST_F(LevelControllerTest, APlacedLevelIsUsedUnlessTheChangeIsForced) {
    engine::GameObject* placed = engine::CreateObject("Level_12", &loader->gameObject());
    placed->AddComponent<SingleLevel>();
    // The number comes from the placed object's name: 12 is returned although 5 was asked for, and
    // it is not wrapped by the limit of 3.
    EXPECT_EQ(loader->LoadLevel(5, 3, false), 12);
    EXPECT_EQ(loader->CurrentLevel, 12);
    EXPECT_FALSE(loader->LoadedLevel) << "no template is loaded";
    loader->SetUpLevel();
    EXPECT_EQ(loader->Level.Get(), placed->GetComponent<SingleLevel>());
    EXPECT_EQ(loader->gameObject().transform.Children().size(), 1u);

    // Forcing drops the placed level and returns to the normal rule: number 5 is kept, and with a
    // limit of 3 it loads Level_2.
    EXPECT_EQ(loader->LoadLevel(5, 3, true), 5);
    EXPECT_FALSE(placed->GetComponent<SingleLevel>() && !placed->IsDestroyed());
    EXPECT_EQ(Loaded(), "Level_2");
}

TEST_F(LevelControllerTest, APlacedLevelWithoutANumberCannotBeUsed) {
    // The name holds no digits to read a level number from, so the error names the object.
    engine::CreateObject("Bonus", &loader->gameObject())->AddComponent<SingleLevel>();
    engine::LogCapture capture;
    loader->LoadLevel(2, 3, false);
    EXPECT_FALSE(loader->Level);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Bonus"));
}

TEST_F(LevelControllerTest, CountsTheTemplatesWithoutAGap) { EXPECT_EQ(loader->GetLevelsCount(), kLevels); }

TEST_F(LevelControllerTest, TheTemplatesComeFromTheRunsLevelSource) {
    // A source of one level of its own: the loader asks it, not the level files.
    std::vector<std::string> asked;
    // The first function delivers the template for a path, the second says whether a path exists.
    // LoadLevel uses the first and GetLevelsCount the second, so Level_2 loads here although the
    // count stops at 1.
    engine::Registry::Set(LevelSource{[&asked](const std::string& path) {
                                          asked.push_back(path);
                                          return engine::Template{"Made", [](engine::GameObject&) {}};
                                      },
                                      [](const std::string& path) { return path == "StageLevel/Level_1"; }});
    loader->LoadLevel(5, 3, false);
    EXPECT_EQ(asked, std::vector<std::string>{"StageLevel/Level_2"});
    EXPECT_EQ(Loaded(), "Made");
    EXPECT_EQ(loader->GetLevelsCount(), 1);

    // Also ends the source's reference to the local list before that list goes out of scope.
    engine::Registry::Clear<LevelSource>();
    engine::LogCapture capture;
    loader->LoadLevel(1, 3, false);
    EXPECT_FALSE(loader->LoadedLevel) << "no source, no level";
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "no level source"));
    EXPECT_EQ(loader->GetLevelsCount(), 0);
}

TEST_F(LevelControllerTest, ResourcePathsThatLeaveTheAssetsFolderAreRefused) {
    engine::LogCapture capture;
    // The level's file name is appended to this prefix, so the refused path ends in Level_1.
    loader->levelTemplatePath = "StageLevel/../../";
    loader->LoadLevel(1, 3, false);
    EXPECT_FALSE(loader->LoadedLevel);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "resource path refused: \"StageLevel/../../Level_1\""));
}

}  // namespace
}  // namespace game_testing
