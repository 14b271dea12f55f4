// Character costs: the vision shapes' update and detection per monster per frame (1, 10, 50
// monsters in the furnished benchmark level, with the share of shape updates that took the quick
// exit), and the whole physics-and-AI frame of a level with 10 humans and 3 monsters and of a
// stress level with 200 humans and 20 monsters (mean and 99th percentile per frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_level.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/characters/Brute.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/Human.h"
#include "game/flow/GameScenes.h"
#include "game/levels/SingleLevel.h"

namespace {

using Clock = std::chrono::steady_clock;

struct World {
    explicit World(int humans, int monsters, bool furnished = true, unsigned seed = 99) {
        engine::Log::SetQuiet(true);
        settings.frameInterval = 0.02f;  // one physics step per frame
        settings.headless = true;
        engine = std::make_unique<engine::Engine>(settings);
        engine->Scenes().Register("Bench", [](engine::Scene&) {});
        engine->LoadSceneNow("Bench");
        GameScenes::RegisterLayers(*engine);
        engine::Random::Seed(seed);
        root = bench_level::Build();
        if (!furnished)
            if (engine::Transform* props = root->transform.Find("Props")) engine::Destroy(&props->gameObject());
        level = root->AddComponent<SingleLevel>();
        level->Bounds = {-14, -24, 14, 24};
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> x(-13, 13), z(-23, 23), yaw(0, 360);
        for (int i = 0; i < humans; ++i) {
            engine::GameObject* object = engine::CreateObject("Human", root);
            object->transform.SetPosition({x(random), 0, z(random)});
            CharacterTemplates::BuildHuman(*object, 0, level);
        }
        for (int i = 0; i < monsters; ++i) {
            engine::GameObject* object = engine::CreateObject("Monster", root);
            object->transform.SetPosition({x(random), 0, z(random)});
            object->transform.SetEulerAngles({0, yaw(random), 0});
            CharacterTemplates::BuildMonster(*object, 0, 0, 0, level);
        }
        engine->RunFrames(1);
        level->SetUp();
        for (auto& h : level->ListHumans) {
            h->SetUp(false);
            h->Role = CharacterRole::Hide;
            h->StartMoving();
        }
        for (auto& b : level->ListBruteMaulers) {
            b->SetUp(false);
            b->Role = CharacterRole::Seek;
            b->StartMoving();
        }
    }
    engine::EngineSettings settings;
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* root = nullptr;
    SingleLevel* level = nullptr;
};

// Vision alone: each frame every monster runs its two shapes' update (on their parity) and both
// detections, as its physics step does. Monsters stand still in place: the level's furniture
// around them keeps many shapes cut.
void BM_VisionPerMonster(benchmark::State& state) {
    const int monsters = static_cast<int>(state.range(0));
    World world(0, monsters, state.range(1) != 0);
    std::vector<Brute*> brutes;
    for (auto& b : world.level->ListBruteMaulers) brutes.push_back(b.Get());
    for (Brute* b : brutes) b->SetEnabled(false);  // only the shapes are measured here
    uint64_t frame = 0;
    uint64_t updates = 0, quick = 0;
    double elapsed = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ++frame;
        for (Brute* b : brutes) {
            for (VisionShape* shape : {static_cast<VisionShape*>(b->fov.Get()), static_cast<VisionShape*>(b->circleFOV.Get())}) {
                if (((frame & 1u) == 1u) == shape->_isEven) {
                    const uint64_t before = shape->QuickExits;
                    shape->UpdateShape();
                    ++updates;
                    quick += shape->QuickExits - before;
                }
            }
            benchmark::DoNotOptimize(b->fov->GetSeenVictim());
            benchmark::DoNotOptimize(b->circleFOV->GetSeenVictim());
        }
        elapsed += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    state.counters["us_per_monster_frame"] = elapsed / (static_cast<double>(state.iterations()) * monsters);
    state.counters["quick_exit_share"] = updates ? static_cast<double>(quick) / static_cast<double>(updates) : 0.0;
}
// Second argument: 1 furnished (250 props), 0 the same walls without furniture.
BENCHMARK(BM_VisionPerMonster)
    ->Args({1, 1})->Args({10, 1})->Args({50, 1})->Args({1, 0})->Args({10, 0})->Args({50, 0})
    ->Unit(benchmark::kMicrosecond);

// Three monsters' vision on the frame their shapes update (both shapes on the same parity).
void BM_ThreeMonstersUpdateFrame(benchmark::State& state) {
    World world(0, 3);
    std::vector<Brute*> brutes;
    for (auto& b : world.level->ListBruteMaulers) brutes.push_back(b.Get());
    for (Brute* b : brutes) b->SetEnabled(false);
    for (auto _ : state) {
        for (Brute* b : brutes) {
            b->fov->UpdateShape();
            b->circleFOV->UpdateShape();
            benchmark::DoNotOptimize(b->fov->GetSeenVictim());
            benchmark::DoNotOptimize(b->circleFOV->GetSeenVictim());
        }
    }
}
BENCHMARK(BM_ThreeMonstersUpdateFrame)->Unit(benchmark::kMicrosecond);

// The whole frame of a level (physics step with every character's step, navigation crowd,
// animators, routines), timed frame by frame; p99 over the run.
void BM_LevelFrame(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    world.engine->RunFrames(100);  // past the start
    std::vector<double> times;
    times.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = Clock::now();
        world.engine->RunFrames(1);
        const auto end = Clock::now();
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        times.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p50_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    }
    int caught = 0;
    for (auto& h : world.level->ListHumans) caught += h && h->CurrentState == CharacterState::Stunned;
    state.counters["caught"] = caught;
}
BENCHMARK(BM_LevelFrame)->Args({10, 3})->Args({200, 20})->UseManualTime()->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
