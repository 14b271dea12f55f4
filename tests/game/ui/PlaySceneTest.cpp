// The play scene as the program builds it: the first level's role offer takes the taps on its
// buttons (the home screen's touch area lies under it), and a hider's countdown starts.
#include <gtest/gtest.h>

#include "engine/ui/UiSystem.h"
#include "game/characters/HyperCharacter.h"
#include "game/flow/GameScenes.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/HideNSeek.h"
#include "game/levels/LevelModes.h"
#include "game/ui/PlayScene.h"
#include "game/ui/UISingleLevel.h"
#include "game/flow/GameTestWorld.h"

namespace {

class PlaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameScenes::ClearParts();
        PlayScene::AddToGame();
        GameScenes::Register(world.Engine());
        world.Engine().LoadSceneNow("Game");
    }
    void TearDown() override {
        LevelModes::Register(GameMode::HideNSeek, nullptr);
        GameScenes::ClearParts();
    }
    HideNSeek* Level() {
        LevelController* levels = LevelController::Instance();
        return levels ? dynamic_cast<HideNSeek*>(levels->Level.Get()) : nullptr;
    }
    game_testing::GameTestWorld world;
};

TEST_F(PlaySceneTest, TheHideButtonOfTheOfferChoosesTheHiderAndStartsTheCountdown) {
    bool offered = world.Engine().RunUntil(
        [this] {
            HideNSeek* level = Level();
            auto* hud = level ? dynamic_cast<UIHideNSeek*>(level->ui.Get()) : nullptr;
            return hud && hud->canvasRoleOption && hud->canvasRoleOption->BlocksRaycasts;
        },
        600);
    ASSERT_TRUE(offered) << "the role offer never came up";
    engine::UiSystem& ui = *engine::UiSystem::Current();
    const engine::Vector2 hide{540 - 245, 700};  // the button's centre on a 1080 x 1920 screen
    ui.QueuePointer(engine::PointerPhase::Down, 0, hide);
    world.Frames(1);
    ui.QueuePointer(engine::PointerPhase::Up, 0, hide);
    world.Frames(2);
    HideNSeek* level = Level();
    ASSERT_TRUE(level->Player);
    EXPECT_EQ(level->Player->Role, CharacterRole::Hide);
    EXPECT_EQ(level->Player->Type, CharacterType::Player);
    EXPECT_EQ(StageController::Instance->CurrentStage, StageScreen::InGame);
    world.Frames(60);
    EXPECT_TRUE(level->IsLevelReady);
}

}  // namespace
