/*
 * Shows the saved coins beside two earnings figures and counts the total up once coins are taken.
 * SetUp writes the labels, Show fades the panel in, and UpdateCashAmount hides it, runs the count
 * and then calls done. The balance is only read from DataController here, so the caller must
 * change it beforehand.
 */
#include "game/ui/UIRewardRoom.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/data/DataController.h"
#include "game/ui/UiTweens.h"

namespace {

int32_t SavedCoins() {
    DataController* data = DataController::Instance.Get();
    return data ? data->Data.Coin : 0;
}

void Write(const engine::Ref<engine::Text>& label, int32_t value) {
    if (engine::Text* text = label.Get()) text->SetText(std::to_string(value));
}

}  // namespace

void UIRewardRoom::SetUp(int32_t earn, int32_t earnX) {
    Write(txtTotal, SavedCoins());
    Write(txtEarn, earn);
    Write(txtEarnX, earnX);
}

void UIRewardRoom::Show() {
    engine::CanvasGroup* group = canvas.Get();
    if (!group) return;
    group->gameObject().SetActive(true);
    // The buttons take no taps until the fade-in has ended.
    group->BlocksRaycasts = false;
    engine::Ref<engine::CanvasGroup> ref = group;
    UiTweens::Fade(*group, 1.0f, 0.2f).OnComplete([ref] {
        if (ref) ref->BlocksRaycasts = true;
    });
}

void UIRewardRoom::UpdateCashAmount(int32_t add, std::function<void()> done) {
    if (engine::CanvasGroup* group = canvas.Get()) group->gameObject().SetActive(false);
    int32_t coins = SavedCoins();
    engine::Ref<engine::Text> total = txtTotal;
    // The saved balance already includes add, so the count starts below it: with 500 saved and an
    // add of 120 it runs from 380 to 500 in half a second.
    engine::Tween::Value(static_cast<float>(coins - add), static_cast<float>(coins), 0.5f,
                         [total](float v) { Write(total, static_cast<int32_t>(v)); })
        .SetUnscaled()
        .SetTarget(this)
        .OnComplete([done = std::move(done)] {
            if (done) done();
        });
}
