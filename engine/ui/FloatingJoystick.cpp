/*
 * Turns touches on an area into a direction and a strength. A press records its canvas position as
 * the centre; each drag is measured from that point in units of Travel(), capped at length 1 and
 * stored in input. Drags count only between a press that found a canvas and the release, which
 * zeroes input again.
 */
#include "engine/ui/FloatingJoystick.h"

#include "engine/ui/Canvas.h"

namespace engine {

void FloatingJoystick::Start() {
    if (HideWhenReleased && !held)
        if (RectTransform* base = Base.Get()) base->gameObject().SetActive(false);
}

float FloatingJoystick::Travel() const {
    const RectTransform* base = Base.Get();
    float radius = base ? base->SizeDelta.x * 0.5f : 100.0f;
    // With SizeDelta.x 200 and HandleRange 0.5 the travel is 50. The floor of 1 keeps OnDrag from
    // dividing by zero.
    return std::max(1.0f, radius * HandleRange);
}

Vector2 FloatingJoystick::GetMoveDelta() const {
    float length = glm::length(input);
    return length > 0.0f ? input / length : Vector2(0.0f);
}

void FloatingJoystick::OnPointerDown(PointerEventData& event) {
    RectTransform& area = RectTransform::Of(gameObject());
    Canvas* canvas = area.GetCanvas();
    if (!canvas) return;
    held = true;
    input = Vector2(0.0f);
    baseCanvas = canvas->ScreenToCanvas(event.Position);
    if (RectTransform* base = Base.Get()) {
        base->gameObject().SetActive(true);
        base->SetCanvasPosition(baseCanvas);
    }
    if (RectTransform* handle = Handle.Get()) handle->SetAnchoredPosition({0, 0});
}

void FloatingJoystick::OnDrag(PointerEventData& event) {
    if (!held) return;
    Canvas* canvas = RectTransform::Of(gameObject()).GetCanvas();
    if (!canvas) return;
    const float travel = Travel();
    Vector2 offset = (canvas->ScreenToCanvas(event.Position) - baseCanvas) / travel;
    float length = glm::length(offset);
    if (length > 1.0f) offset /= length;
    // The dead zone silences only the reported input; the handle still follows the finger inside
    // it.
    input = length < DeadZone ? Vector2(0.0f) : offset;
    if (RectTransform* handle = Handle.Get()) handle->SetAnchoredPosition(offset * travel);
}

void FloatingJoystick::OnPointerUp(PointerEventData&) {
    held = false;
    input = Vector2(0.0f);
    if (RectTransform* handle = Handle.Get()) handle->SetAnchoredPosition({0, 0});
    if (HideWhenReleased)
        if (RectTransform* base = Base.Get()) base->gameObject().SetActive(false);
}

}  // namespace engine
