#pragma once
// Group settings for an element and everything under it: the alpha multiplies down the tree;
// with BlocksRaycasts false no element of the group receives touches (they fall through to what
// lies below); with Interactable false buttons and toggles of the group ignore taps.
#include "engine/scene/Behaviour.h"

namespace engine {

class CanvasGroup final : public Behaviour {
public:
    float Alpha = 1.0f;  // [0, 1]
    bool Interactable = true;
    bool BlocksRaycasts = true;
    // Starts a fresh group: the settings of enclosing groups do not apply.
    bool IgnoreParentGroups = false;

    // False when this group or an enclosing one (up to one that ignores its parents) is not interactable.
    bool IsInteractableInHierarchy() const;

protected:
    void Awake() override;
    void OnDestroy() override;
};

// True when no enabled canvas group on the object or above it forbids interaction.
bool IsInteractableInHierarchy(const GameObject& object);

}  // namespace engine
