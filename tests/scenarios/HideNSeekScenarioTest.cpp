// Whole hide-and-seek levels played headless through the real flow: the hider's and the
// seeker's outcomes on the clock and on catches, the revive offer with time stopped, the skip,
// and the result reaching the stage flow and the reward screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"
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
    ScenarioWorld game(20, 3, 1);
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
    // The seeker was not caught: the offer says the time ran out and what the video gives.
    EXPECT_EQ(game.Interface()->txtReviveTitle->GetText(), "TIME'S UP!");
    EXPECT_EQ(game.Interface()->txtReviveHint->GetText(), "Watch a video for 30 more seconds");
    level->WatchAdsRevive();
    EXPECT_EQ(game.Interface()->stageDuration, 30) << "a fresh 30-second clock";
    EXPECT_TRUE(game.Interface()->isTimeRunning);
    EXPECT_FALSE(game.Interface()->timeOutText->gameObject().ActiveSelf()) << "the time-out banner goes";
    ASSERT_TRUE(game.StepUntil([] { return engine::Time::TimeScale() == 1.0f; }, 2));
    // The monster hunts again: the stick moves it.
    HyperCharacter* seeker = level->Player.Get();
    const engine::Vector3 from = seeker->transform().Position();
    for (int frame = 0; frame < 30; ++frame) {
        level->HandleJoystickControl({0.0f, 1.0f});
        game.StepSeconds(1.0f / 60.0f);
    }
    level->HandleJoystickRelease();
    EXPECT_GT(glm::length(seeker->transform().Position() - from), 0.5f) << "the revived seeker cannot move";
    // The new clock's time-out decides by the same rule, without a second offer.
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
    ScenarioWorld game(20, 2, 1);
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

// Two quick taps on the role offer (the second before the offer has faded out) choose one role:
// one player's character, one countdown, the first tap's role.
struct DoubleTapCase {
    const char* first;
    const char* second;
    CharacterRole chosen;
};
class RoleOfferDoubleTap : public ::testing::TestWithParam<DoubleTapCase> {};

TEST_P(RoleOfferDoubleTap, ChoosesOneRoleOnce) {
    const DoubleTapCase c = GetParam();
    ScenarioWorld game(1, 30, 3);
    HideNSeek* level = game.ReachRoleOffer();
    ASSERT_NE(level, nullptr);
    UIHideNSeek* ui = game.Interface();
    ASSERT_TRUE(game.StepUntil([ui] { return ui->canvasRoleOption->BlocksRaycasts; }, 2));
    auto button = [ui](const char* name) -> engine::GameObject& {
        return ui->canvasRoleOption->transform().Find(name)->gameObject();
    };
    engine::Vector2 first, second;
    ASSERT_TRUE(BotFinger::ScreenCentre(button(c.first), first));
    ASSERT_TRUE(BotFinger::ScreenCentre(button(c.second), second));
    engine::UiSystem& input = *engine::UiSystem::Current();
    for (const engine::Vector2& at : {first, second}) {
        input.QueuePointer(engine::PointerPhase::Down, 1, at);
        game.StepSeconds(1.0f / 60.0f);
        input.QueuePointer(engine::PointerPhase::Up, 1, at);
        game.StepSeconds(2.0f / 60.0f);
    }
    ASSERT_TRUE(level->Player);
    const bool monster = dynamic_cast<Brute*>(level->Player.Get()) != nullptr;
    EXPECT_EQ(monster ? CharacterRole::Seek : CharacterRole::Hide, c.chosen);
    int players = 0;
    for (auto& h : level->ListHumans) players += h && h->Type == CharacterType::Player ? 1 : 0;
    for (auto& b : level->ListBruteMaulers) players += b && b->Type == CharacterType::Player ? 1 : 0;
    EXPECT_EQ(players, 1);
    // One countdown from 3: after 1.5 s it shows 2 (two running countdowns would show 1).
    game.StepSeconds(1.5f);
    EXPECT_EQ(ui->countdown, 2);
}
INSTANTIATE_TEST_SUITE_P(Taps, RoleOfferDoubleTap,
                         ::testing::Values(DoubleTapCase{"Hide", "Hide", CharacterRole::Hide},
                                           DoubleTapCase{"Hide", "Seek", CharacterRole::Hide},
                                           DoubleTapCase{"Seek", "Hide", CharacterRole::Seek}));
