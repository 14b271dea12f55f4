#pragma once
// The test double of the attribution service: records each event and its values.
#include <mutex>

#include "engine/platform/ScriptedSequence.h"
#include <vector>

#include "engine/platform/AttributionService.h"

namespace engine {

class ScriptedAttribution final : public AttributionService {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> values;
        uint64_t sequence = 0;  // ScriptedSequence stamp
    };
    void LogEvent(std::string_view name, const std::map<std::string, std::string>& values) override;
    std::vector<Event> Events() const;
    std::vector<std::string> EventNames() const;
    void ClearEvents();

private:
    mutable std::mutex mutex;
    std::vector<Event> events;
};

}  // namespace engine
