/*
 * Picks the data and assets folders and remembers them in the current context. Each path stays
 * empty until it is set or first asked for; the first request chooses a folder and stores it, so
 * later changes to the environment variables no longer matter there. StartFrom copies the outer
 * context's paths, so a nested context can change its own without touching the outer ones.
 */
#include "engine/core/Paths.h"

#include "engine/core/Context.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine::Paths {
namespace {
struct PathsState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Paths;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    void StartFrom(ContextState& outer) override {
        auto& from = static_cast<PathsState&>(outer);
        dataDir = from.dataDir;
        assetsDir = from.assetsDir;
    }
};
std::filesystem::path& DataDirValue() { return Context::Current().Get<PathsState>().dataDir; }
std::filesystem::path& AssetsDirValue() { return Context::Current().Get<PathsState>().assetsDir; }

std::filesystem::path ExecutableDir() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // With an empty result, AssetsDir tests plain "assets" against the working directory.
    if (error) return {};
    return exe.parent_path();
}
}  // namespace

std::filesystem::path DefaultDataDir() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "hidehunt";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "hidehunt";
    return std::filesystem::current_path() / "hidehunt-data";
}

bool SetDataDir(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        Log::Error("data folder {} cannot be created: {}", dir.string(), error.message());
        return false;
    }
    // Reached only once the folder exists, so a failed call keeps the previous one. The absolute
    // form survives a later change of working directory.
    DataDirValue() = std::filesystem::absolute(dir);
    return true;
}

const std::filesystem::path& DataDir() {
    // If the default cannot be created, the value stays empty and the next call tries again.
    if (DataDirValue().empty()) SetDataDir(DefaultDataDir());
    return DataDirValue();
}

const std::filesystem::path& AssetsDir() {
    auto& dir = AssetsDirValue();
    if (!dir.empty()) return dir;
    if (const char* env = std::getenv("HIDEHUNT_ASSETS"); env && *env) {
        dir = env;
        return dir;
    }
    auto besideExe = ExecutableDir() / "assets";
    std::error_code error;
    if (std::filesystem::is_directory(besideExe, error)) {
        dir = besideExe;
        return dir;
    }
    dir = HIDEHUNT_SOURCE_ASSETS_DIR;
    return dir;
}

void SetAssetsDir(const std::filesystem::path& dir) { AssetsDirValue() = dir; }

}  // namespace engine::Paths
