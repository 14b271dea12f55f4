/*
 * Turns the theme table's text into checked LevelTheme records and answers which theme a level
 * name gets. Shipped, Problems and ShippedFile all go through State, which re-reads the table when
 * needed, runs Parse over it and logs what was wrong. Parse keeps a theme only after ThemeProblem
 * has accepted its colours, so Resolve can return table entries without checking them again.
 * Pointers and references from Find and Resolve point into the table passed in, or to the static
 * Fallback, so that table must outlive them.
 */
#include "game/levels/LevelThemes.h"

#include <fmt/format.h>

#include <filesystem>
#include <set>

#include "engine/core/RunState.h"
#include "engine/core/Log.h"
#include "game/data/GameResources.h"

namespace LevelThemes {
namespace {

// A problem of one theme's colours or lists, or empty.
std::string ThemeProblem(const LevelTheme& theme) {
    // Only ParseColor's result matters here; the colours stay text in the theme and are converted
    // again where they are needed.
    engine::Color unused;
    if (theme.Name.empty()) return "Name: a theme needs a name";
    if (theme.Floors.empty()) return "Floors: a theme needs at least one floor colour";
    for (size_t i = 0; i < theme.Floors.size(); ++i)
        if (!ParseColor(theme.Floors[i], unused))
            return fmt::format("Floors[{}]: \"{}\" is not a colour \"#RRGGBB\"", i, theme.Floors[i]);
    const std::pair<const char*, const std::string*> colours[] = {
        {"Walls", &theme.Walls}, {"Background", &theme.Background}, {"Sky", &theme.Sky}};
    for (const auto& [field, value] : colours)
        if (!ParseColor(*value, unused)) return fmt::format("{}: \"{}\" is not a colour \"#RRGGBB\"", field, *value);
    // Skyline may be empty, so it is checked apart from the three required colours above.
    if (!theme.Skyline.empty() && !ParseColor(theme.Skyline, unused))
        return fmt::format("Skyline: \"{}\" is not a colour \"#RRGGBB\" (leave it out for the sky's colour)",
                           theme.Skyline);
    return {};
}

struct ShippedState {
    // Tells a table never read from one that was read and came out empty, so a failed read isn't
    // repeated on each call.
    bool loaded = false;
    std::string file;
    std::filesystem::file_time_type modified;
    ThemeTable table;
    std::vector<std::string> problems;
};

// Kept in the run's context. Read again when the assets folder or the file changed since the
// last read (tests and tools point the assets elsewhere).
ShippedState& State() {
    ShippedState& state = engine::RunState::Get<ShippedState>();
    const std::string file = GameResources::FileFor("themes", ".json");
    std::error_code error;
    // The error_code overload doesn't throw for a missing file but gives file_time_type::min(),
    // the same value each time, so a missing file alone causes no new read. The time is taken
    // before the text is read: a change made during the read then shows as a newer time on the
    // next call.
    const auto modified = std::filesystem::last_write_time(file, error);
    if (!state.loaded || file != state.file || modified != state.modified) {
        // Starts from an empty state so that problems and themes of the previous read don't mix
        // with the new ones.
        state = ShippedState{};
        state.loaded = true;
        state.modified = modified;
        state.file = file;
        std::string text;
        if (!GameResources::ReadText("themes", ".json", text, state.file)) {
            state.problems.push_back("(file): the theme table cannot be read");
        } else {
            state.table = Parse(text, state.problems);
        }
        for (const std::string& problem : state.problems) engine::Log::Error("themes {}: {}", state.file, problem);
    }
    return state;
}

}  // namespace

const LevelTheme& Fallback() {
    static const LevelTheme theme{"Fallback", {"#F6EFD9"}, "#FBF7EF", "#E4F1F6", "#BFE3F2", "", 0.06f, 3.0f};
    return theme;
}

bool ParseColor(std::string_view text, engine::Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned value = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return false;
        // Each digit shifts the earlier ones up four bits: "FB" gives 15, then 15 * 16 + 11 = 251.
        // Six digits reach at most 0xFFFFFF.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    out = engine::Color::Hex(value);
    return true;
}

engine::Color ColorOr(std::string_view text, const engine::Color& fallback) {
    engine::Color color = fallback;
    // The result can be ignored because ParseColor writes its output only on success, which leaves
    // the fallback in place otherwise.
    ParseColor(text, color);
    return color;
}

ThemeTable Parse(std::string_view text, std::vector<std::string>& problems) {
    ThemeTable read;
    if (text.size() > ThemeLimits::FileBytes) {
        problems.push_back(fmt::format("(file): {} bytes are more than the {} a theme table may hold", text.size(),
                                       ThemeLimits::FileBytes));
        return {};
    }
    engine::Json::ReadResult result = engine::Json::ReadPartial(text, read);
    problems.insert(problems.end(), result.errors.begin(), result.errors.end());
    problems.insert(problems.end(), result.notes.begin(), result.notes.end());
    // An error starting with "(record)" discards the whole table; other errors are reported while
    // the themes that were read go on to the checks below.
    for (const std::string& error : result.errors)
        if (error.starts_with("(record)")) return {};
    // A theme with a value the reader refused is already left out of read.Themes.
    ThemeTable table;
    table.Default = read.Default;
    std::set<std::string, std::less<>> names;
    for (size_t i = 0; i < read.Themes.size(); ++i) {
        const LevelTheme& theme = read.Themes[i];
        if (std::string problem = ThemeProblem(theme); !problem.empty()) {
            problems.push_back(fmt::format("Themes \"{}\": {}", theme.Name, problem));
            continue;
        }
        // The name is claimed only after the theme passed its checks, so a refused "A" doesn't
        // block a later valid "A"; of two valid ones the first wins.
        if (!names.insert(theme.Name).second) {
            problems.push_back(fmt::format("Themes \"{}\": Name: an earlier theme has the same name", theme.Name));
            continue;
        }
        table.Themes.push_back(theme);
    }
    if (table.Themes.empty()) {
        problems.push_back("Themes: the table has no usable theme");
    } else if (!Find(table, table.Default)) {
        problems.push_back(fmt::format("Default: \"{}\" names no theme of the table (\"{}\" is used)", table.Default,
                                       table.Themes.front().Name));
        table.Default = table.Themes.front().Name;
    }
    return table;
}

const ThemeTable& Shipped() { return State().table; }
const std::vector<std::string>& Problems() { return State().problems; }
std::string ShippedFile() { return State().file; }

const LevelTheme* Find(const ThemeTable& table, std::string_view name) {
    for (const LevelTheme& theme : table.Themes)
        if (theme.Name == name) return &theme;
    return nullptr;
}

const LevelTheme& Resolve(const ThemeTable& table, std::string_view name) {
    // An empty name whose default isn't found goes straight to Fallback without a log entry; only
    // an unknown given name is logged.
    if (const LevelTheme* theme = Find(table, name.empty() ? std::string_view(table.Default) : name)) return *theme;
    if (!name.empty()) {
        engine::Log::Error("level theme \"{}\" is not in the theme table; the default is used", name);
        if (const LevelTheme* theme = Find(table, table.Default)) return *theme;
    }
    return Fallback();
}

}  // namespace LevelThemes
