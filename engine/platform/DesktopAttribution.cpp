/*
 * Copies the values, as text and in the map's key order, into a JSON object for the event log.
 */
#include "engine/platform/DesktopAttribution.h"

namespace engine {

void DesktopAttribution::LogEvent(std::string_view name, const std::map<std::string, std::string>& values) {
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) parameters[key] = value;
    events.Append(name, parameters);
}

}  // namespace engine
