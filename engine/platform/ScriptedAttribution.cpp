/*
 * Appends each event to a list under one mutex and gives readers copies, so a test can inspect a
 * snapshot while other threads log.
 */
#include "engine/platform/ScriptedAttribution.h"

namespace engine {

void ScriptedAttribution::LogEvent(std::string_view name, const std::map<std::string, std::string>& values) {
    std::lock_guard lock(mutex);
    // Stamped under the lock, so within one context list order and stamp order agree.
    events.push_back({std::string(name), values, ScriptedSequence::Next()});
}

std::vector<ScriptedAttribution::Event> ScriptedAttribution::Events() const {
    std::lock_guard lock(mutex);
    return events;
}

std::vector<std::string> ScriptedAttribution::EventNames() const {
    std::lock_guard lock(mutex);
    std::vector<std::string> names;
    for (const Event& event : events) names.push_back(event.name);
    return names;
}

void ScriptedAttribution::ClearEvents() {
    std::lock_guard lock(mutex);
    events.clear();
}

}  // namespace engine
