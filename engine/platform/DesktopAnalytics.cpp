/*
 * Turns each analytics event into a JSON object and hands it to EventLogFile on the calling
 * thread; the dependency answer goes through the worker instead.
 */
#include "engine/platform/DesktopAnalytics.h"

namespace engine {

DesktopAnalytics::DesktopAnalytics(std::filesystem::path file, WorkerThread& worker_, DependencyStatus dependencyResult_)
    : events(std::move(file)), worker(worker_), dependencyResult(dependencyResult_) {}

void DesktopAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    if (!continuation) return;
    // Copied to a local so that the job holds the value and not this.
    DependencyStatus result = dependencyResult;
    worker.Post([continuation = std::move(continuation), result] { continuation(result); });
}

void DesktopAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // A repeated parameter name keeps its first position and takes the last value.
    for (const AnalyticsParameter& parameter : parameters)
        std::visit([&](const auto& value) { values[parameter.name] = value; }, parameter.value);
    events.Append(name, values);
}

}  // namespace engine
