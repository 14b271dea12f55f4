#pragma once
// Mapping raw 64-bit random numbers to ranges, written out here so that a seeded game is the
// same game on every standard library. The raw numbers come from std::mt19937_64, whose output
// the C++ standard fixes to the bit; the standard library's distributions are not fixed (libc++
// and libstdc++ map the same raw numbers to different values), so the game never uses them.
//
// - UniformBelow(bound): unbiased by rejection. A raw number r is taken when r >= 2^64 mod bound
//   (so the accepted numbers are a whole multiple of bound) and mapped to r mod bound; otherwise
//   the next raw number is drawn. A draw is rejected with a probability below bound / 2^64.
// - UniformInt(min, max): min + UniformBelow(max - min + 1), both ends included; the full 64-bit
//   range takes one raw number as it is.
// - UniformFloat(min, max): one of the 2^24 + 1 evenly spaced values min + (max - min) * k / 2^24,
//   k = UniformBelow(2^24 + 1), computed in double and rounded once to float; both ends included.
// - UniformFraction(): the top 53 bits of one raw number times 2^-53, in [0, 1).
//
// The first values for fixed seeds are pinned in tests/engine/core/UniformRandomTest.cpp.
#include <concepts>
#include <cstdint>
#include <random>

namespace engine::Random {

// A source of raw numbers covering all 64 bits (std::mt19937_64, or a scripted one in tests).
template <typename T>
concept RawSource = std::uniform_random_bit_generator<T> && (T::min() == 0) && (T::max() == UINT64_MAX);

// Integer in [0, bound); 0 when bound is 0.
template <RawSource Source>
uint64_t UniformBelow(Source& source, uint64_t bound) {
    if (bound == 0) return 0;
    const uint64_t threshold = (0 - bound) % bound;  // 2^64 mod bound
    for (;;) {
        const uint64_t raw = source();
        if (raw >= threshold) return raw % bound;
    }
}

// Integer in [min, max], both included; min when max < min.
template <RawSource Source>
int64_t UniformInt(Source& source, int64_t min, int64_t max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(max) - static_cast<uint64_t>(min);
    const uint64_t offset = span == UINT64_MAX ? static_cast<uint64_t>(source()) : UniformBelow(source, span + 1);
    return static_cast<int64_t>(static_cast<uint64_t>(min) + offset);
}

// Float in [min, max], both included; min when max <= min (or either is NaN).
template <RawSource Source>
float UniformFloat(Source& source, float min, float max) {
    if (!(max > min)) return min;
    constexpr uint64_t Steps = uint64_t{1} << 24;
    const double k = static_cast<double>(UniformBelow(source, Steps + 1));
    const double value = static_cast<double>(min) + (static_cast<double>(max) - min) * (k / Steps);
    const auto rounded = static_cast<float>(value);
    return rounded < min ? min : (rounded > max ? max : rounded);
}

// Double in [0, 1).
template <RawSource Source>
double UniformFraction(Source& source) {
    return static_cast<double>(static_cast<uint64_t>(source()) >> 11) * 0x1.0p-53;
}

}  // namespace engine::Random
