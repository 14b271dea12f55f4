#pragma once
// The test double of the analytics service: records events (from any thread) and answers the
// dependency check only when the test says so, on a real worker thread that it joins.
#include <mutex>

#include "engine/platform/ScriptedSequence.h"
#include <optional>

#include "engine/platform/AnalyticsService.h"

namespace engine {

class ScriptedAnalytics final : public AnalyticsService {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        uint64_t sequence = 0;  // ScriptedSequence stamp
    };

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;

    // Runs the pending dependency continuation on another thread and waits for it; false if none.
    bool CompleteDependencyCheck(DependencyStatus status);
    int DependencyChecks() const;
    std::vector<Event> Events() const;
    std::vector<std::string> EventNames() const;
    void ClearEvents();

private:
    mutable std::mutex mutex;
    std::vector<Event> events;
    std::function<void(DependencyStatus)> pending;
    int checks = 0;
};

}  // namespace engine
