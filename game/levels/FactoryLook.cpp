/*
 * Turns the look table's text into checked looks and answers the seeded questions that lamps and
 * dressing ask. Shared reads and caches the table, Parse filters its entries, and Build converts
 * an entry, putting defaults in place of unusable values. Find then picks a look for a level.
 * Flicker, Beacon, Draw and IsBeacon keep no state: they hash their arguments, so the order and
 * number of calls do not affect the results.
 */
#include "game/levels/FactoryLook.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/RunState.h"
#include "engine/core/Log.h"
#include "game/data/GameResources.h"
#include "game/levels/IntegerHash.h"
#include "game/levels/LevelThemes.h"

namespace FactoryLooks {

namespace {

using IntegerHash::Mix;
using IntegerHash::Unit;
// Two keys under a seed (its own constants: the lamps' flicker and the dressing depend on them).
uint32_t Mix(uint32_t seed, uint32_t a, uint32_t b) { return Mix(seed ^ Mix(a * 0x9E3779B1u ^ Mix(b + 0x68E31DA4u))); }

// Does not reject an entry: a bad colour, texture or fog range is noted in problems under the
// prefix `where`, and the rest of the entry is still used. The plain numbers are copied unchecked,
// so their ranges must have been enforced while reading.
FactoryLook Build(const LookEntry& entry, const std::string& where, std::vector<std::string>& problems) {
    const LookEntry defaults;
    FactoryLook look;
    look.Name = entry.Name;
    look.Seed = static_cast<uint32_t>(entry.Seed);
    auto color = [&](const char* field, const std::string& text, const std::string& fallback) {
        engine::Color c;
        if (LevelThemes::ParseColor(text, c)) return c;
        problems.push_back(fmt::format("{}.{}: \"{}\" is not a #RRGGBB colour", where, field, text));
        LevelThemes::ParseColor(fallback, c);
        return c;
    };
    look.Fog = color("Fog", entry.Fog, defaults.Fog);
    look.AmbientSky = color("AmbientSky", entry.AmbientSky, defaults.AmbientSky);
    look.AmbientGround = color("AmbientGround", entry.AmbientGround, defaults.AmbientGround);
    look.FloorTint = color("FloorTint", entry.FloorTint, defaults.FloorTint);
    look.WallTint = color("WallTint", entry.WallTint, defaults.WallTint);
    look.PropTint = color("PropTint", entry.PropTint, defaults.PropTint);
    look.LampColor = color("LampColor", entry.LampColor, defaults.LampColor);
    look.AlarmColor = color("AlarmColor", entry.AlarmColor, defaults.AlarmColor);
    look.TorchColor = color("TorchColor", entry.TorchColor, defaults.TorchColor);
    look.PipeColor = color("PipeColor", entry.PipeColor, defaults.PipeColor);
    look.FogStart = entry.FogStart;
    look.FogEnd = entry.FogEnd;
    // Written as a negated test so that a NaN fails too. Both ends are replaced together, since
    // one default beside one given value could again be out of order: 20 and 20.5 become 9 and 30.
    if (!(look.FogEnd > look.FogStart + 1.0f)) {
        problems.push_back(fmt::format("{}.FogEnd: {} must lie at least 1 m beyond FogStart ({})", where, entry.FogEnd,
                                       entry.FogStart));
        look.FogStart = defaults.FogStart;
        look.FogEnd = defaults.FogEnd;
    }
    auto texture = [&](const char* field, const std::string& name, FactoryTextures::Kind fallback) {
        FactoryTextures::Kind kind = fallback;
        // Signs and stains are textures for single marks, not surfaces. The fallback is returned
        // rather than `kind`, which Parse has by then overwritten with the refused value.
        if (!FactoryTextures::Parse(name, kind) || kind == FactoryTextures::Kind::Sign ||
            kind == FactoryTextures::Kind::Stain) {
            problems.push_back(fmt::format("{}.{}: \"{}\" is not a surface texture", where, field, name));
            return fallback;
        }
        return kind;
    };
    look.FloorTexture = texture("FloorTexture", entry.FloorTexture, FactoryTextures::Kind::Grate);
    look.WallTexture = texture("WallTexture", entry.WallTexture, FactoryTextures::Kind::Concrete);
    look.Daylight = entry.Daylight;
    look.LampIntensity = entry.LampIntensity;
    look.LampRange = entry.LampRange;
    look.Flicker = entry.Flicker;
    look.FlickerRate = entry.FlickerRate;
    look.AlarmShare = entry.AlarmShare;
    look.TorchIntensity = entry.TorchIntensity;
    look.TorchRange = entry.TorchRange;
    look.TorchAngle = entry.TorchAngle;
    look.Signs = entry.Signs;
    look.Stains = entry.Stains;
    return look;
}

struct Loaded {
    bool loaded = false;
    std::string file;
    std::filesystem::file_time_type modified;
    std::vector<FactoryLook> table;
    std::vector<std::string> problems;
};
// Kept in the run's context (main thread only). Read again when the assets folder or the file
// changed since the last read (tests and tools point the assets elsewhere, and a table read from
// a folder without looks must not stay).
Loaded& Shared() {
    // A reload replaces the table, so references from Table and pointers that Find took from it
    // must not be kept across a later call that may reload.
    Loaded& loaded = engine::RunState::Get<Loaded>();
    const std::string path = GameResources::FileFor("looks", ".json");
    std::error_code error;
    // With an error code a missing file does not throw but yields a fixed minimum time. That
    // result is cached like any other, and the file is read once it appears. The time is taken
    // before the text, so a write in between shows up as a change on the next call.
    const auto modified = std::filesystem::last_write_time(path, error);
    if (loaded.loaded && path == loaded.file && modified == loaded.modified) return loaded;
    loaded = Loaded{};
    loaded.loaded = true;
    loaded.file = path;
    loaded.modified = modified;
    std::string text, file;
    if (GameResources::ReadText("looks", ".json", text, file)) {
        std::vector<std::string> problems;
        loaded.table = Parse(text, problems);
        for (const std::string& problem : problems) {
            engine::Log::Error("looks {}: {}", file, problem);
            loaded.problems.push_back(problem);
        }
    } else {
        loaded.problems.push_back("(file): assets/looks.json cannot be read");
    }
    // Also covers a readable table whose entries were all left out. Callers can therefore rely on
    // a first element.
    if (loaded.table.empty()) {
        std::vector<std::string> ignored;
        LookEntry fallback;
        fallback.Name = "Default";
        loaded.table.push_back(Build(fallback, "Looks[0]", ignored));
    }
    return loaded;
}

}  // namespace

std::vector<FactoryLook> Parse(std::string_view text, std::vector<std::string>& problems) {
    LookTable table;
    engine::Json::ReadResult result = engine::Json::ReadPartial(text, table);
    problems.insert(problems.end(), result.errors.begin(), result.errors.end());
    for (const std::string& note : result.notes) problems.push_back(note);
    std::vector<FactoryLook> looks;
    // A "(record)" error stops the reading with no looks; other errors still let the entries in
    // the table through.
    for (const std::string& error : result.errors)
        if (error.starts_with("(record)")) return looks;
    for (size_t i = 0; i < table.Looks.size(); ++i) {
        const LookEntry& entry = table.Looks[i];
        const std::string where = fmt::format("Looks[{}]", i);
        if (entry.Name.empty()) {
            problems.push_back(where + ".Name: a look needs a name; left out");
            continue;
        }
        bool seen = false;
        // Compares with the looks accepted so far, so the first entry of a name wins.
        for (const FactoryLook& look : looks) seen = seen || look.Name == entry.Name;
        if (seen) {
            problems.push_back(fmt::format("{}.Name: \"{}\" is named twice; the first is kept", where, entry.Name));
            continue;
        }
        looks.push_back(Build(entry, where, problems));
    }
    return looks;
}

const std::vector<FactoryLook>& Table() { return Shared().table; }
const std::vector<std::string>& TableProblems() { return Shared().problems; }

// The result points into `table` and lives as long as its elements do. A given name that is not
// found returns null instead of falling back to the title.
const FactoryLook* Find(const std::vector<FactoryLook>& table, std::string_view name, std::string_view title) {
    if (table.empty()) return nullptr;
    if (!name.empty()) {
        for (const FactoryLook& look : table)
            if (look.Name == name) return &look;
        return nullptr;
    }
    uint32_t h = 2166136261u;  // FNV-1a of the title
    // The cast makes bytes above 127 hash alike whether char is signed or not.
    for (char c : title) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    // The pick depends on the table's size and order, so adding a look can change what unnamed
    // levels get.
    return &table[h % table.size()];
}

float Flicker(uint32_t seed, int lamp, double seconds, float depth, float rate) {
    depth = std::clamp(depth, 0.0f, 1.0f);
    // The negated tests send a NaN depth or rate to full light as well.
    if (!(depth > 0.0f) || !(rate > 0.0f) || !std::isfinite(seconds)) return 1.0f;
    const uint32_t key = Mix(seed, static_cast<uint32_t>(lamp), 0x5EEDu);
    // A steady buzz: smooth noise, a quarter of the depth.
    const double x = seconds * rate + Unit(key) * 1000.0;
    const double cell = std::floor(x);
    const float t = static_cast<float>(x - cell);
    // Goes through a signed integer because converting a negative floating value straight to
    // unsigned is undefined.
    const uint32_t c = static_cast<uint32_t>(static_cast<int64_t>(cell));
    // This cell's end value is the next cell's start value, so the buzz has no jumps. With a =
    // 0.2, b = 0.6 and t = 0.5, s is 0.5 and dip 0.1; a depth of 0.35 then gives 0.965.
    const float a = Unit(Mix(key, c, 1)), b = Unit(Mix(key, c + 1, 1));
    const float s = t * t * (3.0f - 2.0f * t);
    float dip = 0.25f * (a + (b - a) * s);
    // Now and then (one half-second in nine) a stutter: the tube cuts out and back at 12 Hz.
    const double half = std::floor(seconds * 2.0 + Unit(key + 7) * 100.0);
    // The windows are shifted by the lamp's key, so lamps need not stutter together. Key 2 keeps
    // this draw apart from the buzz, which uses 1. A cut sets dip to 1, the full depth: 0.65 of
    // the light at a depth of 0.35.
    if (Unit(Mix(key, static_cast<uint32_t>(static_cast<int64_t>(half)), 2)) < 1.0f / 9.0f) {
        const double phase = seconds * 12.0;
        if (phase - std::floor(phase) < 0.5) dip = 1.0f;
    }
    return 1.0f - depth * std::clamp(dip, 0.0f, 1.0f);
}

float Beacon(uint32_t seed, int lamp, double seconds) {
    if (!std::isfinite(seconds)) return 1.0f;
    const uint32_t key = Mix(seed, static_cast<uint32_t>(lamp), 0xBEACu);
    // One turn takes about 1.1 seconds, and the key gives a lamp its own starting angle.
    const double turn = seconds * 0.9 + Unit(key);
    const float c = static_cast<float>(std::cos((turn - std::floor(turn)) * 6.283185307179586));
    // The fourth power narrows the beam: 45 degrees off its centre, c is 0.707, sweep 0.25 and the
    // light 0.34. The half turn facing away stays at 0.12.
    const float sweep = c > 0.0f ? c * c * c * c : 0.0f;
    return 0.12f + 0.88f * sweep;
}

float Draw(uint32_t seed, uint32_t a, uint32_t b) { return Unit(Mix(seed, a, b)); }

bool IsBeacon(uint32_t seed, int lamp, int lampCount, float share) {
    if (!(share > 0.0f) || lamp < 0 || lamp >= lampCount) return false;
    // The lamps in an order drawn from the seed; the first `wanted` of that order warn.
    const int wanted = std::max(1, static_cast<int>(std::lround(std::min(share, 1.0f) * lampCount)));
    auto key = [&](int i) { return Mix(seed, static_cast<uint32_t>(i), 0xA1A2u); };
    const uint32_t mine = key(lamp);
    int before = 0;
    for (int i = 0; i < lampCount; ++i) {
        const uint32_t other = key(i);
        // Equal keys are ordered by index, so no two lamps share a rank and exactly `wanted` of
        // them pass.
        before += other < mine || (other == mine && i < lamp) ? 1 : 0;
    }
    return before < wanted;
}

}  // namespace FactoryLooks
