/*
 * Derives both the unlocked state and the coin price of an item from one progress value, and
 * converts unlock conditions to and from their catalogue text.
 */
#include "game/data/ShopItemData.h"

#include "game/data/DataController.h"
#include "game/data/DataRequests.h"

int32_t ShopItemData::UCCurrent() const {
    if (UnlockBy == UnlockConditions::Level)
        if (DataController* data = DataController::Instance.Get()) return data->Data.LevelIndex;
    return ucCurrent;
}

bool ShopItemData::IsUnlocked() const {
    if (const AppSwitches* app = DataRequests::App(); app && app->TestingSwitchOn()) return true;
    return UCCurrent() >= UCTotal;
}

// With UCTotal 5, progress 2 and ValueInCoin 100, the price is (5 - 2) x 100 = 300.
int32_t ShopItemData::CoinPrice() const { return ValueInCoin > 0 ? (UCTotal - UCCurrent()) * ValueInCoin : UCTotal; }

namespace {
// Indexed by the enum's value, so the order must match UnlockConditions and both bounds of 6 below
// must follow its length.
constexpr const char* kConditionNames[] = {"Coin", "VideoReward", "Level", "DailyLogin", "Key", "ComingSoon"};
}

const char* ToString(UnlockConditions condition) {
    auto index = static_cast<int32_t>(condition);
    return index >= 0 && index < 6 ? kConditionNames[index] : "?";
}

// The match is exact, including case; out is left untouched when nothing matches.
bool ParseUnlockConditions(const std::string& text, UnlockConditions& out) {
    for (int32_t i = 0; i < 6; ++i)
        if (text == kConditionNames[i]) {
            out = static_cast<UnlockConditions>(i);
            return true;
        }
    return false;
}
