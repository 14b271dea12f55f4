/*
 * Turns a resource path into a file under the assets folder and reads it. Exists and ReadText both
 * go through FileFor, so neither touches the disk for a path it has refused. An empty string is
 * the sign of refusal, and FileFor has already logged the reason by then.
 */
#include "game/flow/GameResources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {
// Resource folders whose name differs from their folder under assets/.
constexpr std::pair<std::string_view, std::string_view> kFolders[] = {{"StageLevel/", "levels/"}};
}  // namespace

namespace GameResources {

std::string FileFor(std::string_view resourcePath, std::string_view extension) {
    std::string relative(resourcePath);
    // "StageLevel/Level_7" becomes "levels/Level_7"; the extension is appended as given, so it
    // must bring its own dot.
    for (const auto& [resource, folder] : kFolders)
        if (relative.starts_with(resource)) relative = std::string(folder) + relative.substr(resource.size());
    relative += extension;
    std::filesystem::path path(relative);
    // Joining an absolute path to the root would replace the root, so it is turned away before the
    // join.
    if (relative.empty() || path.is_absolute() || relative.find('\0') != std::string::npos) {
        engine::Log::Error("resource \"{}\" refused: not a path inside the assets folder", resourcePath);
        return {};
    }
    std::error_code error;
    auto root = std::filesystem::weakly_canonical(engine::Paths::AssetsDir(), error);
    // The weak form also resolves paths whose last parts do not exist, so a missing file still
    // gets a name here.
    auto full = std::filesystem::weakly_canonical(root / path, error);
    // Compared part by part, not as text, so a sibling folder whose name merely begins like the
    // root's does not match.
    auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (error || rootEnd != root.end()) {
        engine::Log::Error("resource \"{}\" refused: it leaves the assets folder", resourcePath);
        return {};
    }
    return full.string();
}

bool Exists(std::string_view resourcePath, std::string_view extension) {
    std::string file = FileFor(resourcePath, extension);
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(file, error);
}

bool ReadText(std::string_view resourcePath, std::string_view extension, std::string& text, std::string& file,
              bool quietIfMissing) {
    // file is set even when the read then fails; text changes only on success.
    file = FileFor(resourcePath, extension);
    if (file.empty()) return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        if (!quietIfMissing) engine::Log::Error("resource \"{}\" not found ({})", resourcePath, file);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in.good() && !in.eof()) {
        engine::Log::Error("resource \"{}\" cannot be read ({})", resourcePath, file);
        return false;
    }
    text = buffer.str();
    return true;
}

}  // namespace GameResources
