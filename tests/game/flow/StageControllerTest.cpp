// The stage flow end to end: which level each scene plays, what a win or a loss saves and
// offers, the rate-us gate, replays, wrapping past the level limit and program restarts.
#include "tests/game/flow/FlowFixture.h"

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "game/flow/SplashController.h"

namespace game_testing {
namespace {

// Plays whole runs headless through the real scenes. WaitForLevel steps the engine until a level
// is up and returns its number, Play starts that level and ends it won or lost, and Next,
// WatchAdsEarnX or Restart then lead to the following scene. Results are read from three places:
// the log of scripted calls, GlobalController's static fields, which outlive a scene reload but
// not a program restart, and the saved record in the store. Several checks that a call is absent
// come after an earlier level that made it, so they rely on the log being emptied between levels.
TEST_F(FlowTest, FirstStartGoesThroughTheSplashSceneAndPlaysLevel1) {
    EXPECT_EQ(world.Engine().Scenes().PendingLoad(), "Splash") << "a run that starts in Game goes to Splash";
    EXPECT_FALSE(StageController::Instance) << "the redirecting controller does not register";
    EXPECT_EQ(WaitForLevel(), 1);
    EXPECT_EQ(GlobalController::StartSceneName, "Splash");
    EXPECT_EQ(Data().LevelIndex, 1) << "raised to 1 in memory";
    EXPECT_FALSE(world.Store().HasKey("com.zu..gamedata")) << "and not saved";
    EXPECT_EQ(LiveLevelName(), "Level_1");
    EXPECT_EQ(StageController::Instance->CurrentStage, StageScreen::Home);
    EXPECT_TRUE(Calls().Has("level.SetUp Level_1"));
    EXPECT_TRUE(Calls().Has("ads.ShowBanner"));
}

TEST_F(FlowTest, AWinSavesLevelIndex2AndOffers100And500WithTheExactRecordText) {
    WaitForLevel();
    StageController& stage = *StageController::Instance;
    // The win itself saves the raised level number, but the coins stay at 0 until the player
    // leaves the reward screen through Next or the video.
    Play(true);
    EXPECT_EQ(stage.CurrentStage, StageScreen::InGame);
    EXPECT_TRUE(Calls().Has("analytics.complete 1 0")) << "the event carries the level just won";
    // The plain earnings are 100, and 500 is the fivefold offer for watching a video.
    EXPECT_TRUE(Calls().Has("reward.SetUp 100 500"));
    // The whole text is compared, so renaming, reordering or adding a field of the record fails
    // here.
    EXPECT_EQ(world.Store().GetString("com.zu..gamedata"),
              R"({"ChestKey":0,"Coin":0,"BestScore":0,"LevelCycleCount":0,"LevelIndex":2,"SkinID":0,"HeadsetID":0,)"
              R"("LastUnlockItemByLevel":-1,"SkinIDs":[0],"SkinUnlockProgress":[0,0,0,0,0,0,0,0,0,0,0,0],)"
              R"("HeadsetIDs":[],"HeadsetUnlockProgress":[0,0,0,0,0,0,0,0]})");
    stage.Next();
    EXPECT_EQ(Data().Coin, 100);
    EXPECT_TRUE(Calls().Has("analytics.earn cash 100 levelpass"));
    EXPECT_TRUE(Calls().Has("ads.ShowInter")) << "the plain earnings reload with an interstitial";
    EXPECT_NE(world.Store().GetString("com.zu..gamedata").find("\"Coin\":100,"), std::string::npos);
    EXPECT_EQ(WaitForLevel(), 2);
    EXPECT_EQ(LiveLevelName(), "Level_2");
}

TEST_F(FlowTest, TheFiveFoldPathAddsOnlyEarningXAndSkipsTheInterstitial) {
    WaitForLevel();
    StageController& stage = *StageController::Instance;
    // Set before the level ends, because the offer is worked out then: 100 + 30 = 130, and 130 * 5
    // = 650.
    stage.BonusEarning = 30;
    Play(true);
    EXPECT_TRUE(Calls().Has("reward.SetUp 130 650"));
    stage.WatchAdsEarnX();
    ASSERT_TRUE(ads.pendingReward) << "a rewarded video was asked for";
    EXPECT_EQ(Data().Coin, 0) << "nothing before the reward";
    ads.pendingReward();
    // The purse gets 650, not 650 + 130: the fivefold amount replaces the plain one.
    EXPECT_EQ(Data().Coin, 650);
    EXPECT_TRUE(Calls().Has("analytics.earn cash 650 x5watchads"));
    EXPECT_FALSE(Calls().Has("ads.ShowInter"));
    EXPECT_FALSE(Calls().Has("ui.ShowRateUs"));
    EXPECT_EQ(WaitForLevel(), 2);
}

TEST_F(FlowTest, AVideoNeverCompletedLeavesTheRewardScreenAndNextAvailable) {
    WaitForLevel();
    Play(true);
    StageController::Instance->WatchAdsEarnX();
    // Half a minute is not needed: the kept reward is simply not run, and these frames show that
    // nothing pays out or reloads by itself.
    world.Frames(30);
    EXPECT_EQ(Data().Coin, 0);
    EXPECT_EQ(world.Engine().Scenes().PendingLoad(), "");
    StageController::Instance->Next();
    EXPECT_EQ(Data().Coin, 100);
}

TEST_F(FlowTest, RateUsPopupAtLevelIndex4UntilRated) {
    // The popup depends on LevelIndex after the win, not on the level played: winning 1 and 2
    // gives 2 and 3, neither a multiple of 4.
    for (int level = 1; level <= 2; ++level) {
        EXPECT_EQ(WaitForLevel(), level);
        Play(true);
        StageController::Instance->Next();
        EXPECT_FALSE(Calls().Has("ui.ShowRateUs")) << "LevelIndex " << Data().LevelIndex;
    }
    EXPECT_EQ(WaitForLevel(), 3);
    Play(true);
    StageController::Instance->Next();  // LevelIndex is now 4: the popup, closed without rating
    EXPECT_TRUE(Calls().Has("ui.ShowRateUs"));
    EXPECT_TRUE(Calls().Has("reward.UpdateCashAmount 100"));
    EXPECT_TRUE(Calls().Has("ads.ShowInter")) << "a close reloads with an interstitial";
    // Three wins at 100 each; closing the popup without rating still pays the plain earnings.
    EXPECT_EQ(Data().Coin, 300);

    // Lose level 4, replay it and win: LevelIndex 5, no popup; then 5..7 with 4's multiple at 8.
    EXPECT_EQ(WaitForLevel(), 4);
    // From here on the scripted popup answers with a rating instead of a close.
    ScriptedScreens::rateNext = true;
    for (int level = 4; level <= 7; ++level) {
        // Level 4 was already waited for above, so the first pass must not wait again.
        if (level > 4) {
            EXPECT_EQ(WaitForLevel(), level);
        }
        Play(true);
        StageController::Instance->Next();
        bool popup = Calls().Has("ui.ShowRateUs");
        // Winning level 7 raises LevelIndex to 8, the next multiple of 4; winning 4, 5 and 6 gives
        // 5, 6 and 7.
        EXPECT_EQ(popup, level == 7) << "level " << level;
        if (popup) {
            EXPECT_FALSE(Calls().Has("ads.ShowInter")) << "a positive rating reloads without one";
        }
    }
    EXPECT_TRUE(GlobalController::IsRated);
    // After rating, LevelIndex 12 passes without the popup.
    for (int level = 8; level <= 11; ++level) {
        EXPECT_EQ(WaitForLevel(), level);
        Play(true);
        StageController::Instance->Next();
        EXPECT_FALSE(Calls().Has("ui.ShowRateUs")) << "level " << level;
    }
}

TEST_F(FlowTest, ALossThenReplayPlaysTheSameNumberWithReplayCount1) {
    WaitForLevel();
    Play(true);
    StageController::Instance->Next();
    EXPECT_EQ(WaitForLevel(), 2);
    Play(false);
    EXPECT_TRUE(Calls().Has("analytics.fail 2 0"));
    EXPECT_FALSE(Calls().Has("reward.SetUp 100 500")) << "a loss offers no earnings";
    // Taken after the loss and compared once the replay is up, so it covers the restart and the
    // reload.
    const std::string saved = world.Store().GetString("com.zu..gamedata");
    StageController::Instance->Restart();
    EXPECT_TRUE(Calls().Has("ads.ShowInter"));
    EXPECT_EQ(WaitForLevel(), 2);
    EXPECT_EQ(GlobalController::ReplayCount, 1);
    EXPECT_EQ(world.Store().GetString("com.zu..gamedata"), saved) << "a loss saves nothing";
    Play(true);
    // The event is sent before the count is cleared: it carries 1, and the next line but one finds
    // 0... the count is reset by the win, not by the next scene.
    EXPECT_TRUE(Calls().Has("analytics.complete 2 1")) << "the win carries the replay count";
    EXPECT_EQ(GlobalController::ReplayCount, 0);
    EXPECT_EQ(Data().LevelIndex, 3);
    StageController::Instance->Next();
    EXPECT_EQ(WaitForLevel(), 3);
    EXPECT_EQ(GlobalController::ReplayingLevel, 0);
}

TEST_F(FlowTest, ReplayOfAnOlderLevelNeverLowersLevelIndex) {
    WaitForLevel();
    Data().LevelIndex = 5;
    DataController::Instance->SaveData();
    // A replay number that is not 0 goes before the saved index, so the next scene plays 2
    // although 5 is saved.
    GlobalController::ReplayingLevel = 2;  // as Restart leaves it after losing level 2
    StageController::Instance->ReloadScene();
    EXPECT_EQ(WaitForLevel(), 2);
    EXPECT_EQ(StageController::Instance->mapIndex, 2);
    Play(true);
    // Winning level 2 would suggest 3, but the index only moves upwards and stays at 5.
    EXPECT_EQ(Data().LevelIndex, 5);
    StageController::Instance->Next();
    EXPECT_EQ(WaitForLevel(), 5) << "the next scene plays the saved LevelIndex";
}

// A stored record at the top of every range: clamped on load, and a win and its pay neither
// wrap the level number nor the purse (2147483647 coins used to become -2147483549, saved).
TEST_F(FlowTest, ARecordAtTheTopOfItsRangesSaturatesInsteadOfWrapping) {
    WaitForLevel();
    // Written straight to the store, past the record in memory, so LoadData has to deal with the
    // raw values: two above their range and one below zero.
    world.Store().SetString("com.zu..gamedata", R"({"Coin":2147483647,"LevelIndex":2147483647,"LevelCycleCount":-4})");
    engine::LogCapture capture;
    DataController::Instance->LoadData();
    EXPECT_EQ(Data().Coin, SavedLimits::Coins);
    EXPECT_EQ(Data().LevelIndex, SavedLimits::Level);
    EXPECT_EQ(Data().LevelCycleCount, 0);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "LevelIndex: 2147483647 is outside 0..1000000"));
    // Writes the clamped values back, so the store no longer holds the out-of-range record when
    // the scene reloads.
    DataController::Instance->SaveData();
    StageController::Instance->ReloadScene();
    EXPECT_EQ(WaitForLevel(), SavedLimits::Level);
    Play(true);
    EXPECT_EQ(Data().LevelIndex, SavedLimits::Level) << "held at the top, not wrapped";
    EXPECT_EQ(GlobalController::CurrentLevelIndex, SavedLimits::Level);
    // Adds 100 to a purse that is already full; both the record in memory and the saved text must
    // stay at 999999999.
    StageController::Instance->Next();
    EXPECT_EQ(Data().Coin, SavedLimits::Coins);
    EXPECT_NE(world.Store().GetString("com.zu..gamedata").find("\"Coin\":999999999,"), std::string::npos);
}

