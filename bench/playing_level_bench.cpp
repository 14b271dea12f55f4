// The frame of a level being played, as the program builds it: the "Game" scene with the
// flow, the camera rig, the screens and a shipped level (first argument, its number), the player
// hiding (second argument 0), the hunter of the level's mode (1: seeking, or the killer in the
// factory) or the killer (2), standing still or played by the role's bot through its fingers (third argument 1). After the first second of play, it measures the simulation of each
// frame (headless, fixed 1/60 s interval) and counts heap allocations per frame, over the
// frames in which the level is running (released, not over, no revive offer; the level's clock
// is set to outlast the measured frames). HIDEHUNT_TRACE_ALLOCATIONS=1 writes the call stack of
// every allocation in a measured frame to stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#define HIDEHUNT_COUNT_C_ALLOCATIONS  // Bullet's and Recast's allocations count too
#include "allocation_counter.h"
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

using Clock = std::chrono::steady_clock;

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
    engine::Log::SetQuiet(true);
    std::filesystem::path data = std::filesystem::temp_directory_path() / "hidehunt-bench-level";
    std::filesystem::remove_all(data);
    engine::Paths::SetDataDir(data.string());
    if (!engine::KeyValueStore::Current().Open(data / "store.sqlite")) {
        state.SkipWithError("the store file cannot be opened");
        return;
    }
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

    const bool trace = std::getenv("HIDEHUNT_TRACE_ALLOCATIONS") != nullptr;
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    long long allocations = 0;
    long long allocatingFrames = 0;
    for (auto _ : state) {
        SingleLevel* live = PlayedLevel();
        const StageController* stage = StageController::Instance.Get();
        const bool running = live && live->IsLevelReady && stage && !stage->IsOver && engine::Time::TimeScale() == 1.0f;
        if (trace && running) bench::TraceAllocations(true);
        long long before = bench::Allocations();
        auto start = Clock::now();
        engine->Step(1.0f / 60.0f);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        long long made = bench::Allocations() - before;
        bench::TraceAllocations(false);
        state.SetIterationTime(seconds);
        if (!running) continue;
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        frames.push_back(seconds);
    }
    if (frames.empty()) {
        state.SkipWithError("the level was not running in any measured frame");
        return;
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) { return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))] * 1e3; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames.size());
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["running_frames"] = static_cast<double>(frames.size());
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
