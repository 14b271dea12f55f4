// The frame of an arena round with 12 units, as the program builds it: the "Arena" scene with
// its owner, panels and pools, the player hiding among 8 AI victims from 3 AI seekers (role 0),
// or seeking 11 AI victims (role 1), standing still or played by the arena's bot through the
// joystick (bot 1). After the first second of the hunt it measures the simulation of each frame
// (headless, fixed 1/60 s interval) and counts heap allocations per frame over the frames of the
// hunt (the frame that ends the round, which saves the coins, is counted apart).
// HIDEHUNT_TRACE_ALLOCATIONS=1 writes the call stack of every allocation in a measured
// frame to stderr.
#include <benchmark/benchmark.h>

#include <memory>

#define HIDEHUNT_COUNT_C_ALLOCATIONS  // Bullet's and Recast's allocations count too
#include "allocation_counter.h"
#include "frame_measure.h"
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

// Catches and rescues seen while frames are measured: the frames that allocated before.
struct EventCount {
    bool measuring = false;
    long long kills = 0, rescues = 0;
    void OnKilled(Game::UnitView*) { kills += measuring ? 1 : 0; }
    void OnRescued(Game::UnitView*) { rescues += measuring ? 1 : 0; }
};

void BM_ArenaFrame(benchmark::State& state) {
    if (!bench_frames::OpenFreshData(state, "hidehunt-bench-arena")) return;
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
    bench_frames::FrameRecorder recorder(state);
    long long endAllocations = 0;
    for (auto _ : state) {
        const bool running = arena->Phase() == Game::ArenaPhase::Hunt;
        events.measuring = running;
        // The frame that ends the round saves the player's coins (the store's write): counted
        // apart, like the round's start.
        bool ends = false;
        const long long made = recorder.Frame(state, running, [&] {
            engine->Step(1.0f / 60.0f);
            if (bot) bot->Step(*arena);
            ends = running && arena->Phase() != Game::ArenaPhase::Hunt;
            return !ends;
        });
        if (ends) endAllocations += made;
    }
    if (!recorder.Report(state, "the hunt was not running in any measured frame")) return;
    state.counters["units"] = units;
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
