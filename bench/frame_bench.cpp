// Cost of the engine's frame step with 10,000 behaviours whose Update runs, against a plain
// virtual call over the same objects in the same (shuffled) order. Target: at most 25 ns per
// behaviour for the whole step, and no allocation per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kBehaviours = 10000;

class Mover : public engine::Behaviour {
public:
    float position = 0.0f;
    float speed = 1.0f;
    // What the baseline calls: the same work through a plain virtual call.
    virtual void Tick(float dt) { position += speed * dt; }

protected:
    void Update() override { position += speed * 0.016f; }
};

// A second behaviour type, so that neither loop can guess the one function every call reaches.
class Drifter : public Mover {
public:
    void Tick(float dt) override { position -= speed * dt * 0.5f; }

protected:
    void Update() override { position -= speed * 0.008f; }
};

// An engine with kBehaviours movers of two types on separate objects, enabled in shuffled order so that the
// update list does not walk memory in allocation order.
struct World {
    engine::Engine engine;
    std::vector<Mover*> order;

    World() {
        engine::Log::SetQuiet(true);
        engine.Scenes().Register("Bench", [](engine::Scene&) {});
        engine.LoadSceneNow("Bench");
        std::vector<Mover*> movers;
        {
            engine::BuildBatch batch;
            for (int i = 0; i < kBehaviours; ++i) {
                engine::GameObject* object = engine::CreateObject("mover");
                Mover* mover = i % 2 ? object->AddComponent<Drifter>() : object->AddComponent<Mover>();
                mover->SetEnabled(false);
                movers.push_back(mover);
            }
        }
        std::mt19937 random(42);
        std::shuffle(movers.begin(), movers.end(), random);
        for (Mover* mover : movers) mover->SetEnabled(true);
        order = movers;
        engine.RunFrames(3);  // Start hooks, unused hooks dropped from their lists
    }
};

void BM_FrameStep(benchmark::State& state) {
    World world;
    const long long before = bench::Allocations();
    for (auto _ : state) world.engine.Step(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBehaviours,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["update_list"] = world.engine.UpdateListSize();
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualCallBaseline(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        for (Mover* mover : world.order) mover->Tick(0.016f);
        benchmark::ClobberMemory();
    }
    state.counters["per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBehaviours,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualCallBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
