// Cost of the tween engine: 2000 running tweens advanced in one frame (target: at most
// 0.2 ms per frame), and heap allocations per tween once the pool exists (target: zero).
// Allocations are counted by replacing the global operator new (allocation_counter.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "allocation_counter.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace {
using namespace engine;

constexpr int kTweens = 2000;
constexpr float kFrame = 1.0f / 60.0f;

struct World {
    Engine engine;
    World() {
        Log::SetQuiet(true);
        engine.Scenes().Register("Bench", [](Scene&) {});
        engine.LoadSceneNow("Bench");
        engine.System<TweenManager>().SetCapacity(kTweens);
    }
};

// The mix a busy level shows: interface fades and counters (plain values with callbacks),
// pick-ups moving, spinning and scaling, a few shakes.
void StartMix(std::vector<GameObject*>& objects, std::vector<float>& values, int& updates, float duration,
              int loops) {
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = objects[static_cast<size_t>(i) % objects.size()]->transform;
        Tween tween;
        switch (i % 5) {
            case 0:
            case 1: {
                float* v = &values[static_cast<size_t>(i)];
                tween = Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, duration)
                            .OnUpdate([&updates] { ++updates; });
                break;
            }
            case 2:
                tween = Tweens::MoveY(t, 2.0f, duration).SetEase(Ease::OutQuad);
                break;
            case 3:
                tween = Tweens::LocalRotate(t, {0, 720, 0}, duration, RotateMode::LocalAxisAdd);
                break;
            default:
                tween = (i % 25 == 4) ? Tweens::ShakeScale(t, duration, 0.5f)
                                      : Tweens::Scale(t, 1.2f, duration).SetEase(Ease::OutBack);
                break;
        }
        tween.SetLoops(loops, LoopType::Yoyo).SetUnscaled(i % 2 == 0);
    }
}

void BM_Advance2000RunningTweens(benchmark::State& state) {
    World world;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 400; ++i) objects.push_back(CreateObject("Item"));
    std::vector<float> values(kTweens, 0.0f);
    int updates = 0;
    StartMix(objects, values, updates, 1.5f, -1);
    TweenManager& manager = world.engine.System<TweenManager>();
    manager.Advance(kFrame, kFrame);  // every tween past its start
    long long counted = 0;
    for (auto _ : state) {
        const long long before = bench::Allocations();
        manager.Advance(kFrame, kFrame);
        counted += bench::Allocations() - before;
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["running"] = manager.ActiveCount();
    state.counters["tween_bytes"] = sizeof(TweenSlot);
    state.counters["allocs_per_frame"] =
        static_cast<double>(counted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Advance2000RunningTweens)->Unit(benchmark::kMicrosecond);

// Starts 2000 tweens with callbacks, runs them to their end and counts the heap allocations.
void BM_StartRunAndEnd2000Tweens(benchmark::State& state) {
    World world;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 400; ++i) objects.push_back(CreateObject("Item"));
    std::vector<float> values(kTweens, 0.0f);
    int updates = 0;
    int completions = 0;
    TweenManager& manager = world.engine.System<TweenManager>();
    auto cycle = [&] {
        StartMix(objects, values, updates, 3 * kFrame, 1);
        Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 3 * kFrame).OnComplete([&completions] {
            ++completions;
        });
        while (manager.ActiveCount() > 0) manager.Advance(kFrame, kFrame);
    };
    cycle();  // warm-up: nothing more should be needed after this
    long long counted = 0;
    for (auto _ : state) {
        const long long before = bench::Allocations();
        cycle();
        counted += bench::Allocations() - before;
    }
    const double tweens = static_cast<double>(state.iterations()) * (kTweens + 1);
    state.counters["allocs_per_tween"] = static_cast<double>(counted) / tweens;
    state.counters["pool_growths"] = manager.GrowCount();
    if (completions != static_cast<int>(state.iterations()) + 1)
        state.SkipWithError("a completion was missed");
}
BENCHMARK(BM_StartRunAndEnd2000Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
