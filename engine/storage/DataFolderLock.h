#pragma once
// One writer per data folder: a lock on the folder's "hidehunt.lock" file, held while this
// object lives and released by the system when the process ends in any way (a kill included),
// so that a second game on the same folder can say it is already running instead of silently
// overwriting the first one's progress. Folders of their own (tests, headless runs) never meet.
#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of folder (creating the folder and the lock file). False when another
    // process holds it (HeldBy() then names it when it can) or the file cannot be made; a
    // symbolic link in its place is refused, not followed.
    [[nodiscard]] bool Acquire(const std::filesystem::path& folder);
    // Lets the lock go (no effect when not held).
    void Release();
    bool Held() const { return descriptor >= 0; }
    // After a failed Acquire: why, e.g. "held by process 4242" or "cannot create ...".
    const std::string& Reason() const { return reason; }

    static constexpr const char* FileName = "hidehunt.lock";

private:
    int descriptor = -1;
    std::string reason;
};

}  // namespace engine
