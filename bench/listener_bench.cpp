// Cost of OneListener::Invoke with 1, 10 and 100 callbacks, and proof that a call allocates
// nothing: a replaced global operator new counts every allocation made while the loop runs.
// Target: zero allocations per Invoke.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/core/OneListener.h"

namespace {

struct Listener {
    long long sum = 0;
    void OnScore(int value) { sum += value; }
};

// Invokes the list once an iteration with a rising value and reports the allocations per invoke.
void InvokeEachIteration(benchmark::State& state, OneListener<int>& list) {
    const long long before = bench::Allocations();
    int value = 0;
    for (auto _ : state) {
        list.Invoke(++value);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_invoke"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}

void BM_InvokeMemberCallbacks(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Separate heap objects, as listeners are in the game.
    std::vector<std::unique_ptr<Listener>> listeners;
    OneListener<int> list;
    for (int i = 0; i < count; ++i) {
        listeners.push_back(std::make_unique<Listener>());
        list.Add(Action<int>(listeners.back().get(), &Listener::OnScore));
    }
    InvokeEachIteration(state, list);
    state.counters["per_callback"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(listeners.front()->sum);
}
BENCHMARK(BM_InvokeMemberCallbacks)->Arg(1)->Arg(10)->Arg(100);

void BM_InvokeLambdaCallbacks(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Listener>> listeners;
    OneListener<int> list;
    for (int i = 0; i < count; ++i) {
        listeners.push_back(std::make_unique<Listener>());
        Listener* target = listeners.back().get();
        list.Add(Action<int>([target](int v) { target->sum += v; }));
    }
    InvokeEachIteration(state, list);
}
BENCHMARK(BM_InvokeLambdaCallbacks)->Arg(1)->Arg(10)->Arg(100);

// Callbacks on behaviours: the action holds each target by handle and checks it before the call.
class ScoreBoard : public engine::Behaviour {
public:
    long long sum = 0;
    void OnScore(int value) { sum += value; }
};

void BM_InvokeBehaviourCallbacks(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Log::SetQuiet(true);
    engine::Engine engine;
    engine.Scenes().Register("Bench", [](engine::Scene&) {});
    engine.LoadSceneNow("Bench");
    OneListener<int> list;
    for (int i = 0; i < count; ++i) {
        auto* board = engine::CreateObject("board")->AddComponent<ScoreBoard>();
        list.Add(Action<int>(board, &ScoreBoard::OnScore));
    }
    InvokeEachIteration(state, list);
    state.counters["per_callback"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InvokeBehaviourCallbacks)->Arg(1)->Arg(10)->Arg(100);

// A pass in which every callback removes and re-adds itself: the slots are emptied, appended
// and compacted each time, still without allocating once the vector has grown.
void BM_InvokeWithChurn(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    OneListener<> list;
    struct Churner {
        OneListener<>* list;
        void Run() {
            list->Remove(Action<>(this, &Churner::Run));
            list->Add(Action<>(this, &Churner::Run));
        }
    };
    std::vector<std::unique_ptr<Churner>> churners;
    for (int i = 0; i < count; ++i) {
        churners.push_back(std::make_unique<Churner>(Churner{&list}));
        list.Add(Action<>(churners.back().get(), &Churner::Run));
    }
    list.Invoke();  // warm-up: the slots reach their peak once
    const long long before = bench::Allocations();
    for (auto _ : state) list.Invoke();
    state.counters["allocs_per_invoke"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InvokeWithChurn)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
