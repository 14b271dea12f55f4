#include "engine/core/Random.h"

#include <chrono>

namespace engine::Random {
namespace {
std::mt19937_64& Source() {
    static std::mt19937_64 generator(12345);
    return generator;
}
uint64_t& SeedValue() {
    static uint64_t seed = 12345;
    return seed;
}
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
