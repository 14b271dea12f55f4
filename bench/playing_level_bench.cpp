// The frame of a level being played, as the program builds it: the "Game" scene with the
// flow, the camera rig, the screens and a shipped level (first argument, its number), the player
// hiding (second argument 0), the hunter of the level's mode (1: seeking, or the killer in the
// factory) or the killer (2), standing still or played by the role's bot through its fingers (third argument 1). After the first second of play, it measures the simulation of each
// frame (headless, fixed 1/60 s interval) and counts heap allocations per frame, over the
// frames in which the level is running (released, not over, no revive offer; the level's clock
// is set to outlast the measured frames). HIDEHUNT_TRACE_ALLOCATIONS=1 writes the call stack of
// every allocation in a measured frame to stderr (frame_measure.h).
#include <benchmark/benchmark.h>

#include <memory>

#define HIDEHUNT_COUNT_C_ALLOCATIONS  // Bullet's and Recast's allocations count too
#include "allocation_counter.h"
#include "frame_measure.h"
#include "engine/time/Time.h"
#include "game/bots/HiderBot.h"
#include "game/bots/KillerBot.h"
#include "game/characters/Human.h"  // SeekerBot.h holds handles to humans
#include "game/bots/PlayerBot.h"
#include "game/bots/SeekerBot.h"
#include "game/characters/CharacterTypes.h"
#include "game/flow/StageController.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GlobalController.h"
#include "game/flow/LevelController.h"
#include "game/levels/BloodyFactory.h"
#include "game/levels/HideNSeek.h"
#include "game/ui/PlayScene.h"
#include "game/ui/UIBloodyFactory.h"
#include "game/ui/UISingleLevel.h"

namespace {

SingleLevel* PlayedLevel() {
    LevelController* levels = LevelController::Instance();
    return levels ? levels->Level.Get() : nullptr;
}

UISingleLevel* InterfaceOf(SingleLevel& level) {
    if (auto* hideAndSeek = dynamic_cast<HideNSeek*>(&level)) return hideAndSeek->ui.Get();
    if (auto* factory = dynamic_cast<BloodyFactory*>(&level)) return factory->ui.Get();
    return nullptr;
}

// The offer is up and takes taps (a title card over it has gone).
bool Offered() {
    SingleLevel* level = PlayedLevel();
    UISingleLevel* ui = level ? InterfaceOf(*level) : nullptr;
    return ui && ui->canvasRoleOption && ui->canvasRoleOption->BlocksRaycasts &&
           !(ui->gameCover && ui->gameCover->BlocksRaycasts);
}

// Sets the level's clock and hands back its countdown (seconds).
int32_t Outlast(SingleLevel& level, int32_t seconds) {
    if (auto* hideAndSeek = dynamic_cast<HideNSeek*>(&level)) {
        hideAndSeek->stageDuration = seconds;
        return hideAndSeek->startCountdown;
    }
    if (auto* factory = dynamic_cast<BloodyFactory*>(&level)) {
        factory->stageDuration = seconds;
        return factory->startCountdown;
    }
    return 0;
}

std::unique_ptr<BotBrain> BrainFor(CharacterRole role) {
    if (role == CharacterRole::Seek) return std::make_unique<SeekerBot>();
    if (role == CharacterRole::Killer) return std::make_unique<KillerBot>();
    return std::make_unique<HiderBot>();
}

void BM_PlayingLevelFrame(benchmark::State& state) {
    if (!bench_frames::OpenFreshData(state, "hidehunt-bench-level")) return;
    engine::Random::Seed(7);
    GameSettings::Current().StartLevel = static_cast<int32_t>(state.range(0));
    GlobalController::CurrentLevelIndex = 0;  // the level of an earlier run would be kept
    engine::EngineSettings settings;
    settings.headless = true;
    auto engine = std::make_unique<engine::Engine>(settings);
    // The game's start-up makes the platform services (haptics) before any level; this scene
    // alone would make them at the first strike's pulse.
    engine::Platform::Current();
    GameScenes::ClearParts();
    PlayScene::AddToGame();
    GameScenes::Register(*engine);
    engine->LoadSceneNow("Game");
    bool offered = engine->RunUntil(Offered, 900);
    GameSettings::Current().StartLevel = 0;
    if (!offered) {
        state.SkipWithError("the role offer never came up");
        return;
    }
    SingleLevel* level = PlayedLevel();
    // Role 1 is the hunter of the level's own mode: the seeker, or in the factory the killer.
    const bool factory = dynamic_cast<BloodyFactory*>(level) != nullptr;
    const CharacterRole role = state.range(1) == 2 || (state.range(1) == 1 && factory) ? CharacterRole::Killer
                               : state.range(1) == 1                                  ? CharacterRole::Seek
                                                                                      : CharacterRole::Hide;
    const int32_t countdown = Outlast(*level, static_cast<int32_t>(state.max_iterations / 60 + 30));
    if (state.range(2) == 1) {
        PlayerBot* bot = level->gameObject().AddComponent<PlayerBot>();
        bot->level = level;
        bot->SetBrain(BrainFor(role));
    }
    level->ChooseRole(static_cast<int32_t>(role));
    if (!level->Player) {
        state.SkipWithError("the level refused the role");
        return;
    }
    // Through the countdown and the first second of the hunt.
    engine->RunFrames(60 * (countdown + 2));

    bench_frames::FrameRecorder recorder(state);
    for (auto _ : state) {
        SingleLevel* live = PlayedLevel();
        const StageController* stage = StageController::Instance.Get();
        const bool running = live && live->IsLevelReady && stage && !stage->IsOver && engine::Time::TimeScale() == 1.0f;
        recorder.Frame(state, running, [&] { engine->Step(1.0f / 60.0f); });
    }
    if (!recorder.Report(state, "the level was not running in any measured frame")) return;
    engine.reset();
    GameScenes::ClearParts();
    engine::KeyValueStore::Current().Close();
}

}  // namespace

// Roles: 0 hide, 1 seek, 2 killer.
BENCHMARK(BM_PlayingLevelFrame)
    ->UseManualTime()
    ->ArgNames({"level", "role", "bot"})
    ->Args({1, 0, 0})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
// Every shipped level (24 of them) hiding and as its mode's hunter (seeking, or the factory's
// killer); each standing still and played by the role's bot.
void EveryShippedLevel(benchmark::internal::Benchmark* bench) {
    for (int level = 1; level <= 24; ++level)
        for (int role : {0, 1})
            for (int bot : {0, 1}) bench->Args({level, role, bot});
}
BENCHMARK(BM_PlayingLevelFrame)
    ->UseManualTime()
    ->ArgNames({"level", "role", "bot"})
    ->Apply(EveryShippedLevel)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
