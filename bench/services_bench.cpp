// Cost of the services in the frame: playing an effect on the sound controller's pool (target:
// no heap allocation per effect), and a frame with the platform services idle, a banner shown
// and an ad card up (target: nothing per frame once the card is on screen, beyond the new
// countdown text once a second).
// Allocations are counted by replacing the global operator new (allocation_counter.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "allocation_counter.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopAds.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/flow/GlobalController.h"
#include "game/services/SoundController.h"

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
        const long long before = bench::Allocations();
        benchmark::DoNotOptimize(sound->PlaySingle(clips[next++ % clips.size()]));
        counted += bench::Allocations() - before;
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
        const long long before = bench::Allocations();
        world.engine.Step(kFrame);
        counted += bench::Allocations() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithAnAdCardUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
