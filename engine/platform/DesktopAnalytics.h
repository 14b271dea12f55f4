#pragma once
// Desktop analytics: each event becomes one JSON line in a file of the data folder. The
// dependency check answers on the worker thread with a configurable result.
#include <filesystem>

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/EventLogFile.h"
#include "engine/platform/WorkerThread.h"

namespace engine {

class DesktopAnalytics final : public AnalyticsService {
public:
    // worker must outlive this service.
    DesktopAnalytics(std::filesystem::path file, WorkerThread& worker,
                     DependencyStatus dependencyResult = DependencyStatus::Available);

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    const std::filesystem::path& FilePath() const { return events.Path(); }

private:
    EventLogFile events;
    WorkerThread& worker;
    DependencyStatus dependencyResult;
};

}  // namespace engine
