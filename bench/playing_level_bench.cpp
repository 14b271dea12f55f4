// The frame of a level being played, as the program builds it: the "Game" scene with the
// flow, the camera rig, the screens and a shipped level (first argument: its number; every
// level file shipped is played), the player hiding (second argument 0), seeking (1) or the killer
// (2), standing still or played by the role's bot through its fingers (third argument 1). After the first second of play, it measures the simulation of each
// frame (headless, fixed 1/60 s interval) and counts heap allocations per frame, over the
// frames of play: the level running (released, its end not begun, no revive offer, not over;
// the level's clock is set to outlast the measured frames) from the frame's start to its end.
// The frame in which the level's end begins (a catch or a death that ends it: the end routine,
// the revive offer, the loss view) changes the screen; its allocations are counted apart
// (end_frame_allocs), as a screen's opening is. HIDEHUNT_TRACE_ALLOCATIONS=1 writes the call stack of
// every allocation in a measured frame to stderr (frame_measure.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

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
#include "game/data/GameResources.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GlobalController.h"
#include "game/flow/LevelController.h"
#include "game/levels/BloodyFactory.h"
#include "game/levels/HideNSeek.h"
#include "game/levels/LevelFile.h"
#include "game/ui/PlayScene.h"
#include "game/ui/UIBloodyFactory.h"
#include "game/ui/UISingleLevel.h"

namespace {

SingleLevel* PlayedLevel() {
    LevelController* levels = LevelController::Instance();
    return levels ? dynamic_cast<SingleLevel*>(levels->Level.Get()) : nullptr;
}

UISingleLevel* InterfaceOf(SingleLevel& level) {
    return dynamic_cast<UISingleLevel*>(level.ui.Get());
}

// The offer is up and takes taps (a title card over it has gone).
bool Offered() {
    SingleLevel* level = PlayedLevel();
    UISingleLevel* ui = level ? InterfaceOf(*level) : nullptr;
    return ui && ui->canvasRoleOption && ui->canvasRoleOption->BlocksRaycasts &&
           !(ui->gameCover && ui->gameCover->BlocksRaycasts);
}

// The level's end routine has begun (a last catch or death: the revive offer or the result follow).
bool EndBegun(SingleLevel& level) {
    if (auto* hideAndSeek = dynamic_cast<HideNSeek*>(&level)) return hideAndSeek->isRevivalPending;
    if (auto* factory = dynamic_cast<BloodyFactory*>(&level)) return factory->isRevivalPending;
    return false;
}

// The level is being played: released, its end not begun, time running, not over.
bool Playing() {
    SingleLevel* live = PlayedLevel();
    const StageController* stage = StageController::Instance.Get();
    return live && live->IsLevelReady && !EndBegun(*live) && stage && !stage->IsOver &&
           engine::Time::TimeScale() == 1.0f;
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
    const CharacterRole role = state.range(1) == 1   ? CharacterRole::Seek
                               : state.range(1) == 2 ? CharacterRole::Killer
                                                     : CharacterRole::Hide;
    SingleLevel* level = PlayedLevel();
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
    // Through the countdown and the first second of the hunt; a tutorial overlay (the first
    // killer level's), which stops game time until a touch, is dismissed as a player would.
    for (int frame = 0; frame < 60 * (countdown + 2) || engine::Time::TimeScale() != 1.0f; ++frame) {
        if (frame > 60 * (countdown + 10)) break;  // a pause that never ends: the check below says so
        engine->Step(1.0f / 60.0f);
        if (engine::Time::TimeScale() == 0.0f)
            if (SingleLevel* live = PlayedLevel())
                if (UISingleLevel* ui = InterfaceOf(*live)) ui->HideTuts();
    }

    bench_frames::FrameRecorder recorder(state);
    long long endAllocations = 0;
    int endFrames = 0;
    for (auto _ : state) {
        const bool running = Playing();
        bool still = false;
        const long long made = recorder.Frame(state, running, [&] {
            engine->Step(1.0f / 60.0f);
            still = Playing();
            return still;
        });
        if (running && !still) {
            endAllocations += made;
            ++endFrames;
        }
    }
    if (!recorder.Report(state, "the level was not running in any measured frame")) return;
    state.counters["end_frames"] = endFrames;
    state.counters["end_frame_allocs"] = static_cast<double>(endAllocations);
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
namespace {

// The shipped levels, Level_1 up to the first number without a file, and whether each one is
// the killer mode's (its file's Mode).
std::vector<bool> ShippedLevels() {
    std::vector<bool> killer;
    for (int number = 1; number <= 999; ++number) {
        const std::string file = GameResources::FileFor("StageLevel/Level_" + std::to_string(number), ".json");
        std::ifstream in(file, std::ios::binary);
        if (!in) break;
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> problems;
        auto parsed = LevelTemplates::Parse(text.str(), problems);
        killer.push_back(parsed && parsed->Mode == "BloodyFactory");
    }
    return killer;
}

}  // namespace

// Every shipped level: a hide-and-seek level hiding and seeking, a killer-mode level hiding and
// as the killer; each standing still and played by the role's bot.
int main(int argc, char** argv) {
    const std::vector<bool> killer = ShippedLevels();
    if (killer.empty()) std::fprintf(stderr, "playing_level_bench: no level files found\n");
    auto* every = benchmark::RegisterBenchmark("BM_PlayingLevelFrame", BM_PlayingLevelFrame);
    every->UseManualTime()->ArgNames({"level", "role", "bot"})->Iterations(3000)->Unit(benchmark::kMicrosecond);
    for (size_t i = 0; i < killer.size(); ++i)
        for (int role : {0, killer[i] ? 2 : 1})
            for (int bot : {0, 1}) every->Args({static_cast<int64_t>(i + 1), role, bot});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
