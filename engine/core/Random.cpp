#include "engine/core/Random.h"

#include "engine/core/Context.h"

#include <chrono>

namespace engine::Random {
namespace {
// A fresh context continues from its enclosing one's generator, as one shared source would.
struct RandomState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Random;
    std::mt19937_64 generator{12345};
    uint64_t seed = 12345;
    void StartFrom(ContextState& outer) override {
        auto& from = static_cast<RandomState&>(outer);
        generator = from.generator;
        seed = from.seed;
    }
};
std::mt19937_64& Source() { return Context::Current().Get<RandomState>().generator; }
uint64_t& SeedValue() { return Context::Current().Get<RandomState>().seed; }
}  // namespace

void Seed(uint64_t seed) {
    SeedValue() = seed;
    Source().seed(seed);
}

uint64_t CurrentSeed() { return SeedValue(); }

uint64_t SeedFromClock() {
    auto seed = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    Seed(seed);
    return seed;
}

int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
    return dist(Source());
}

float Range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> dist(min, std::nextafter(max, max + 1.0f));
    float value = dist(Source());
    return value > max ? max : value;
}

float Value() { return Range(0.0f, 1.0f); }

std::mt19937_64& Generator() { return Source(); }

}  // namespace engine::Random