TEST_F(FlowTest, WrappingPastTheLevelLimitCountsEveryWinFromTheLimitOn) {
    WaitForLevel();
    ASSERT_EQ(StageController::Instance->levelLimit, kLevels);
    // Starts at the last level that has its own template, where the win count begins.
    Data().LevelIndex = kLevels;
    DataController::Instance->SaveData();
    StageController::Instance->ReloadScene();
    EXPECT_EQ(WaitForLevel(), 3);
    Play(true);
    // Winning the limit level itself already counts, so level 3 gives 1 and level 4 gives 2.
    EXPECT_EQ(Data().LevelCycleCount, 1);
    StageController::Instance->Next();
    EXPECT_EQ(WaitForLevel(), 4) << "the shown number is not wrapped";
    // With three templates, number 4 plays Level_1 while the player still sees 4.
    EXPECT_EQ(LiveLevelName(), "Level_1");
    Play(true);
    EXPECT_EQ(Data().LevelCycleCount, 2);
    EXPECT_EQ(Data().LevelIndex, 5);
}

TEST_F(FlowTest, TheLevelNumberTableHoldsAcrossAProgramRestart) {
    EXPECT_EQ(WaitForLevel(), 1);
    Play(true);
    StageController::Instance->Next();
    EXPECT_EQ(WaitForLevel(), 2);
    Play(false);
    StageController::Instance->Restart();
    EXPECT_EQ(WaitForLevel(), 2);
    EXPECT_EQ(GlobalController::ReplayingLevel, 2);
    Play(false);
    // ReplayingLevel and ReplayCount now hold values that the program restart must lose.
    StageController::Instance->Restart();  // lost again: still level 2, not saved

    RestartProgram();  // static state is lost, the saved LevelIndex 2 is kept
    EXPECT_EQ(world.Engine().Scenes().PendingLoad(), "Splash");
    EXPECT_EQ(WaitForLevel(), 2);
    EXPECT_EQ(GlobalController::ReplayCount, 0);
    EXPECT_EQ(GlobalController::ReplayingLevel, 0);
    // The pay for level 1 was saved; the two losses on level 2 neither added nor took coins.
    EXPECT_EQ(Data().Coin, 100);
    Play(true);
    StageController::Instance->WatchAdsEarnX();
    // Pays 500 on top of the saved 100, which gives the 600 found after the second program
    // restart.
    ads.pendingReward();
    EXPECT_EQ(WaitForLevel(), 3);

    RestartProgram();
    EXPECT_EQ(WaitForLevel(), 3);
    EXPECT_EQ(Data().Coin, 600);
}

