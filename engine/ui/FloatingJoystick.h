#pragma once
// A floating on-screen joystick on a touch area: a press places the base where the finger is
// and shows it, a drag moves the handle within the base's radius (times HandleRange), a release
// hides the base and centres the handle. The handlers are public so that another behaviour on
// the touch area can forward its events to the joystick.
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class FloatingJoystick final : public Behaviour, public PointerDownHandler, public DragHandler, public PointerUpHandler {
public:
    // The base (a child of the touch area) and the handle (a child of the base, centred on it).
    Ref<RectTransform> Base;
    Ref<RectTransform> Handle;
    // Handle travel as a fraction of the base's radius.
    float HandleRange = 1.0f;
    // Inputs shorter than this fraction of the travel read as zero.
    float DeadZone = 0.0f;
    bool HideWhenReleased = true;

    // Unit direction from the base centre to the handle (x right, y up); zero while centred.
    Vector2 GetMoveDelta() const;
    // The handle's offset as a fraction of its travel (length at most 1).
    Vector2 Input() const { return input; }
    bool IsHeld() const { return held; }

    void OnPointerDown(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;

protected:
    void Start() override;

private:
    float Travel() const;
    Vector2 input{0.0f};
    Vector2 baseCanvas{0.0f};  // base centre on the canvas
    bool held = false;
};

}  // namespace engine
