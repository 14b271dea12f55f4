// Cost per frame of 10,000 routines: waiting on a wait that is not due (target: nothing beyond
// a timer check), and resumed every frame. Also counts allocations per frame (target: none).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"

namespace {
long long allocations = 0;
}  // namespace

// Out of line, so that the compiler does not pair a new it sees with the free below.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kRoutines = 10000;

class Owner : public engine::Behaviour {};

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

template <typename Make>
void RunRoutines(benchmark::State& state, Make make) {
    World world;
    for (int i = 0; i < kRoutines; ++i) world.owner->StartCoroutine(make());
    world.engine.RunFrames(3);
    const long long before = allocations;
    for (auto _ : state) world.engine.Step(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
    state.counters["per_routine"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRoutines,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["live"] = world.engine.Routines().LiveRoutines();
}

void BM_WaitingGameTime(benchmark::State& state) { RunRoutines(state, [] { return CoWaitLong(); }); }
BENCHMARK(BM_WaitingGameTime)->Unit(benchmark::kMicrosecond);

void BM_WaitingRealTime(benchmark::State& state) { RunRoutines(state, [] { return CoWaitRealtimeLong(); }); }
BENCHMARK(BM_WaitingRealTime)->Unit(benchmark::kMicrosecond);

int resumes = 0;
void BM_ResumedEveryFrame(benchmark::State& state) { RunRoutines(state, [] { return CoEveryFrame(&resumes); }); }
BENCHMARK(BM_ResumedEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_ShortGameTimeWaits(benchmark::State& state) { RunRoutines(state, [] { return CoShortWaits(&resumes); }); }
BENCHMARK(BM_ShortGameTimeWaits)->Unit(benchmark::kMicrosecond);

// The empty frame, to subtract from the figures above.
void BM_EmptyFrame(benchmark::State& state) {
    World world;
    world.engine.RunFrames(3);
    const long long before = allocations;
    for (auto _ : state) world.engine.Step(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
