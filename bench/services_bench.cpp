// Cost of the services in the frame: playing an effect on the sound controller's pool (target:
// no heap allocation per effect), and a frame with the platform services idle, a banner shown
// and an ad card up (target: nothing per frame once the card is on screen, beyond the new
// countdown text once a second).
// Allocations are counted by replacing the global operator new of this program.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopAds.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/flow/GlobalController.h"
#include "game/services/SoundController.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {
using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

struct World {
    Engine engine;
    World() {
        Log::SetQuiet(true);
        engine.Scenes().Register("Bench", [](Scene&) {});
        engine.LoadSceneNow("Bench");
    }
};

void BM_PlayEffectOnThePool(benchmark::State& state) {
    World world;
    GlobalController::IsSoundOn = true;
    SoundController* sound = SoundController::AddWithSources(*CreateObject("Sound"));
    std::vector<AudioClipPtr> clips;
    for (int i = 0; i < 4; ++i) clips.push_back(AudioClip::FromSamples("effect", std::vector<float>(4410, 0.2f)));
    for (const auto& clip : clips) sound->PlaySingle(clip);  // warm-up
    world.engine.Step(kFrame);
    long long counted = 0;
    size_t next = 0;
    for (auto _ : state) {
        const long long before = allocations.load(std::memory_order_relaxed);
        benchmark::DoNotOptimize(sound->PlaySingle(clips[next++ % clips.size()]));
        counted += allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_effect"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
    GlobalController::IsSoundOn = false;
}
BENCHMARK(BM_PlayEffectOnThePool)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAnAdCardUp(benchmark::State& state) {
    World world;
    DesktopAdsSettings settings;
    settings.initDelaySeconds = 0;
    settings.loadDelaySeconds = 0;
    settings.rewardedSeconds = 1e6;  // the card stays up for the whole measurement
    Platform& platform = world.engine.System<Platform>();
    DesktopAds& ads = platform.Install(std::make_unique<DesktopAds>(settings));
    ads.Initialize();
    world.engine.Step(kFrame);
    ads.LoadRewardedAd("bench");
    ads.CreateBanner("banner", BannerPosition::BottomCenter);
    world.engine.Step(kFrame);
    ads.ShowBanner("banner");
    ads.ShowRewardedAd("bench");
    for (int i = 0; i < 120; ++i) world.engine.Step(kFrame);  // the view is built and its texts settle
    long long counted = 0;
    for (auto _ : state) {
        const long long before = allocations.load(std::memory_order_relaxed);
        world.engine.Step(kFrame);
        counted += allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithAnAdCardUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
