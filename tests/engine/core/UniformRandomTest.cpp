// The game's random ranges are mapped by our own code from the standard's mt19937_64, so a seed
// gives the same numbers on every standard library. The fixed first values below are the ones
// a seeded game starts from; a standard-library distribution in their place changes them
// (libstdc++'s and libc++'s integer distributions give other values for every seed here).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/UniformRandom.h"

namespace {

using namespace engine;

// Hands out the raw numbers it was given, in order, and counts the draws.
struct ScriptedSource {
    using result_type = uint64_t;
    static constexpr uint64_t min() { return 0; }
    static constexpr uint64_t max() { return UINT64_MAX; }
    std::vector<uint64_t> raw;
    size_t next = 0;
    uint64_t operator()() { return raw.at(next++); }
};

TEST(UniformRandom, TheRawSourceIsTheStandardsMersenneTwister) {
    // The C++ standard requires this 10000th output of a default-constructed mt19937_64.
    std::mt19937_64 source;
    source.discard(9999);
    EXPECT_EQ(source(), 9981545732273789042ull);
}

TEST(UniformRandom, FixedSeedsGiveTheDocumentedFirstValues) {
    struct Case {
        uint64_t seed;
        std::array<int, 8> digits;       // Random::Range(0, 10), eight draws
        std::array<float, 4> fractions;  // Random::Range(0.0f, 1.0f) from the same seed again
        std::array<float, 4> spans;      // Random::Range(-2.0f, 3.0f) from the same seed again
    };
    const Case cases[] = {
        {1, {8, 2, 0, 6, 4, 9, 8, 5}, {0.668730915f, 0.526566923f, 0.0813237429f, 0.36621803f},
         {1.34365463f, 0.632834613f, -1.59338129f, -0.168909848f}},
        {7, {5, 0, 8, 6, 1, 8, 9, 8}, {0.00941246748f, 0.806151271f, 0.549876988f, 0.579535544f},
         {-1.9529376f, 2.03075647f, 0.74938494f, 0.89767772f}},
        {12345, {6, 1, 5, 4, 6, 5, 8, 6}, {0.512884498f, 0.591291189f, 0.909798265f, 0.913118243f},
         {0.564422488f, 0.956455946f, 2.5489912f, 2.56559134f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        Random::Seed(c.seed);
        for (int expected : c.digits) EXPECT_EQ(Random::Range(0, 10), expected);
        Random::Seed(c.seed);
        for (float expected : c.fractions) EXPECT_EQ(Random::Range(0.0f, 1.0f), expected);
        Random::Seed(c.seed);
        for (float expected : c.spans) EXPECT_EQ(Random::Range(-2.0f, 3.0f), expected);
    }
    Random::Seed(1);
}

TEST(UniformRandom, FractionsTakeTheTop53Bits) {
    std::mt19937_64 source(1);
    EXPECT_EQ(Random::UniformFraction(source), 0.13387664401253263);
    ScriptedSource ends{{0, UINT64_MAX, uint64_t{1} << 63}};
    EXPECT_EQ(Random::UniformFraction(ends), 0.0);
    EXPECT_EQ(Random::UniformFraction(ends), 1.0 - 0x1.0p-53);
    EXPECT_EQ(Random::UniformFraction(ends), 0.5);
}

TEST(UniformRandom, BelowRejectsTheRawNumbersThatWouldBias) {
    struct Case {
        uint64_t bound;
        std::vector<uint64_t> raw;
        uint64_t expected;
        size_t draws;
    };
    const Case cases[] = {
        {3, {0, 5}, 2, 2},  // 2^64 mod 3 = 1: raw 0 is rejected
        {3, {1}, 1, 1},
        {11, {4, 5}, 5, 2},                     // 2^64 mod 11 = 5: raw 4 is rejected, 5 maps to 5
        {11, {UINT64_MAX}, 4, 1},               // (2^64 - 1) mod 11
        {(uint64_t{1} << 63) + 1, {(uint64_t{1} << 63) - 2, (uint64_t{1} << 63) + 5}, 4, 2},
        {uint64_t{1} << 32, {0}, 0, 1},         // a power of two rejects nothing
        {1, {123}, 0, 1},
        {0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bound " + std::to_string(c.bound));
        ScriptedSource source{c.raw};
        EXPECT_EQ(Random::UniformBelow(source, c.bound), c.expected);
        EXPECT_EQ(source.next, c.draws);
    }
}

TEST(UniformRandom, IntegerRangesIncludeBothEnds) {
    struct Case {
        int64_t min, max;
        uint64_t raw;
        int64_t expected;
    };
    const Case cases[] = {
        {-5, 5, 5, 0},            // raw 5 -> offset 5
        {-5, 5, 15, -1},          // 15 mod 11 = 4
        {-5, 5, 10 + 11, 5},      // offset 10 is the top
        {INT64_MIN, INT64_MAX, 0, INT64_MIN},
        {INT64_MIN, INT64_MAX, UINT64_MAX, INT64_MAX},
        {INT32_MIN, INT32_MAX, 0, INT32_MIN},   // 2^32 divides 2^64: nothing rejected
        {INT32_MIN, INT32_MAX, UINT32_MAX, INT32_MAX},
        {4, 4, 99, 4},
        {9, 2, 99, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " raw " + std::to_string(c.raw));
        ScriptedSource source{{c.raw}};
        EXPECT_EQ(Random::UniformInt(source, c.min, c.max), c.expected);
    }
}

TEST(UniformRandom, FloatRangesReachBothEnds) {
    // 2^64 mod (2^24 + 1) = 2^16: raw numbers below 65536 are rejected; k = raw mod (2^24 + 1).
    const uint64_t steps = uint64_t{1} << 24;
    ScriptedSource source{{0, steps + 1, steps, steps / 2 + (steps + 1)}};
    EXPECT_EQ(Random::UniformFloat(source, -2.0f, 3.0f), -2.0f);  // raw 0 rejected, then k = 0
    EXPECT_EQ(source.next, 2u);
    EXPECT_EQ(Random::UniformFloat(source, -2.0f, 3.0f), 3.0f);   // k = 2^24
    EXPECT_EQ(Random::UniformFloat(source, -2.0f, 3.0f), 0.5f);   // k = 2^23, the middle
    ScriptedSource none{{}};
    EXPECT_EQ(Random::UniformFloat(none, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ(Random::UniformFloat(none, 2.0f, 1.0f), 2.0f);
    EXPECT_EQ(none.next, 0u);
}

TEST(UniformRandom, DigitsComeOutEvenly) {
    std::mt19937_64 source(99);
    std::array<int, 10> counts{};
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) ++counts[Random::UniformInt(source, 0, 9)];
    double chiSquare = 0;
    for (int count : counts) chiSquare += (count - draws / 10.0) * (count - draws / 10.0) / (draws / 10.0);
    EXPECT_LT(chiSquare, 27.9);  // the 0.1 % point of chi-square with 9 degrees of freedom
}

// Every random number of the game comes through the mappings above: no standard-library
// distribution or shuffle anywhere in the engine, the game or the program.
TEST(UniformRandom, NoStandardDistributionInTheGame) {
    const std::filesystem::path root = std::filesystem::path(HIDEHUNT_TEST_SOURCE_DIR).parent_path();
    const std::regex forbidden(R"(\w+_distribution\s*<|std::(ranges::)?(shuffle|sample|random_shuffle)\b|\brand\s*\(\s*\))");
    std::vector<std::string> found;
    for (const char* folder : {"engine", "game", "app"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            std::ifstream file(entry.path());
            std::string line;
            for (int number = 1; std::getline(file, line); ++number) {
                if (std::regex_search(line, forbidden))
                    found.push_back(entry.path().lexically_relative(root).string() + ":" + std::to_string(number));
            }
        }
    }
    std::ostringstream list;
    for (const std::string& place : found) list << place << "\n";
    EXPECT_TRUE(found.empty()) << list.str();
}

}  // namespace
