/*
 * Reads a configuration value's text as a whole number, decimal or boolean anew on each call,
 * giving 0 or false when it does not fit.
 */
#include "engine/platform/RemoteConfigService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/NumberText.h"

namespace engine {

int64_t ConfigValue::LongValue() const {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(begin, end, value);
    // The whole text must be consumed: "45.0" stops at the dot and goes on to the decimal reading.
    if (error == std::errc() && ptr == end) return value;
    // "45.0" and the like: a whole number written as a decimal.
    double asDouble = DoubleValue();
    // The bounds lie just inside the int64_t range, outside which the cast is undefined. Fractions
    // are cut toward zero, so "2.9" gives 2.
    if (std::isfinite(asDouble) && asDouble >= -9.2e18 && asDouble <= 9.2e18) return static_cast<int64_t>(asDouble);
    return 0;
}

double ConfigValue::DoubleValue() const {
    double value = 0.0;
    return NumberText::Parse(text, value) ? value : 0.0;
}

bool ConfigValue::BooleanValue() const {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "1" || lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on";
}

}  // namespace engine
