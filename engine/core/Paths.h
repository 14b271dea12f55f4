#pragma once
// Where saved data, logs and assets live.
#include <filesystem>
#include <string>

namespace engine::Paths {

// $XDG_DATA_HOME/hidehunt, else ~/.local/share/hidehunt (falls back to ./hidehunt-data).
std::filesystem::path DefaultDataDir();
// The data folder in use; created on first use. Set by --data-dir or by tests.
const std::filesystem::path& DataDir();
// Sets and creates the data folder; returns false (and logs) if it cannot be created.
bool SetDataDir(const std::filesystem::path& dir);
// The assets folder: HIDEHUNT_ASSETS when set, else the one beside the executable, else the source tree's.
const std::filesystem::path& AssetsDir();
void SetAssetsDir(const std::filesystem::path& dir);

}  // namespace engine::Paths
