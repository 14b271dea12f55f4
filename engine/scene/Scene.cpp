/*
 * Creates, finds and tears down scene objects. CreateObject puts each new object into the list of
 * the scene that owns it; Instantiate wraps that and the template's builder in a batch, so hooks
 * wait for the finished object. Destroying a behaviour runs its hooks and empties its handles now,
 * then asks the engine for a later release. Destroyed objects can still sit in a scene's list, so
 * walks and counts skip them.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects)
        if (!object->IsDestroyed() && !object->transform.Parent()) roots.push_back(object.get());
    return roots;
}

int Scene::ObjectCount() const {
    return static_cast<int>(
        std::count_if(objects.begin(), objects.end(), [](const auto& o) { return !o->IsDestroyed(); }));
}

// Starts with an unnamed, empty active scene, so objects can be created before the first load.
SceneManager::SceneManager()
    : active(std::make_unique<Scene>("", false)),
      persistentScene(std::make_unique<Scene>("DontDestroyOnLoad", true)) {}

void SceneManager::Register(std::string name, SceneBuilder builder) {
    for (Entry& entry : registry) {
        if (entry.name == name) {
            entry.builder = std::move(builder);
            return;
        }
    }
    registry.push_back({std::move(name), std::move(builder)});
}

bool SceneManager::Has(std::string_view name) const {
    return std::any_of(registry.begin(), registry.end(), [&](const Entry& e) { return e.name == name; });
}

bool SceneManager::Load(std::string_view name) {
    if (!Has(name)) {
        Log::Error("scene \"{}\" is not registered", name);
        return false;
    }
    // Only the name is noted, so a second request before the load replaces the first.
    pending = std::string(name);
    return true;
}

BuildBatch::BuildBatch() { Engine::Current()->BeginBatch(); }
BuildBatch::~BuildBatch() { Engine::Current()->EndBatch(); }

GameObject* CreateObject(std::string name, GameObject* parent) {
    Engine* engine = Engine::Current();
    HH_ASSERT(engine != nullptr, "CreateObject needs an engine");
    // A destroyed parent counts as none: the object becomes a root of the active scene instead of
    // joining something about to be freed.
    if (parent && (parent->IsDestroyed())) parent = nullptr;
    Scene& scene = parent ? parent->GetScene() : engine->Scenes().ActiveScene();
    auto object = std::make_unique<GameObject>(std::move(name), scene);
    GameObject* raw = object.get();
    scene.objects.push_back(std::move(object));
    if (parent) raw->transform.SetParent(&parent->transform, false);
    return raw;
}

GameObject* Instantiate(const Template& prefab, GameObject* parent) {
    // Closes on return, after the builder is done, so creation hooks see the whole object; inside
    // an outer batch they wait for that one.
    BuildBatch batch;
    GameObject* object = CreateObject(prefab.name, parent);
    if (prefab.build) prefab.build(*object);
    return object;
}

GameObject* Instantiate(const Template& prefab, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent) {
    BuildBatch batch;
    GameObject* object = CreateObject(prefab.name, parent);
    if (prefab.build) prefab.build(*object);
    // Placed while the batch is still open, so creation and enable hooks already see the final
    // position.
    object->transform.SetPositionAndRotation(position, rotation);
    return object;
}

void Destroy(GameObject* object) {
    if (!object || object->IsDestroyed() || object->destroying) return;
    object->DestroyNow();
}

void Destroy(Behaviour* behaviour) {
    if (!behaviour || behaviour->IsDestroyed()) return;
    Engine* engine = Engine::Current();
    if (behaviour->running) behaviour->Disable();
    // The disable hook is game code and may itself have destroyed this behaviour; going on would
    // repeat the teardown.
    if (behaviour->IsDestroyed()) return;
    if (engine) {
        engine->Routines().StopOwnedBy(behaviour);
        engine->Routines().CancelOwnedBy(behaviour);
    }
    // A behaviour that never awoke gets no OnDestroy. A std::exception from the hook is logged and
    // the teardown goes on, so handles are still emptied.
    if (behaviour->awoken) {
        try {
            behaviour->OnDestroy();
        } catch (const std::exception& error) {
            Log::Error("{}: OnDestroy failed: {}", behaviour->owner->name, error.what());
        }
    }
    if (behaviour->IsDestroyed()) return;
    // Reported while handles to the behaviour still resolve; MarkDestroyed below empties them.
    if (engine) engine->OnBehaviourDestroyed(*behaviour);
    behaviour->MarkDestroyed();
    behaviour->owner->hasDestroyedComponents = true;
    if (engine) engine->ScheduleRelease();
}

void Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->IsDestroyed()) return;
    // Unlike the raw pointer, the handle reads null if the object is destroyed before the delay
    // ends, and the callback then does nothing.
    Ref<GameObject> ref(object);
    Engine::Current()->Routines().CallLater(
        delaySeconds,
        [ref] {
            if (GameObject* target = ref.Get()) Destroy(target);
        },
        nullptr);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    GameObject& root = object->transform.Root().gameObject();
    root.MoveToScene(Engine::Current()->Scenes().PersistentScene());
}

namespace detail {
void ForEachLoadedObject(const std::function<bool(GameObject&)>& visit) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    for (Scene* scene : {&engine->Scenes().ActiveScene(), &engine->Scenes().PersistentScene()}) {
        bool more = true;
        // ForEachObject cannot stop early, so once visit returns false the remaining objects are
        // passed over without calling it.
        scene->ForEachObject([&](GameObject& object) {
            if (more) more = visit(object);
        });
        if (!more) return;
    }
}
}  // namespace detail

GameObject* FindObject(std::string_view name) {
    GameObject* found = nullptr;
    detail::ForEachLoadedObject([&](GameObject& object) {
        if (object.ActiveInHierarchy() && object.name == name) found = &object;
        return found == nullptr;
    });
    return found;
}

GameObject* FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    detail::ForEachLoadedObject([&](GameObject& object) {
        if (object.ActiveInHierarchy() && object.tag == tag) found = &object;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    detail::ForEachLoadedObject([&](GameObject& object) {
        if (object.ActiveInHierarchy() && object.tag == tag) found.push_back(&object);
        return true;
    });
    return found;
}

}  // namespace engine
