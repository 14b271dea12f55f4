#include "game/core/Ranged.h"

#include "engine/core/Random.h"
#include "engine/core/UniformRandom.h"

namespace Ranged {

int32_t rint::RandomValue() const {
    // The closed range: Min..Max+1 as a half-open range would overflow at the int32 limit.
    // Inverted bounds draw between them rather than failing.
    const int32_t low = Min < Max ? Min : Max;
    const int32_t high = Min < Max ? Max : Min;
    return static_cast<int32_t>(engine::Random::UniformInt(engine::Random::Generator(), low, high));
}

float rfloat::RandomValue() const { return engine::Random::Range(Min, Max); }

}  // namespace Ranged
