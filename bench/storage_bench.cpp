// Cost of saving: one flush of the saved store after the changes a win makes (the game-data
// record of about half a kilobyte and two settings keys), synced to disk. Target: at most 5 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// The process id in the directory name keeps simultaneous runs apart. The store gets a directory
// to itself because the benchmark later deletes the whole parent directory.
std::filesystem::path BenchFile() {
    auto dir = std::filesystem::temp_directory_path() / ("hidehunt-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir / "store.sqlite";
}

void BM_FlushAfterWin(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    auto file = BenchFile();
    engine::KeyValueStore store;
    if (!store.Open(file)) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int32_t coin = 0;
    for (auto _ : state) {
        // Changes the record on every pass (100, 200, 300 and so on), so each flush has a new
        // value to write even though the two settings below repeat theirs.
        coin += 100;
        store.SetString("com.zu..gamedata", R"({"ChestKey":0,"Coin":)" + std::to_string(coin) +
                                                R"(,"BestScore":0,"LevelCycleCount":0,"LevelIndex":12,"SkinID":3,)"
                                                R"("HeadsetID":2,"LastUnlockItemByLevel":-1,"SkinIDs":[0,1,2,3],)"
                                                R"("SkinUnlockProgress":[0,0,3,1,0,0,0,0,0,0,0,0,0,0,0,0],)"
                                                R"("HeadsetIDs":[0,2],"HeadsetUnlockProgress":[0,2,0,0,0,0,0,0,0,0]})");
        store.SetInt("RateGame", 1);
        store.SetString("LastLogin", "12/23/2026 00:00:00");
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
    // Closing comes first so the store no longer holds its file when the directory is removed,
    // along with anything else left in it.
    store.Close();
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_FlushAfterWin)->Unit(benchmark::kMillisecond);

// Self is a template parameter so that one field list can serve a const record being written and a
// mutable one being read.
struct Record {
    int32_t Coin = 0;
    // The parentheses matter: they give 16 elements of value 3, where braces would give the two
    // elements 16 and 3.
    std::vector<int32_t> Progress = std::vector<int32_t>(16, 3);
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Coin", self.Coin);
        visit("Progress", self.Progress);
    }
};

void BM_RecordRoundTrip(benchmark::State& state) {
    Record record;
    for (auto _ : state) {
        std::string text = engine::Json::Write(record);
        // A fresh target each pass, so the timing also includes building its default 16-element
        // vector.
        Record read;
        benchmark::DoNotOptimize(engine::Json::Read(text, read).Ok());
    }
}
BENCHMARK(BM_RecordRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
