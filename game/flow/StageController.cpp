/*
 * Drives one play of a level as a chain of coroutines and screen callbacks. Awake picks the number
 * and CoStart builds the level; StartLevel starts the clock, and End leads to CoEnd, which records
 * the result and shows the screens. From there Next, EarnRewardX or Restart leads through
 * ClearResultScreen to ReloadScene. This object does not outlast the reload, so the next run
 * learns what to play from GlobalController's static fields and the saved data. The interface,
 * sound, analytics and ads are optional, and the flow goes on without them.
 */
#include "game/flow/StageController.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/data/DataController.h"
#include "game/flow/GlobalController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLevel.h"

namespace {
engine::Engine* Running() { return engine::Engine::Current(); }
}  // namespace

LevelController* StageController::Level() const { return LevelController::Instance(); }

void StageController::Awake() {
    engine::Engine* engine = Running();
    // The marker starts as "Game", so a run that opens directly in that scene is sent to "Splash"
    // first. SplashController::Start then sets the marker to "Splash", and the next load of the
    // play scene gets past this test.
    if (engine && GlobalController::StartSceneName == engine->Scenes().ActiveScene().Name()) {
        engine->Scenes().Load("Splash");
        return;
    }
    Instance = this;
    if (!ui) ui = engine::FindObjectOfType<StageScreens>(true);
    if (!rewardRoom) rewardRoom = engine::FindObjectOfType<RewardScreen>(true);

    int32_t n = 1;
    // The number comes from the running index, or from the saved one, which a pending replay
    // overrides: saved level 5 with ReplayingLevel 3 plays 3. With useSavedLevel on but no data
    // controller it stays 1.
    if (!useSavedLevel) {
        n = GlobalController::CurrentLevelIndex > 0 ? GlobalController::CurrentLevelIndex : 1;
    } else if (DataController* data = DataController::Instance.Get()) {
        if (data->Data.LevelIndex <= 0) data->Data.LevelIndex = 1;  // in memory; saved with the next save
        n = data->Data.LevelIndex;
        if (GlobalController::ReplayingLevel > 0) n = GlobalController::ReplayingLevel;
    }
    currentLevel = n;
    GlobalController::CurrentLevelIndex = n;
    LevelController* levels = LevelController::Instance();
    if (!levels) {
        engine::Log::Error("the play scene has no level controller");
        return;
    }
    // A level placed in the scene can replace n with its own number, so the result is kept for
    // Restart to replay.
    mapIndex = levels->LoadLevel(n, levelLimit, false);
    StartCoroutine(CoStart());
}

void StageController::OnDestroy() {
    // Cleared only while it still points here, so that a newer controller's registration is not
    // wiped.
    if (Instance == this) Instance.Reset();
}

engine::Routine StageController::CoStart() {
    CurrentStage = StageScreen::Home;
    co_await engine::WaitForSeconds(0.5f);
    if (GlobalController* global = GlobalController::Instance.Get()) global->ShowBanner();
    SetUpLevel();
}

void StageController::SetUpLevel() {
    CurrentStage = StageScreen::Home;
    IsOver = false;
    StartCoroutine(CoSetUpLevel());
}

engine::Routine StageController::CoSetUpLevel() {
    LevelController* levels = LevelController::Instance();
    if (!levels) co_return;
    levels->SetUpLevel();
    // Read back from the loader because a placed level may have changed the number chosen in
    // Awake.
    currentLevel = levels->CurrentLevel;
    GlobalController::CurrentLevelIndex = levels->CurrentLevel;
    co_await engine::WaitForSeconds(0.1f);
    // Looked up again because the loader may have gone during the wait.
    levels = LevelController::Instance();
    if (!levels || !levels->Level) co_return;  // no level: the scene stays on its home state
    levels->Level->SetUp();
    numGoalsDone = 0;
    if (ui) {
        ui->UpdateLevelProgress(0);
        ui->ShowNewLevel(currentLevel, noStartScreen);
    }
}

