/*
 * Keeps an object's components, activation state, scene and children in step. SetActive and a
 * parent change both end in UpdateActiveInHierarchy, which wakes, enables or disables the
 * components and then descends to the children. DestroyNow takes down components and children but
 * only marks the object; Engine::ReleaseDestroyed frees it later. Hooks run in the middle of these
 * steps and may change the object, so state is tested again after them.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
// Children waiting for their activation update (see UpdateActiveInHierarchy).
struct ActivationStackState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::ActivationStack;
    ActivationStackState() { stack.reserve(256); }
    std::vector<Transform*> stack;
};
std::vector<Transform*>& ActivationStack() { return Context::Current().Get<ActivationStackState>().stack; }
}  // namespace

GameObject::GameObject(std::string objectName, Scene& ownerScene) : transform(*this), scene(&ownerScene) {
    name = std::move(objectName);
}

GameObject::~GameObject() {
    // Behaviours go first: their destructors may still look at the object.
    components.clear();
}

bool GameObject::IsGone(const Behaviour* behaviour) { return behaviour->IsDestroyed(); }

void GameObject::Attach(std::unique_ptr<Behaviour> component) {
    Behaviour* raw = component.get();
    raw->owner = this;
    components.push_back(std::move(component));
    // A component added during destruction is still stored first, so that the object owns it, and
    // is then destroyed without being woken here.
    if (IsDestroyed() || destroying) {
        Destroy(raw);
        return;
    }
    Engine* engine = Engine::Current();
    if (engine && engine->BatchDepth() > 0) {
        // EndBatch wakes it once the batch closes; until then activation changes skip it.
        raw->pendingBatch = true;
        engine->QueueForBatch(*raw);
        return;
    }
    if (activeInHierarchy) {
        raw->Wake();
        if (raw->enabledSelf && !raw->IsDestroyed() && activeInHierarchy) raw->Enable();
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active || IsDestroyed()) return;
    activeSelf = active;
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    Transform* parent = transform.Parent();
    // Activating a child under an inactive parent changes only activeSelf: now stays false, equal
    // to the old value, and no hook runs. The parent's own activation reaches the child later.
    bool now = activeSelf && (!parent || parent->gameObject().activeInHierarchy);
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    Engine* engine = Engine::Current();
    // Index loop: a hook may add behaviours to this object.
    for (size_t i = 0; i < components.size(); ++i) {
        Behaviour* behaviour = components[i].get();
        if (behaviour->IsDestroyed() || behaviour->pendingBatch) continue;
        if (activeInHierarchy != now) return;  // a hook changed the activation again
        if (now) {
            behaviour->Wake();
            if (behaviour->enabledSelf && !behaviour->running && !behaviour->IsDestroyed() && activeInHierarchy)
                behaviour->Enable();
        } else {
            if (behaviour->running) behaviour->Disable();
            if (engine) {
                // Done for components that are not running too, since a disabled one may start
                // routines while its object is active.
                engine->Routines().StopOwnedBy(behaviour);
            }
        }
    }
    if (activeInHierarchy != now) return;
    // The children as they are now (a hook may reparent or add some), kept on one shared stack
    // that nested calls extend and trim back, so that activating an object allocates nothing
    // once the stack has grown to the deepest hierarchy.
    std::vector<Transform*>& pending = ActivationStack();
    const size_t base = pending.size();
    pending.insert(pending.end(), transform.Children().begin(), transform.Children().end());
    const size_t end = pending.size();
    // Indexes, not iterators, because a nested call may grow the vector. With base 0 and three
    // children, a child with two children of its own uses slots 3 and 4 and trims back to size 3.
    for (size_t i = base; i < end; ++i) {
        Transform* child = pending[i];
        if (!child->gameObject().IsDestroyed()) child->gameObject().UpdateActiveInHierarchy();
    }
    pending.resize(base);
}

void GameObject::OnParentChanged() {
    Transform* parent = transform.Parent();
    // The scene changes first, so hooks run by the activation update already see the new one.
    if (parent && &parent->gameObject().GetScene() != scene) MoveToScene(parent->gameObject().GetScene());
    UpdateActiveInHierarchy();
}

void GameObject::MoveToScene(Scene& target) {
    if (scene == &target) return;
    auto& from = scene->objects;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    if (it != from.end()) {
        // The early return above means the two vectors differ, so this push_back leaves the
        // iterator valid.
        target.objects.push_back(std::move(*it));
        from.erase(it);
    }
    scene = &target;
    for (Transform* child : transform.Children()) child->gameObject().MoveToScene(target);
}

void GameObject::DestroyNow() {
    if (IsDestroyed() || destroying) return;
    // Stops a hook from entering again and makes Attach destroy newcomers.
    destroying = true;
    Engine* engine = Engine::Current();
    for (size_t i = 0; i < components.size(); ++i) {
        Behaviour* behaviour = components[i].get();
        if (behaviour->IsDestroyed()) continue;
        // Running components are disabled here before the next loop destroys them, so an OnDisable
        // can still reach its siblings.
        if (behaviour->running) behaviour->Disable();
    }
    for (size_t i = 0; i < components.size(); ++i) {
        Behaviour* behaviour = components[i].get();
        if (behaviour->IsDestroyed()) continue;
        Destroy(behaviour);
    }
    std::vector<Transform*> children = transform.Children();
    for (Transform* child : children) child->gameObject().DestroyNow();
    MarkDestroyed();
    if (engine) engine->ScheduleRelease();
}

}  // namespace engine
