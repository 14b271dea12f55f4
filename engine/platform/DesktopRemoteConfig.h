#pragma once
// Desktop remote configuration: the "server" is a JSON object in a file of the data folder
// (key to number, text or bool), so that values can be set by hand. A fetch reads it on the
// worker thread: a missing file is a successful fetch with no values, an unreadable or
// malformed one a failed fetch. Activation makes the last fetched values active at once.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "engine/platform/RemoteConfigService.h"
#include "engine/platform/WorkerThread.h"

namespace engine {

class DesktopRemoteConfig final : public RemoteConfigService {
public:
    // worker must outlive this service.
    DesktopRemoteConfig(std::filesystem::path file, WorkerThread& worker);

    void FetchAsync(std::chrono::seconds cacheLifetime, std::function<void(FetchTaskStatus)> continuation) override;
    FetchInfo LastFetch() const override;
    void FetchAndActivateAsync(std::function<void(bool activated)> continuation = {}) override;
    void SetDefaultsAsync(const std::map<std::string, std::string>& defaults) override;
    ConfigValue GetValue(std::string_view key) const override;

private:
    // Reads the file (worker thread); false on a failed read.
    bool FetchNow(std::chrono::seconds cacheLifetime);

    std::filesystem::path file;
    WorkerThread& worker;
    mutable std::mutex mutex;
    FetchInfo lastFetch;
    std::optional<std::chrono::steady_clock::time_point> fetchedAt;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    std::map<std::string, std::string> defaults;
};

}  // namespace engine
