/*
 * Converts local date-times to and from month-first text and counts the days between them, which
 * the daily login bookkeeping relies on. Today gives the clock's date at midnight unless
 * SetTodayForTesting has put a date in the run's context.
 */
#include "game/data/DateText.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "engine/core/RunState.h"

namespace {

// The date a test set, kept in the run's context.
struct TestDateState {
    std::optional<LocalDateTime> date;
};
std::optional<LocalDateTime>& TestDate() { return engine::RunState::Get<TestDateState>().date; }

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: the month part gives 0 for March, 31 for April, 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe is 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Reads an unsigned number of minDigits..maxDigits digits at text[pos], then the separator.
bool Number(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits, char separator, int& out) {
    // Stopping at maxDigits makes "123/" fail as a two-digit field, since the separator is not
    // next. A '\0' separator demands the end of the text.
    size_t start = pos;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos - start < minDigits) return false;
    std::from_chars(text.data() + start, text.data() + pos, out);
    if (separator == '\0') return pos == text.size();
    if (pos >= text.size() || text[pos] != separator) return false;
    ++pos;
    return true;
}

}  // namespace

namespace DateText {

std::string Format(const LocalDateTime& d) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", d.month, d.day, d.year, d.hour, d.minute,
                  d.second);
    return buffer;
}

std::optional<LocalDateTime> Parse(std::string_view text) {
    LocalDateTime d;
    size_t pos = 0;
    if (!Number(text, pos, 1, 2, '/', d.month) || !Number(text, pos, 1, 2, '/', d.day) ||
        !Number(text, pos, 4, 4, ' ', d.year) || !Number(text, pos, 1, 2, ':', d.hour) ||
        !Number(text, pos, 2, 2, ':', d.minute) || !Number(text, pos, 2, 2, '\0', d.second))
        return std::nullopt;
    // The month range is tested before DaysInMonth, which uses the month as an array index.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) ||
        d.hour > 23 || d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

// Each day counts as 86400 seconds of wall-clock time, so daylight saving changes have no effect.
// From 18:00 to the next midnight gives 0; midnights on consecutive dates give 1.
int64_t WholeDaysBetween(const LocalDateTime& from, const LocalDateTime& to) {
    auto seconds = [](const LocalDateTime& d) {
        return DaysFromCivil(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
    };
    return (seconds(to) - seconds(from)) / 86400;  // integer division truncates toward zero
}

LocalDateTime Today() {
    if (TestDate()) return *TestDate();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0};
}

// Clears the time to match what Today returns from the clock; an empty date brings the clock back.
void SetTodayForTesting(std::optional<LocalDateTime> date) {
    if (date) date->hour = date->minute = date->second = 0;
    TestDate() = date;
}

}  // namespace DateText
