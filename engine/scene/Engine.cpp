/*
 * Drives frames for behaviours and systems and frees what they destroy. Behaviours wait in
 * pendingStarts until Start has run, then sit in up to three lists (0 FixedUpdate, 1 Update, 2
 * LateUpdate) that Step walks between the system phases. Leaving a list only nulls the slot; slots
 * are closed up and destroyed objects freed after the frame's behaviour hooks, so running loops
 * keep their positions and pointers. A scene load requested during the frame is carried out near
 * its end.
 */
#include "engine/scene/Engine.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct ActiveEngineState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::ActiveEngine;
    Engine* engine = nullptr;
};
Engine*& ActiveEngine() { return Context::Current().Get<ActiveEngineState>().engine; }
// The active engine and the clock Time reads change together.
void SetActive(Engine* engine) {
    ActiveEngine() = engine;
    Time::SetActiveClock(engine ? &engine->GetClock() : nullptr);
}

template <typename F>
void Guarded(Behaviour& behaviour, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& error) {
        Log::Error("{}: {} failed: {}", behaviour.gameObject().name, hook, error.what());
    }
}
}  // namespace

// previousActive is read in the initializer list, before SetActive replaces the active engine, so
// that the destructor can hand control back.
Engine::Engine(EngineSettings engineSettings) : settings(engineSettings), previousActive(ActiveEngine()) {
    SetActive(this);
    for (auto& list : lists) list.reserve(1024);
}

Engine::~Engine() {
    Engine* outer = ActiveEngine();
    SetActive(this);  // hooks that run during shutdown see this engine
    UnloadScene(scenes.ActiveScene());
    UnloadScene(scenes.PersistentScene());
    routines.Clear();
    // Highest Order() first: the reverse of the frame's order. Each goes out of the list before
    // its destructor runs, and what was found by type is forgotten, so no lookup meets it.
    while (!systems.empty()) {
        std::unique_ptr<EngineSystem> last = std::move(systems.back());
        systems.pop_back();
        foundSystems.clear();
        last.reset();
    }
    foundSystems.clear();
    // If this engine was the active one, the engine before it returns; if another was active, that
    // one stays.
    SetActive(outer == this ? previousActive : outer);
}

Engine* Engine::Current() { return ActiveEngine(); }

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    systems.push_back(std::move(system));
    // A system made inside a phase (first use from a hook) joins the end of that phase; the
    // order is restored once the phase is over, so the running loop never sees the list move.
    if (systemPhaseDepth > 0) {
        systemsUnsorted = true;
        return;
    }
    SortSystems();
}

