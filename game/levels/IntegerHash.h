#pragma once
// The factory's integer hash, shared by its textures and its lamps: integer arithmetic only, so
// that the same seed gives the same pixels and the same flicker on every compiler and library.
#include <cstdint>

namespace IntegerHash {

// A well-mixed 32-bit hash of one number.
constexpr uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// The top 24 bits of a hash as a number in [0, 1).
constexpr float Unit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

}  // namespace IntegerHash
