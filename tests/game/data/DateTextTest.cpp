// The date text of the daily bookkeeping.
#include <gtest/gtest.h>

#include "game/data/DateText.h"

namespace {

TEST(DateTextTest, WritesTheInvariantGeneralFormAndReadsItBack) {
    LocalDateTime date{2021, 4, 21, 0, 0, 0};
    EXPECT_EQ(DateText::Format(date), "04/21/2021 00:00:00");
    EXPECT_EQ(DateText::Parse("04/21/2021 00:00:00"), date);
    EXPECT_EQ(DateText::Parse("12/31/1999 23:59:58"), (LocalDateTime{1999, 12, 31, 23, 59, 58}));
    // Reading accepts a month, day or hour of one digit, although Format pads them to two.
    EXPECT_EQ(DateText::Parse("4/2/2021 7:05:09"), (LocalDateTime{2021, 4, 2, 7, 5, 9}));
}

TEST(DateTextTest, RefusesOtherTextAndImpossibleDates) {
    // Besides wrong layouts, the list holds well-formed text with impossible values: month 13,
    // hour 24, April 31, and February 29 in 2021. The same day in 2024 is accepted below, as that
    // is a leap year.
    for (const char* text : {"", "04/21/2021", "2021-04-21 00:00:00", "13/01/2021 00:00:00", "02/29/2021 00:00:00",
                             "04/31/2021 00:00:00", "04/21/2021 24:00:00", "04/21/2021 00:00:00 PM",
                             "04/21/21 00:00:00", "aa/bb/cccc dd:ee:ff"})
        EXPECT_FALSE(DateText::Parse(text)) << text;
    EXPECT_TRUE(DateText::Parse("02/29/2024 00:00:00"));
}

TEST(DateTextTest, WholeDaysTruncateTowardZero) {
    LocalDateTime midnight{2026, 3, 1};
    EXPECT_EQ(DateText::WholeDaysBetween({2026, 2, 28}, midnight), 1);
    EXPECT_EQ(DateText::WholeDaysBetween({2026, 2, 28, 0, 0, 1}, midnight), 0);
    EXPECT_EQ(DateText::WholeDaysBetween({2025, 3, 1}, midnight), 365);
    // A day and a half ahead is -1.5, cut to -1; the 18 hours below are -0.75 and become 0, so a
    // later time today is not a negative day.
    EXPECT_EQ(DateText::WholeDaysBetween({2026, 3, 2, 12, 0, 0}, midnight), -1);
    EXPECT_EQ(DateText::WholeDaysBetween({2026, 3, 1, 18, 0, 0}, midnight), 0);
}

}  // namespace
