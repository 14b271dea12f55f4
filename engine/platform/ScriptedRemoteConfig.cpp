/*
 * Plays remote configuration from memory, in steps that the test controls. FetchAsync parks a
 * continuation, CompleteFetch records the outcome and runs it, and FetchAndActivateAsync copies
 * the fetched values into the map that GetValue searches first. One mutex guards the state;
 * continuations run after it is released, so they can call back into this object without deadlock.
 */
#include "engine/platform/ScriptedRemoteConfig.h"

#include "engine/platform/WorkerThread.h"

namespace engine {

void ScriptedRemoteConfig::FetchAsync(std::chrono::seconds cacheLifetime, std::function<void(FetchTaskStatus)> continuation) {
    std::lock_guard lock(mutex);
    ++fetches;
    lastLifetime = cacheLifetime;
    lastFetch.status = LastFetchStatus::Pending;
    // A second request made before the first completes replaces its continuation, though fetches
    // counts both.
    pending = std::move(continuation);
}

bool ScriptedRemoteConfig::CompleteFetch(FetchTaskStatus task, FetchInfo info, std::map<std::string, std::string> values) {
    std::function<void(FetchTaskStatus)> continuation;
    {
        std::lock_guard lock(mutex);
        if (!pending) return false;
        continuation = std::move(pending);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
        // next pending test.
        pending = nullptr;
        lastFetch = info;
        // Any other status keeps the values of the last successful fetch for a later activation.
        if (info.status == LastFetchStatus::Success) fetched = std::move(values);
    }
    // Off the main thread, as the real service answers; inline in a build without threads.
    WorkerThread worker;
    // The captures by reference hold because this call waits for the job before its locals go
    // away.
    worker.Post([&] { continuation(task); });
    worker.WaitIdle();
    return true;
}

FetchInfo ScriptedRemoteConfig::LastFetch() const {
    std::lock_guard lock(mutex);
    return lastFetch;
}

void ScriptedRemoteConfig::FetchAndActivateAsync(std::function<void(bool activated)> continuation) {
    {
        std::lock_guard lock(mutex);
        ++activations;
        active = fetched;
    }
    if (continuation) continuation(true);
}

void ScriptedRemoteConfig::SetDefaultsAsync(const std::map<std::string, std::string>& values) {
    std::lock_guard lock(mutex);
    defaults = values;
}

ConfigValue ScriptedRemoteConfig::GetValue(std::string_view key) const {
    std::lock_guard lock(mutex);
    std::string name(key);
    // With active {a: 1} and defaults {a: 2, b: 3}, a gives 1 as Remote and b gives 3 as Default.
    if (auto found = active.find(name); found != active.end()) return {found->second, ConfigValueSource::Remote};
    if (auto found = defaults.find(name); found != defaults.end()) return {found->second, ConfigValueSource::Default};
    return {};
}

int ScriptedRemoteConfig::Fetches() const {
    std::lock_guard lock(mutex);
    return fetches;
}
int ScriptedRemoteConfig::Activations() const {
    std::lock_guard lock(mutex);
    return activations;
}
std::chrono::seconds ScriptedRemoteConfig::LastCacheLifetime() const {
    std::lock_guard lock(mutex);
    return lastLifetime;
}
std::map<std::string, std::string> ScriptedRemoteConfig::Defaults() const {
    std::lock_guard lock(mutex);
    return defaults;
}

}  // namespace engine
