// A new engine is a new run of the program: after a whole game has run (the splash, the play
// scene, a live level) and its engine has ended, the next engine that registers the game's
// scenes sees none of it: every controller's `Instance` reads empty, GlobalController's fields
// and the settings it names are back at their start values, and no service is registered.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScenarioWorld.h"
#include "game/arena/ArenaController.h"
#include "game/bots/AutoPlay.h"
#include "game/camera/CameraController.h"
#include "game/camera/GradientBackground.h"
#include "game/camera/PlaneBackground.h"
#include "game/data/AssetController.h"
#include "game/data/DataRequests.h"
#include "game/flow/DontDestroyController.h"
#include "game/levels/ObjectPoolManager.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AttributionController.h"
#include "game/services/SoundController.h"
#include "game/ui/GameUIController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/TouchController.h"
#include "support/TestWorld.h"

using scenario_testing::ScenarioWorld;

namespace {

struct Controller {
    const char* name;
    std::function<bool()> live;
};

// Every app-wide handle the game names.
std::vector<Controller> Controllers() {
    return {
        {"GlobalController", [] { return static_cast<bool>(GlobalController::Instance); }},
        {"DontDestroyController", [] { return static_cast<bool>(DontDestroyController::Instance); }},
        {"StageController", [] { return static_cast<bool>(StageController::Instance); }},
        {"LevelController", [] { return LevelController::HasInstance(); }},
        {"DataController", [] { return static_cast<bool>(DataController::Instance); }},
        {"AssetController", [] { return static_cast<bool>(AssetController::Instance); }},
        {"SoundController", [] { return static_cast<bool>(SoundController::Instance); }},
        {"AdsController", [] { return AdsController::HasInstance(); }},
        {"AnalyticsController", [] { return AnalyticsController::HasInstance(); }},
        {"AttributionController", [] { return AttributionController::HasInstance(); }},
        {"CameraController", [] { return CameraController::HasInstance(); }},
        {"GradientBackground", [] { return static_cast<bool>(GradientBackground::Instance); }},
        {"PlaneBackground", [] { return static_cast<bool>(PlaneBackground::Instance); }},
        {"ObjectPoolManager", [] { return static_cast<bool>(ObjectPoolManager::Instance); }},
        {"GameUIController", [] { return static_cast<bool>(GameUIController::Instance); }},
        {"PauseMenu", [] { return static_cast<bool>(PauseMenu::Instance); }},
        {"TouchController", [] { return TouchController::HasInstance(); }},
        {"AutoPlay", [] { return static_cast<bool>(AutoPlay::Instance); }},
        {"ArenaController", [] { return static_cast<bool>(Game::ArenaController::Instance); }},
    };
}

// GlobalController's fields (and the saved settings it names), written out.
std::string Fields() {
    using G = GlobalController;
    return fmt::format("{} {} {} {} {} | {} {} {} {} {} {} {} | {} {} {} {} {} {} {} {} | {} {}", G::ScreenResolution.x,
                       G::ScreenResolution.y, G::StageCameraSize, G::FixedStageResolution.x, G::FixedStageResolution.y,
                       G::IsTutDone, G::IsHapticOn, G::IsSoundOn, G::IsMusicOn, G::IsDailyShown, G::LoginDay,
                       G::IsRated, G::PlayTimes, G::TotalLoseTimes, G::TotalDistance, G::CurrentLevelIndex,
                       G::CurrentLevelInGame, G::StartSceneName, G::ReplayingLevel, G::ReplayCount, G::ScreenPixels.x,
                       G::ScreenPixels.y);
}

std::vector<std::string> Live() {
    std::vector<std::string> live;
    for (const Controller& controller : Controllers())
        if (controller.live()) live.push_back(controller.name);
    return live;
}

TEST(NewRunScenarioTest, ANewEngineStartsWithNothingOfTheLastRun) {
    const std::string start = Fields();
    {
        ScenarioWorld game(2);
        ASSERT_NE(game.ReachRoleOffer(), nullptr);
        // The run's own controllers are live, across the layers.
        const std::vector<std::string> live = Live();
        for (const char* name : {"GlobalController", "DontDestroyController", "StageController", "LevelController",
                                 "DataController", "AssetController", "SoundController", "AdsController",
                                 "CameraController", "GameUIController"})
            EXPECT_NE(std::find(live.begin(), live.end(), name), live.end()) << name << " is not live in play";
        EXPECT_NE(GlobalController::Ads(), nullptr);
        EXPECT_NE(DataRequests::App(), nullptr);
    }
    // The last engine has ended: its controllers' handles read empty from here on.
    EXPECT_EQ(Live(), std::vector<std::string>{}) << "a controller of the ended run reads live";
    // What a run leaves behind in the app-wide fields.
    GlobalController::PlayTimes = 4;
    GlobalController::TotalDistance = 120;
    GlobalController::ReplayCount = 2;
    GlobalController::StartSceneName = "Arena";
    GlobalController::IsTutDone = true;
    GlobalController::LoginDay = 3;
    GlobalController::ScreenPixels = {720, 1280};
    ASSERT_NE(Fields(), start);
    struct Switches : AppSwitches {
        bool TestingSwitchOn() const override { return true; }
    } switches;
    DataRequests::SetApp(&switches);
    // A new engine registers the game's scenes.
    testing_support::TestWorld next;
    GameScenes::Register(next.engine);
    EXPECT_EQ(Live(), std::vector<std::string>{});
    EXPECT_EQ(Fields(), start);
    EXPECT_EQ(GlobalController::Ads(), nullptr);
    EXPECT_EQ(GlobalController::Device(), nullptr);
    EXPECT_EQ(GlobalController::Analytics(), nullptr);
    EXPECT_EQ(GlobalController::Sound(), nullptr);
    EXPECT_EQ(DataRequests::App(), nullptr);
}

}  // namespace
