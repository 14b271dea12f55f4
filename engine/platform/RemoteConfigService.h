#pragma once
// Remote configuration: fetched values become active when activated; reads fall back to the
// defaults, then to a static empty value. Fetch continuations run on a worker thread; reads
// and the other calls are safe from any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// How a fetch task ended.
enum class FetchTaskStatus { Completed = 0, Faulted = 1, Canceled = 2 };
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

struct FetchInfo {
    LastFetchStatus status = LastFetchStatus::Pending;
    FetchFailureReason failureReason = FetchFailureReason::Invalid;
    // Meaningful when throttled.
    std::chrono::system_clock::time_point throttledEndTime{};
};

enum class ConfigValueSource { Static = 0, Default = 1, Remote = 2 };

// A value as text, read as the type the caller asks for (0/false/"" when it does not parse).
struct ConfigValue {
    std::string text;
    ConfigValueSource source = ConfigValueSource::Static;
    int64_t LongValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;
    const std::string& StringValue() const { return text; }
};

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    // Fetches the values (not activated); cache lifetime 0 always asks the source. The
    // continuation runs later on a worker thread.
    virtual void FetchAsync(std::chrono::seconds cacheLifetime, std::function<void(FetchTaskStatus)> continuation) = 0;
    virtual FetchInfo LastFetch() const = 0;
    // Fetches and activates; not awaited by callers (the continuation may be empty).
    virtual void FetchAndActivateAsync(std::function<void(bool activated)> continuation = {}) = 0;
    // Replaces the defaults (values as text).
    virtual void SetDefaultsAsync(const std::map<std::string, std::string>& defaults) = 0;
    // The active value, else the default, else a static empty value.
    virtual ConfigValue GetValue(std::string_view key) const = 0;
};

}  // namespace engine
