// flock() on a file of the folder: advisory, per open file, and dropped by the kernel with the
// last descriptor, so a crashed or killed game never leaves a stale lock behind.
#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

DataFolderLock::~DataFolderLock() { Release(); }

bool DataFolderLock::Acquire(const std::filesystem::path& folder) {
    Release();
    reason.clear();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / FileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        char text[32] = {};
        ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
        std::string pid = got > 0 ? std::string(text, static_cast<size_t>(got)) : std::string();
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        reason = cause == EWOULDBLOCK ? "held by process " + (pid.empty() ? std::string("(unknown)") : pid)
                                      : std::string("cannot lock: ") + std::strerror(cause);
        ::close(fd);
        return false;
    }
    // Our process id, for the message of a second game (the lock, not the text, is what counts).
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    descriptor = fd;
    return true;
}

void DataFolderLock::Release() {
    if (descriptor < 0) return;
    ::flock(descriptor, LOCK_UN);
    ::close(descriptor);
    descriptor = -1;
}

}  // namespace engine
