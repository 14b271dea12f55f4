#pragma once
// The install-attribution service: named events with a map of text values.
#include <map>
#include <string>
#include <string_view>

namespace engine {

class AttributionService {
public:
    virtual ~AttributionService() = default;
    // Sends one event. Safe from any thread.
    virtual void LogEvent(std::string_view name, const std::map<std::string, std::string>& values) = 0;
};

}  // namespace engine
