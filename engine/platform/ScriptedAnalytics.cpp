#include "engine/platform/ScriptedAnalytics.h"

#include <thread>

namespace engine {

void ScriptedAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    std::lock_guard lock(mutex);
    ++checks;
    pending = std::move(continuation);
}

void ScriptedAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    std::lock_guard lock(mutex);
    events.push_back({std::string(name), parameters, ScriptedSequence::Next()});
}

bool ScriptedAnalytics::CompleteDependencyCheck(DependencyStatus status) {
    std::function<void(DependencyStatus)> continuation;
    {
        std::lock_guard lock(mutex);
        continuation = std::move(pending);
        pending = nullptr;
    }
    if (!continuation) return false;
    std::thread worker([&] { continuation(status); });
    worker.join();
    return true;
}

int ScriptedAnalytics::DependencyChecks() const {
    std::lock_guard lock(mutex);
    return checks;
}

std::vector<ScriptedAnalytics::Event> ScriptedAnalytics::Events() const {
    std::lock_guard lock(mutex);
    return events;
}

std::vector<std::string> ScriptedAnalytics::EventNames() const {
    std::lock_guard lock(mutex);
    std::vector<std::string> names;
    for (const Event& event : events) names.push_back(event.name);
    return names;
}

void ScriptedAnalytics::ClearEvents() {
    std::lock_guard lock(mutex);
    events.clear();
}

}  // namespace engine
