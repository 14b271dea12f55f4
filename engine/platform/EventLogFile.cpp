/*
 * Formats each event before taking the lock, then rotates, opens and writes under it, so lines
 * from different threads do not mix. The size member follows the file's length and decides when to
 * rotate, and failed makes an open failure final for this object.
 */
#include "engine/platform/EventLogFile.h"

#include <chrono>
#include <cstdio>

#include "engine/core/FileRotation.h"
#include "engine/core/Log.h"

namespace engine {

EventLogFile::~EventLogFile() {
    if (file) std::fclose(file);
}

void EventLogFile::Append(std::string_view name, const nlohmann::ordered_json& parameters) {
    using namespace std::chrono;
    nlohmann::ordered_json line;
    line["time"] = duration<double>(system_clock::now().time_since_epoch()).count();
    line["name"] = std::string(name);
    line["parameters"] = parameters.is_object() ? parameters : nlohmann::ordered_json::object();
    // No indentation keeps the event on one line; invalid UTF-8 is replaced, where the default
    // handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';

    std::lock_guard lock(mutex);
    if (failed) return;
    // With a cap of 262144 and size at 262100, 44 more bytes fit and 45 rotate. An empty file
    // takes even a line longer than the cap.
    if (file && size > 0 && size + text.size() > maxBytes) {
        std::fclose(file);
        file = nullptr;
        FileRotation::Rotate(path, keepOld);
    }
    if (!file) {
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        std::error_code missing;
        size = std::filesystem::file_size(path, missing);
        // On an error file_size returns the largest value, which would look like a full file.
        if (missing) size = 0;
        if (size > 0 && size + text.size() > maxBytes && FileRotation::Rotate(path, keepOld)) size = 0;  // full from earlier runs
        file = std::fopen(path.string().c_str(), "ab");
        if (!file) {
            failed = true;
            Log::Warning("event log {} cannot be opened; its events are dropped", path.string());
            return;
        }
    }
    std::fwrite(text.data(), 1, text.size(), file);
    size += text.size();
    // Flushed per line, so events already written survive a crash of the program.
    std::fflush(file);
}

}  // namespace engine
