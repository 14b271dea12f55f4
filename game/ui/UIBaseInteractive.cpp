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
    engine::ScrollRect* root = draggableRoot.Get();
    // A drag that scrolls a list ends the pressed look as soon as it is no tap any more.
    const bool ended = root ? isDragged : dragX > maxDragThresholdX || dragY > maxDragThresholdY;
    if (!currentDragFinished && ended) {
        currentDragFinished = true;
        onFingerUp.Invoke();
    }
    if (root) root->OnDrag(event);
}

void UIBaseInteractive::OnBeginDrag(engine::PointerEventData& event) {
    // Inside a scroll view and told of none: the nearest one above takes the drag, so that the
    // cards and buttons of a list scroll it like its empty space does.
    if (!draggableRoot)
        if (engine::Transform* parent = transform().Parent())
            draggableRoot = parent->gameObject().GetComponentInParent<engine::ScrollRect>();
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
