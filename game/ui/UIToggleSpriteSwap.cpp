/*
 * Keeps an on/off value and the pictures that show it in step. Start, Toggle and clicks all go
 * through SetIsOn, and a click then raises OnValueChange, so its listeners already see the new
 * look. Press and release callbacks tween the image's colour, height and scale under one shared
 * tween id, each cancelling the other's tween first.
 */
#include "game/ui/UIToggleSpriteSwap.h"

#include "engine/scene/Transform.h"
#include "game/ui/UIButton.h"

void UIToggleSpriteSwap::Start() {
    if (!avatar) avatar = GetComponent<engine::Image>();
    SetIsOn(isOn);
    engine::Ref<UIToggleSpriteSwap> self = this;
    onFingerDown.AddListener([self] {
        if (self) self->OnFingerDown();
    });
    onFingerUp.AddListener([self] {
        if (self) self->OnFingerUp();
    });
}

void UIToggleSpriteSwap::SetIsOn(bool value) {
    isOn = value;
    // With neither sprite set the image keeps its own, leaving the look to onVisual and offVisual.
    if (engine::Image* image = avatar.Get())
        if (spriteOn || spriteOff) image->Sprite = isOn ? spriteOn : spriteOff;
    if (engine::GameObject* on = onVisual.Get()) on->SetActive(isOn);
    if (engine::GameObject* off = offVisual.Get()) off->SetActive(!isOn);
}

void UIToggleSpriteSwap::Toggle() { SetIsOn(!isOn); }

void UIToggleSpriteSwap::OnPointerClick(engine::PointerEventData& event) {
    UIBaseInteractive::OnPointerClick(event);
    SetIsOn(!isOn);
    OnValueChange.Invoke(isOn);
}

void UIToggleSpriteSwap::OnFingerDown() {
    engine::Image* image = avatar.Get();
    if (!image) return;
    CancelLook(image, tweenColorID);
    pressedY = image->transform().LocalPosition().y;
    TweenLook(*image, tweenColorID, engine::Color(0.8f, 0.8f, 0.8f, 1.0f), pressedY - 5.0f, engine::Vector3(0.98f));
}

void UIToggleSpriteSwap::OnFingerUp() {
    engine::Image* image = avatar.Get();
    if (!image) return;
    CancelLook(image, tweenColorID);
    TweenLook(*image, tweenColorID, engine::Color::White(), pressedY, engine::Vector3(1.0f));
}
