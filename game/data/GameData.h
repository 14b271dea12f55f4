#pragma once
// The two saved records. Field order is the stored text's key order: keep it.
#include <cstdint>
#include <vector>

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
        visit("ChestKey", self.ChestKey);
        visit("Coin", self.Coin);
        visit("BestScore", self.BestScore);
        visit("LevelCycleCount", self.LevelCycleCount);
        visit("LevelIndex", self.LevelIndex);
        visit("SkinID", self.SkinID);
        visit("HeadsetID", self.HeadsetID);
        visit("LastUnlockItemByLevel", self.LastUnlockItemByLevel);
        visit("SkinIDs", self.SkinIDs);
        visit("SkinUnlockProgress", self.SkinUnlockProgress);
        visit("HeadsetIDs", self.HeadsetIDs);
        visit("HeadsetUnlockProgress", self.HeadsetUnlockProgress);
    }
};

struct GameStats {
    bool NoAds = false;  // no banner or interstitial when true
    int32_t GamePlayCount = 0;
    int32_t TotalScore = 0;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("NoAds", self.NoAds);
        visit("GamePlayCount", self.GamePlayCount);
        visit("TotalScore", self.TotalScore);
    }
};
