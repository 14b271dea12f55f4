#pragma once
// One cell of the shop's grids, bound to one catalogue item (shared with the catalogue, not
// copied). It lays itself out from the item and the saved data: the buy, watch-ads and use
// buttons, the equipped marker, the videos still needed, the coin price and the level gate.
// Every change it makes goes straight into the saved data and is saved at once.
#include <cstdint>

#include "engine/scene/Behaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/ShopItemData.h"

class Shop;

class ShopItem : public engine::Behaviour {
public:
    // The picture: a swatch in the skin's colours, or the headset's glyph in its colour.
    engine::Ref<engine::Image> avatar;
    engine::Ref<engine::Text> avatarGlyph;
    engine::Ref<engine::Image> avatarPart;
    engine::Ref<engine::GameObject> btnWatchAds;
    engine::Ref<engine::GameObject> btnUse;
    engine::Ref<engine::GameObject> select;
    engine::Ref<engine::Text> txtUC;
    engine::Ref<engine::GameObject> btnPurchase;
    engine::Ref<engine::CanvasGroup> btnPurchaseCanvasGroup;
    engine::Ref<engine::Text> txtCost;
    engine::Ref<engine::Text> txtUnlockAtLevel;
    engine::Ref<engine::Text> txtName;
    ItemType type = ItemType::Skin;
    engine::Ref<Shop> shop;
    // The catalogue's item (owned by the catalogue; null before SetUp).
    ShopItemData* Data = nullptr;

    // The level-gate text for a level: "UNLOCK AT\n<size=60>Lv.<level></size>".
    static std::string UnlockAtLevelText(int32_t level);

    // Binds the cell to the item and the shop and lays it out.
    void SetUp(ShopItemData* data, Shop* owner);
    // Lays the cell out again, then dresses the shop's mannequin.
    void Refresh();
    // Equips the item when it is unlocked (confetti unless it already was; saved either way)
    // and makes this the selected cell of its kind.
    void OnSelect();
    void OnDeselect();
    void OnUse() { OnSelect(); }
    // Buys the item with coins: with too few coins the shop's OnNotEnoughCoin and nothing else;
    // an item that is already unlocked, or that coins cannot buy, is not charged (warning).
    void OnPurchase();
    // Asks for a rewarded video with OnWatchAds as its reward.
    void WatchAds();
    // One more video towards the unlock; the last one equips the item.
    void OnWatchAds();

    // What the layout decided (for the screen and its tests).
    bool Equipped() const;
    bool LevelReached() const;

private:
    void Layout();
    bool IsHeadset() const { return type == ItemType::Headset; }
};
