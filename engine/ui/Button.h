#pragma once
// A button: a tap (press and release over it, not taken by a drag) raises Clicked when the button
// and its canvas groups are interactable. While pressed it shrinks a little and darkens its
// graphic; both ease back on release (real time, so it works while the game is paused).
#include "engine/scene/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Behaviour, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    UiEvent<> Clicked;
    bool Interactable = true;
    // Scale while pressed, relative to the resting scale.
    float PressedScale = 0.95f;
    // Multiplies the graphic's colour while pressed (alpha unchanged).
    Color PressedTint{0.85f, 0.85f, 0.85f, 1.0f};
    // The graphic to darken (defaults to the object's own graphic).
    Ref<Graphic> TargetGraphic;

    bool IsPressed() const { return pressed; }
    // Interactable here and in every enclosing canvas group.
    bool IsInteractable() const;

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerClick(PointerEventData& event) override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    virtual void OnTap() { Clicked.Invoke(); }

private:
    Vector3 restScale{1.0f};
    Color restColor;
    float pressAmount = 0.0f;  // 0 at rest, 1 fully pressed
    bool pressed = false;
    bool started = false;
};

// A toggle: a tap flips IsOn and raises ValueChanged; the On object is shown while on and the
// Off object (if any) while off.
class Toggle final : public Button {
public:
    UiEvent<bool> ValueChanged;
    Ref<GameObject> OnVisual;
    Ref<GameObject> OffVisual;

    bool IsOn() const { return isOn; }
    // Sets the value and raises ValueChanged when it changes.
    void SetIsOn(bool on);
    // Sets the value without raising ValueChanged.
    void SetIsOnWithoutNotify(bool on);

protected:
    void Start() override;
    void OnTap() override;

private:
    void Show();
    bool isOn = true;
};

}  // namespace engine
