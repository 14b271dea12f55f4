// The checker over level files: a file's text (its format, the level's own checks, then the
// level built in a scratch engine and its real navigation mesh asked about every placed
// thing) and the folder of levels.
#include "game/levels/LevelCheck.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/data/GameResources.h"
#include "game/flow/GameScenes.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/LevelThemes.h"

namespace LevelCheck {
namespace {

// The anonymous namespace keeps this helper local, so it does not clash with the one of the same
// name in LevelCheck.cpp.
std::string Indexed(const char* list, size_t i, const char* field = nullptr) {
    std::string text = std::string(list) + "[" + std::to_string(i) + "]";
    if (field) text += std::string(".") + field;
    return text;
}

// The level built in a scratch engine, its navigation mesh asked about every placed thing.
void CheckNavigation(const std::shared_ptr<const LevelFile>& level, const std::string& file,
                     std::vector<Problem>& problems) {
    if (level->Floor.empty()) return;
    engine::EngineSettings settings;
    settings.headless = true;
    engine::Engine scratch(settings);
    GameScenes::RegisterLayers(scratch);
    // The scene's callback adds nothing, so the level is the only thing this function puts in the
    // scene.
    scratch.Scenes().Register("Check", [](engine::Scene&) {});
    scratch.LoadSceneNow("Check");
    LevelTemplates::Build(*engine::CreateObject("Level"), level);
    // Has to follow Build, since the mesh comes from the pieces placed there. A rebuild that
    // succeeds without a single vertex counts as a failure too, and returning here avoids
    // reporting every placed thing in turn.
    if (!engine::Navigation::Rebuild() || engine::Navigation::CalculateTriangulation().vertices.empty()) {
        problems.push_back({file, "Floor", "no navigation mesh can be built from the floor"});
        return;
    }
    // Uses the same half metre as the grid's CellAt, but passes the whole position, height
    // included.
    auto onMesh = [&](const char* list, size_t i, const engine::Vector3& p) {
        engine::Vector3 found;
        if (engine::Navigation::SamplePosition(p, 0.5f, found)) return true;
        problems.push_back({file, Indexed(list, i, "Position"), "is not on the navigation mesh"});
        return false;
    };
    // Where a walk from `from` toward `to` stops short, or nothing when it arrives.
    auto stopsAt = [](const engine::Vector3& from, const engine::Vector3& to) -> std::string {
        // Only a complete path counts as arrival. A partial one ends at its last corner, giving
        // for example " (the walk stops at 3.5, -2.0)"; the leading space lets callers append it
        // to their message.
        engine::NavPath path;
        if (engine::Navigation::CalculatePath(from, to, path) && path.status == engine::NavPathStatus::Complete) return {};
        if (path.corners.empty()) return " (no path at all)";
        return fmt::format(" (the walk stops at {:.1f}, {:.1f})", path.corners.back().x, path.corners.back().z);
    };
    // Filled for every human before any path is asked for, because both loops below read entry 0.
    std::vector<bool> humanOnMesh(level->Humans.size());
    for (size_t i = 0; i < level->Humans.size(); ++i) humanOnMesh[i] = onMesh("Humans", i, level->Humans[i].Position);
    // Starts at 1 because human 0 is the goal. Unlike CheckLevel, no other human takes its place:
    // if it is off the mesh, no paths are tested.
    for (size_t i = 1; i < level->Humans.size(); ++i) {
        if (!humanOnMesh[0] || !humanOnMesh[i]) continue;
        std::string stop = stopsAt(level->Humans[i].Position, level->Humans[0].Position);
        if (!stop.empty())
            problems.push_back({file, Indexed("Humans", i, "Position"), "has no path to the first human" + stop});
    }
    for (size_t i = 0; i < level->Monsters.size(); ++i) {
        // onMesh is called first so that a misplaced monster is reported even when there is no
        // human to walk to.
        if (!onMesh("Monsters", i, level->Monsters[i].Position) || level->Humans.empty() || !humanOnMesh[0]) continue;
        std::string stop = stopsAt(level->Monsters[i].Position, level->Humans[0].Position);
        if (!stop.empty())
            problems.push_back({file, Indexed("Monsters", i, "Position"), "has no path to the humans" + stop});
    }
    for (size_t i = 0; i < level->Loot.size(); ++i) onMesh("Loot", i, level->Loot[i].Position);
    for (size_t i = 0; i < level->Boosts.size(); ++i) onMesh("Boosts", i, level->Boosts[i].Position);
}

}  // namespace

// Runs from cheap to costly: parsing, then CheckLevel, then the navigation mesh.
std::vector<Problem> CheckText(std::string_view text, const std::string& file) {
    std::vector<Problem> problems;
    std::vector<std::string> formatProblems;
    std::shared_ptr<const LevelFile> level = LevelTemplates::Parse(text, formatProblems);
    for (const std::string& problem : formatProblems) {
        // Cuts "field: reason" at the first separator; a text without one becomes the field, with
        // an empty reason.
        size_t colon = problem.find(": ");
        problems.push_back({file, problem.substr(0, colon), colon == std::string::npos ? "" : problem.substr(colon + 2)});
    }
    if (!level) return problems;
    // Taken before CheckLevel adds its findings, so those alone do not stop the navigation check;
    // one misplaced character may therefore be reported by both the grid and the mesh.
    const bool formatOk = problems.empty();
    std::vector<Problem> more = CheckLevel(*level, file);
    problems.insert(problems.end(), more.begin(), more.end());
    // The real navigation mesh only for a level whose every value was read within its limits.
    if (formatOk && LevelTemplates::Unplayable(*level).empty()) CheckNavigation(level, file, problems);
    return problems;
}

// Appends to out without clearing it. Problems are gathered first and written together at the end,
// followed by the summary line.
int CheckAll(std::string& out) {
    // Only the parent folder of this path is used.
    std::filesystem::path folder = std::filesystem::path(GameResources::FileFor("StageLevel/Level_1", ".json")).parent_path();
    std::error_code error;
    // A sorted set, because a directory lists its entries in no particular order and the gap test
    // below needs them ascending.
    std::set<int> numbers;
    std::vector<Problem> problems;
    static const std::regex pattern(R"(Level_([0-9]+)\.json)");
    // The overloads taking an error code do not throw for a missing folder, which then ends up as
    // the "no level files" problem.
    if (std::filesystem::is_directory(folder, error)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            std::string name = entry.path().filename().string();
            std::smatch match;
            // The whole name has to match, so Level_2.json.bak falls through to the report below.
            if (std::regex_match(name, match, pattern)) numbers.insert(std::stoi(match[1]));
            else if (name.starts_with("Level_")) problems.push_back({entry.path().string(), "(file)", "not named Level_<number>.json"});
        }
    }
    if (numbers.empty()) problems.push_back({folder.string(), "(folder)", "no level files"});
    int expected = 1;
    for (int number : numbers) {
        std::string file = (folder / ("Level_" + std::to_string(number) + ".json")).string();
        if (number != expected)
            problems.push_back({file, "(file)", "levels must be numbered from 1 without a gap (Level_" + std::to_string(expected) + " is missing)"});
        // Continues from the number found, so one gap gives one report: with files 1, 2 and 5,
        // file 5 is reported with Level_3 missing and 6 is expected next.
        expected = number + 1;
        // Asked before reading, so an oversized file is never loaded. A failed query returns the
        // largest possible value, which is why the error is tested as well.
        if (std::filesystem::file_size(file, error) > LevelLimits::FileBytes && !error) {
            problems.push_back({file, "(file)", fmt::format("larger than the {} bytes a level file may hold",
                                                            LevelLimits::FileBytes)});
            continue;
        }
        // Binary mode hands the parser the file's bytes without newline translation.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<Problem> found = CheckText(text.str(), file);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    // The theme table the levels name their looks from.
    for (const std::string& problem : LevelThemes::Problems()) {
        size_t colon = problem.find(": ");
        problems.push_back({LevelThemes::ShippedFile().empty() ? "themes.json" : LevelThemes::ShippedFile(),
                            problem.substr(0, colon), colon == std::string::npos ? "" : problem.substr(colon + 2)});
    }
    for (const Problem& problem : problems) out += problem.Text() + "\n";
    // The file count includes those found too large to read.
    out += fmt::format("{} level file(s) checked, {} problem(s)\n", numbers.size(), problems.size());
    return static_cast<int>(problems.size());
}

}  // namespace LevelCheck