TEST_F(FlowTest, ASecondEndIsIgnored) {
    WaitForLevel();
    // Keeps the scripted level from ending itself, so the two End calls below are the ones that
    // count.
    ScriptedLevel::endAtOnce = false;
    StageController::Instance->StartLevel();
    StageController::Instance->End(false);
    StageController::Instance->End(true);
    // The end screen comes after a delay, so frames must pass before a missing win screen means
    // anything.
    world.Frames(60);
    EXPECT_TRUE(Calls().Has("ui.ShowGameEnd loss"));
    EXPECT_FALSE(Calls().Has("ui.ShowGameEnd win"));
    EXPECT_EQ(Data().LevelIndex, 1);
}

TEST_F(FlowTest, EndWaitsForGameTimeWhileTheTimeScaleIsZero) {
    WaitForLevel();
    ScriptedLevel::endAtOnce = false;
    StageController::Instance->StartLevel();
    // The delay between End and the end screen runs on scaled game time, so at scale 0 even 120
    // frames bring it no closer.
    engine::Time::SetTimeScale(0);
    StageController::Instance->End(true);
    world.Frames(120);
    EXPECT_FALSE(Calls().Has("ui.ShowGameEnd win"));
    // Lets the same End call finish within 40 frames; the scale is global state, so it must not be
    // left at 0.
    engine::Time::SetTimeScale(1);
    world.Frames(40);
    EXPECT_TRUE(Calls().Has("ui.ShowGameEnd win"));
}

