// Whole hide-and-seek levels played headless through the real flow: the hider's and the
// seeker's outcomes on the clock and on catches, the revive offer with time stopped, the skip,
// and the result reaching the stage flow and the reward screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioWorld.h"
#include "engine/time/Time.h"
#include "game/bots/AutoPlay.h"
#include "game/bots/BotFinger.h"
#include "game/bots/HiderBot.h"
#include "game/bots/PlayerBot.h"
#include "game/ui/GameUIController.h"
#include "game/ui/UIRewardRoom.h"

using scenario_testing::ScenarioWorld;

namespace {

// The free AI humans of a level, in list order.
std::vector<Human*> FreeAiHumans(HideNSeek& level) {
    std::vector<Human*> free;
    for (auto& ref : level.ListHumans)
        if (Human* h = ref.Get(); h && h->Type == CharacterType::AI && h->CurrentState != CharacterState::Stunned)
            free.push_back(h);
    return free;
}

Brute* FirstMonster(HideNSeek& level) { return level.ListBruteMaulers.empty() ? nullptr : level.ListBruteMaulers[0].Get(); }

}  // namespace

TEST(HideNSeekScenario, HiderBotOutOfSightWinsAtTheTimeOutAndTakesThePlainEarnings) {
    ScenarioWorld game(1, 4, 1);
    std::vector<std::string> lines;
    AutoPlayOptions options;
    options.Levels = 1;
    AutoPlay* play = AutoPlay::Start(options, [&lines](const std::string& line) { lines.push_back(line); });
    HideNSeek* level = game.ReachRoleOffer();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.StepUntil([level] { return level->Player && level->IsLevelReady; }));
    EXPECT_EQ(level->Player.Get(), level->ListHumans[0].Get()) << "the bot tapped HIDE";
    ASSERT_TRUE(game.StepUntil([&] { return game.Stage()->IsOver; }, 15));
    EXPECT_FALSE(static_cast<Human*>(level->Player.Get())->IsCaged()) << "the hider was never caught";
    EXPECT_FALSE(level->isRevived) << "no revive was offered";
    // The stage flow got a win: the reward screen offers 100 coins (no pick-ups taken) and x5.
    auto* reward = dynamic_cast<UIRewardRoom*>(game.Stage()->rewardRoom.Get());
    ASSERT_TRUE(game.StepUntil([&] { return game.Stage()->earning > 0; }, 3));
    EXPECT_EQ(game.Stage()->earning, 100 + game.Stage()->BonusEarning);
    EXPECT_EQ(game.Stage()->earningX, 5 * game.Stage()->earning);
    ASSERT_NE(reward, nullptr);
    const int32_t expected = game.Coins() + game.Stage()->earning;
    ASSERT_TRUE(game.StepUntil([play] { return play->Done(); }, 15));
    ASSERT_EQ(lines.size(), 2u);
    // The AI humans may be caught meanwhile: the hider's own win is what counts.
    EXPECT_EQ(lines[0].rfind("level 1 mode HideNSeek role Hide result win caught ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("/4 time "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" coins " + std::to_string(expected)), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "summary: played 1 won 1 lost 0");
}

TEST(HideNSeekScenario, HiderCaughtOnceIsOfferedTheReviveWithTimeStoppedAndLosesOnTheSecondCatch) {
    ScenarioWorld game(1, 30, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    auto* hider = static_cast<Human*>(level->Player.Get());
    Brute* monster = FirstMonster(*level);
    hider->GetCaught(monster);
    EXPECT_EQ(level->numHumansCaught, 1);
    ASSERT_TRUE(game.StepUntil([&] { return game.ReviveOfferShown(); }, 2));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    const float clockBefore = game.Interface()->totalMiliseconds;
    const float gameTime = engine::Time::GameTime();
    game.StepSeconds(1.0f);
    EXPECT_EQ(engine::Time::GameTime(), gameTime) << "game time stands still during the offer";
    EXPECT_EQ(game.Interface()->totalMiliseconds, clockBefore);

    level->WatchAdsRevive();  // the development switch pays the ad at once
    EXPECT_EQ(level->numHumansCaught, 0) << "the revive takes the catch back";
    EXPECT_FALSE(hider->IsCaged());
    ASSERT_TRUE(game.StepUntil([] { return engine::Time::TimeScale() == 1.0f; }, 2));
    EXPECT_FALSE(game.Stage()->IsOver);

    // The second catch ends the level 2.5 s of real time later, with no second offer.
    game.StepSeconds(3.5f);  // the revive's shield is gone
    hider->GetCaught(monster);
    const float caughtAt = engine::Time::UnscaledTime();
    ASSERT_TRUE(game.StepUntil([&] { return game.Stage()->IsOver; }, 5));
    EXPECT_NEAR(engine::Time::UnscaledTime() - caughtAt, 2.5f, 0.05f);
    EXPECT_FALSE(game.ReviveOfferShown());
    ASSERT_TRUE(game.StepUntil([] {
        GameUIController* ui = GameUIController::Instance.Get();
        return ui && ui->resultFail && ui->resultFail->gameObject().ActiveInHierarchy();
    }, 2)) << "the stage flow shows the loss";
    EXPECT_EQ(game.Stage()->earning, 0) << "a loss offers no coins";
}

// With 5 humans the seeker needs more than half: 3 catches win at the time-out, 2 lose.
struct SeekCase {
    int catches;
    bool win;
};
class SeekerTimeOut : public ::testing::TestWithParam<SeekCase> {};

TEST_P(SeekerTimeOut, DecidesOnMoreThanHalfCaught) {
    const SeekCase c = GetParam();
    ScenarioWorld game(2, 3, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Seek);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->ListHumans.size(), 5u);
    std::vector<Human*> free = FreeAiHumans(*level);
    ASSERT_GE(free.size(), static_cast<size_t>(c.catches));
    for (int i = 0; i < c.catches; ++i) free[i]->GetCaught(level->Player.Get());
    EXPECT_EQ(level->numHumansCaught, c.catches);
    ASSERT_TRUE(game.StepUntil([&] { return game.Stage()->IsOver || game.ReviveOfferShown(); }, 10));
    if (c.win) {
        EXPECT_TRUE(game.Stage()->IsOver);
        EXPECT_FALSE(level->isRevived);
        return;
    }
    EXPECT_TRUE(game.ReviveOfferShown());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    level->WatchAdsRevive();
    EXPECT_EQ(game.Interface()->stageDuration, 30) << "a fresh 30-second clock";
    EXPECT_TRUE(game.Interface()->isTimeRunning);
    // The new clock's time-out decides by the same rule, without a second offer.
    ASSERT_TRUE(game.StepUntil([] { return engine::Time::TimeScale() == 1.0f; }, 2));
    game.FastForward(6.0f);
    ASSERT_TRUE(game.StepUntil([&] { return game.Stage()->IsOver || game.ReviveOfferShown(); }, 40));
    game.FastForward(1.0f);
    EXPECT_TRUE(game.Stage()->IsOver);
    EXPECT_FALSE(game.ReviveOfferShown());
    ASSERT_TRUE(game.StepUntil([] {
        GameUIController* ui = GameUIController::Instance.Get();
        return ui && ui->resultFail && ui->resultFail->gameObject().ActiveInHierarchy();
    }, 2));
}
INSTANTIATE_TEST_SUITE_P(FiveHumans, SeekerTimeOut, ::testing::Values(SeekCase{3, true}, SeekCase{2, false}));

TEST(HideNSeekScenario, AfterASeekersReviveCatchingEveryoneDoesNotEndTheLevel) {
    ScenarioWorld game(2, 2, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Seek);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return game.ReviveOfferShown(); }, 10)) << "nobody caught by the time-out";
    level->WatchAdsRevive();
    ASSERT_TRUE(game.StepUntil([] { return engine::Time::TimeScale() == 1.0f; }, 2));
    for (Human* h : FreeAiHumans(*level)) h->GetCaught(level->Player.Get());
    EXPECT_EQ(level->numHumansCaught, static_cast<int>(level->ListHumans.size()));
    game.StepSeconds(3.0f);
    EXPECT_FALSE(game.Stage()->IsOver) << "only the new clock ends it now";
    game.FastForward(6.0f);
    ASSERT_TRUE(game.StepUntil([&] { return game.Stage()->IsOver; }, 30));
    game.FastForward(1.0f);
    ASSERT_TRUE(game.StepUntil([&] { return game.Stage()->earning > 0; }, 2)) << "the time-out wins";
}

