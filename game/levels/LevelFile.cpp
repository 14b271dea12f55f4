// Reading a level file and the limits of a whole level: no engine, no scene, so that the
// checker and the fuzz targets can use it on their own.
#include "game/levels/LevelFile.h"

#include <fmt/format.h>

#include <cmath>

namespace LevelTemplates {

std::shared_ptr<const LevelFile> Parse(std::string_view text, std::vector<std::string>& problems) {
    if (text.size() > LevelLimits::FileBytes) {
        problems.push_back(fmt::format("(file): {} bytes are more than the {} a level file may hold", text.size(),
                                       LevelLimits::FileBytes));
        return nullptr;
    }
    auto file = std::make_shared<LevelFile>();
    engine::Json::ReadResult result = engine::Json::ReadPartial(text, *file);
    problems.insert(problems.end(), result.errors.begin(), result.errors.end());
    // Keys that name no field are typing slips in a hand-written file: reported like errors.
    for (const std::string& note : result.notes) problems.push_back(note);
    for (const std::string& error : result.errors)
        if (error.starts_with("(record)")) return nullptr;  // not JSON, too deep, not an object
    // The two modes a level can be played in (GameMode names; ToysInfection has no rules).
    if (file->Mode != "HideNSeek" && file->Mode != "BloodyFactory")
        problems.push_back("Mode: \"" + file->Mode + "\" is not HideNSeek or BloodyFactory");
    return file;
}

double CoveredArea(const LevelFile& file) {
    double area = 0;
    for (const auto* list : {&file.Floor, &file.Walls, &file.Props, &file.MudTraps})
        for (const LevelPiece& piece : *list) area += std::fabs(static_cast<double>(piece.Size.x) * piece.Size.z);
    return area;
}

std::string Unplayable(const LevelFile& file) {
    if (const double area = CoveredArea(file); !(area <= LevelLimits::CoveredArea))
        return fmt::format("(level): the pieces cover {:.0f} square metres, more than the {:.0f} a level may", area,
                           LevelLimits::CoveredArea);
    if (file.Floor.empty()) return "Floor: a level needs at least one floor piece";
    if (file.Humans.empty()) return "Humans: a level needs at least one human (the hider's character)";
    if (file.Monsters.empty()) return "Monsters: a level needs at least one monster (the seeker's character)";
    return {};
}

}  // namespace LevelTemplates