TEST_F(FlowTest, LaterReloadsOfTheGameNeverReturnToTheSplashScene) {
    WaitForLevel();
    for (int i = 0; i < 3; ++i) {
        StageController::Instance->ReloadScene();
        world.Frames(1);
        EXPECT_EQ(world.Engine().Scenes().ActiveScene().Name(), "Game");
        EXPECT_TRUE(StageController::Instance);
    }
    // Each reload could bring another app-wide object; one controller left shows that the
    // persistent one is kept and not doubled.
    EXPECT_EQ(engine::FindObjectsOfType<GlobalController>().size(), 1u);
}

TEST_F(FlowTest, UseSavedLevelOffPlaysTheRunsLevelNumber) {
    WaitForLevel();
    // The part runs when the Game scene is built, so the switch is off before the new controller
    // picks its level, and it applies again to the scene that Restart loads.
    GameScenes::AddToGame([](engine::Scene&) {
        if (StageController* stage = engine::FindObjectOfType<StageController>()) stage->useSavedLevel = false;
    });
    // The run's number and the saved index differ on purpose: playing 3 shows which of the two was
    // used.
    GlobalController::CurrentLevelIndex = 3;
    Data().LevelIndex = 1;
    StageController::Instance->ReloadScene();
    EXPECT_EQ(WaitForLevel(), 3);
    Play(false);
    StageController::Instance->Restart();
    EXPECT_EQ(WaitForLevel(), 3);
    Play(true);
    EXPECT_EQ(GlobalController::CurrentLevelIndex, 4);
    // The saved index jumps from 1 straight to 4, the number after the level won, instead of
    // rising by one.
    EXPECT_EQ(Data().LevelIndex, 4) << "wins still keep the saved index up to date";
}

TEST_F(FlowTest, AnUnusableTemplateLeavesTheSceneOnItsHomeState) {
    WaitForLevel();
    // Replaces the file while level 1 is up, so the damage is met by the next scene's load.
    std::ofstream(assets / "levels" / "Level_2.json") << "{ this is not a level";
    engine::LogCapture capture;
    GlobalController::ReplayingLevel = 2;
    StageController::Instance->ReloadScene();
    // Steps a fixed number of frames, because WaitForLevel waits for a level and none will come up
    // here.
    world.Frames(60);
    ASSERT_TRUE(StageController::Instance);
    EXPECT_EQ(StageController::Instance->CurrentStage, StageScreen::Home);
    EXPECT_FALSE(LevelController::Instance()->Level);
    EXPECT_FALSE(Calls().Has("ui.ShowNewLevel 2"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Level_2.json: (record): not valid JSON"));
}

}  // namespace
}  // namespace game_testing
