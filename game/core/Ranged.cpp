#include "game/core/Ranged.h"

#include <random>

#include "engine/core/Random.h"

namespace Ranged {

int32_t rint::RandomValue() const {
    // A distribution over the closed range: Min..Max+1 as a half-open range would overflow at
    // the int32 limit. Inverted bounds draw between them rather than failing.
    const int32_t low = Min < Max ? Min : Max;
    const int32_t high = Min < Max ? Max : Min;
    std::uniform_int_distribution<int32_t> distribution(low, high);
    return distribution(engine::Random::Generator());
}

float rfloat::RandomValue() const { return engine::Random::Range(Min, Max); }

}  // namespace Ranged
