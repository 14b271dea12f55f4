#pragma once
// The state of one run of the engine that is not a system: the random source, the folder
// mappings, the handle table, the store handle, the console's captures... Code reaches it
// through Context::Current(); nothing else in the engine keeps mutable state outside it.
//
// Contexts nest: the process has its root context, and a Context::Scope makes a fresh one
// current until it ends (the test runner gives every test its own). A fresh context starts
// from what its enclosing context says about the run (data and assets folders, random seed,
// folder mappings, assert handler); everything else starts empty. Main thread only, except
// the console, which lives in the root context and is safe from any thread.
#include <array>
#include <memory>

namespace engine {

// One part of the per-run state. Each part names its slot; the part's owner creates it on
// first use through Context::Get<T>().
class ContextState {
public:
    virtual ~ContextState() = default;
    // Called once when the part is made in a context nested in `outer` (which has its own).
    virtual void StartFrom(ContextState& /*outer*/) {}
    // Called when the context ends, with the enclosing context's part (when it has one).
    virtual void EndInto(ContextState& /*outer*/) {}
};

enum class ContextSlot : int {
    Log,
    // Process-wide, in the root context only: Bullet's memory, which ends after every other
    // part but the console.
    BulletMemory,
    Assert,
    Paths,
    Random,
    Resources,
    Handles,
    Store,
    ActiveEngine,
    FallbackClock,
    Routines,
    Tweens,
    Transforms,
    ActivationStack,
    AudioClips,
    ModelParts,
    Fingers,
    ScriptedSequence,
    Registry,
    // Process-wide parts, kept in the root context only.
    AudioDevice,
    RenderResources,
    RenderTargets,
    RoutineFrames,
    // The higher layers' own state of the run (engine/core/RunState.h), which ends first: it may
    // hold meshes, textures or clips, whose ends reach the parts above.
    RunStates,
    Count
};

class Context {
public:
    Context() = default;
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The innermost live context (the root when no scope is open).
    static Context& Current();
    // The process's own context, which lives until the process ends.
    static Context& Root();

    // The part of type T (T::Slot names its slot), made on first use.
    template <typename T>
    T& Get() {
        auto& slot = slots[static_cast<int>(T::Slot)];
        if (!slot) {
            slot = std::make_unique<T>();
            if (outer) slot->StartFrom(outer->Get<T>());
        }
        return static_cast<T&>(*slot);
    }
    // The part of type T when it was made, else null.
    template <typename T>
    T* Find() const {
        return static_cast<T*>(slots[static_cast<int>(T::Slot)].get());
    }

    // Makes a fresh context current for its lifetime (scopes nest; close them in reverse order).
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Context& Get() { return *context; }

    private:
        std::unique_ptr<Context> context;
    };

private:
    explicit Context(Context* enclosing) : outer(enclosing) {}
    Context* outer = nullptr;
    std::array<std::unique_ptr<ContextState>, static_cast<int>(ContextSlot::Count)> slots;
};

}  // namespace engine
