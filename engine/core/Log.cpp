/*
 * Fans each entry out to the console, the open log file and the live captures. All of them hang
 * off one state in the root context, whose mutex Write holds for the whole entry, so the three see
 * entries in the same order. Opening, closing, silencing and registering a capture take the same
 * mutex, which is not recursive: code that holds it must not log.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/core/Context.h"

namespace engine {
namespace {

// In the root context: entries may come from any thread, and a capture sees every entry.
struct LogState : ContextState {
    // The first slot, so the root context ends it last and other parts can still log while they
    // end.
    static constexpr ContextSlot Slot = ContextSlot::Log;
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    // Not owned: a capture adds its own address when constructed and takes it out when destroyed.
    std::vector<LogCapture*> captures;
    bool quiet = false;
};

LogState& State() {
    LogState& state = Context::Root().Get<LogState>();
    if (!state.console) {
        state.console = std::make_shared<spdlog::logger>(
            "hidehunt", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        state.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // The message goes in as an argument, not as the format, so braces inside it are printed as
    // they are.
    if (!state.quiet) state.console->log(ToSpd(level), "{}", message);
    if (state.file) {
        state.file->log(ToSpd(level), "{}", message);
        // Info entries may wait in the file's buffer; warnings and errors are pushed out at once,
        // so they survive a crash that follows.
        if (level != LogLevel::Info) state.file->flush();
    }
    for (LogCapture* capture : state.captures) capture->entries.push_back({level, std::string(message)});
}

void Log::OpenFile(const std::string& path, std::size_t maxBytes, std::size_t keepOld) {
    LogState& state = State();
    std::error_code linkError;
    if (std::filesystem::is_symlink(path, linkError)) {
        // The log is appended to: a link would write it wherever the link points.
        Log::Warning("log file {} is a symbolic link; not followed, the log goes to the console only", path);
        return;
    }
    // Built before the mutex is taken, since the warning in the catch block goes through Write,
    // which locks it. The sink's constructor throws when the file cannot be opened.
    std::shared_ptr<spdlog::logger> file;
    try {
        // "name.ext", then "name.1.ext" ... "name.<keepOld>.ext" (FileRotation names them alike).
        file = std::make_shared<spdlog::logger>(
            "hidehunt-file", std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                                 path, std::max<std::size_t>(maxBytes, 1), std::max<std::size_t>(keepOld, 1)));
        file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        file->flush_on(spdlog::level::warn);
    } catch (const std::exception& error) {
        Log::Warning("log file {} cannot be opened: {}", path, error.what());
        return;
    }
    std::lock_guard lock(state.mutex);
    // Drops the logger of a previously opened file, if there was one.
    state.file = std::move(file);
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) state.file->flush();
    state.file.reset();
}

void Log::SetQuiet(bool quiet) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.quiet = quiet;
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& entry) {
        // Case-sensitive substring match; an empty text matches any entry of the level.
        return entry.level == level && entry.message.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace engine
