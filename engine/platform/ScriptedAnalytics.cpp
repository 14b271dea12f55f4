/*
 * Records events and holds back the dependency continuation until the test releases it through
 * CompleteDependencyCheck. One mutex guards the events, the counter and the continuation.
 */
#include "engine/platform/ScriptedAnalytics.h"

#include "engine/platform/WorkerThread.h"

namespace engine {

void ScriptedAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    std::lock_guard lock(mutex);
    ++checks;
    // A second check replaces an unanswered one, whose continuation then never runs, though both
    // are counted.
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
        // Taken out under the lock but run after its release, because a continuation that logs an
        // event locks the same mutex.
        continuation = std::move(pending);
        pending = nullptr;
    }
    if (!continuation) return false;
    // Off the main thread, as the real service answers; inline in a build without threads.
    WorkerThread worker;
    // The lambda refers to locals, so WaitIdle must return before this method does.
    worker.Post([&] { continuation(status); });
    worker.WaitIdle();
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
