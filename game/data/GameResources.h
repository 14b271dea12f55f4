#pragma once
// The game's resource paths: "StageLevel/Level_7" names assets/levels/Level_7.json and
// "catalog" names assets/catalog.json, through the engine's resources (which refuse a path
// that would leave the assets folder).
#include <string>
#include <string_view>

namespace GameResources {
// The file a resource path names (with the extension added), or empty when it is refused.
std::string FileFor(std::string_view resourcePath, std::string_view extension);
// Reads the resource's text; false (and a log entry) when it is refused or unreadable, or
// silently when it does not exist and quietIfMissing is set. file receives the file's path.
bool ReadText(std::string_view resourcePath, std::string_view extension, std::string& text, std::string& file,
              bool quietIfMissing = false);
bool Exists(std::string_view resourcePath, std::string_view extension);
}  // namespace GameResources
