#pragma once
// What the whole-frame benchmarks share: a fresh data folder with its store, and the measuring of
// frames (the simulation time of each, the heap allocations it made, the percentiles and
// counters reported). Include after allocation_counter.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"

namespace bench_frames {

// A quiet log and an empty data folder named after the benchmark in the temporary folder, with
// its store open. False (and the benchmark skipped with the reason) when the store cannot open.
inline bool OpenFreshData(benchmark::State& state, const std::string& name) {
    engine::Log::SetQuiet(true);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(data);
    engine::Paths::SetDataDir(data.string());
    if (!engine::KeyValueStore::Current().Open(data / "store.sqlite")) {
        state.SkipWithError("the store file cannot be opened");
        return false;
    }
    return true;
}

// Times frames and counts their allocations. HIDEHUNT_TRACE_ALLOCATIONS=1 writes the call stack
// of every allocation in a counted frame to stderr.
class FrameRecorder {
public:
    explicit FrameRecorder(const benchmark::State& state) : trace(std::getenv("HIDEHUNT_TRACE_ALLOCATIONS") != nullptr) {
        frames.reserve(static_cast<size_t>(state.max_iterations));
    }

    // Runs one frame (step) and gives the benchmark its time; when counted, its time and
    // allocations are recorded (a step that returns a bool may still say false: not counted).
    // Returns the allocations the frame made.
    template <typename Step>
    long long Frame(benchmark::State& state, bool counted, Step&& step) {
        if (trace && counted) bench::TraceAllocations(true);
        const long long before = bench::Allocations();
        const auto start = std::chrono::steady_clock::now();
        if constexpr (std::is_same_v<decltype(step()), bool>) counted = step() && counted;
        else step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long long made = bench::Allocations() - before;
        bench::TraceAllocations(false);
        state.SetIterationTime(seconds);
        if (counted) {
            allocations += made;
            allocatingFrames += made > 0 ? 1 : 0;
            frames.push_back(seconds);
        }
        return made;
    }

    // The counters median_ms, p99_ms, allocs_per_frame, allocating_frames and running_frames;
    // false (the benchmark skipped with `why`) when no frame was counted.
    bool Report(benchmark::State& state, const char* why) {
        if (frames.empty()) {
            state.SkipWithError(why);
            return false;
        }
        std::sort(frames.begin(), frames.end());
        auto at = [&](double q) { return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))] * 1e3; };
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames.size());
        state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
        state.counters["running_frames"] = static_cast<double>(frames.size());
        return true;
    }

private:
    const bool trace;
    std::vector<double> frames;
    long long allocations = 0;
    long long allocatingFrames = 0;
};

}  // namespace bench_frames
