/*
 * Shifts a file's numbered generations up by renaming, which frees the file's own name for fresh
 * content.
 */
#include "engine/core/FileRotation.h"

#include <string>
#include <system_error>

namespace engine::FileRotation {

std::filesystem::path Generation(const std::filesystem::path& path, int n) {
    if (n <= 0) return path;
    // Only the last extension is split off: "a.tar.gz" with n = 1 gives "a.tar.1.gz".
    std::string name = path.stem().string();
    name.push_back('.');
    name.append(std::to_string(n));
    name.append(path.extension().string());
    return path.parent_path() / name;
}

bool Rotate(const std::filesystem::path& path, int keep) {
    std::error_code error;
    if (keep <= 0) {
        std::filesystem::remove(path, error);
        return !error;
    }
    std::filesystem::remove(Generation(path, keep), error);
    // Oldest first, so that each move's target name is free: with keep = 2, .1 becomes .2, then
    // the file itself becomes .1. A failed rename stops before newer generations move.
    for (int n = keep - 1; n >= 0; --n) {
        const std::filesystem::path from = Generation(path, n);
        if (!std::filesystem::exists(from, error)) continue;
        std::filesystem::rename(from, Generation(path, n + 1), error);
        if (error) return false;
    }
    return true;
}

bool RotateIfAtLeast(const std::filesystem::path& path, std::uintmax_t maxBytes, int keep) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size < maxBytes) return false;
    return Rotate(path, keep);
}

}  // namespace engine::FileRotation
