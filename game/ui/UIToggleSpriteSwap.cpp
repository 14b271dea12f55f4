#include "game/ui/UIToggleSpriteSwap.h"

#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/ui/UIButton.h"
#include "game/ui/UiTweens.h"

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

void UIToggleSpriteSwap::CancelTweens() {
    if (tweenColorID >= 0) engine::Tween::KillId(tweenColorID, true);
    if (engine::Image* image = avatar.Get()) engine::Tweens::Kill(image->transform(), true);
}

void UIToggleSpriteSwap::OnFingerDown() {
    engine::Image* image = avatar.Get();
    if (!image) return;
    CancelTweens();
    engine::Transform& picture = image->transform();
    pressedY = picture.LocalPosition().y;
    tweenColorID = NextWidgetTweenId();
    UiTweens::ColorTo(*image, engine::Color(0.8f, 0.8f, 0.8f, 1.0f), 0.1f).SetUnscaled().SetId(tweenColorID);
    engine::Tweens::LocalMoveY(picture, pressedY - 5.0f, 0.1f).SetUnscaled();
    engine::Tweens::Scale(picture, 0.98f, 0.1f).SetUnscaled();
}

void UIToggleSpriteSwap::OnFingerUp() {
    engine::Image* image = avatar.Get();
    if (!image) return;
    CancelTweens();
    engine::Transform& picture = image->transform();
    tweenColorID = NextWidgetTweenId();
    UiTweens::ColorTo(*image, engine::Color::White(), 0.1f).SetUnscaled().SetId(tweenColorID);
    engine::Tweens::LocalMoveY(picture, pressedY, 0.1f).SetUnscaled();
    engine::Tweens::Scale(picture, 1.0f, 0.1f).SetUnscaled();
}
