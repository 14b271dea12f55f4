#pragma once
// The analytics service: a dependency check that reports on a worker thread, and events with
// ordered, typed parameters. LogEvent is safe from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

class AnalyticsService {
public:
    // The service's own app-open event.
    static constexpr std::string_view EventAppOpen = "app_open";

    virtual ~AnalyticsService() = default;
    // Checks (and tries to repair) what the service needs; the continuation runs later on a
    // worker thread with the result.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
    // Sends one event with its parameters in order. Safe from any thread.
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
    // Called once per frame on the main thread.
    virtual void Pump(double /*realTime*/) {}
};

}  // namespace engine