void Engine::SortSystems() {
    systemsUnsorted = false;
    // Stable, so systems with equal Order() keep the order in which they were added.
    std::stable_sort(systems.begin(), systems.end(),
                     [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

// Belongs between frames: DoSceneLoad compacts the lists and frees objects at once, which would
// pull them from under a RunList loop.
bool Engine::LoadSceneNow(std::string_view name) {
    if (!scenes.Load(name)) return false;
    DoSceneLoad();
    return true;
}

void Engine::Step(float realDeltaSeconds) {
    Engine* outer = ActiveEngine();
    SetActive(this);
    realDeltaSeconds = std::max(0.0f, realDeltaSeconds);

    ++clock.frameCount;
    clock.unscaledDeltaTime = realDeltaSeconds;
    clock.unscaledTime += realDeltaSeconds;
    // The cap applies before the scale: with a real delta of 0.5, maximumDeltaTime 0.1 and
    // timeScale 2, deltaTime is 0.2 while unscaledTime grows by 0.5.
    clock.deltaTime = clock.paused || clock.held ? 0.0f : std::min(realDeltaSeconds, clock.maximumDeltaTime) * clock.timeScale;
    clock.time += clock.deltaTime;

    EachSystem([&](EngineSystem& system) { system.OnInput(*this); });
    RunPendingStarts();
    RunFixedSteps();
    // Behaviours enabled during the physics steps get their Start before this frame's Update.
    RunPendingStarts();
    RunList(1);
    EachSystem([&](EngineSystem& system) { system.OnUpdate(*this); });
    routines.Resume();
    EachSystem([&](EngineSystem& system) { system.OnTweens(*this); });
    EachSystem([&](EngineSystem& system) { system.OnAnimate(*this); });
    RunList(2);
    EachSystem([&](EngineSystem& system) { system.OnRender(*this); });

    CompactLists();
    if (releasePending) ReleaseDestroyed();
    if (!scenes.pending.empty()) DoSceneLoad();
    EachSystem([&](EngineSystem& system) { system.OnFrameEnd(*this); });
    SetActive(outer ? outer : this);
}

void Engine::RunFrames(int n) {
    for (int i = 0; i < n && !quitRequested; ++i) Step(settings.frameInterval);
}

bool Engine::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    // The condition is tested before the first step and after the last, so maxFrames 3 means at
    // most three steps and four tests, and a condition already met costs no step.
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Step(settings.frameInterval);
    }
    return condition();
}

void Engine::RunFixedSteps() {
    // Steps due up to the current game time; with a time scale of 0 nothing is due.
    const double step = clock.fixedDeltaTime;
    // The remainder carries over: with fixedTime 1.00, a step of 0.02 and time 1.05, steps run to
    // 1.02 and 1.04, and 0.01 waits for a later frame. The 1e-9 keeps rounding from delaying a
    // step that is just due.
    while (clock.fixedTime + step <= clock.time + 1e-9) {
        clock.fixedTime += step;
        clock.inFixedStep = true;
        RunList(0);
        EachSystem([&](EngineSystem& system) { system.OnPhysicsStep(*this, clock.fixedDeltaTime); });
        clock.inFixedStep = false;
    }
}

void Engine::RunList(int list) {
    auto& behaviours = lists[list];
    const size_t count = behaviours.size();  // behaviours added now start next frame
    for (size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = behaviours[i];
        // A hook earlier in this pass may have disabled this behaviour, which nulls its slot.
        if (!behaviour) continue;
        try {
            switch (list) {
                case 0: behaviour->FixedUpdate(); break;
                case 1: behaviour->Update(); break;
                default: behaviour->LateUpdate(); break;
            }
        } catch (const std::exception& error) {
            Log::Error("{}: frame hook failed: {}", behaviour->gameObject().name, error.what());
        }
    }
}

void Engine::RunPendingStarts() {
    // The size is read anew each round, so behaviours enabled by a Start are started in the same
    // pass.
    for (size_t i = 0; i < pendingStarts.size(); ++i) {
        Behaviour* behaviour = pendingStarts[i];
        if (!behaviour) continue;
        // Slot and index are cleared before Start, so a disable inside it finds nothing pending.
        // started is set first as well, so a Start that throws is not tried again.
        pendingStarts[i] = nullptr;
        behaviour->pendingStartIndex = -1;
        behaviour->started = true;
        Guarded(*behaviour, "Start", [&] { behaviour->Start(); });
        // With started set, this call puts the behaviour in the frame lists instead of queueing
        // it.
        if (behaviour->running && !behaviour->IsDestroyed()) OnBehaviourEnabled(*behaviour);
    }
    pendingStarts.clear();
}

void Engine::OnBehaviourEnabled(Behaviour& behaviour) {
    if (!behaviour.started) {
        if (behaviour.pendingStartIndex < 0) {
            behaviour.pendingStartIndex = static_cast<int32_t>(pendingStarts.size());
            pendingStarts.push_back(&behaviour);
        }
        return;
    }
    for (int list = 0; list < 3; ++list) {
        if (behaviour.unusedHooks & (1 << list)) continue;
        if (behaviour.listIndex[list] >= 0) continue;
        behaviour.listIndex[list] = static_cast<int32_t>(lists[list].size());
        lists[list].push_back(&behaviour);
    }
}

void Engine::OnBehaviourDisabled(Behaviour& behaviour) {
    // Being disabled before Start only drops the wait; started stays false, so the next enable
    // queues it again.
    if (behaviour.pendingStartIndex >= 0) {
        pendingStarts[behaviour.pendingStartIndex] = nullptr;
        behaviour.pendingStartIndex = -1;
    }
    for (int list = 0; list < 3; ++list) {
        if (behaviour.listIndex[list] < 0) continue;
        lists[list][behaviour.listIndex[list]] = nullptr;
        behaviour.listIndex[list] = -1;
        listDirty[list] = true;
    }
}

void Engine::OnBehaviourDestroyed(Behaviour& behaviour) {
    OnBehaviourDisabled(behaviour);
    behaviour.pendingBatch = false;
}

void Engine::OnHookUnused(Behaviour& behaviour, int list) {
    // List 1 sets bit value 2, which is kUpdate. OnBehaviourEnabled tests the bit, so enabling the
    // behaviour again does not bring the hook back.
    behaviour.unusedHooks |= static_cast<uint8_t>(1 << list);
    if (behaviour.listIndex[list] >= 0) {
        lists[list][behaviour.listIndex[list]] = nullptr;
        behaviour.listIndex[list] = -1;
        listDirty[list] = true;
    }
}

int Engine::UpdateListSize() const {
    return static_cast<int>(std::count_if(lists[1].begin(), lists[1].end(), [](auto* b) { return b != nullptr; }));
}

void Engine::CompactLists() {
    for (int list = 0; list < 3; ++list) {
        if (!listDirty[list]) continue;
        listDirty[list] = false;
        auto& behaviours = lists[list];
        size_t out = 0;
        // Live entries slide down in order and learn their new index: [A, null, B] becomes [A, B],
        // with B's index going from 2 to 1.
        for (size_t i = 0; i < behaviours.size(); ++i) {
            Behaviour* behaviour = behaviours[i];
            if (!behaviour) continue;
            behaviour->listIndex[list] = static_cast<int32_t>(out);
            behaviours[out++] = behaviour;
        }
        behaviours.resize(out);
    }
}

void Engine::QueueForBatch(Behaviour& behaviour) { batchQueue.emplace_back(&behaviour); }

void Engine::EndBatch() {
    if (--batchDepth > 0) return;
    // Hooks may open batches of their own; those flush through this same queue.
    for (size_t i = 0; i < batchQueue.size(); ++i) {
        Behaviour* behaviour = batchQueue[i].Get();
        if (!behaviour || !behaviour->pendingBatch) continue;
        behaviour->pendingBatch = false;
        GameObject& object = behaviour->gameObject();
        // An object that is inactive now has its behaviours woken by UpdateActiveInHierarchy
        // later, since pendingBatch no longer holds them back.
        if (!object.ActiveInHierarchy() || object.IsDestroyed()) continue;
        behaviour->Wake();
        if (behaviour->enabledSelf && !behaviour->running && !behaviour->IsDestroyed() && object.ActiveInHierarchy())
            behaviour->Enable();
    }
    batchQueue.clear();
}

void Engine::ReleaseDestroyed() {
    releasePending = false;
    for (Scene* scene : {&scenes.ActiveScene(), &scenes.PersistentScene()}) {
        auto& objects = scene->objects;
        for (auto& object : objects) {
            if (object->IsDestroyed()) {
                Transform* parent = object->transform.Parent();
                // A live parent must lose its pointer before the child is freed; a destroyed
                // parent needs no such care.
                if (parent && !parent->gameObject().IsDestroyed()) parent->RemoveChild(&object->transform);
            } else if (object->hasDestroyedComponents) {
                object->hasDestroyedComponents = false;
                std::erase_if(object->components, [](const auto& c) { return c->IsDestroyed(); });
            }
        }
        std::erase_if(objects, [](const auto& object) { return object->IsDestroyed(); });
    }
}

void Engine::UnloadScene(Scene& scene) {
    EachSystem([&](EngineSystem& system) { system.OnSceneUnload(*this, scene); });
    for (GameObject* root : scene.RootObjects()) Destroy(root);
    // Hooks may have created objects during the unload; destroy those too.
    for (int pass = 0; pass < 4 && scene.ObjectCount() > 0; ++pass)
        for (GameObject* root : scene.RootObjects()) Destroy(root);
    CompactLists();
    ReleaseDestroyed();
}

void Engine::DoSceneLoad() {
    // The name is taken out first, so a load requested by an unload hook or by the builder is kept
    // for a later frame.
    std::string name = std::move(scenes.pending);
    scenes.pending.clear();
    auto it = std::find_if(scenes.registry.begin(), scenes.registry.end(),
                           [&](const SceneManager::Entry& e) { return e.name == name; });
    if (it == scenes.registry.end()) return;
    UnloadScene(scenes.ActiveScene());
    scenes.active = std::make_unique<Scene>(name, false);
    ++scenes.loads;
    SceneBuilder builder = it->builder;  // the builder may register scenes
    BuildBatch batch;
    try {
        builder(*scenes.active);
    } catch (const std::exception& error) {
        // What the builder made before it threw stays in the new active scene.
        Log::Error("scene \"{}\" failed to build: {}", name, error.what());
    }
}

}  // namespace engine
