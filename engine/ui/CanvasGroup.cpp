/*
 * Links a group to its object's RectTransform, and decides whether interaction is allowed by
 * walking up the parents.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void CanvasGroup::Awake() { RectTransform::Of(gameObject()).group = this; }

void CanvasGroup::OnDestroy() {
    // Another group may have taken the link since, and its pointer must stay.
    if (RectTransform* rect = RectTransform::Find(gameObject()); rect && rect->group == this) rect->group = nullptr;
}

bool CanvasGroup::IsInteractableInHierarchy() const { return engine::IsInteractableInHierarchy(gameObject()); }

bool IsInteractableInHierarchy(const GameObject& object) {
    for (const Transform* t = &object.transform; t; t = t->Parent()) {
        const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        if (!group || !group->IsActiveAndEnabled()) continue;
        if (!group->Interactable) return false;
        // Tested after Interactable, so a group that ignores its parents can still forbid
        // interaction itself.
        if (group->IgnoreParentGroups) return true;
    }
    return true;
}

}  // namespace engine
