// The home screen while a level waits to start: its shop button and sound toggle answer real taps
// at any moment before the role is chosen (the role offer's backdrop and the killer level's
// title card lie under them), and the killer level's title card shows the level's icon and goes
// before the role offer comes up.
#include <gtest/gtest.h>

#include <string>

#include "ScenarioWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiSystem.h"
#include "game/bots/BotFinger.h"
#include "game/levels/BloodyFactory.h"
#include "game/ui/GameUIController.h"
#include "game/ui/Shop.h"
#include "game/ui/UIBloodyFactory.h"
#include "game/ui/UIToggleSpriteSwap.h"
#include "game/ui/UiKit.h"

using scenario_testing::ScenarioWorld;

namespace {

struct HomeCase {
    const char* name;
    int level;
    float seconds;  // after the level has appeared (the cover faded)
};

class HomeButtons : public ::testing::TestWithParam<HomeCase> {};

void TapAt(ScenarioWorld& game, const engine::GameObject& element) {
    engine::Vector2 at;
    ASSERT_TRUE(BotFinger::ScreenCentre(element, at));
    engine::UiSystem::Current()->QueuePointer(engine::PointerPhase::Down, 2, at);
    game.StepSeconds(1.0f / 60.0f);
    engine::UiSystem::Current()->QueuePointer(engine::PointerPhase::Up, 2, at);
    game.StepSeconds(2.0f / 60.0f);
}

TEST_P(HomeButtons, TheShopOpensAndTheSoundTogglesBeforeTheLevelStarts) {
    const HomeCase& c = GetParam();
    ScenarioWorld game(c.level, 30, 1);
    GameUIController* screens = nullptr;
    ASSERT_TRUE(game.StepUntil([&] {
        screens = GameUIController::Instance.Get();
        return screens && screens->cover && screens->cover->GetColor().a < 0.01f && LevelController::Instance() &&
               LevelController::Instance()->Level;
    })) << "the level never appeared";
    game.StepSeconds(c.seconds);
    ASSERT_FALSE(game.Stage()->IsOver);
    ASSERT_FALSE(dynamic_cast<SingleLevel*>(LevelController::Instance()->Level.Get())->Player)
        << "the level started on its own";

    engine::Transform* shopButton = screens->startUI->transform().FindDeep("Shop");
    ASSERT_NE(shopButton, nullptr);
    ASSERT_TRUE(screens->tgSfx);
    EXPECT_TRUE(BotFinger::IsTappable(shopButton->gameObject())) << "something lies over the shop button";
    EXPECT_TRUE(BotFinger::IsTappable(screens->tgSfx->gameObject())) << "something lies over the sound toggle";

    const bool soundBefore = GlobalController::IsSoundOn;
    TapAt(game, screens->tgSfx->gameObject());
    EXPECT_NE(GlobalController::IsSoundOn, soundBefore) << "the sound toggle did not answer";

    TapAt(game, shopButton->gameObject());
    Shop* shop = engine::FindObjectOfType<Shop>(true);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->gameObject().ActiveSelf()) << "the shop did not open";
}

INSTANTIATE_TEST_SUITE_P(Moments, HomeButtons,
                         ::testing::Values(HomeCase{"HideAndSeekAtHalfASecond", 1, 0.5f},
                                           HomeCase{"HideAndSeekAtTwoSeconds", 1, 2.0f},
                                           HomeCase{"HideAndSeekAtFiveSeconds", 1, 5.0f},
                                           HomeCase{"KillerAtHalfASecond", 4, 0.5f},
                                           HomeCase{"KillerAtTwoSeconds", 4, 2.0f},
                                           HomeCase{"KillerAtFiveSeconds", 4, 5.0f}),
                         [](const ::testing::TestParamInfo<HomeCase>& paramInfo) { return std::string(paramInfo.param.name); });

TEST(KillerTitleCard, ShowsTheLevelsIconAndGoesBeforeTheRoleOfferComes) {
    ScenarioWorld game(4, 30, 1);
    BloodyFactory* level = nullptr;
    ASSERT_TRUE(game.StepUntil([&] {
        LevelController* loader = LevelController::Instance();
        level = loader ? dynamic_cast<BloodyFactory*>(loader->Level.Get()) : nullptr;
        auto* hud = level ? dynamic_cast<UIBloodyFactory*>(level->ui.Get()) : nullptr;
        return hud && hud->IsIntroShowing();
    }));
    auto* ui = dynamic_cast<UIBloodyFactory*>(level->ui.Get());
    ASSERT_TRUE(ui->txtGameIcon);
    EXPECT_EQ(level->GameIconSprite, "icon_factory");
    EXPECT_EQ(ui->txtGameIcon->GetText(), UiKit::Icon(UiKit::Icons::Industry));
    // While the card is up the offer waits; it comes once the card is gone, never under it.
    bool offerUnderCard = false;
    ASSERT_TRUE(game.StepUntil([&] {
        const bool offerShown = ui->canvasRoleOption->gameObject().ActiveSelf() && ui->canvasRoleOption->Alpha > 0.0f;
        if (offerShown && ui->gameCover->Alpha > 0.0f) offerUnderCard = true;
        return ui->canvasRoleOption->BlocksRaycasts;
    }, 10));
    EXPECT_FALSE(offerUnderCard);
    EXPECT_FALSE(ui->IsIntroShowing());
}

}  // namespace
