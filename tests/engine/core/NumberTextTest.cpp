// Numbers to and from text: the shortest text that reads back the same number, and a strict
// plain-decimal reader, the same with every standard library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/NumberText.h"

namespace {

using namespace engine;

TEST(NumberText, FormatsTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    const Case doubles[] = {{0.1, "0.1"},        {100.0, "100"},       {-2.5, "-2.5"},
                            {1.0 / 3.0, "0.3333333333333333"},          {1e39, "1e+39"},
                            {5e-324, "5e-324"},  {0.0, "0"},           {-0.0, "-0"}};
    for (const Case& c : doubles) EXPECT_EQ(NumberText::Format(c.value), c.text) << c.text;
    const struct {
        float value;
        const char* text;
    } floats[] = {{0.1f, "0.1"}, {1.0f / 3.0f, "0.33333334"}, {16777216.0f, "16777216"}, {-7.0f, "-7"}};
    for (const auto& c : floats) EXPECT_EQ(NumberText::Format(c.value), c.text) << c.text;
    std::string out = "x=";
    NumberText::Append(out, 0.25f);
    out += ',';
    NumberText::Append(out, 1e-7);
    EXPECT_EQ(out, "x=0.25,1e-07");
}

TEST(NumberText, EveryFormattedNumberReadsBackExactly) {
    std::mt19937_64 source(5);
    for (int i = 0; i < 2000; ++i) {
        uint64_t bits = source();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        double back = 0;
        ASSERT_TRUE(NumberText::Parse(NumberText::Format(value), back)) << NumberText::Format(value);
        EXPECT_EQ(back, value) << NumberText::Format(value);
        auto single = static_cast<float>(value);
        if (!std::isfinite(single)) continue;
        float singleBack = 0;
        ASSERT_TRUE(NumberText::Parse(NumberText::Format(single), singleBack)) << NumberText::Format(single);
        EXPECT_EQ(singleBack, single) << NumberText::Format(single);
    }
}

TEST(NumberText, ReadsPlainDecimalsOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"0.5", true, 0.5},   {"-3", true, -3},     {".5", true, 0.5},     {"5.", true, 5},
        {"1e3", true, 1000},  {"1E-3", true, 0.001}, {"2.5e+2", true, 250}, {"007", true, 7},
        {"1e-400", true, 0},  {"", false, 0},       {"-", false, 0},       {".", false, 0},
        {"+1", false, 0},     {" 1", false, 0},     {"1 ", false, 0},      {"0x10", false, 0},
        {"inf", false, 0},    {"nan", false, 0},    {"1e", false, 0},      {"1e+", false, 0},
        {"1,5", false, 0},    {"--1", false, 0},    {"1e400", false, 0},   {"12abc", false, 0},
    };
    for (const Case& c : cases) {
        double value = -99;
        EXPECT_EQ(NumberText::Parse(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : -99) << '"' << c.text << '"';
    }
    float single = -99;
    EXPECT_FALSE(NumberText::Parse("1e39", single));  // beyond float
    EXPECT_EQ(single, -99);
    EXPECT_TRUE(NumberText::Parse("0.1", single));
    EXPECT_EQ(single, 0.1f);  // rounded once, to the nearest float
    EXPECT_TRUE(NumberText::Parse(std::string_view("2.75xyz", 4), single));  // only the view
    EXPECT_EQ(single, 2.75f);
}

}  // namespace