void StageController::StartLevel() {
    playTimeInSeconds = engine::Time::UnscaledTime();
    CurrentStage = StageScreen::InGame;
    if (ui) ui->ShowInGameUI();
    if (LevelController* levels = LevelController::Instance(); levels && levels->Level) levels->Level->StartLevel();
}

void StageController::LogResult(bool win, int32_t seconds) const {
    const LevelController* levels = Level();
    const StageLevel* level = levels ? levels->Level.Get() : nullptr;
    engine::Log::Info("level {} ({}, as {}) {} after {} s{}", GlobalController::CurrentLevelIndex,
                      level ? level->ModeName() : "no level", level ? level->PlayerRoleName() : "no role",
                      win ? "won" : "lost", seconds,
                      GlobalController::ReplayCount > 0 ? fmt::format(", replay {}", GlobalController::ReplayCount) : "");
}

void StageController::End(bool win) {
    if (IsOver) return;
    // Set before the coroutine starts, so a second End during its first wait cannot record or pay
    // the level twice.
    IsOver = true;
    // The music makes way for the jingle instead of stopping mid-note.
    if (SoundRequests* sound = GlobalController::Sound()) sound->FadeOutMusic(kMusicFadeOutSeconds);
    StartCoroutine(CoEnd(win));
}

engine::Routine StageController::CoEnd(bool win) {
    co_await engine::WaitForSeconds(0.5f);
    // The clock is real time and is read after the wait above, so that half second counts too. The
    // fraction is dropped: 31.7 gives 31.
    auto t = static_cast<int32_t>(engine::Time::UnscaledTime() - playTimeInSeconds);
    LogResult(win, t);
    AnalyticsRequests* analytics = GlobalController::Analytics();
    if (win) {
        if (analytics)
            analytics->LogLevelComplete(GlobalController::CurrentLevelIndex, t, GlobalController::ReplayCount);
        // Raised only after the log line and the analytics event, which must carry the number just
        // played. Winning level 5 makes this 6.
        GlobalController::CurrentLevelIndex =
            SavedLimits::AddSaturated(GlobalController::CurrentLevelIndex, 1, SavedLimits::Level);
        if (DataController* data = DataController::Instance.Get()) {
            if (GlobalController::CurrentLevelIndex > levelLimit)
                data->Data.LevelCycleCount = SavedLimits::AddSaturated(data->Data.LevelCycleCount, 1, SavedLimits::Level);
            // Saved progress only moves up: replaying level 3 with level 8 saved leaves 8 in
            // place.
            if (data->Data.LevelIndex < GlobalController::CurrentLevelIndex)
                data->Data.LevelIndex = GlobalController::CurrentLevelIndex;
            data->SaveData();
        }
        if (SoundRequests* sound = GlobalController::Sound()) sound->PlaySingle(sfxWin, 1, false, 1);
        GlobalController::ReplayCount = 0;
    } else if (analytics) {
        analytics->LogLevelFail(GlobalController::CurrentLevelIndex, t, GlobalController::ReplayCount);
    }
    if (ui) ui->ShowGameEnd(win);
    if (!win) co_return;  // the replay button calls Restart
    // Pick-ups pay at most a level file's loot limits; held anyway so that no sum can wrap.
    earning = SavedLimits::AddSaturated(BonusEarning, 100, SavedLimits::Coins);
    earningX = SavedLimits::AddSaturated(0, static_cast<int64_t>(earning) * 5, SavedLimits::Coins);
    if (rewardRoom) {
        rewardRoom->gameObject().SetActive(true);
        rewardRoom->SetUp(earning, earningX);
    }
    co_await engine::WaitForSeconds(0.5f);
    if (rewardRoom) rewardRoom->Show();
}

