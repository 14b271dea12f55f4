#include "game/ui/TouchPad.h"

void TouchPad::OnPointerDown(engine::PointerEventData& event) {
    pressed = true;
    last = event.Position;
    if (OnMouseDown.Count() > 0) OnMouseDown.Invoke(event.Position);
}

void TouchPad::OnBeginDrag(engine::PointerEventData& event) {
    // The drag begins once the finger has moved past the threshold: that first stretch counts.
    if (!pressed) last = event.PressPosition;
}

void TouchPad::OnDrag(engine::PointerEventData& event) {
    const engine::Vector2 movement = event.Position - last;
    last = event.Position;
    if (OnMouseDrag.Count() > 0) OnMouseDrag.Invoke(movement);
}

void TouchPad::OnPointerUp(engine::PointerEventData& event) {
    pressed = false;
    if (OnMouseUp.Count() > 0) OnMouseUp.Invoke(event.Position);
}
