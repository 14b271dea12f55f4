#pragma once
// One catalogue item (a skin or a headset) with its unlock condition and progress.
#include <cstdint>
#include <string>

enum class ItemType : int32_t { Skin = 0, Headset = 1 };

enum class UnlockConditions : int32_t { Coin = 0, VideoReward = 1, Level = 2, DailyLogin = 3, Key = 4, ComingSoon = 5 };

class ShopItemData {
public:
    int32_t ID = 0;  // unique within its kind; ID 0 is the starting item
    ItemType Type = ItemType::Skin;
    std::string Name;              // shown in the shop
    std::string AvatarSpriteLock;  // sprite names
    std::string AvatarSprite;
    std::string MainMaterial;  // colours of the rig's body and its pattern (or of the headset), "#RRGGBB"
    std::string PartMaterial;
    UnlockConditions UnlockBy = UnlockConditions::Coin;
    int32_t ValueInCoin = 0;  // coins per missing unit of progress; 0 or less: no per-unit price
    int32_t LevelLimit = 0;   // level the shop waits for before offering the item; 0 or less: none
    float AttackRange = 0;
    int32_t UCTotal = 1;  // progress the condition needs (coins, videos or level number)
    std::string UCDesc;

    // Progress so far: the saved LevelIndex for a Level item while the data controller lives,
    // otherwise the runtime value. Setting it always sets the runtime value.
    int32_t UCCurrent() const;
    void SetUCCurrent(int32_t value) { ucCurrent = value; }
    // Always true with the testing switch on; otherwise UCCurrent() >= UCTotal.
    bool IsUnlocked() const;
    // Coins to buy the rest: (UCTotal - UCCurrent) x ValueInCoin when ValueInCoin > 0, else UCTotal.
    int32_t CoinPrice() const;

    int32_t ucCurrent = 0;
};

// Text names of the enums as the catalogue file writes them ("Coin", "VideoReward", ...).
const char* ToString(UnlockConditions condition);
bool ParseUnlockConditions(const std::string& text, UnlockConditions& out);
