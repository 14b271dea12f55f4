#pragma once
// A whole game run headless for the scenario tests: its own saved store, the real "Splash" →
// "Game" flow with the play scene (camera, screens, characters, the hide-and-seek mode), the
// development switch on (rewarded ads pay at once, no interstitials), and helpers to step until
// something happens and to reach the live level. The level clock and countdown can be shortened
// right after the level's set-up, so that a whole level takes a few seconds of game time.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/time/Time.h"
#include "game/characters/Brute.h"
#include "game/characters/Human.h"
#include "game/data/DataController.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GlobalController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/HideNSeek.h"
#include "game/services/ServiceControllers.h"
#include "game/ui/PlayScene.h"
#include "game/ui/UISingleLevel.h"
#include "tests/game/flow/GameTestWorld.h"

namespace scenario_testing {

class ScenarioWorld {
public:
    // Plays level `level` (its saved progress is not used) with the clock and countdown given.
    explicit ScenarioWorld(int level, int clockSeconds = 4, int countdown = 1) : clock(clockSeconds), count(countdown) {
        engine::Log::SetQuiet(true);
        engine::Random::Seed(7);
        GameSettings::Current().ForTesting = true;
        GameSettings::Current().StartLevel = level;
        // Nothing here looks at a drawn frame: the render phase builds none (the renderer is
        // the null one anyway), which is most of a headless frame's cost.
        world.Engine().System<engine::RenderSystem>().SetDrawing(false);
        GameScenes::Register(world.Engine());
        AddServicesToSplash();
        PlayScene::AddToGame();
        world.Engine().LoadSceneNow("Splash");
    }
    ~ScenarioWorld() {
        engine::Time::SetTimeScale(1.0f);
        GameScenes::ClearParts();
    }

    // Steps frames until the condition holds; false when maxSeconds of real time ran out.
    bool StepUntil(const std::function<bool()>& condition, float maxSeconds = 20.0f) {
        const int frames = static_cast<int>(maxSeconds * 60.0f);
        return world.Engine().RunUntil(condition, frames);
    }
    // Lets game time run `factor` times faster than the frames (physics still steps 0.02 s at a
    // time); for the long waits on a level clock only, never around the time-scale checks.
    void FastForward(float factor) { engine::Time::SetTimeScale(factor); }
    void StepSeconds(float realSeconds) { world.Frames(static_cast<int>(realSeconds * 60.0f + 0.5f)); }

    HideNSeek* Level() const {
        LevelController* loader = LevelController::Instance();
        return loader ? dynamic_cast<HideNSeek*>(loader->Level.Get()) : nullptr;
    }
    StageController* Stage() const { return StageController::Instance.Get(); }
    UIHideNSeek* Interface() const {
        HideNSeek* level = Level();
        return level ? dynamic_cast<UIHideNSeek*>(level->ui.Get()) : nullptr;
    }
    // Waits for the role offer and shortens the level's clock and countdown.
    HideNSeek* ReachRoleOffer() {
        EXPECT_TRUE(StepUntil([this] {
            UIHideNSeek* ui = Interface();
            return ui && ui->canvasRoleOption && ui->canvasRoleOption->gameObject().ActiveInHierarchy();
        })) << "no role offer";
        HideNSeek* level = Level();
        if (level) {
            level->stageDuration = clock;
            level->startCountdown = count;
        }
        return level;
    }
    // Chooses the role as the offer's button does and waits until the monsters are out.
    HideNSeek* StartPlaying(CharacterRole role) {
        HideNSeek* level = ReachRoleOffer();
        if (!level) return nullptr;
        level->ChooseRole(static_cast<int32_t>(role));
        EXPECT_TRUE(StepUntil([level] {
            return !level->ListBruteMaulers.empty() && level->ListBruteMaulers[0]->Role == CharacterRole::Seek;
        })) << "the monsters were not released";
        return level;
    }
    bool ReviveOfferShown() const {
        UIHideNSeek* ui = Interface();
        return ui && ui->canvasRevive && ui->canvasRevive->gameObject().ActiveInHierarchy() &&
               ui->canvasRevive->Alpha > 0.99f;
    }
    int32_t Coins() const {
        const DataController* data = DataController::Instance.Get();
        return data ? data->Data.Coin : -1;
    }

    game_testing::GameTestWorld world;
    int clock;
    int count;
};

}  // namespace scenario_testing
