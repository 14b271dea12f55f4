#pragma once
// Base of every component. The engine calls the hooks in the frame order of docs/engine.md:
// Awake when created, OnEnable each time it becomes enabled, Start once before its first
// Update, FixedUpdate every physics step, Update and LateUpdate every frame, OnDisable,
// OnDestroy, and the trigger hooks after a physics step.
#include <cstdint>
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class Collider;
class Engine;

class Behaviour : public Object, public RoutineOwner {
public:
    Behaviour() = default;
    ~Behaviour() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const { return owner->transform; }

    // The behaviour's own enabled flag.
    bool Enabled() const { return enabledSelf; }
    // Enables or disables: OnEnable/OnDisable run at once when the object is active.
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy (its hooks run).
    bool IsActiveAndEnabled() const { return running; }

    template <typename T>
    T* GetComponent() const { return owner->GetComponent<T>(); }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return owner->GetComponentInChildren<T>(includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const { return owner->GetComponentInParent<T>(); }
    bool CompareTag(std::string_view tag) const { return owner->CompareTag(tag); }

    // Starts a routine owned by this behaviour; it runs at once to its first wait. Routines
    // end when the object is deactivated or destroyed. Returns an empty id when inactive.
    RoutineId StartCoroutine(Routine routine);
    // Ends a routine (no effect on an ended or empty id).
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    // Calls fn after delay seconds of game time, unless this behaviour is destroyed first.
    DelayedCallId Invoke(std::function<void()> fn, float delaySeconds);
    void CancelInvoke(DelayedCallId id);
    void CancelInvoke();

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions tell the engine that the hook is not used, so it stops calling it.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    friend void Destroy(GameObject*);
    friend void Destroy(Behaviour*);

    enum HookBit : uint8_t { kFixed = 1, kUpdate = 2, kLate = 4 };

    void Wake();
    void Enable();
    void Disable();

    GameObject* owner = nullptr;
    bool enabledSelf = true;
    bool running = false;  // OnEnable ran and OnDisable has not
    bool awoken = false;
    bool started = false;
    bool pendingBatch = false;
    uint8_t unusedHooks = 0;
    int32_t listIndex[3] = {-1, -1, -1};
    int32_t pendingStartIndex = -1;
};

}  // namespace engine
