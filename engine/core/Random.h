#pragma once
// The engine's one shared random source. Seeded from the clock at start-up, or from --seed,
// so that a headless run can be replayed exactly, on every standard library (the ranges are
// mapped by engine/core/UniformRandom.h, never by the standard library's distributions).
#include <cstdint>
#include <random>

namespace engine::Random {

// Reseeds the shared source.
void Seed(uint64_t seed);
// Seed used by the last Seed call (the clock's value when none was given).
uint64_t CurrentSeed();
// Seeds from the clock; returns the seed used.
uint64_t SeedFromClock();
// Integer in [min, maxExclusive), unbiased; returns min when the range is empty.
int Range(int min, int maxExclusive);
// Float in [min, max] (inclusive), in 2^24 even steps; returns min when max <= min.
float Range(float min, float max);
// Float in [0, 1].
float Value();
// The generator itself, for raw 64-bit numbers (seeds of other sequences) and the mappings of
// engine/core/UniformRandom.h; never for the standard library's distributions or shuffles.
std::mt19937_64& Generator();

}  // namespace engine::Random
