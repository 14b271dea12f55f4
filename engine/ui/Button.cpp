/*
 * Pointer events set and clear the pressed flag; Update moves pressAmount towards it and derives
 * scale and tint from the saved rest values. Taps go through the virtual OnTap, so Toggle flips
 * its state there, after the base has raised Clicked. Toggle keeps its two visuals in step with
 * its value through Show.
 */
#include "engine/ui/Button.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace detail {
void LogListenerFailure(std::string_view what) { Log::Error("interface event listener failed: {}", what); }
}  // namespace detail

bool Button::IsInteractable() const { return Interactable && IsInteractableInHierarchy(gameObject()); }

void Button::Start() {
    if (!TargetGraphic) TargetGraphic = GetComponent<Graphic>();
    restScale = transform().LocalScale();
    if (Graphic* g = TargetGraphic.Get()) restColor = g->GetColor();
    started = true;
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    if (!started) Start();
    // A press during the release easing keeps the earlier rest values; reading them then would
    // save a shrunken scale and a darkened colour.
    if (!pressed && pressAmount == 0.0f) {
        // Rest values are taken again so that changes made by the game between presses hold.
        restScale = transform().LocalScale();
        if (Graphic* g = TargetGraphic.Get()) restColor = g->GetColor();
    }
    pressed = true;
}

void Button::OnPointerUp(PointerEventData&) { pressed = false; }

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    OnTap();
}

void Button::Update() {
    float target = pressed ? 1.0f : 0.0f;
    if (pressAmount == target) return;
    // About 0.08 s to press or release, in real time.
    pressAmount = Mathf::MoveTowards(pressAmount, target, Time::UnscaledDeltaTime() / 0.08f);
    // Smoothstep: a pressAmount of 0.25 gives 0.0625 * 2.5 = 0.156, so a PressedScale of 0.95
    // yields about 0.992 of the rest scale.
    float ease = pressAmount * pressAmount * (3.0f - 2.0f * pressAmount);
    transform().SetLocalScale(restScale * Mathf::LerpUnclamped(1.0f, PressedScale, ease));
    if (Graphic* g = TargetGraphic.Get()) {
        Color c = restColor;
        c.r *= Mathf::LerpUnclamped(1.0f, PressedTint.r, ease);
        c.g *= Mathf::LerpUnclamped(1.0f, PressedTint.g, ease);
        c.b *= Mathf::LerpUnclamped(1.0f, PressedTint.b, ease);
        // Alpha is read from the graphic as it is now, so a fade running during the press is not
        // undone.
        c.a = g->GetColor().a;
        g->SetColor(c);
    }
}

void Button::OnDisable() {
    if (pressAmount > 0.0f) {
        transform().SetLocalScale(restScale);
        if (Graphic* g = TargetGraphic.Get()) g->SetColor(restColor.WithAlpha(g->GetColor().a));
    }
    pressed = false;
    pressAmount = 0.0f;
}

void Toggle::Start() {
    Button::Start();
    Show();
}

void Toggle::OnTap() {
    Button::OnTap();
    SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool on) {
    // Stops a listener that sets the same value again from raising the event without end.
    if (on == isOn) return;
    isOn = on;
    Show();
    ValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    Show();
}

void Toggle::Show() {
    if (GameObject* on = OnVisual.Get()) on->SetActive(isOn);
    if (GameObject* off = OffVisual.Get()) off->SetActive(!isOn);
}

}  // namespace engine
