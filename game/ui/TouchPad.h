#pragma once
// A touch area that reports a finger's press, drag and lift: the killer mode's view pad. Put it
// on an interface object with a graphic that receives touches. OnMouseDrag gets the drag's
// movement since the previous drag event, in screen pixels (x right, y up); OnMouseDown and
// OnMouseUp get the finger's screen position.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "game/core/OneListener.h"

class TouchPad : public engine::Behaviour,
                 public engine::PointerDownHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::PointerUpHandler {
public:
    OneListener<engine::Vector2> OnMouseDown;
    OneListener<engine::Vector2> OnMouseDrag;
    OneListener<engine::Vector2> OnMouseUp;

    // True while a finger is down on the pad.
    bool IsPressed() const { return pressed; }

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;

protected:
    void OnDisable() override { pressed = false; }

private:
    bool pressed = false;
    engine::Vector2 last{0.0f};
};
