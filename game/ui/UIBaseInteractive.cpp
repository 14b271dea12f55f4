#include "game/ui/UIBaseInteractive.h"

#include <cmath>

#include "game/core/ActionExtentions.h"

void UIBaseInteractive::OnPointerDown(engine::PointerEventData&) {
    isDragged = false;
    currentDragFinished = false;
    onFingerDown.Invoke();
}

void UIBaseInteractive::OnPointerUp(engine::PointerEventData&) { onFingerUp.Invoke(); }

void UIBaseInteractive::OnDrag(engine::PointerEventData& event) {
    dragX = std::fabs(event.Position.x - event.PressPosition.x);
    dragY = std::fabs(event.Position.y - event.PressPosition.y);
    isDragged = dragX >= maxPressThresholdX || dragY >= maxPressThresholdY;
    if (!currentDragFinished && (dragX > maxDragThresholdX || dragY > maxDragThresholdY)) {
        currentDragFinished = true;
        onFingerUp.Invoke();
    }
    if (engine::ScrollRect* root = draggableRoot.Get()) root->OnDrag(event);
}

void UIBaseInteractive::OnBeginDrag(engine::PointerEventData& event) {
    if (engine::ScrollRect* root = draggableRoot.Get()) root->OnBeginDrag(event);
    ActionExtentions::SafeInvoke(rootOnBeginDrag, event);
}

void UIBaseInteractive::OnEndDrag(engine::PointerEventData& event) {
    if (engine::ScrollRect* root = draggableRoot.Get()) root->OnEndDrag(event);
    ActionExtentions::SafeInvoke(rootOnEndDrag, event);
}

void UIBaseInteractive::OnPointerClick(engine::PointerEventData&) {
    if (!isTapped && !isDragged) onPress.Invoke();
    if (IsOneTimeInteractable) isTapped = true;
}
