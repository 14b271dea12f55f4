/*
 * Turns JSON text into the round's settings and the tuning table, replacing or leaving out values
 * that fail their range. Both loaders start from an object holding the defaults, fetch text
 * through GameResources::ReadText and pass it to FromText or ApplyConfigText. The two refuse
 * differently: FromText fills typed fields first and resets bad ones afterwards, while
 * ApplyConfigText tries each entry in a throwaway table before storing it. Their results only
 * report refusals, so the loaders can ignore them and return whatever was accepted.
 */
#include "game/arena/ArenaSettings.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "game/data/GameResources.h"

namespace Game {

using Config::GameParam;

namespace {

struct Range {
    float min, max;
};

// A parameter without a case ends at 0..0, so only the value 0 would be accepted for it; give each
// new parameter a range here.
Range RangeOf(GameParam param) {
    switch (param) {
        case GameParam::Speed: return {0.1f, 20};
        case GameParam::AngleLerpFactor: return {0.1f, 100};
        case GameParam::UnitRotateSpeed: return {1, 3600};
        case GameParam::EnemySpeed: return {0.1f, 20};
        case GameParam::GameStartDelayDuration: return {0, 60};
        case GameParam::CoinRadius: return {0, 10};
        case GameParam::CameraGameZoom:
        case GameParam::CameraMenuZoom:
        case GameParam::CameraSeekZoom: return {5, 120};
        case GameParam::CoinsByRescue: return {0, 1000};
        case GameParam::AudibilityRadius: return {0, 100};
        case GameParam::MinDistanceToEnemy: return {0, 50};
        case GameParam::RescueReloadDuration: return {0, 60};
    }
    return {0, 0};
}

// Victims = 20 fails 1..11, is logged, becomes 6 and gives false. NaN fails both comparisons and
// is replaced too.
template <typename T>
bool Check(std::string_view source, const char* field, T& value, T fallback, double min, double max) {
    if (static_cast<double>(value) >= min && static_cast<double>(value) <= max) return true;
    engine::Log::Error("{}: {} = {} is outside {}..{}; {} is used", source, field, value, min, max, fallback);
    value = fallback;
    return false;
}

// Deepest nesting of brackets outside strings (the table is flat; deep text is refused before
// the parser sees it).
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string, so a bracket behind it is still not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

// A value out of range falls back to the ArenaSettings default, not to what the caller's settings
// held before the call.
bool ArenaSettings::FromText(std::string_view text, std::string_view source, ArenaSettings& settings) {
    const ArenaSettings defaults;
    ArenaSettings read = settings;
    engine::Json::ReadResult result = engine::Json::ReadPartial(text, read);
    bool ok = result.Ok();
    if (!ok) engine::Log::Error("{}: {}", source, result.Message());
    // Each check is combined with &= rather than &&, which would stop at the first failure and
    // leave later fields unchecked. The checks also run after a failed read, because the result is
    // stored either way.
    ok &= Check(source, "HuntDuration", read.HuntDuration, defaults.HuntDuration, 5, 99);
    ok &= Check(source, "Victims", read.Victims, defaults.Victims, 1, 11);
    ok &= Check(source, "Seekers", read.Seekers, defaults.Seekers, 1, 4);
    ok &= Check(source, "ArenaRadius", read.ArenaRadius, defaults.ArenaRadius, 8, 40);
    ok &= Check(source, "Coins", read.Coins, defaults.Coins, 0, 40);
    ok &= Check(source, "CameraRadius", read.CameraRadius, defaults.CameraRadius, 10, 200);
    ok &= Check(source, "CameraHeight", read.CameraHeight, defaults.CameraHeight, 2, 100);
    ok &= Check(source, "CameraBack", read.CameraBack, defaults.CameraBack, 0, 100);
    ok &= Check(source, "EndPanelDelay", read.EndPanelDelay, defaults.EndPanelDelay, 0, 10);
    ok &= Check(source, "StepDistance", read.StepDistance, defaults.StepDistance, 0.2, 5);
    ok &= Check(source, "RescueDistance", read.RescueDistance, defaults.RescueDistance, 0, 3);
    settings = read;
    return ok;
}

ArenaSettings ArenaSettings::Load() {
    ArenaSettings settings;
    std::string text, file;
    if (GameResources::ReadText("arena/arena", ".json", text, file)) FromText(text, file, settings);
    return settings;
}

// Entries stand alone: with Speed 5 and CoinRadius 50, Speed is stored, CoinRadius is left out as
// outside 0..10, and the result is false.
bool ApplyConfigText(std::string_view text, std::string_view source, Config::GameConfig& config) {
    // A flat table has depth 1. Values nested up to depth 4 pass here and are refused one by one
    // in the loop.
    if (NestingDepth(text) > 4) {
        engine::Log::Error("{}: nested too deep for a table; the table keeps its defaults", source);
        return false;
    }
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value. An array or a bare number parses well, hence the object test.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Log::Error("{}: not a JSON object; the table keeps its defaults", source);
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : root.items()) {
        GameParam param{};
        if (!Config::TryParseGameParam(key, param)) {
            engine::Log::Error("{}: {} is no parameter of the table; left out", source, key);
            ok = false;
            continue;
        }
        Config::GameConfig::Value stored;
        // Integers also count as numbers, so this test must come before is_number. Reading 64 bits
        // first lets 3000000000 be refused instead of being cut to another int32_t.
        if (value.is_number_integer()) {
            const auto integer = value.get<int64_t>();
            if (integer < INT32_MIN || integer > INT32_MAX) {
                engine::Log::Error("{}: {} = {} is not a 32-bit number; left out", source, key, integer);
                ok = false;
                continue;
            }
            stored = static_cast<int32_t>(integer);
        } else if (value.is_number()) {
            stored = value.get<float>();
        } else if (value.is_string()) {
            stored = value.get<std::string>();
        } else {
            engine::Log::Error("{}: {} is not a number or text; left out", source, key);
            ok = false;
            continue;
        }
        // Check the value as the arena reads it, before it replaces the default.
        Config::GameConfig probe;
        probe.ParamsMap[param] = stored;
        float number = 0;
        // Text is converted only here, and a failed conversion throws; catching it inside the loop
        // costs one entry, not the whole table.
        try {
            number = probe.GetValue(param);
        } catch (const std::exception& error) {
            engine::Log::Error("{}: {} cannot be read as a number ({}); left out", source, key, error.what());
            ok = false;
            continue;
        }
        const Range range = RangeOf(param);
        // The negated form also refuses NaN, which number < min || number > max would let through.
        if (!(number >= range.min && number <= range.max)) {
            engine::Log::Error("{}: {} = {} is outside {}..{}; left out", source, key, number, range.min, range.max);
            ok = false;
            continue;
        }
        // The value is stored in the form it was written, integer, float or text, not as the
        // converted number.
        config.ParamsMap[param] = stored;
    }
    return ok;
}

Config::GameConfig LoadGameConfig() {
    Config::GameConfig config;
    std::string text, file;
    if (GameResources::ReadText(std::string("arena/") + Config::GameConfig::Name, ".json", text, file))
        ApplyConfigText(text, file, config);
    return config;
}

}  // namespace Game
