#pragma once
// Desktop attribution: each event becomes one JSON line in a file of the data folder.
#include <filesystem>

#include "engine/platform/AttributionService.h"
#include "engine/platform/EventLogFile.h"

namespace engine {

class DesktopAttribution final : public AttributionService {
public:
    explicit DesktopAttribution(std::filesystem::path file) : events(std::move(file)) {}
    void LogEvent(std::string_view name, const std::map<std::string, std::string>& values) override;
    const std::filesystem::path& FilePath() const { return events.Path(); }

private:
    EventLogFile events;
};

}  // namespace engine
