#pragma once
// A two-state switch that swaps its picture's sprite: a tap flips it and raises OnValueChange;
// Toggle() flips it silently. It reacts to the finger like a button, without a sound.
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEvent.h"
#include "game/ui/UIBaseInteractive.h"

class UIToggleSpriteSwap : public UIBaseInteractive {
public:
    // The picture; defaults to the object's own image.
    engine::Ref<engine::Image> avatar;
    engine::Sprite spriteOn;
    engine::Sprite spriteOff;
    bool isOn = true;
    float pressedY = 0.0f;
    engine::UiEvent<bool> OnValueChange;
    // Optional objects shown while on and while off (icon looks without sprites).
    engine::Ref<engine::GameObject> onVisual;
    engine::Ref<engine::GameObject> offVisual;
    int tweenColorID = -1;

    bool IsOn() const { return isOn; }
    // Stores the value and shows the matching sprite.
    void SetIsOn(bool value);
    // Flips the value without raising OnValueChange.
    void Toggle();

    void OnPointerClick(engine::PointerEventData& event) override;

protected:
    void Start() override;

private:
    void OnFingerDown();
    void OnFingerUp();
};
