#pragma once
// Colour themes of the levels: a table in assets/themes.json (format in docs/levels.md) that
// names, per theme, the floor colours (taken in turn by floor pieces without their own colour),
// the walls' colour, the ground around the floor plan with its pattern, and the sky and skyline
// colours. A level names its theme with the "Theme" key; without one it gets the table's default.
// Every colour and number of the file is checked before anything is built from it: a theme with
// a bad value is left out of the table (and reported), the game goes on with the others.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/storage/Json.h"

namespace ThemeLimits {
inline constexpr size_t Themes = 64;    // entries of the table
inline constexpr size_t Floors = 16;    // floor colours of one theme
inline constexpr size_t Text = 64;      // bytes of a name or a colour
inline constexpr size_t FileBytes = 1 << 16;
inline constexpr double PatternMetresMin = 0.5;  // side of one pattern tile on the ground
inline constexpr double PatternMetresMax = 50;
}  // namespace ThemeLimits

struct LevelTheme {
    std::string Name;
    std::vector<std::string> Floors;  // "#RRGGBB", 1 to 16; floor piece i without a colour takes Floors[i % n]
    std::string Walls;                // "#RRGGBB": walls without their own colour
    std::string Background;           // "#RRGGBB": the ground plane around the floor plan
    std::string Sky;                  // "#RRGGBB": what the game camera clears to
    std::string Skyline;              // "#RRGGBB": the band at the horizon; empty: the sky's colour
    float PatternStrength = 0.06f;    // 0 to 1: how much darker the ground's pattern dots are
    float PatternMetres = 3.0f;       // 0.5 to 50: side of one pattern tile, metres

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Name", self.Name, engine::Json::Count(ThemeLimits::Text));
        visit("Floors", self.Floors, engine::Json::Count(ThemeLimits::Floors));
        visit("Walls", self.Walls, engine::Json::Count(ThemeLimits::Text));
        visit("Background", self.Background, engine::Json::Count(ThemeLimits::Text));
        visit("Sky", self.Sky, engine::Json::Count(ThemeLimits::Text));
        visit("Skyline", self.Skyline, engine::Json::Count(ThemeLimits::Text));
        visit("PatternStrength", self.PatternStrength, engine::Json::Range(0, 1));
        visit("PatternMetres", self.PatternMetres,
              engine::Json::Range(ThemeLimits::PatternMetresMin, ThemeLimits::PatternMetresMax));
    }
};

struct ThemeTable {
    std::string Default;              // the theme of a level without a "Theme" key
    std::vector<LevelTheme> Themes;   // names unique

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Default", self.Default, engine::Json::Count(ThemeLimits::Text));
        visit("Themes", self.Themes, engine::Json::Count(ThemeLimits::Themes));
    }
};

namespace LevelThemes {

// The theme used when the table has none to give (no file, or every theme refused): the
// light pastel look of the first levels.
const LevelTheme& Fallback();

// Reads a table; every problem ("Themes[2].Walls: ..." and the like) is appended. Themes with
// a problem are left out; a default that names no theme becomes the first theme's name.
ThemeTable Parse(std::string_view text, std::vector<std::string>& problems);

// The shipped table (assets/themes.json), read on first use and again when the assets folder or
// the file has changed (references into it last until then); Problems() lists what was wrong
// with it (each also logged once per read as an error). Without a readable file: no themes.
const ThemeTable& Shipped();
const std::vector<std::string>& Problems();
// The file the shipped table comes from (empty when the assets cannot be found).
std::string ShippedFile();

// The theme of that name, or null.
const LevelTheme* Find(const ThemeTable& table, std::string_view name);
// The theme a level with this "Theme" value gets: the named one, the default for an empty
// name, the fallback when neither is in the table (an unknown name is logged as an error).
const LevelTheme& Resolve(const ThemeTable& table, std::string_view name);

// "#RRGGBB" into a colour; false (out unchanged) for anything else.
bool ParseColor(std::string_view text, engine::Color& out);
// The colour of a checked "#RRGGBB", or fallback.
engine::Color ColorOr(std::string_view text, const engine::Color& fallback);

}  // namespace LevelThemes
