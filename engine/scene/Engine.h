#pragma once
// The engine loop: owns the clock, the scenes, the routine scheduler and the systems
// (physics, navigation, rendering, audio, interface...), and steps one frame in this order:
// input, pending Starts, physics steps, Update, routines and delayed calls, tweens,
// animation, LateUpdate, rendering, end of frame (destroyed objects freed, scene load).
#include <algorithm>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

class Engine;

// A subsystem driven by the loop. Systems run in ascending Order() within each phase.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int Order() const { return 0; }
    virtual void OnInput(Engine&) {}
    // After the behaviours' FixedUpdate hooks of one physics step; dt is the fixed step.
    virtual void OnPhysicsStep(Engine&, float /*dt*/) {}
    // After the behaviours' Update hooks.
    virtual void OnUpdate(Engine&) {}
    virtual void OnTweens(Engine&) {}
    virtual void OnAnimate(Engine&) {}
    // After LateUpdate; skipped when headless unless the system renders offscreen itself.
    virtual void OnRender(Engine&) {}
    virtual void OnFrameEnd(Engine&) {}
    // Before a scene's objects are destroyed by a load or by shutdown.
    virtual void OnSceneUnload(Engine&, Scene&) {}
};

struct EngineSettings {
    // Frame interval of RunFrames/RunUntil (headless runs), seconds.
    float frameInterval = 1.0f / 60.0f;
    // True when nothing is drawn (tests, simulations).
    bool headless = true;
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that game code reaches through the static helpers (the last one created).
    static Engine* Current();

    const EngineSettings& Settings() const { return settings; }
    bool Headless() const { return settings.headless; }
    Clock& GetClock() { return clock; }
    RoutineScheduler& Routines() { return routines; }
    SceneManager& Scenes() { return scenes; }

    // The system of type T, created on first use (T is constructed with Engine&).
    template <typename T>
    T& System() {
        if (T* existing = FindSystem<T>()) return *existing;
        auto created = std::make_unique<T>(*this);
        T* raw = created.get();
        AddSystem(std::move(created));
        return *raw;
    }
    template <typename T>
    T* FindSystem() const {
        // Asked for on every cast and sound: a system once found is remembered under its type's
        // tag (a pointer compare per system type asked for, no type test).
        const void* tag = &SystemTag<T>::id;
        for (const auto& [key, found] : foundSystems)
            if (key == tag) return static_cast<T*>(found);
        for (const auto& system : systems)
            if (auto* typed = dynamic_cast<T*>(system.get())) {
                foundSystems.emplace_back(tag, typed);
                return typed;
            }
        return nullptr;
    }
    void AddSystem(std::unique_ptr<EngineSystem> system);

    // Loads a registered scene now (start-up and tests; hooks use SceneManager::Load).
    bool LoadSceneNow(std::string_view name);
    // Steps one frame whose real duration is realDeltaSeconds.
    void Step(float realDeltaSeconds);
    // Steps n frames of the settings' frame interval.
    void RunFrames(int n);
    // Steps frames until the condition holds (checked after each frame); false if maxFrames ran out.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    // Behaviour bookkeeping (called by Behaviour and GameObject).
    void OnBehaviourEnabled(Behaviour& behaviour);
    void OnBehaviourDisabled(Behaviour& behaviour);
    void OnBehaviourDestroyed(Behaviour& behaviour);
    void OnHookUnused(Behaviour& behaviour, int list);
    void RunPendingStarts();
    int BatchDepth() const { return batchDepth; }
    void BeginBatch() { ++batchDepth; }
    void EndBatch();
    void QueueForBatch(Behaviour& behaviour);
    void ScheduleRelease() { releasePending = true; }
    // Number of behaviours whose Update hook runs each frame.
    int UpdateListSize() const;

private:
    // One address per system type asked for: the key its system is remembered under.
    template <typename T>
    struct SystemTag {
        static constexpr char id = 0;
    };
    // Runs f on every system by index: a system added meanwhile is appended, never moved.
    template <typename F>
    void EachSystem(F&& f) {
        ++systemPhaseDepth;
        for (size_t i = 0; i < systems.size(); ++i) f(*systems[i]);
        if (--systemPhaseDepth == 0 && systemsUnsorted) SortSystems();
    }
    void SortSystems();
    void RunFixedSteps();
    void RunList(int list);
    void CompactLists();
    void ReleaseDestroyed();
    void DoSceneLoad();
    void UnloadScene(Scene& scene);

    EngineSettings settings;
    Clock clock;
    RoutineScheduler routines{clock};
    SceneManager scenes;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    // The systems found by type: (the type's tag, the system as that type). Forgotten whenever a
    // system goes.
    mutable std::vector<std::pair<const void*, void*>> foundSystems;
    int systemPhaseDepth = 0;
    bool systemsUnsorted = false;
    std::vector<Behaviour*> lists[3];
    bool listDirty[3] = {false, false, false};
    std::vector<Behaviour*> pendingStarts;
    std::vector<Ref<Behaviour>> batchQueue;
    int batchDepth = 0;
    bool releasePending = false;
    bool quitRequested = false;
    Engine* previousActive = nullptr;
};

}  // namespace engine
