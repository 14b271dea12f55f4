/*
 * Show and Hide mirror each other: what Show disables or hides at once, Hide gives back only after
 * the panel has faded out. The tweens run on unscaled time, so the popup also moves while game
 * time stands still.
 */
#include "game/ui/PopUp.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/GlobalController.h"
#include "game/ui/UiTweens.h"

namespace {
// About 0.91, so the panel grows by a tenth on its way to full size.
constexpr float kSmall = 1.0f / 1.1f;
}

void PopUp::Show() {
    if (UIButton* opener = callButton.Get()) opener->SetEnabled(false);
    if (engine::Image* dim = bg.Get()) {
        dim->gameObject().SetActive(true);
        dim->SetColor(engine::Color(0, 0, 0, 0.8f));
    }
    engine::CanvasGroup* panel = content.Get();
    if (panel) {
        panel->BlocksRaycasts = true;
        panel->transform().SetLocalScale(engine::Vector3(kSmall));
    }
    // Listeners run before the fade-in starts, so they can still fill in the content.
    onShown.Invoke();
    if (panel) {
        engine::Tweens::Scale(panel->transform(), 1.0f, 0.1f).SetEase(engine::Ease::OutQuad).SetUnscaled();
        UiTweens::Fade(*panel, 1.0f, 0.05f).SetUnscaled();
    }
    if (GlobalController* global = GlobalController::Instance.Get()) global->HideBanner();
}

void PopUp::Hide() {
    engine::CanvasGroup* panel = content.Get();
    if (engine::Image* dim = bg.Get()) dim->SetAlpha(0.0f);
    // The popup may be destroyed during the fade; the handle lets the closing step notice that and
    // stop.
    engine::Ref<PopUp> self = this;
    auto finish = [self] {
        if (!self) return;
        if (engine::Image* dim = self->bg.Get()) dim->gameObject().SetActive(false);
        if (UIButton* opener = self->callButton.Get()) opener->SetEnabled(true);
        if (GlobalController* global = GlobalController::Instance.Get()) global->ShowBanner();
    };
    // With no panel there is no tween to wait for, so the opener and the banner are restored right
    // away.
    if (!panel) {
        finish();
        return;
    }
    engine::Tweens::Scale(panel->transform(), kSmall, 0.1f).SetEase(engine::Ease::OutQuad).SetUnscaled();
    panel->BlocksRaycasts = false;
    UiTweens::Fade(*panel, 0.0f, 0.1f).SetUnscaled().OnComplete(finish);
}

void PopUp::SetContent(const std::string& text) {
    if (engine::Text* label = txtContent.Get()) label->SetText(text);
}

void PopUp::SetCallback(std::function<void()> callback) { onYesCallback = std::move(callback); }

void PopUp::OnCallback() {
    // Moved out and cleared before the call, so the callback can store a new one through
    // SetCallback without losing it.
    std::function<void()> callback = std::move(onYesCallback);
    onYesCallback = nullptr;
    if (callback) callback();
}
