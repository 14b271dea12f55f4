#pragma once
// The engine console: info, warning and error entries to standard error, to a log file in
// the data folder, and to any LogCapture that a test holds open.
#include <fmt/format.h>

#include <cstddef>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

namespace Log {
// Writes one entry. Never throws; a formatting error is logged as the raw format string.
void Write(LogLevel level, std::string_view message);
// Opens (appending) the log file at path; an unwritable path logs a warning and keeps stderr only.
// The file is capped: once it holds maxBytes it becomes "name.1.ext" (older ones move up, the
// oldest beyond keepOld goes) and a fresh one starts, so the folder keeps the last few runs.
void OpenFile(const std::string& path, std::size_t maxBytes = 256 * 1024, std::size_t keepOld = 3);
// Closes the log file (stderr stays).
void CloseFile();
// Silences standard error output (the file and captures still receive entries). Tests use it.
void SetQuiet(bool quiet);

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}
}  // namespace Log

// Collects every entry written while it lives (captures nest; each sees all entries).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    // True when some entry of the given level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    // Number of entries of the level (any text).
    int Count(LogLevel level) const;
    void Clear() { entries.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogEntry> entries;
};

}  // namespace engine
