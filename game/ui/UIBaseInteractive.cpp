#include "game/ui/UIBaseInteractive.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/core/ActionExtentions.h"
#include "game/ui/UIButton.h"
#include "game/ui/UiTweens.h"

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

void UIBaseInteractive::CancelLook(engine::Image* picture, int tweenColorID) {
    if (tweenColorID >= 0) engine::Tween::KillId(tweenColorID, true);
    if (picture) engine::Tweens::Kill(picture->transform(), true);
}

void UIBaseInteractive::TweenLook(engine::Image& picture, int& tweenColorID, const engine::Color& color, float y,
                                  const engine::Vector3& scale) {
    tweenColorID = NextWidgetTweenId();
    UiTweens::ColorTo(picture, color, 0.1f).SetUnscaled().SetId(tweenColorID);
    engine::Tweens::LocalMoveY(picture.transform(), y, 0.1f).SetUnscaled();
    engine::Tweens::Scale(picture.transform(), scale, 0.1f).SetUnscaled();
}
