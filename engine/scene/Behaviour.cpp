/*
 * Moves a behaviour between asleep, awake and running, and passes its routines and delayed calls
 * to the current Engine with itself as owner. Wake comes before Enable; Enable and Disable then
 * have the engine add it to or drop it from its frame lists. Exceptions derived from
 * std::exception that leave these hooks are logged, so one failing behaviour does not stop the
 * others.
 */
#include "engine/scene/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace engine {

Behaviour::~Behaviour() = default;

// An override that calls this base version also marks its hook as unused and gets no further
// calls.
void Behaviour::FixedUpdate() { Engine::Current()->OnHookUnused(*this, 0); }
void Behaviour::Update() { Engine::Current()->OnHookUnused(*this, 1); }
void Behaviour::LateUpdate() { Engine::Current()->OnHookUnused(*this, 2); }

void Behaviour::Wake() {
    if (awoken || IsDestroyed()) return;
    // Set before the hook, so Awake runs at most once even if it throws or leads back into Wake.
    awoken = true;
    try {
        Awake();
    } catch (const std::exception& error) {
        Log::Error("{}: Awake failed: {}", owner->name, error.what());
    }
}

void Behaviour::Enable() {
    running = true;
    try {
        OnEnable();
    } catch (const std::exception& error) {
        Log::Error("{}: OnEnable failed: {}", owner->name, error.what());
    }
    // OnEnable may have disabled or destroyed the behaviour, and then it must not enter the frame
    // lists.
    if (running && !IsDestroyed()) Engine::Current()->OnBehaviourEnabled(*this);
}

void Behaviour::Disable() {
    running = false;
    Engine::Current()->OnBehaviourDisabled(*this);
    try {
        OnDisable();
    } catch (const std::exception& error) {
        Log::Error("{}: OnDisable failed: {}", owner->name, error.what());
    }
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabledSelf == enabled) return;
    enabledSelf = enabled;
    // Only the flag changes in these cases; EndBatch or the object's activation reads it later.
    if (pendingBatch || IsDestroyed() || !owner->ActiveInHierarchy()) return;
    if (enabled) {
        Wake();
        if (!running && enabledSelf && !IsDestroyed()) Enable();
    } else if (running) {
        Disable();
    }
}

RoutineId Behaviour::StartCoroutine(Routine routine) {
    if (IsDestroyed() || !owner->ActiveInHierarchy()) {
        Log::Warning("{}: a routine cannot start while the object is inactive", owner->name);
        return {};
    }
    return Engine::Current()->Routines().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(RoutineId id) {
    if (id) Engine::Current()->Routines().Stop(id);
}

void Behaviour::StopAllCoroutines() { Engine::Current()->Routines().StopOwnedBy(this); }

DelayedCallId Behaviour::Invoke(std::function<void()> fn, float delaySeconds) {
    if (IsDestroyed()) return {};
    return Engine::Current()->Routines().CallLater(delaySeconds, std::move(fn), this);
}

void Behaviour::CancelInvoke(DelayedCallId id) { Engine::Current()->Routines().Cancel(id); }
void Behaviour::CancelInvoke() { Engine::Current()->Routines().CancelOwnedBy(this); }

}  // namespace engine
