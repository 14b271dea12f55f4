#include "engine/core/NumberText.h"

#include <fmt/format.h>

#include <cmath>
#include <clocale>
#include <cstdlib>
#include <iterator>
#include <type_traits>

namespace engine::NumberText {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal grammar of the header, checked by hand so that what is accepted never depends on
// the standard library's stream parser.
bool IsPlainDecimal(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == text.size();
}

template <typename T>
bool ParseAs(std::string_view text, T& out) {
    if (!IsPlainDecimal(text)) return false;
    // The C library's strtod/strtof round correctly (glibc, musl); the text is handed over with
    // the decimal point of the C locale in force, so a process running in another locale reads
    // "0.5" the same. Streams are not used: libstdc++ and libc++ disagree on underflow there.
    std::string copy(text);
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] != '.' && point[0] != '\0' && point[1] == '\0') {
        for (char& c : copy)
            if (c == '.') c = point[0];
    }
    char* end = nullptr;
    T value;
    if constexpr (std::is_same_v<T, float>) value = std::strtof(copy.c_str(), &end);
    else value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

std::string Format(float value) { return fmt::format("{}", value); }
std::string Format(double value) { return fmt::format("{}", value); }
void Append(std::string& out, float value) { fmt::format_to(std::back_inserter(out), "{}", value); }
void Append(std::string& out, double value) { fmt::format_to(std::back_inserter(out), "{}", value); }

bool Parse(std::string_view text, float& out) { return ParseAs(text, out); }
bool Parse(std::string_view text, double& out) { return ParseAs(text, out); }

}  // namespace engine::NumberText
