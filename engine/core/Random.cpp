/*
 * Keeps one generator and the seed it was last given in the current context, and draws the ranged
 * numbers from it through the UniformRandom mappings. Since callers share the sequence, an added
 * or removed draw shifts the numbers that follow it.
 */
#include "engine/core/Random.h"

#include "engine/core/Context.h"

#include <chrono>

#include "engine/core/UniformRandom.h"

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
    // Stored separately because the generator cannot give its seed back.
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
    // Returns before drawing, so an empty range leaves the sequence where it was.
    if (maxExclusive <= min) return min;
    // UniformInt includes both ends: Range(0, 6) asks it for 0 to 5.
    return static_cast<int>(UniformInt(Source(), min, int64_t{maxExclusive} - 1));
}

float Range(float min, float max) {
    return UniformFloat(Source(), min, max);
}

float Value() { return Range(0.0f, 1.0f); }

std::mt19937_64& Generator() { return Source(); }

}  // namespace engine::Random