TEST(HideNSeekScenario, SkippingTheReviveRestoresTimeBeforeTheStageFlowEnds) {
    ScenarioWorld game(1, 30, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    static_cast<Human*>(level->Player.Get())->GetCaught(FirstMonster(*level));
    ASSERT_TRUE(game.StepUntil([&] { return game.ReviveOfferShown(); }, 2));
    // The skip button shows after 3 s of real time; the bot's finger taps it.
    engine::GameObject* skip = game.Interface()->btnSkipRevive.Get();
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(BotFinger::IsTappable(*skip));
    ASSERT_TRUE(game.StepUntil([skip] { return BotFinger::IsTappable(*skip); }, 4));
    BotFinger finger;
    ASSERT_TRUE(finger.Tap(*skip));
    float scaleAtEnd = -1;
    ASSERT_TRUE(game.StepUntil([&] {
        if (game.Stage()->IsOver && scaleAtEnd < 0) scaleAtEnd = engine::Time::TimeScale();
        return game.Stage()->IsOver;
    }, 5));
    EXPECT_EQ(scaleAtEnd, 1.0f);
    ASSERT_TRUE(game.StepUntil([] {
        GameUIController* ui = GameUIController::Instance.Get();
        return ui && ui->resultFail && ui->resultFail->gameObject().ActiveInHierarchy();
    }, 2)) << "the stage flow's waits ran on restored time";
}
