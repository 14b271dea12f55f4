// The frame of an arena round with 12 units, as the program builds it: the "Arena" scene with
// its owner, panels and pools, the player hiding among 8 AI victims from 3 AI seekers (role 0),
// or seeking 11 AI victims (role 1), standing still or played by the arena's bot through the
// joystick (bot 1). After the first second of the hunt it measures the simulation of each frame
// (headless, fixed 1/60 s interval) and counts heap allocations per frame over the frames of the
// hunt (the frame that ends the round, which saves the coins, is counted apart).
// HIDEHUNT_TRACE_ALLOCATIONS=1 writes the call stack of every allocation in a measured
// frame to stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#define HIDEHUNT_COUNT_C_ALLOCATIONS  // Bullet's and Recast's allocations count too
#include "allocation_counter.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/arena/ArenaBot.h"
#include "game/arena/ArenaController.h"
#include "game/arena/ArenaScene.h"
#include "game/arena/GameManager.h"
#include "game/arena/UnitView.h"
#include "game/flow/GameScenes.h"

namespace {

using Clock = std::chrono::steady_clock;

// Catches and rescues seen while frames are measured: the frames that allocated before.
struct EventCount {
    bool measuring = false;
    long long kills = 0, rescues = 0;
    void OnKilled(Game::UnitView*) { kills += measuring ? 1 : 0; }
    void OnRescued(Game::UnitView*) { rescues += measuring ? 1 : 0; }
};

void BM_ArenaFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    std::filesystem::path data = std::filesystem::temp_directory_path() / "hidehunt-bench-arena";
    std::filesystem::remove_all(data);
    engine::Paths::SetDataDir(data.string());
    engine::KeyValueStore::Current().Open(data / "store.sqlite");
    engine::Random::Seed(7);
    const Game::ArenaRole role = state.range(0) == 1 ? Game::ArenaRole::Seek : Game::ArenaRole::Hide;
    Game::ArenaSettings settings = Game::ArenaSettings::Load();
    settings.HuntDuration = 99;
    settings.Victims = role == Game::ArenaRole::Hide ? 9 : 11;
    settings.Seekers = role == Game::ArenaRole::Hide ? 3 : 1;
    engine::EngineSettings engineSettings;
    engineSettings.headless = true;
    auto engine = std::make_unique<engine::Engine>(engineSettings);
    GameScenes::RegisterLayers(*engine);
    engine->System<engine::RenderSystem>().SetDrawing(false);
    engine->Scenes().Register("Arena", [settings](engine::Scene&) { Game::ArenaScene::Build(settings); });
    engine->LoadSceneNow("Arena");
    engine->RunFrames(2);
    Game::ArenaController* arena = Game::ArenaController::Instance.Get();
    arena->StartRound(role);
    std::unique_ptr<Game::ArenaBot> bot;
    if (state.range(1) == 1) bot = std::make_unique<Game::ArenaBot>(role);
    // Through the time to hide and the first second of the hunt.
    for (int frame = 0; frame < 60 * 12 && !(arena->Phase() == Game::ArenaPhase::Hunt && arena->TimeLeft() < 98); ++frame) {
        engine->Step(1.0f / 60.0f);
        if (bot) bot->Step(*arena);
    }
    int units = 0;
    for (const auto* group : {&arena->Hiders, &arena->Hunters})
        for (const auto& unit : *group) units += unit && unit->gameObject().ActiveInHierarchy() ? 1 : 0;
    if (arena->Phase() != Game::ArenaPhase::Hunt) {
        state.SkipWithError("the hunt did not start");
        return;
    }

    EventCount events;
    arena->Manager().UNIT_KILLED.Add(Action<Game::UnitView*>(&events, &EventCount::OnKilled));
    arena->Manager().UNIT_RESCUED.Add(Action<Game::UnitView*>(&events, &EventCount::OnRescued));
    const bool trace = std::getenv("HIDEHUNT_TRACE_ALLOCATIONS") != nullptr;
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    long long allocations = 0, allocatingFrames = 0, endAllocations = 0;
    for (auto _ : state) {
        const bool running = arena->Phase() == Game::ArenaPhase::Hunt;
        if (trace && running) bench::TraceAllocations(true);
        events.measuring = running;
        const long long before = bench::Allocations();
        const auto start = Clock::now();
        engine->Step(1.0f / 60.0f);
        if (bot) bot->Step(*arena);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const long long made = bench::Allocations() - before;
        bench::TraceAllocations(false);
        state.SetIterationTime(seconds);
        if (!running) continue;
        if (arena->Phase() != Game::ArenaPhase::Hunt) {
            // The frame that ends the round saves the player's coins (the store's write): counted
            // apart, like the round's start.
            endAllocations += made;
            continue;
        }
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        frames.push_back(seconds);
    }
    if (frames.empty()) {
        state.SkipWithError("the hunt was not running in any measured frame");
        return;
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) { return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))] * 1e3; };
    state.counters["units"] = units;
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames.size());
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["running_frames"] = static_cast<double>(frames.size());
    state.counters["end_frame_allocs"] = static_cast<double>(endAllocations);
    state.counters["kills"] = static_cast<double>(events.kills);
    state.counters["rescues"] = static_cast<double>(events.rescues);
    arena->Manager().UNIT_KILLED.Remove(Action<Game::UnitView*>(&events, &EventCount::OnKilled));
    arena->Manager().UNIT_RESCUED.Remove(Action<Game::UnitView*>(&events, &EventCount::OnRescued));
    engine.reset();
    engine::KeyValueStore::Current().Close();
}

}  // namespace

// Roles: 0 hide, 1 seek.
BENCHMARK(BM_ArenaFrame)
    ->UseManualTime()
    ->ArgNames({"role", "bot"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
