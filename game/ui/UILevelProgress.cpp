/*
 * Sets the bar's fill, by a tween or at once, and switches stars by index: a starPass of 2 shows
 * stars 0 and 1 and hides the rest.
 */
#include "game/ui/UILevelProgress.h"

#include "game/ui/UiTweens.h"

void UILevelProgress::SetProgress(float amount, int starPass, float duration) {
    if (engine::Image* bar = fill.Get()) {
        if (duration > 0.0f)
            UiTweens::FillTo(*bar, amount, duration);
        else
            bar->FillAmount = amount;
    }
    for (size_t i = 0; i < starsPass.size(); ++i)
        if (engine::GameObject* star = starsPass[i].Get()) star->SetActive(static_cast<int>(i) < starPass);
}
