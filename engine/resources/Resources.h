#pragma once
// Resource paths: names like "StageLevel/Level_7" or "audio/coin" that map to files under the
// assets folder (Paths::AssetsDir()). The first folder of a path may be mapped to another
// assets folder ("StageLevel" -> "levels"); unmapped folders are taken as they are.
// A path that could leave the assets folder is refused with a warning in the console:
// empty, absolute, with "." or ".." parts, empty parts, backslashes or control characters,
// or one whose file lies outside the assets folder once symbolic links are followed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Resources {

// Maps the first folder of resource paths to a folder under assets. Refuses (and logs) names
// that are not a plain relative path. Mapping the same folder again replaces the old mapping.
bool MapFolder(std::string_view resourceFolder, std::string_view assetsFolder);
// True when the resource folder has a mapping.
bool IsMapped(std::string_view resourceFolder);
// Removes every folder mapping (tests).
void ClearFolderMappings();

// The file of a resource: the mapped path under the assets folder plus `extension`
// (".json"; may be empty). Empty when refused. The file itself need not exist.
std::optional<std::filesystem::path> Resolve(std::string_view resourcePath, std::string_view extension = {});
// True when the resource's file exists (false, without a warning, when it does not).
bool Exists(std::string_view resourcePath, std::string_view extension = {});
// The whole file as text or bytes. Empty (and an entry in the console) when the path is
// refused or the file is missing or unreadable.
std::optional<std::string> LoadText(std::string_view resourcePath, std::string_view extension = {});
std::optional<std::vector<uint8_t>> LoadBytes(std::string_view resourcePath, std::string_view extension = {});

}  // namespace engine::Resources
