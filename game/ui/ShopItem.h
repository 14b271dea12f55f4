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
#include "game/ui/ShopPortraits.h"

class Shop;

class ShopItem : public engine::Behaviour {
public:
    // The picture: the character wearing the item (ShopPortraits); until it is drawn, a swatch
    // in the skin's colours or the headset's glyph in its colour.
    engine::Ref<engine::RawImage> portrait;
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

    // The level gate: "UNLOCK AT" in the caption size over "Lv.<level>" in the level size
    // (canvas units at the 1080 reference: the level's capitals stand over 18 pixels tall on a
    // 540 wide screen).
    static constexpr float GateCaptionSize = 38.0f;
    static constexpr int GateLevelSize = 68;
    static std::string UnlockAtLevelText(int32_t level);
    // The buy button's look: the yellow face with the price in white while the coins cover it;
    // short of coins a grey face with the price in dark red, both fully opaque (readable, and
    // plainly not on offer).
    static constexpr engine::Color ShortFace = engine::Color::Hex(0xE6E3EE);
    static constexpr engine::Color ShortLip = engine::Color::Hex(0xB0AEC0);
    static constexpr engine::Color ShortPrice = engine::Color::Hex(0xB8322A);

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
    // The cell shows the item's rendered portrait (not the stand-in swatch or glyph).
    bool ShowsPortrait() const;

protected:
    // Shows the portrait once the studio has drawn it.
    void Update() override;

private:
    void Layout();
    // Asks the studio for the portrait and shows it when drawn, the stand-in otherwise.
    void ShowPicture();
    // Colours the buy button for coins that cover the price or fall short.
    void LookAffordable(bool affordable);
    engine::Ref<ShopPortraits> studio;
    int32_t wornSkin = 0;  // the skin the portrait was asked for with
    bool IsHeadset() const { return type == ItemType::Headset; }
};
