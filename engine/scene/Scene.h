#pragma once
// Scenes, templates and the object operations game code uses: create, instantiate, destroy,
// survive loads, find.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Engine;

// A loaded scene: it owns its objects.
class Scene {
public:
    Scene(std::string name_, bool persistent_) : name(std::move(name_)), persistent(persistent_) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    // The scene of objects that survive loads.
    bool IsPersistent() const { return persistent; }
    // Root objects that are not destroyed, in creation order.
    std::vector<GameObject*> RootObjects() const;
    // Every object (roots and children) that is not destroyed.
    template <typename F>
    void ForEachObject(F&& f) const {
        for (size_t i = 0; i < objects.size(); ++i)
            if (!objects[i]->IsDestroyed()) f(*objects[i]);
    }
    int ObjectCount() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneManager;
    friend GameObject* CreateObject(std::string, GameObject*);

    std::string name;
    bool persistent;
    std::vector<std::unique_ptr<GameObject>> objects;
};

using SceneBuilder = std::function<void(Scene&)>;

// Scenes registered by name, loaded by name after the current frame (single, not additive).
class SceneManager {
public:
    SceneManager();
    void Register(std::string name, SceneBuilder builder);
    bool Has(std::string_view name) const;
    // Asks for a load at the end of this frame. Unknown names log an error and return false.
    bool Load(std::string_view name);
    Scene& ActiveScene() { return *active; }
    Scene& PersistentScene() { return *persistentScene; }
    // Name of the scene that will load at the end of the frame (empty if none).
    const std::string& PendingLoad() const { return pending; }
    // Number of loads done so far.
    int LoadCount() const { return loads; }

private:
    friend class Engine;
    friend GameObject* CreateObject(std::string, GameObject*);
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<Entry> registry;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistentScene;
    std::string pending;
    int loads = 0;
};

// A template is a name and a builder that fills a fresh root object.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// While a batch is open, new behaviours wait; when the outermost batch closes, each gets its
// creation hook and then (if active and enabled) its enable hook, in the order they were added.
class BuildBatch {
public:
    BuildBatch();
    ~BuildBatch();
    BuildBatch(const BuildBatch&) = delete;
    BuildBatch& operator=(const BuildBatch&) = delete;
};

// Creates an empty active object under parent (or as a root of the active scene).
GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
// Builds a fresh copy of the template under parent, keeping the template's local placement.
GameObject* Instantiate(const Template& prefab, GameObject* parent = nullptr);
// Same, then places the copy at a world position and rotation.
GameObject* Instantiate(const Template& prefab, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent = nullptr);
// Runs disable and destroy hooks now for the object, its behaviours and children; handles read
// empty at once; memory goes at the end of the frame. Null or already destroyed: no effect.
void Destroy(GameObject* object);
void Destroy(Behaviour* behaviour);
// Destroys after delay seconds of game time.
void Destroy(GameObject* object, float delaySeconds);
// Moves the object's root to the scene that is never unloaded.
void DontDestroyOnLoad(GameObject* object);

namespace detail {
void ForEachLoadedObject(const std::function<bool(GameObject&)>& visit);
}

// First behaviour of type T on an active object in the loaded scenes (null if none).
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    detail::ForEachLoadedObject([&](GameObject& object) {
        if (!includeInactive && !object.ActiveInHierarchy()) return true;
        found = object.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    detail::ForEachLoadedObject([&](GameObject& object) {
        if (includeInactive || object.ActiveInHierarchy()) object.GetComponents(found);
        return true;
    });
    return found;
}

// First active object with the name / tag (null if none).
GameObject* FindObject(std::string_view name);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindObjectsWithTag(std::string_view tag);

}  // namespace engine
