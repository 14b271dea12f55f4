#pragma once
// A touch target that tells a tap from a drag: a press that moves less than the press
// thresholds and lifts over the object is a tap (onPress); one that moves further is a drag,
// passed on to an optional scroll view so that buttons inside a list still scroll it.
// Distances are screen pixels between the press point and the current point, per axis.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiEvent.h"
#include "game/core/Action.h"

class UIBaseInteractive : public engine::Behaviour,
                          public engine::PointerDownHandler,
                          public engine::PointerUpHandler,
                          public engine::PointerClickHandler,
                          public engine::BeginDragHandler,
                          public engine::DragHandler,
                          public engine::EndDragHandler {
public:
    bool isDragged = false;
    bool currentDragFinished = false;
    float dragX = 0.0f;
    float dragY = 0.0f;
    // Receives this object's drags; when empty at a drag's start, the nearest scroll view above
    // the object takes it (and stays it). May stay empty.
    engine::Ref<engine::ScrollRect> draggableRoot;
    Action<engine::PointerEventData&> rootOnBeginDrag;
    Action<engine::PointerEventData&> rootOnEndDrag;
    // After the first tap the object ignores further taps.
    bool IsOneTimeInteractable = false;
    engine::UiEvent<> onPress;
    engine::UiEvent<> onFingerDown;
    // Also raised during a long drag, when the pressed look should end before the finger lifts.
    engine::UiEvent<> onFingerUp;
    bool isTapped = false;
    float maxPressThresholdX = 100.0f;
    float maxPressThresholdY = 100.0f;
    float maxDragThresholdX = 400.0f;
    float maxDragThresholdY = 400.0f;

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    void OnPointerClick(engine::PointerEventData& event) override;
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
    void OnEndDrag(engine::PointerEventData& event) override;

protected:
    // The pressed look of a picture: completes the running look tweens (its colour tween by id
    // and every tween of its transform), or tweens its colour, local height and scale on real
    // time in 0.1 s, remembering the colour tween's id.
    static void CancelLook(engine::Image* picture, int tweenColorID);
    static void TweenLook(engine::Image& picture, int& tweenColorID, const engine::Color& color, float y,
                          const engine::Vector3& scale);
};
