#pragma once
// The level checker behind `hidehunt --check-levels`: the format of every level file, at least
// one human and one monster, every character and pick-up standing on walkable floor, every
// human able to reach every other (and the monsters), camera placements over the floor, and
// sane door, tile-floor, pick-up and boost settings.
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/LevelFile.h"

namespace LevelCheck {

struct Problem {
    std::string file;
    std::string field;  // e.g. "Humans[2].Position"
    std::string reason;
    std::string Text() const { return file + ": " + field + ": " + reason; }
};

// Radius of a walking character, metres: floor closer than this to a wall or prop is not walkable.
inline constexpr float AgentRadius = 0.3f;

// Problems of one level file's text (file names the file in the problems): the format, the
// checks of CheckLevel, then the same placements asked of the level's real navigation mesh
// (built in a scratch engine).
std::vector<Problem> CheckText(std::string_view text, const std::string& file);
// Problems of a parsed level (format problems are not repeated here).
std::vector<Problem> CheckLevel(const LevelFile& level, const std::string& file);
// Every Level_<n>.json of the assets' levels folder (n from 1 without a gap; other files named
// Level_* are reported). Writes one line per problem and a summary to out; returns the problem count.
int CheckAll(std::string& out);

}  // namespace LevelCheck
