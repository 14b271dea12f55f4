/*
 * Runs a popup that asks for a star rating. Show fades the panel in, OnStarChosen tints the stars
 * and branches on the rating, and Close records the answer, fades out and then calls one of the
 * two callbacks. GlobalController::IsRated links them: Close sets it, and Show returns early while
 * it is set.
 */
#include "game/ui/UIRateUs.h"

#include "engine/storage/KeyValueStore.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GlobalController.h"
#include "game/ui/UiTweens.h"

void UIRateUs::Show() {
    if (GlobalController::IsRated) return;
    gameObject().SetActive(true);
    if (engine::GameObject* panel = content.Get()) {
        panel->transform.SetLocalScale(engine::Vector3(0.6f));
        engine::Tweens::Scale(panel->transform, 1.0f, 0.2f);
    }
    if (engine::CanvasGroup* group = canvas.Get()) {
        group->Alpha = 0.0f;
        // Taps are refused until the fade-in ends, so no star is chosen on a half-visible popup.
        group->BlocksRaycasts = false;
        engine::Ref<engine::CanvasGroup> ref = group;
        UiTweens::Fade(*group, 1.0f, 0.2f).OnComplete([ref] {
            if (ref) ref->BlocksRaycasts = true;
        });
    }
}

void UIRateUs::OnStarChosen(int rate) {
    for (size_t i = 0; i < stars.size(); ++i) {
        engine::GameObject* star = stars[i].Get();
        if (!star) continue;
        // Indices start at 0 and ratings at 1: a rate of 3 lights stars 0, 1 and 2.
        const engine::Color& tint = static_cast<int>(i) < rate ? litColor : dimColor;
        if (auto* glyph = star->GetComponentInChildren<engine::Text>()) glyph->SetColor(tint);
        else if (auto* image = star->GetComponent<engine::Image>()) image->SetColor(tint);
    }
    if (rate > 3) {
        Close(true);
        if (GlobalController* global = GlobalController::Instance.Get()) global->RateGame();
        return;
    }
    if (engine::Text* say = txtSay.Get()) say->SetText(ThanksText);
    // The thanks stay up for a second before the fade, so further star taps are shut off for that
    // wait.
    if (engine::CanvasGroup* group = canvas.Get()) group->BlocksRaycasts = false;
    Close(false);
}

void UIRateUs::Close(bool positive) {
    // Set before the fade, so a Show during it already returns early.
    GlobalController::IsRated = true;
    (void)GlobalController::SaveSetting("RateUs", 1);  // the answer must not be asked again after a crash
    engine::Ref<UIRateUs> self = this;
    auto finish = [self, positive] {
        if (!self) return;
        self->gameObject().SetActive(false);
        const std::function<void()>& callback = positive ? self->OnRatePositive : self->OnClose;
        if (callback) callback();
    };
    engine::CanvasGroup* group = canvas.Get();
    // With nothing to fade, the popup is hidden and its callback runs before Close returns.
    if (!group) {
        finish();
        return;
    }
    // A positive answer fades at once; otherwise the text holds for 1 s, so OnClose comes about
    // 1.2 s after the call.
    UiTweens::Fade(*group, 0.0f, 0.2f).SetDelay(positive ? 0.0f : 1.0f).OnComplete(finish);
}
