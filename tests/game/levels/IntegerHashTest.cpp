// The factory's shared integer hash: pinned values (every texture's pixels and every lamp's
// flicker are drawn from it, so a change here changes how each factory level looks), and its
// unit numbers stay inside [0, 1) at both ends of the range.
#include "game/levels/IntegerHash.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(IntegerHash, MixKeepsItsValuesAndUnitStaysBelowOne) {
    struct Case {
        uint32_t in, out;
    };
    constexpr Case kCases[] = {
        {0u, 0u}, {1u, 0x688990C0u}, {2u, 0xD1132181u}, {0x12345678u, 0xF5E71C96u}, {0xFFFFFFFFu, 0x6768824Au},
    };
    for (const Case& c : kCases) EXPECT_EQ(IntegerHash::Mix(c.in), c.out) << std::hex << c.in;

    EXPECT_EQ(IntegerHash::Unit(0u), 0.0f);
    EXPECT_LT(IntegerHash::Unit(0xFFFFFFFFu), 1.0f);
    EXPECT_GT(IntegerHash::Unit(0xFFFFFFFFu), 0.9999f);
    EXPECT_FLOAT_EQ(IntegerHash::Unit(0x80000000u), 0.5f);
}

}  // namespace
