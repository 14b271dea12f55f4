// Enumeration helpers: declared values, parsing, random picks, descriptions.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/core/Random.h"
#include "game/core/EnumUtils.h"
#include "game/core/Extensions.h"
#include "game/core/Utility.h"

namespace {
// Registers two small enumerations through EnumRegistration and runs the lookup, parsing, random
// and description helpers on them. Role has a negative value and a table that is out of numeric
// order, so the sorting shows in the results. That sorted order also matters for the random picks,
// whose range arguments are positions in the ordered list and not enum values. The count cache in
// EnumUtils is shared state, which its test clears before and during its checks.
enum class Role { None = -1, Hide = 0, Seek = 1, Killer = 2 };
enum class Mood : uint8_t { Calm = 3, Scared = 1 };
}  // namespace

template <>
struct EnumRegistration<Role> {
    // Registered out of order on purpose.
    static constexpr EnumEntry<Role> Entries[] = {
        {Role::Seek, "Seek", "Hunts the hiders"},
        {Role::None, "None"},
        {Role::Hide, "Hide", "Hides from the monsters"},
        {Role::Killer, "Killer"},
    };
};
template <>
struct EnumRegistration<Mood> {
    // Listed with 3 before 1, so the expected order of Scared, Calm can only come from sorting.
    static constexpr EnumEntry<Mood> Entries[] = {{Mood::Calm, "Calm"}, {Mood::Scared, "Scared"}};
};

TEST(EnumUtilsTest, ValuesAreOrderedByTheirUnsignedNumbers) {
    // None is -1, which as an unsigned number is the largest value, so it comes after Killer and
    // not before Hide.
    EXPECT_EQ(EnumUtils::GetValues<Role>(), (std::vector<Role>{Role::Hide, Role::Seek, Role::Killer, Role::None}));
    EXPECT_EQ(EnumUtils::GetValues<Mood>(), (std::vector<Mood>{Mood::Scared, Mood::Calm}));
}

TEST(EnumUtilsTest, CountIsComputedOncePerTypeAndZeroForOtherTypes) {
    // Other tests may have filled this cache already; without the clear, the size check and
    // begin() below could meet another type's entry.
    EnumUtils::EnumCount.clear();
    EXPECT_EQ(EnumUtils::GetCount<Role>(), 4);
    ASSERT_EQ(EnumUtils::EnumCount.size(), 1u);
    EnumUtils::EnumCount.begin()->second = 99;  // a second call reads the stored count
    EXPECT_EQ(EnumUtils::GetCount<Role>(), 99);
    EnumUtils::EnumCount.clear();
    // Types that are not enumerations give 0 and must leave no entry in the cache.
    EXPECT_EQ(EnumUtils::GetCount<int>(), 0);
    EXPECT_EQ(EnumUtils::GetCount<std::string>(), 0);
    EXPECT_TRUE(EnumUtils::EnumCount.empty());
    EXPECT_EQ(Utility::GetEnumLength<Role>(), 4);
}

TEST(EnumUtilsTest, ParseTakesNamesAndNumbers) {
    struct Case {
        const char* text;
        Role expected;
    };
    // Spaces around a name are ignored, a sign is allowed, and a number need not be declared: 7
    // comes back as a Role without a name.
    const Case cases[] = {
        {"Seek", Role::Seek}, {" Killer ", Role::Killer}, {"-1", Role::None}, {"7", static_cast<Role>(7)},
        {"+2", Role::Killer},
    };
    for (const Case& c : cases) EXPECT_EQ(EnumUtils::Parse<Role>(c.text), c.expected) << c.text;
    EXPECT_EQ(EnumUtils::Parse<Role>(1), Role::Seek);
    // Names are case-sensitive and must match whole, and neither fractions nor lists of names are
    // accepted.
    for (const char* bad : {"seek", "", "Seek2", "1.5", "Hide,Seek"})
        EXPECT_THROW(EnumUtils::Parse<Role>(bad), std::invalid_argument) << bad;
}

TEST(EnumUtilsTest, TryParseAcceptsOnlyDeclaredNamesOrValues) {
    Role result = Role::Killer;
    EXPECT_TRUE(EnumUtils::TryParse("Hide", result));
    EXPECT_EQ(result, Role::Hide);
    // Set to Killer before a failing call to show that failure overwrites the output with Role{},
    // which is 0 and so equals Hide. Callers must go by the returned bool, not by the value.
    result = Role::Killer;
    EXPECT_FALSE(EnumUtils::TryParse("Runner", result));
    EXPECT_EQ(result, Role{});
    result = Role::Killer;
    EXPECT_FALSE(EnumUtils::TryParse("7", result));  // text must be a declared name
    EXPECT_TRUE(EnumUtils::TryParse(-1, result));
    EXPECT_EQ(result, Role::None);
    EXPECT_FALSE(EnumUtils::TryParse(7, result));
    EXPECT_TRUE(EnumUtils::TryParse(Role::Seek, result));
    EXPECT_EQ(result, Role::Seek);
}

TEST(EnumUtilsTest, RandomEnumCoversTheRangeAndSkipsExceptions) {
    // A fixed seed makes the draws repeatable. With 400 draws over 4 values about 100 each are
    // expected, so the bound of 60 leaves a wide margin.
    engine::Random::Seed(3);
    std::map<Role, int> seen;
    for (int i = 0; i < 400; ++i) ++seen[Utility::GetRandomEnum<Role>()];
    EXPECT_EQ(seen.size(), 4u);  // -1 included: it is last in the order
    for (auto [role, times] : seen) EXPECT_GT(times, 60);

    seen.clear();
    // Positions 1 and 2 of the ordered list are Seek and Killer; the end position 3 is excluded,
    // or None would turn up too.
    for (int i = 0; i < 100; ++i) ++seen[Utility::GetRandomEnum<Role>(1, 3)];
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen.count(Role::Seek) && seen.count(Role::Killer));

    // Three of the four values are excepted, so only Killer is left to draw, and an end of -1 must
    // not make the range empty.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Utility::GetRandomEnum<Role>(0, -1, {Role::Hide, Role::Seek, Role::None}), Role::Killer);
}

TEST(EnumUtilsTest, RandomEnumWithNothingAllowedReturnsAtOnce) {
    engine::LogCapture capture;
    // The range 1 to 2 holds just Seek, which is excepted, yet Seek is returned. The range 3 to 3
    // holds nothing and gives Role{}. Both cases log an error, hence the count of 2.
    EXPECT_EQ(Utility::GetRandomEnum<Role>(1, 2, {Role::Seek}), Role::Seek);
    EXPECT_EQ(Utility::GetRandomEnum<Role>(3, 3), Role{});
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

TEST(EnumUtilsTest, DescriptionsFallBackToNamesThenNumbers) {
    EXPECT_EQ(Extensions::ToDescription(Role::Hide), "Hides from the monsters");
    EXPECT_EQ(Extensions::ToDescription(Role::Killer), "Killer");
    EXPECT_EQ(Extensions::ToDescription(static_cast<Role>(9)), "9");
    EXPECT_EQ(EnumUtils::GetName(Role::None), "None");
}
