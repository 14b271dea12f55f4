// Cost of playing sound effects: a pool of nine sources on one object, as a sound controller
// keeps them; each play takes the first idle source (the ninth when all are busy), sets it up
// and starts it, on the silent device. Target: no heap allocation per play.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "allocation_counter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace {
using namespace engine;

void BM_PlayEffectFromAPool(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    engine.Scenes().Register("Bench", [](Scene&) {});
    engine.LoadSceneNow("Bench");
    std::vector<float> mono(AudioClip::kFrequency / 4);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.4f * std::sin(0.06f * static_cast<float>(i));
    AudioClipPtr clip = AudioClip::FromSamples("blip", mono);
    GameObject* holder = CreateObject("Sound");
    std::vector<AudioSource*> pool;
    for (int i = 0; i < 9; ++i) pool.push_back(holder->AddComponent<AudioSource>());
    AudioSystem& audio = engine.System<AudioSystem>();

    long long counted = 0;
    long long plays = 0;
    for (auto _ : state) {
        const long long before = bench::Allocations();
        AudioSource* chosen = pool.back();
        for (AudioSource* source : pool) {
            if (!source->IsPlaying()) {
                chosen = source;
                break;
            }
        }
        chosen->SetClip(clip);
        chosen->SetVolume(1.0f);
        chosen->SetPitch(1.0f);
        chosen->SetLoop(false);
        chosen->Play();
        audio.Advance(1.0f / 60.0f);
        counted += bench::Allocations() - before;
        ++plays;
    }
    state.counters["allocs_per_play"] = static_cast<double>(counted) / static_cast<double>(plays);
    state.counters["device"] = audio.HasDevice() ? 1 : 0;
}
BENCHMARK(BM_PlayEffectFromAPool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
