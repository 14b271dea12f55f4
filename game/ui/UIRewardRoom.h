#pragma once
// The screen after a win: the saved coins, the plain earnings and the multiplied earnings; when
// coins are taken it hides its panel and counts the total up on real time.
#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/flow/StageScreens.h"

class UIRewardRoom : public RewardScreen {
public:
    engine::Ref<engine::Text> txtTotal;
    engine::Ref<engine::Text> txtEarn;
    engine::Ref<engine::Text> txtEarnX;
    engine::Ref<engine::CanvasGroup> canvas;

    void SetUp(int32_t earn, int32_t earnX) override;
    void Show() override;
    // The caller has already added `add` to the saved coins.
    void UpdateCashAmount(int32_t add, std::function<void()> done) override;
};
