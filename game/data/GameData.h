#pragma once
// The two saved records. Field order is the stored text's key order: keep it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/storage/Json.h"

// What a saved record may hold. A stored value outside is brought to the nearest bound when the
// record is read (and the data controller logs it), so that a hand-edited or damaged record
// can neither wrap a counter nor index past a list.
namespace SavedLimits {
inline constexpr int32_t Coins = 999999999;     // a purse that adding a level's pay cannot wrap
inline constexpr int32_t Level = 1000000;       // level numbers, cycles, unlock levels
inline constexpr int32_t ItemId = 10000;        // skin and headset IDs
inline constexpr int32_t Progress = 1000000;    // adverts watched toward an item, and the like
inline constexpr size_t Items = 1024;           // entries of a saved list
inline constexpr auto Count = engine::Json::Clamp(0, 2147483647);
inline constexpr auto Ids = engine::Json::Clamp(0, ItemId).Count(Items);
inline constexpr auto ProgressList = engine::Json::Clamp(0, Progress).Count(Items);
// a + b, held to 0..most instead of wrapping.
inline int32_t AddSaturated(int32_t a, int64_t b, int32_t most) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, 0, most));
}
}  // namespace SavedLimits

struct GameData {
    int32_t ChestKey = 0;
    int32_t Coin = 0;
    int32_t BestScore = 0;
    int32_t LevelCycleCount = 0;
    int32_t LevelIndex = 0;  // highest level reached, 1-based; 0 before the first level
    int32_t SkinID = 0;
    int32_t HeadsetID = 0;
    int32_t LastUnlockItemByLevel = 0;
    std::vector<int32_t> SkinIDs;
    std::vector<int32_t> SkinUnlockProgress;  // element i: progress of the skin with ID i + 1
    std::vector<int32_t> HeadsetIDs;
    std::vector<int32_t> HeadsetUnlockProgress;  // element i: progress of the headset with ID i + 1

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        using engine::Json::Clamp;
        visit("ChestKey", self.ChestKey, Clamp(0, SavedLimits::Progress));
        visit("Coin", self.Coin, Clamp(0, SavedLimits::Coins));
        visit("BestScore", self.BestScore, SavedLimits::Count);
        visit("LevelCycleCount", self.LevelCycleCount, Clamp(0, SavedLimits::Level));
        visit("LevelIndex", self.LevelIndex, Clamp(0, SavedLimits::Level));
        visit("SkinID", self.SkinID, Clamp(0, SavedLimits::ItemId));
        visit("HeadsetID", self.HeadsetID, Clamp(0, SavedLimits::ItemId));
        visit("LastUnlockItemByLevel", self.LastUnlockItemByLevel, Clamp(-1, SavedLimits::Level));
        visit("SkinIDs", self.SkinIDs, SavedLimits::Ids);
        visit("SkinUnlockProgress", self.SkinUnlockProgress, SavedLimits::ProgressList);
        visit("HeadsetIDs", self.HeadsetIDs, SavedLimits::Ids);
        visit("HeadsetUnlockProgress", self.HeadsetUnlockProgress, SavedLimits::ProgressList);
    }

    // Adds (or with a negative amount takes) coins, held to 0..SavedLimits::Coins.
    void AddCoins(int64_t amount) { Coin = SavedLimits::AddSaturated(Coin, amount, SavedLimits::Coins); }
};

struct GameStats {
    bool NoAds = false;  // no banner or interstitial when true
    int32_t GamePlayCount = 0;
    int32_t TotalScore = 0;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("NoAds", self.NoAds);
        visit("GamePlayCount", self.GamePlayCount, SavedLimits::Count);
        visit("TotalScore", self.TotalScore, SavedLimits::Count);
    }
};
