#include "game/ui/UIButton.h"

#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/GlobalController.h"
#include "game/ui/UiTweens.h"

int NextWidgetTweenId() {
    static int next = 1 << 20;  // away from the small ids other code picks by hand
    return ++next;
}

engine::Color UIButton::pressedColor() const {
    return engine::Color(StartColor.r * 0.5f, StartColor.g * 0.5f, StartColor.b * 0.5f, StartColor.a);
}

void UIButton::Start() {
    if (!avatar) avatar = GetComponent<engine::Image>();
    if (engine::Image* image = avatar.Get()) {
        spriteNormal = image->Sprite;
        StartColor = image->GetColor();
        pressedY = image->transform().LocalPosition().y;
        startScale = image->transform().LocalScale();
    }
    if (!hasPressedSprite) spritePressed = spriteNormal;
    engine::Ref<UIButton> self = this;
    onFingerDown.AddListener([self] {
        if (self) self->OnFingerDown();
    });
    onFingerUp.AddListener([self] {
        if (self) self->OnFingerUp();
    });
}

void UIButton::CancelTweens() {
    if (tweenColorID >= 0) engine::Tween::KillId(tweenColorID, true);
    if (engine::Image* image = avatar.Get()) engine::Tweens::Kill(image->transform(), true);
}

void UIButton::OnFingerDown() {
    engine::Image* image = avatar.Get();
    if (image) {
        image->Sprite = spritePressed;
        CancelTweens();
        engine::Transform& picture = image->transform();
        pressedY = picture.LocalPosition().y;
        tweenColorID = NextWidgetTweenId();
        UiTweens::ColorTo(*image, pressedColor(), 0.1f).SetUnscaled().SetId(tweenColorID);
        engine::Tweens::LocalMoveY(picture, pressedY - 5.0f, 0.1f).SetUnscaled();
        engine::Tweens::Scale(picture, startScale * 0.98f, 0.1f).SetUnscaled();
    }
    if (!soundOn) return;
    if (SoundRequests* sound = GlobalController::Sound()) sound->PlaySingle(sfxPress.empty() ? SfxButton : sfxPress, 1.0f, false, 1.0f);
}

void UIButton::OnFingerUp() {
    engine::Image* image = avatar.Get();
    if (!image) return;
    image->Sprite = spriteNormal;
    CancelTweens();
    engine::Transform& picture = image->transform();
    tweenColorID = NextWidgetTweenId();
    UiTweens::ColorTo(*image, StartColor, 0.1f).SetUnscaled().SetId(tweenColorID);
    engine::Tweens::LocalMoveY(picture, pressedY, 0.1f).SetUnscaled();
    engine::Tweens::Scale(picture, startScale, 0.1f).SetUnscaled();
}
