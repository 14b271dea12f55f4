#pragma once
// The test double of remote configuration: fetches wait for the test, which ends them with a
// task status, a last-fetch state and the values; the continuation runs on a real worker
// thread that the double joins. Activation makes the last completed fetch's values active.
#include <mutex>

#include "engine/platform/RemoteConfigService.h"

namespace engine {

class ScriptedRemoteConfig final : public RemoteConfigService {
public:
    void FetchAsync(std::chrono::seconds cacheLifetime, std::function<void(FetchTaskStatus)> continuation) override;
    FetchInfo LastFetch() const override;
    void FetchAndActivateAsync(std::function<void(bool activated)> continuation = {}) override;
    void SetDefaultsAsync(const std::map<std::string, std::string>& defaults) override;
    ConfigValue GetValue(std::string_view key) const override;

    // Ends the pending fetch; false when none is pending.
    bool CompleteFetch(FetchTaskStatus task, FetchInfo info, std::map<std::string, std::string> values = {});
    int Fetches() const;
    int Activations() const;
    // Cache lifetime of the last fetch request.
    std::chrono::seconds LastCacheLifetime() const;
    std::map<std::string, std::string> Defaults() const;

private:
    mutable std::mutex mutex;
    std::function<void(FetchTaskStatus)> pending;
    FetchInfo lastFetch;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    std::map<std::string, std::string> defaults;
    std::chrono::seconds lastLifetime{-1};
    int fetches = 0;
    int activations = 0;
};

}  // namespace engine
