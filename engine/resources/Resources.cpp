/*
 * Turns resource names into files under the assets folder and reads them whole. LoadText goes
 * through LoadBytes, and both LoadBytes and Exists go through Resolve, so one place checks the
 * path, swaps its first folder for a mapped one, adds the extension and tests the result against
 * the assets root. The mappings live in the current Context, so MapFolder affects later lookups
 * made under that context.
 */
#include "engine/resources/Resources.h"

#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine::Resources {
namespace {
namespace fs = std::filesystem;

// std::less<> lets lookups take a string_view without building a string. StartFrom copies the
// outer table, so later changes on either side stay apart.
struct ResourcesState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Resources;
    std::map<std::string, std::string, std::less<>> mappings;
    void StartFrom(ContextState& outer) override { mappings = static_cast<ResourcesState&>(outer).mappings; }
};
std::map<std::string, std::string, std::less<>>& Mappings() { return Context::Current().Get<ResourcesState>().mappings; }

// Why a relative path is unsafe, or null when every part is a plain name.
const char* Unsafe(std::string_view path) {
    if (path.empty()) return "empty path";
    if (path.front() == '/') return "absolute path";
    for (char c : path) {
        if (c == '\\') return "backslash in path";
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
        // there, fall below 0x20 and be refused as a control character.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "control character in path";
    }
    size_t begin = 0;
    // The <= gives a trailing slash one more round: for "a/" begin becomes 2, equal to the size,
    // the part is empty and the path is refused. For "a/b" begin ends at 4 and the loop stops.
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(begin, end - begin);
        if (part.empty()) return "empty part in path";
        if (part == "." || part == "..") return "relative step in path";
        begin = end + 1;
    }
    return nullptr;
}

// Printable form of a refused path for the console (control characters escaped).
std::string Printable(std::string_view path) {
    std::string out;
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

void Refuse(std::string_view path, const char* reason) {
    Log::Warning("resource path refused: \"{}\" ({})", Printable(path), reason);
}

// True when `candidate` (after following links) lies inside `root` (already canonical).
bool Inside(const fs::path& root, const fs::path& candidate) {
    std::error_code error;
    // weakly_canonical follows links in the part of the path that exists and accepts a missing
    // tail, so a file that does not exist can still be judged.
    fs::path resolved = fs::weakly_canonical(candidate, error);
    if (error) return false;
    auto r = root.begin();
    auto c = resolved.begin();
    for (; r != root.end(); ++r, ++c) {
        // Whole parts are compared, not characters, so "assets2" does not pass for a root ending
        // in "assets".
        if (c == resolved.end() || *r != *c) return false;
    }
    return true;
}
}  // namespace

bool MapFolder(std::string_view resourceFolder, std::string_view assetsFolder) {
    // Resolve looks up only the first folder, so a key with a slash could never match; the target
    // folder may have several parts.
    if (const char* why = Unsafe(resourceFolder); why || resourceFolder.find('/') != std::string_view::npos) {
        Refuse(resourceFolder, why ? why : "a mapped folder is one name");
        return false;
    }
    if (const char* why = Unsafe(assetsFolder)) {
        Refuse(assetsFolder, why);
        return false;
    }
    Mappings()[std::string(resourceFolder)] = std::string(assetsFolder);
    return true;
}

bool IsMapped(std::string_view resourceFolder) { return Mappings().contains(resourceFolder); }

void ClearFolderMappings() {
    Mappings().clear();
}

std::optional<fs::path> Resolve(std::string_view resourcePath, std::string_view extension) {
    if (const char* why = Unsafe(resourcePath)) {
        Refuse(resourcePath, why);
        return std::nullopt;
    }
    if (extension.find('/') != std::string_view::npos || extension.find('\\') != std::string_view::npos) {
        Refuse(extension, "extension with a folder");
        return std::nullopt;
    }
    std::string relative(resourcePath);
    const size_t slash = resourcePath.find('/');
    // Without a slash this is the whole path, so a single name can be mapped too. With
    // "StageLevel" mapped to "levels", "StageLevel/Level_7" plus ".json" becomes
    // "levels/Level_7.json".
    const std::string_view first = resourcePath.substr(0, slash);
    if (auto mapped = Mappings().find(first); mapped != Mappings().end())
        relative =
            mapped->second + (slash == std::string_view::npos ? "" : std::string(resourcePath.substr(slash)));
    relative += extension;

    std::error_code error;
    fs::path root = fs::weakly_canonical(Paths::AssetsDir(), error);
    if (!error && root.has_parent_path() && root.filename().empty())
        root = root.parent_path();  // a trailing slash
    if (error) {
        Log::Error("assets folder {} cannot be read: {}", Paths::AssetsDir().string(), error.message());
        return std::nullopt;
    }
    fs::path file = root / relative;
    // The checks on the text cannot see symbolic links, so the joined path is tested again on
    // disk.
    if (!Inside(root, file)) {
        Refuse(resourcePath, "leads outside the assets folder");
        return std::nullopt;
    }
    return file;
}

bool Exists(std::string_view resourcePath, std::string_view extension) {
    // A missing file is not logged here, but Resolve still logs a refused path.
    auto file = Resolve(resourcePath, extension);
    std::error_code error;
    return file && fs::is_regular_file(*file, error);
}

std::optional<std::vector<uint8_t>> LoadBytes(std::string_view resourcePath, std::string_view extension) {
    auto file = Resolve(resourcePath, extension);
    if (!file) return std::nullopt;
    std::error_code error;
    if (!fs::is_regular_file(*file, error)) {
        Log::Error("resource \"{}\" not found ({})", resourcePath, file->string());
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log::Error("resource \"{}\" cannot be read ({})", resourcePath, file->string());
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> LoadText(std::string_view resourcePath, std::string_view extension) {
    auto bytes = LoadBytes(resourcePath, extension);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine::Resources
