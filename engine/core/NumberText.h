#pragma once
// Numbers to and from text without the standard library's floating-point to_chars/from_chars,
// which not every standard library has (libc++ before 14 has neither; Emscripten's lacks them).
// Formatting goes through fmt (shortest text that reads back to the same number); parsing takes
// the plain decimal form only, the same on every platform and in every C locale.
#include <string>
#include <string_view>

namespace engine::NumberText {

// Shortest decimal text that parses back to exactly `value` ("0.1", "100", "1e+39").
// Non-finite values give "inf", "-inf" or "nan".
std::string Format(float value);
std::string Format(double value);
// Appends Format(value) to `out`.
void Append(std::string& out, float value);
void Append(std::string& out, double value);

// Parses the whole of `text` as [-]digits[.digits][(e|E)[+|-]digits] (a leading "." or a
// trailing "." is accepted, e.g. ".5", "5."; no spaces, no "+" sign, no hex, no inf/nan).
// Returns false, leaving `out` untouched, when the text has another form or the number is out of
// the type's finite range. The result is the nearest representable number.
[[nodiscard]] bool Parse(std::string_view text, float& out);
[[nodiscard]] bool Parse(std::string_view text, double& out);

}  // namespace engine::NumberText