// The coins are added before UpdateCashAmount, which counts the display up to the balance already
// held. The level moves on only from a callback, or at once when there is no screen to wait for.
void StageController::Next() {
    showingInter = true;
    DataController* data = DataController::Instance.Get();
    if (data) data->Data.AddCoins(earning);
    if (AnalyticsRequests* analytics = GlobalController::Analytics())
        analytics->LogEarnCurrency("cash", earning, "levelpass");
    if (data) data->SaveData();
    engine::Ref<StageController> self(this);
    auto nextLevel = [self] {
        if (self) self->NextLevel();
    };
    int32_t levelIndex = data ? data->Data.LevelIndex : 0;
    // CoEnd has already raised the saved index, so the popup comes when the level about to be
    // played is a multiple of 4: after winning level 3 the index is 4, and 4 & 3 is 0. Without
    // saved data the index is 0, which also asks.
    if ((levelIndex & 3) != 0 || GlobalController::IsRated) {
        if (rewardRoom) rewardRoom->UpdateCashAmount(earning, nextLevel);
        else nextLevel();
        return;
    }
    // No callback here, because the popup decides when to move on; passing nextLevel as well would
    // leave the level twice.
    if (rewardRoom) rewardRoom->UpdateCashAmount(earning, nullptr);
    auto afterRate = [self] {
        if (self) self->NextLevelAfterRate();
    };
    if (ui) ui->ShowRateUs(nextLevel, afterRate);
    else nextLevel();  // no popup to ask with: move on as if it was closed
}

// Pays nothing by itself: the coins come from EarnRewardX, which runs only when the video grants
// its reward.
void StageController::WatchAdsEarnX() {
    engine::Ref<StageController> self(this);
    if (GlobalController* global = GlobalController::Instance.Get())
        global->ShowRewardedVideo([self] {
            if (self) self->EarnRewardX();
        });
}

void StageController::EarnRewardX() {
    DataController* data = DataController::Instance.Get();
    if (data) data->Data.AddCoins(earningX);
    if (AnalyticsRequests* analytics = GlobalController::Analytics())
        analytics->LogEarnCurrency("cash", earningX, "x5watchads");
    if (data) data->SaveData();
    // The player has just watched a video, so ReloadScene skips the interstitial.
    showingInter = false;
    engine::Ref<StageController> self(this);
    auto nextLevel = [self] {
        if (self) self->NextLevel();
    };
    if (rewardRoom) rewardRoom->UpdateCashAmount(earningX, nextLevel);
    else nextLevel();
}

void StageController::NextLevel() {
    // Zero makes the next Awake use the saved level index again.
    GlobalController::ReplayingLevel = 0;
    ClearResultScreen();
}

void StageController::NextLevelAfterRate() {
    showingInter = false;
    NextLevel();
}

// Leaves the saved index alone and passes the level number through ReplayingLevel, which Awake
// prefers. ReplayCount grows with each replay until a win clears it.
void StageController::Restart() {
    showingInter = true;
    GlobalController::ReplayCount += 1;
    GlobalController::ReplayingLevel = mapIndex;
    ClearResultScreen();
}

void StageController::ClearResultScreen() {
    engine::Ref<StageController> self(this);
    auto reload = [self] {
        if (self) self->ReloadScene();
    };
    if (ui) ui->ClearResultScreen(reload);
    else reload();
}

void StageController::ReloadScene() {
    if (showingInter)
        if (GlobalController* global = GlobalController::Instance.Get()) global->ShowInterstitial();
    // Loading the active scene by its own name replaces this controller, and the new one starts
    // again at Awake.
    if (engine::Engine* engine = Running()) engine->Scenes().Load(engine->Scenes().ActiveScene().Name());
}

// With 4 goals the bar goes 0.25, 0.5, 0.75, 1, and the fourth call wins the level. A total of 0
// skips the division and never matches, since the count is at least 1 by then.
void StageController::UpdateScore() {
    numGoalsDone += 1;
    if (ui && numTotalGoals > 0) ui->UpdateLevelProgress(static_cast<float>(numGoalsDone) / numTotalGoals);
    if (numGoalsDone == numTotalGoals) End(true);
}
