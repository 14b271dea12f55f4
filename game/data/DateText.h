#pragma once
// Dates of the daily bookkeeping: a local calendar date and time, written and read as
// "MM/dd/yyyy HH:mm:ss" (the invariant culture's general form, e.g. 04/21/2021 00:00:00).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

namespace DateText {
std::string Format(const LocalDateTime& date);
// Reads the form Format writes (one- or two-digit month, day and hour are accepted too);
// empty for any other text or an impossible date.
std::optional<LocalDateTime> Parse(std::string_view text);
// Whole days from `from` to `to` (toward zero, like a time span's day count); negative when
// `to` is earlier.
int64_t WholeDaysBetween(const LocalDateTime& from, const LocalDateTime& to);
// Midnight of the current local day (or the date a test has set).
LocalDateTime Today();
// Makes Today() return the date given (time of day cleared); an empty value restores the clock.
void SetTodayForTesting(std::optional<LocalDateTime> date);
}  // namespace DateText
