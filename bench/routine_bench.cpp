// Cost per frame of 10,000 routines: waiting on a wait that is not due (target: nothing beyond
// a timer check), and resumed every frame. Also counts allocations per frame (target: none).
#include <benchmark/benchmark.h>


#include "allocation_counter.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"

namespace {

constexpr int kRoutines = 10000;

class Owner : public engine::Behaviour {};

// At 1e9 seconds the wait cannot fall due in a run that advances 1/60 s per step, so after its
// first resume the routine stays parked. The loop only keeps the coroutine from ending.
engine::Routine CoWaitLong() {
    for (;;) co_await engine::WaitForSeconds(1e9f);
}
engine::Routine CoWaitRealtimeLong() {
    for (;;) co_await engine::WaitForSecondsRealtime(1e9f);
}
engine::Routine CoEveryFrame(int* counter) {
    for (;;) {
        ++*counter;
        co_await engine::NextFrame();
    }
}
// Awaits a timed wait of zero length where CoEveryFrame awaits NextFrame, so comparing the two
// shows what the timer path costs.
engine::Routine CoShortWaits(int* counter) {
    for (;;) {
        ++*counter;
        co_await engine::WaitForSeconds(0.0f);
    }
}

struct World {
    engine::Engine engine;
    Owner* owner = nullptr;
    World() {
        engine::Log::SetQuiet(true);
        engine.Scenes().Register("Bench", [](engine::Scene&) {});
        engine.LoadSceneNow("Bench");
        owner = engine::CreateObject("owner")->AddComponent<Owner>();
    }
};

// Takes a factory because each StartCoroutine call needs a coroutine of its own; make() runs once
// per routine, before timing starts.
template <typename Make>
void RunRoutines(benchmark::State& state, Make make) {
    World world;
    for (int i = 0; i < kRoutines; ++i) world.owner->StartCoroutine(make());
    // Start-up work happens in these untimed frames, and the allocation count is read after them,
    // so neither reaches the reported figures.
    world.engine.RunFrames(3);
    const long long before = bench::Allocations();
    for (auto _ : state) world.engine.Step(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
    // kIsRate divides the routine steps by the elapsed time and kInvert flips the result into
    // seconds per routine per frame: a 500 us frame over 10,000 routines reports 50 ns.
    state.counters["per_routine"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRoutines,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Reads 10,000 as long as no routine has ended; a lower figure means per_routine was divided
    // by too many.
    state.counters["live"] = world.engine.Routines().LiveRoutines();
}

void BM_WaitingGameTime(benchmark::State& state) { RunRoutines(state, [] { return CoWaitLong(); }); }
BENCHMARK(BM_WaitingGameTime)->Unit(benchmark::kMicrosecond);

void BM_WaitingRealTime(benchmark::State& state) { RunRoutines(state, [] { return CoWaitRealtimeLong(); }); }
BENCHMARK(BM_WaitingRealTime)->Unit(benchmark::kMicrosecond);

// Shared by the next two benchmarks and never reset, it only gives the coroutine bodies some work;
// no counter reports it.
int resumes = 0;
void BM_ResumedEveryFrame(benchmark::State& state) { RunRoutines(state, [] { return CoEveryFrame(&resumes); }); }
BENCHMARK(BM_ResumedEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_ShortGameTimeWaits(benchmark::State& state) { RunRoutines(state, [] { return CoShortWaits(&resumes); }); }
BENCHMARK(BM_ShortGameTimeWaits)->Unit(benchmark::kMicrosecond);

// The empty frame, to subtract from the figures above.
void BM_EmptyFrame(benchmark::State& state) {
    World world;
    world.engine.RunFrames(3);
    const long long before = bench::Allocations();
    for (auto _ : state) world.engine.Step(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
