#pragma once
// One JSON line per event, appended to a file: {"time":..., "name":..., "parameters":{...}}
// with the parameters in the order given. Safe from any thread; the file opens on first use.
// Capped like the log: a line that would take the file past maxBytes goes to a fresh file, the
// full one becomes "name.1.ext" (FileRotation), and only keepOld older files stay.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class EventLogFile {
public:
    explicit EventLogFile(std::filesystem::path path_, std::uintmax_t maxBytes_ = 256 * 1024, int keepOld_ = 2)
        : path(std::move(path_)), maxBytes(maxBytes_), keepOld(keepOld_) {}
    ~EventLogFile();
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    // Appends one line; parameters must be a JSON object. Time is seconds since the Unix epoch.
    // A file that cannot be written logs one warning and drops events.
    void Append(std::string_view name, const nlohmann::ordered_json& parameters);
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
    std::uintmax_t maxBytes;
    int keepOld;
    std::uintmax_t size = 0;  // bytes in the open file
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool failed = false;
};

}  // namespace engine
