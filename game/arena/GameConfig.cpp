/*
 * Stores loosely typed tuning values and converts them when they are read. Float reads convert a
 * copy and leave the table alone, while vector reads put the parsed vector back into it. Both go
 * through the same strict number parser, so partly numeric text is refused instead of being cut
 * short. A read that cannot give a value throws, whereas the parsing functions report failure by
 * returning false.
 */
#include "game/arena/GameConfig.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace Game::Config {

namespace {

// Indexed by the enumerator's number, so the order must match GameParam. A list shorter than
// GameParamCount would still compile and leave null pointers at its end.
constexpr std::array<const char*, GameParamCount> kNames = {
    "Speed",          "AngleLerpFactor", "UnitRotateSpeed", "EnemySpeed",       "GameStartDelayDuration",
    "CoinRadius",     "CameraGameZoom",  "CameraMenuZoom",  "CameraSeekZoom",   "CoinsByRescue",
    "AudibilityRadius", "MinDistanceToEnemy", "RescueReloadDuration"};

// A whole-text number (surrounding spaces allowed, as the table's text was written by hand);
// false for anything else, and for infinities and not-a-number.
bool ParseFloat(std::string_view text, float& out) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // Without this test empty text would pass as 0: strtof consumes nothing, and stop then equals
    // the end of the empty string.
    if (begin == end) return false;
    const std::string digits(text.substr(begin, end - begin));
    char* stop = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // fail a good number.
    errno = 0;
    const float value = std::strtof(digits.c_str(), &stop);
    // "12abc" stops after 12 and fails the first test, "1e50" overflows and fails the second, and
    // "inf" parses without an error and fails the third.
    if (stop != digits.c_str() + digits.size() || errno == ERANGE || !std::isfinite(value)) return false;
    out = value;
    return true;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text; replacing "," with ",:" would otherwise find
    // its own comma for ever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void RemoveAll(std::string& text, std::string_view characters) {
    std::erase_if(text, [&](char c) { return characters.find(c) != std::string_view::npos; });
}

// Gives GetV3Value something to parse and to quote in its exception. Floats get six decimals, so
// 1.5f becomes "1.500000".
std::string ToText(const GameConfig::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<int32_t>(&value)) return std::to_string(*integer);
    if (const auto* number = std::get_if<float>(&value)) return std::to_string(*number);
    const engine::Vector3& v = std::get<engine::Vector3>(value);
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

std::string ToString(GameParam param) {
    const auto index = static_cast<int32_t>(param);
    // An enum value made by a cast may lie outside the table, so the range is checked before
    // indexing.
    if (index < 0 || index >= GameParamCount) return "GameParam(" + std::to_string(index) + ")";
    return kNames[static_cast<size_t>(index)];
}

bool TryParseGameParam(std::string_view name, GameParam& param) {
    // The match is exact, including case, and param keeps its old value when no name fits.
    for (int32_t i = 0; i < GameParamCount; ++i)
        if (name == kNames[static_cast<size_t>(i)]) {
            param = static_cast<GameParam>(i);
            return true;
        }
    return false;
}

GameConfig::GameConfig() {
    // The literal picks the variant's type: int32_t{1} is kept as an integer and 5.0f as a float.
    // GetValue returns both as floats.
    ParamsMap[GameParam::Speed] = int32_t{1};
    ParamsMap[GameParam::AngleLerpFactor] = int32_t{10};
    ParamsMap[GameParam::UnitRotateSpeed] = int32_t{300};
    ParamsMap[GameParam::EnemySpeed] = 5.0f;
    ParamsMap[GameParam::GameStartDelayDuration] = int32_t{3};
    ParamsMap[GameParam::CoinRadius] = 1.0f;
    ParamsMap[GameParam::CameraGameZoom] = int32_t{60};
    ParamsMap[GameParam::CameraMenuZoom] = int32_t{88};
    ParamsMap[GameParam::CameraSeekZoom] = int32_t{15};
    ParamsMap[GameParam::CoinsByRescue] = 10.0f;
    ParamsMap[GameParam::AudibilityRadius] = 10.0f;
    ParamsMap[GameParam::MinDistanceToEnemy] = int32_t{5};
    ParamsMap[GameParam::RescueReloadDuration] = int32_t{3};
}

float GameConfig::GetValue(GameParam param) const {
    // find is used since operator[] would insert a missing entry.
    const auto found = ParamsMap.find(param);
    if (found == ParamsMap.end()) throw std::out_of_range(ToString(param));
    const Value& value = found->second;
    if (const auto* integer = std::get_if<int32_t>(&value)) return static_cast<float>(*integer);
    if (const auto* number = std::get_if<float>(&value)) return *number;
    // Text stays text in the table and is parsed again at each call.
    if (const auto* text = std::get_if<std::string>(&value)) {
        float parsed = 0;
        if (ParseFloat(*text, parsed)) return parsed;
        throw std::invalid_argument(ToString(param) + ": \"" + *text + "\" is not a number");
    }
    throw std::invalid_argument(ToString(param) + ": a vector is not a number");
}

engine::Vector3 GameConfig::GetV3Value(GameParam param) {
    const auto found = ParamsMap.find(param);
    if (found == ParamsMap.end()) throw std::out_of_range(ToString(param));
    Value& value = found->second;
    if (!std::holds_alternative<engine::Vector3>(value)) {
        const std::string text = ToText(value);
        engine::Vector3 parsed(0.0f);
        if (!TryParseVector3(text, parsed))
            throw std::invalid_argument(ToString(param) + ": \"" + text + "\" is not a vector");
        // Reached only after a full parse, so text that fails stays in the table unchanged. Later
        // calls find the vector and skip the parsing.
        value = parsed;
    }
    return std::get<engine::Vector3>(value);
}

bool GameConfig::TryParseVector3(std::string_view value, engine::Vector3& vector) {
    vector = engine::Vector3(0.0f);
    std::string text(value);
    // Brings the bracket form to the member form, with empty names: "(1.5, 0, -2)" becomes
    // ":1.5,:0,:-2".
    if (text.find('(') != std::string::npos) {
        ReplaceAll(text, "(", ":");
        ReplaceAll(text, ",", ",:");
        RemoveAll(text, ") ");
    }
    // An opening brace may stay: it sits before the first colon, in the name part that is ignored.
    RemoveAll(text, "\r\n}\"");

    std::vector<std::string_view> pieces;
    // The pieces are views into text, which must not change from here on.
    const std::string_view all(text);
    for (size_t start = 0;;) {
        const size_t comma = all.find(',', start);
        pieces.push_back(all.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Pieces beyond the third are ignored.
    if (pieces.size() < 3) return false;
    // Colons are checked in all three before any number is parsed: "x:1,y:2,3" leaves (0, 0, 0),
    // whereas "x:1,y:b,z:3" leaves (1, 0, 0).
    for (size_t i = 0; i < 3; ++i)
        if (pieces[i].find(':') == std::string_view::npos) return false;

    for (int i = 0; i < 3; ++i) {
        const std::string_view piece = pieces[static_cast<size_t>(i)];
        const size_t colon = piece.find(':');
        // The number ends at a second colon if there is one, so "x:1:2" reads as 1.
        const size_t next = piece.find(':', colon + 1);
        const std::string_view number =
            piece.substr(colon + 1, next == std::string_view::npos ? std::string_view::npos : next - colon - 1);
        float parsed = 0;
        if (!ParseFloat(number, parsed)) return false;
        vector[i] = parsed;
    }
    return true;
}

}  // namespace Game::Config
