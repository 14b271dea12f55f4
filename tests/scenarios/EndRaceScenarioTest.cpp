// Two end routines at once: the hider is caught just before the clock runs out, so the revive
// offer stops time while the time-out's routine goes on to end the level. The level must still
// reach its result with time running (found by the bots: such a run stood still for ever).
#include <gtest/gtest.h>

#include "ScenarioWorld.h"
#include "engine/time/Time.h"
#include "game/characters/Brute.h"
#include "game/characters/Human.h"
#include "game/ui/GameUIController.h"

using scenario_testing::ScenarioWorld;

TEST(EndRaceScenario, ACatchJustBeforeTheTimeOutStillEndsTheLevelWithTimeRunning) {
    ScenarioWorld game(1, 30, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    auto* hider = static_cast<Human*>(level->Player.Get());
    hider->GetCaught(level->ListBruteMaulers[0].Get());
    level->TimeUp();  // the clock's end in the same moment
    ASSERT_TRUE(game.StepUntil([&] { return game.Stage()->IsOver; }, 5)) << "the time-out's routine ends the level";
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "time runs again for the result screen";
    EXPECT_FALSE(game.ReviveOfferShown());
    ASSERT_TRUE(game.StepUntil(
        [] {
            GameUIController* ui = GameUIController::Instance.Get();
            return ui && ui->resultLabel && ui->resultLabel->ActiveInHierarchy();
        },
        10))
        << "the result screen shows";
}
