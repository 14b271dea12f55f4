#pragma once
// Files that are capped in size and keep a few older generations beside them: "name.ext" is the
// current one, "name.1.ext" the one before it, up to "name.<keep>.ext" (the naming of the log's
// rotating file too, so that every capped file of the data folder reads the same).
#include <cstdint>
#include <filesystem>

namespace engine::FileRotation {

// Generation n of a file (0: the file itself): "dir/name.n.ext".
std::filesystem::path Generation(const std::filesystem::path& path, int n);
// Moves every generation one up, removing the one beyond `keep`, so that `path` is free for a
// fresh file. False (and the file left where it is) when a rename fails.
bool Rotate(const std::filesystem::path& path, int keep);
// Rotates when the file exists and holds at least maxBytes; true when it rotated.
bool RotateIfAtLeast(const std::filesystem::path& path, std::uintmax_t maxBytes, int keep);

}  // namespace engine::FileRotation
