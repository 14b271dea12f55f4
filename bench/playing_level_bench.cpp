// The frame of a level being played, as the program builds it: the "Game" scene with the
// flow, the camera rig, the screens and level 1 of the shipped levels, the player hiding (first
// argument 0) or seeking (1), standing still or played by the role's bot through the joystick
// (second argument 1). After the first second of play, it measures the simulation of each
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
#include "game/characters/Human.h"  // SeekerBot.h holds handles to humans
#include "game/bots/PlayerBot.h"
#include "game/bots/SeekerBot.h"
#include "game/characters/CharacterTypes.h"
#include "game/flow/StageController.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/flow/GameScenes.h"
#include "game/flow/LevelController.h"
#include "game/levels/HideNSeek.h"
#include "game/ui/PlayScene.h"
#include "game/ui/UISingleLevel.h"

namespace {

using Clock = std::chrono::steady_clock;

HideNSeek* PlayedLevel() {
    LevelController* levels = LevelController::Instance();
    return levels ? dynamic_cast<HideNSeek*>(levels->Level.Get()) : nullptr;
}

void BM_PlayingLevelFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    std::filesystem::path data = std::filesystem::temp_directory_path() / "hidehunt-bench-level";
    std::filesystem::remove_all(data);
    engine::Paths::SetDataDir(data.string());
    engine::KeyValueStore::Shared().Open(data / "store.sqlite");
    engine::Random::Seed(7);
    engine::EngineSettings settings;
    settings.headless = true;
    auto engine = std::make_unique<engine::Engine>(settings);
    GameScenes::ClearParts();
    PlayScene::AddToGame();
    GameScenes::Register(*engine);
    engine->LoadSceneNow("Game");
    bool offered = engine->RunUntil(
        [] {
            HideNSeek* level = PlayedLevel();
            return level && level->ui && level->ui->canvasRoleOption && level->ui->canvasRoleOption->BlocksRaycasts;
        },
        600);
    if (!offered) {
        state.SkipWithError("the role offer never came up");
        return;
    }
    const bool seek = state.range(0) == 1;
    HideNSeek* level = PlayedLevel();
    level->stageDuration = static_cast<int32_t>(state.max_iterations / 60 + 30);
    if (state.range(1) == 1) {
        PlayerBot* bot = level->gameObject().AddComponent<PlayerBot>();
        if (seek) bot->SetBrain(std::make_unique<SeekerBot>());
        else bot->SetBrain(std::make_unique<HiderBot>());
    }
    level->ChooseRole(static_cast<int32_t>(seek ? CharacterRole::Seek : CharacterRole::Hide));
    // Through the countdown and the first second of the hunt.
    engine->RunFrames(60 * (level->startCountdown + 2));

    const bool trace = std::getenv("HIDEHUNT_TRACE_ALLOCATIONS") != nullptr;
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    long long allocations = 0;
    long long allocatingFrames = 0;
    for (auto _ : state) {
        HideNSeek* live = PlayedLevel();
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
    engine::KeyValueStore::Shared().Close();
}

}  // namespace

BENCHMARK(BM_PlayingLevelFrame)->UseManualTime()->ArgNames({"seek", "bot"})->Args({0, 0})->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayingLevelFrame)
    ->UseManualTime()
    ->ArgNames({"seek", "bot"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
