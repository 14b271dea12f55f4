/*
 * Gives a button its pressed look and sound. Start records the picture's resting sprite, colour
 * and scale and hooks the two finger events; a press then tweens to a darker, lower and smaller
 * look, and a release tweens back to the recorded values. Both directions use tweenColorID, so
 * each can cancel what the other left running.
 */
#include "game/ui/UIButton.h"

#include "engine/core/RunState.h"
#include "engine/scene/Transform.h"
#include "game/flow/GlobalController.h"

namespace {
// Counted per run's context.
struct WidgetTweenIds {
    int next = 1 << 20;  // away from the small ids other code picks by hand
};
}  // namespace

// Increments before returning, so the first id of a run is 1048577, which is (1 << 20) + 1.
int NextWidgetTweenId() { return ++engine::RunState::Get<WidgetTweenIds>().next; }

engine::Color UIButton::pressedColor() const {
    // A colour of (0.8, 0.6, 0.4, 1) gives (0.4, 0.3, 0.2, 1); alpha is kept, so the button
    // darkens without turning transparent.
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
    // Without a pressed sprite of its own the button swaps in the same picture, and only the tween
    // shows the press.
    if (!hasPressedSprite) spritePressed = spriteNormal;
    engine::Ref<UIButton> self = this;
    onFingerDown.AddListener([self] {
        if (self) self->OnFingerDown();
    });
    onFingerUp.AddListener([self] {
        if (self) self->OnFingerUp();
    });
}

void UIButton::OnFingerDown() {
    if (engine::Image* image = avatar.Get()) {
        image->Sprite = spritePressed;
        CancelLook(image, tweenColorID);
        pressedY = image->transform().LocalPosition().y;
        TweenLook(*image, tweenColorID, pressedColor(), pressedY - 5.0f, startScale * 0.98f);
    }
    // soundOn silences the press only; the look has already changed.
    if (!soundOn) return;
    if (SoundRequests* sound = GlobalController::Sound()) sound->PlaySingle(sfxPress.empty() ? SfxButton : sfxPress, 1.0f, false, 1.0f);
}

void UIButton::OnFingerUp() {
    engine::Image* image = avatar.Get();
    if (!image) return;
    image->Sprite = spriteNormal;
    CancelLook(image, tweenColorID);
    TweenLook(*image, tweenColorID, StartColor, pressedY, startScale);
}
