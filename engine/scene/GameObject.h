#pragma once
// A scene object: name, tag, layer, active flag, a transform, behaviours and children.
// Its scene owns it; destroying it destroys its behaviours and its children.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class Behaviour;
class Scene;

class GameObject final : public Object {
public:
    // Objects are made through CreateObject or Instantiate (Scene.h), never directly.
    GameObject(std::string name, Scene& scene);
    ~GameObject() override;

    std::string tag = "Untagged";
    // Physics/render layer index in [0, 31].
    int layer = 0;
    Transform transform;

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Activates or deactivates this object and, through the hierarchy, its children: enable
    // or disable hooks run at once; deactivation stops the behaviours' routines.
    void SetActive(bool active);
    bool CompareTag(std::string_view other) const { return tag == other; }
    // True from the moment Destroy starts on it (its disable hooks are running) or after.
    bool IsBeingDestroyed() const { return destroying || IsDestroyed(); }
    Scene& GetScene() const { return *scene; }

    // Adds a behaviour. Its creation and enable hooks run now, or when the open build batch
    // closes, or when the object first becomes active.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>, "components are behaviours");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // First behaviour of type T that is not destroyed (null if none).
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components)
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !IsGone(component.get())) return typed;
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& component : components)
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !IsGone(component.get()))
                out.push_back(typed);
    }
    // This object first, then its subtree depth-first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (Transform* child : transform.Children())
            if (T* found = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (IsDestroyed() || (!includeInactive && !activeInHierarchy)) return;
        GetComponents(out);
        for (Transform* child : transform.Children())
            child->gameObject().template GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent())
            if (T* found = t->gameObject().template GetComponent<T>()) return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Behaviour>>& Components() const { return components; }

private:
    friend class Transform;
    friend class Behaviour;
    friend class Scene;
    friend class Engine;
    friend void Destroy(GameObject*);
    friend void Destroy(Behaviour*);
    friend void DontDestroyOnLoad(GameObject*);

    static bool IsGone(const Behaviour* behaviour);
    void Attach(std::unique_ptr<Behaviour> component);
    void OnParentChanged();
    void UpdateActiveInHierarchy();
    void DestroyNow();
    void MoveToScene(Scene& target);

    Scene* scene;
    std::vector<std::unique_ptr<Behaviour>> components;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroying = false;
    bool hasDestroyedComponents = false;
};

}  // namespace engine
