// The frame of a level being played, as the program builds it: the "Game" scene with the
// flow, the camera rig, the screens and level 1 of the shipped levels, the player hiding. After
// the first second of play, it measures the simulation of each frame (headless, fixed 1/60 s
// interval) and counts heap allocations per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "allocation_counter.h"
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
    PlayedLevel()->ChooseRole(0);
    // Through the countdown and the first second of the hunt.
    engine->RunFrames(60 * (PlayedLevel()->startCountdown + 2));

    std::vector<double> frames;
    frames.reserve(4096);
    long long allocations = 0;
    for (auto _ : state) {
        long long before = bench::Allocations();
        auto start = Clock::now();
        engine->Step(1.0f / 60.0f);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        allocations += bench::Allocations() - before;
        frames.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) { return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))] * 1e3; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames.size());
    state.counters["level_running"] = PlayedLevel() && PlayedLevel()->IsLevelReady ? 1 : 0;
    engine.reset();
    GameScenes::ClearParts();
    engine::KeyValueStore::Shared().Close();
}

}  // namespace

BENCHMARK(BM_PlayingLevelFrame)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
