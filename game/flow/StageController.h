#pragma once
// Runs one level of the play scene, from the scene's load to its reload: chooses the level
// number, has the level loader build and set up the level, starts it, and handles its end
// (analytics, progress saving, result and reward screens, earnings), then moves on by
// reloading the scene (next level or replay).
#include <cstdint>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"
#include "game/flow/StageScreens.h"

class LevelController;

enum class StageScreen : int32_t { None = 0, Home = 1, InGame = 2, Complete = 3 };

class StageController : public engine::Behaviour {
public:
    // Seconds of the music's fade-out when a level ends.
    static constexpr float kMusicFadeOutSeconds = 0.3f;
    // The controller of the current play scene (empty while the scene redirects to "Splash").
    static inline engine::Ref<StageController> Instance;

    LevelController* Level() const;
    int32_t CurrentLevel = 0;
    StageScreen CurrentStage = StageScreen::None;
    // True from the level's end on: player input is ignored, monsters stop attacking.
    bool IsOver = false;
    engine::Ref<engine::GameObject> cameraGame;
    int32_t levelLimit = 1;  // templates before the level numbers wrap around
    bool noStartScreen = false;
    bool useSavedLevel = true;
    engine::Ref<RewardScreen> rewardRoom;
    engine::Ref<StageScreens> ui;  // the screen controller (found at creation when not set)
    std::string sfxWin = "win";
    float playTimeInSeconds = 0;  // real time at which the level started
    int32_t currentLevel = 0;
    int32_t mapIndex = 0;
    int32_t numGoalsDone = 0;
    int32_t numTotalGoals = 0;
    float ViewRotateRatio = 0.2f;
    int32_t earning = 0;
    int32_t earningX = 0;
    bool showingInter = true;
    int32_t BonusEarning = 0;  // coins collected as pick-ups during the level

    void StartLevel();
    // Ends the level once; later calls are ignored.
    void End(bool win);
    void UpdateScore();
    // Takes the plain earnings and moves on (possibly through the rate-us popup).
    void Next();
    void WatchAdsEarnX();
    void EarnRewardX();
    void NextLevel();
    void NextLevelAfterRate();
    // Replays the same level number.
    void Restart();
    void ReloadScene();
    void SetUpLevel();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine CoStart();
    engine::Routine CoSetUpLevel();
    engine::Routine CoEnd(bool win);
    // "level 3 (HideNSeek, as hider) won after 31 s" in the log.
    void LogResult(bool win, int32_t seconds) const;
    void ClearResultScreen();
};
