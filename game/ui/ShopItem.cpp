/*
 * Turns one catalogue item and the saved data into what a shop cell shows, and carries out
 * equipping, buying and unlocking by video. SetUp binds the item, chooses the picture and calls
 * Layout; Refresh runs the same path again after a change. OnPurchase and OnWatchAds record the
 * unlock first and then go through OnSelect, which equips the item and swaps the shop's current
 * cell of that kind. The portrait arrives later from a shared studio, so Update keeps asking until
 * it can be shown.
 */
#include "game/ui/ShopItem.h"

#include <string>

#include "engine/core/Log.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/flow/GlobalController.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopPortraits.h"
#include "game/ui/UIButton.h"
#include "game/ui/UiKit.h"

namespace {

// Touches the object only when its state differs, so repeated layouts cause no needless activation
// changes.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}

void ShowText(const engine::Ref<engine::Text>& text, bool shown) {
    if (engine::Text* t = text.Get(); t && t->gameObject().ActiveSelf() != shown) t->gameObject().SetActive(shown);
}

DataController* Saved() { return DataController::Instance.Get(); }

// "#RRGGBB" to a colour; white for anything else.
engine::Color ColourOf(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return engine::Color::White();
    try {
        // "#FFCC00" passes the length and hash test, and its last six characters are read in base
        // 16 as 0xFFCC00.
        return engine::Color::Hex(static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16)));
    } catch (...) {
        return engine::Color::White();
    }
}

}  // namespace

// Level 12 gives the caption line and, below it, "Lv.12" inside a size tag of 68.
std::string ShopItem::UnlockAtLevelText(int32_t level) {
    return "UNLOCK AT\n<size=" + std::to_string(GateLevelSize) + ">Lv." + std::to_string(level) + "</size>";
}

// The item's ID is compared with the saved ID of its own kind, so a skin and a headset with the
// same number are not confused. Without saved data or an item the answer is false.
bool ShopItem::Equipped() const {
    const DataController* data = Saved();
    if (!data || !Data) return false;
    return (IsHeadset() ? data->Data.HeadsetID : data->Data.SkinID) == Data->ID;
}

bool ShopItem::LevelReached() const {
    const DataController* data = Saved();
    if (!Data) return false;
    // The limit itself counts as reached: a limit of 5 fails at LevelIndex 4 and passes at 5.
    // Without saved data the index is taken as 0.
    return (data ? data->Data.LevelIndex : 0) >= Data->LevelLimit;
}

void ShopItem::SetUp(ShopItemData* data, Shop* ownerShop) {
    Data = data;
    shop = ownerShop;
    if (!data) {
        engine::Log::Warning("a shop cell was set up without an item");
        return;
    }
    // Set before the rest because IsHeadset, and with it the picture, Equipped and Layout, depends
    // on it.
    type = data->Type;
    // The item's picture: the skin's two colours, or the headset glyph in its colour.
    const engine::Color main = ColourOf(data->MainMaterial);
    const engine::Color part = ColourOf(data->PartMaterial);
    if (engine::Image* picture = avatar.Get()) picture->SetColor(IsHeadset() ? UiKit::Palette::Cream : main);
    if (engine::Image* band = avatarPart.Get()) {
        band->SetColor(part);
        band->gameObject().SetActive(!IsHeadset());
    }
    if (engine::Text* glyph = avatarGlyph.Get()) glyph->SetColor(main);
    if (engine::Text* label = txtName.Get()) label->SetText(data->Name);
    ShowPicture();
    Layout();
}

void ShopItem::ShowPicture() {
    engine::RawImage* image = portrait.Get();
    if (!image || !Data) return;
    const DataController* data = Saved();
    if (!studio) studio = ShopPortraits::Studio();
    // Remembered at the time of asking, so that Update sees a headset's wearer as changed once per
    // new skin and not on every frame.
    wornSkin = data ? data->Data.SkinID : 0;
    const ShopPortraits::Portrait* picture = studio ? studio->Request(type, Data->ID, wornSkin) : nullptr;
    // The drawn flag stays set while a headset is redrawn on another skin, so the cell goes on
    // showing the earlier picture instead of falling back to the glyph.
    const bool shown = picture && picture->drawn;
    if (shown) image->Texture = picture->picture;
    if (image->gameObject().ActiveSelf() != shown) image->gameObject().SetActive(shown);
    // The stand-ins go while the portrait shows.
    if (engine::Image* swatch = avatar.Get())
        if (swatch->gameObject().ActiveSelf() == shown) swatch->gameObject().SetActive(!shown);
    if (engine::Text* glyph = avatarGlyph.Get()) {
        const bool glyphShown = !shown && IsHeadset();
        if (glyph->gameObject().ActiveSelf() != glyphShown) glyph->gameObject().SetActive(glyphShown);
    }
}

bool ShopItem::ShowsPortrait() const {
    const engine::RawImage* image = portrait.Get();
    return image && image->gameObject().ActiveSelf() && image->Texture != nullptr;
}

void ShopItem::Update() {
    if (!Data) return;
    // A headset is shown on the player's skin: another skin equipped asks for a new picture.
    const DataController* data = Saved();
    const bool wearerChanged = IsHeadset() && data && data->Data.SkinID != wornSkin;
    if (!ShowsPortrait() || wearerChanged) ShowPicture();
}

// Works out every button and label from the item and the saved data, so it can run at any time.
// Take a locked video item at a reached level with UCTotal 3, one video watched and a ValueInCoin
// above 0: both offers appear, the label reads 2, and the buy button stands at 250 above the watch
// button at 100.
void ShopItem::Layout() {
    const ShopItemData* item = Data;
    if (!item) return;
    const DataController* data = Saved();
    const int32_t coins = data ? data->Data.Coin : 0;
    const bool unlocked = item->IsUnlocked();
    const bool reached = LevelReached();
    const bool video = item->UnlockBy == UnlockConditions::VideoReward;
    const bool buyable = item->UnlockBy == UnlockConditions::Coin || (video && item->ValueInCoin > 0);
    // Below the level limit neither offer is made; the gate text stands in their place.
    const bool buyShown = !unlocked && reached && buyable;
    const bool watchShown = !unlocked && reached && video;
    Show(btnPurchase, buyShown);
    Show(btnWatchAds, watchShown);
    Show(btnUse, unlocked && !Equipped());
    Show(select, Equipped());
    ShowText(txtUC, !unlocked && video);
    if (engine::Text* uc = txtUC.Get()) uc->SetText(std::to_string(item->UCTotal - item->UCCurrent()));
    const int32_t price = item->CoinPrice();
    if (engine::Text* cost = txtCost.Get()) cost->SetText(std::to_string(price));
    if (item->LevelLimit > 0 && !unlocked) {
        ShowText(txtUnlockAtLevel, !reached);
        if (engine::Text* gate = txtUnlockAtLevel.Get()) gate->SetText(UnlockAtLevelText(item->LevelLimit));
    }
    // An exact match is enough, in step with OnPurchase, which refuses only when the coins are
    // below the price.
    const bool affordable = coins >= price;
    if (engine::CanvasGroup* group = btnPurchaseCanvasGroup.Get()) {
        // Not faded: a washed-out price cannot be read.
        group->Alpha = 1.0f;
        // A price out of reach leaves the button visible but deaf to touches.
        group->BlocksRaycasts = affordable;
        group->Interactable = affordable;
    }
    LookAffordable(affordable);

    // Both offers stacked (buy above); one alone sits where the use button does.
    auto placeY = [](const engine::Ref<engine::GameObject>& button, float y) {
        if (engine::GameObject* b = button.Get())
            if (engine::RectTransform* rect = engine::RectTransform::Find(*b)) rect->SetAnchoredPosition({0, y});
    };
    placeY(btnPurchase, buyShown && watchShown ? 250.0f : 100.0f);
    placeY(btnWatchAds, 100.0f);
    // The lock is found by its object name, so renaming that child in the cell template would
    // leave it untouched here.
    if (engine::Transform* lock = transform().FindDeep("Lock")) lock->gameObject().SetActive(!unlocked);
}

// Recolours the button's parts, which are looked up by the names "Face" and "Lip"; a part that is
// absent is skipped.
void ShopItem::LookAffordable(bool affordable) {
    engine::GameObject* button = btnPurchase.Get();
    if (!button) return;
    auto imageAt = [button](const char* partName) -> engine::Image* {
        engine::Transform* part = button->transform.FindDeep(partName);
        return part ? part->gameObject().GetComponent<engine::Image>() : nullptr;
    };
    const engine::Color face = affordable ? UiKit::Palette::Yellow : ShortFace;
    if (engine::Image* faceImage = imageAt("Face")) {
        faceImage->SetColor(face);
        // The press tint starts from the face colour of the moment.
        if (auto* widget = button->GetComponent<UIButton>()) widget->StartColor = face;
    }
    if (engine::Image* lip = imageAt("Lip")) lip->SetColor(affordable ? UiKit::Palette::YellowDark : ShortLip);
    if (engine::Text* cost = txtCost.Get()) {
        cost->SetColor(affordable ? engine::Color::White() : ShortPrice);
        // The outline belongs to the white price on yellow; the dark red price on grey is drawn
        // without one.
        cost->OutlineWidth = affordable ? 6.0f : 0.0f;
        cost->OutlineColor = UiKit::Palette::GoldInk;
    }
}

// SetUp is given the cell's own item and shop again, which re-reads the saved data without
// changing the binding.
void ShopItem::Refresh() {
    SetUp(Data, shop.Get());
    if (Shop* parentShop = shop.Get()) parentShop->UpdateManequine();
}

// A locked item is not equipped or saved, yet it still becomes the current cell. Its marker is
// switched on briefly and then set by Layout, which shows it only for the equipped item.
void ShopItem::OnSelect() {
    ShopItemData* item = Data;
    Shop* parentShop = shop.Get();
    if (!item) return;
    if (item->IsUnlocked()) {
        // Asked before the ID is written below, since afterwards Equipped would be true and the
        // confetti would not play.
        if (!Equipped() && parentShop) parentShop->OnNewAsset();
        if (DataController* data = Saved()) {
            (IsHeadset() ? data->Data.HeadsetID : data->Data.SkinID) = item->ID;
            data->SaveData();
        }
    }
    if (parentShop) {
        engine::Ref<ShopItem>& current = IsHeadset() ? parentShop->CurrentHeadsetItem : parentShop->CurrentSkinItem;
        // The previous cell refreshes itself from the saved data, so the new ID must already be
        // stored for it to lose its marker and offer its use button. The previous cell may be this
        // one, in which case Layout puts the marker back.
        if (ShopItem* previous = current.Get()) previous->OnDeselect();
        current = this;
    }
    Show(select, true);
    Refresh();
}

void ShopItem::OnDeselect() {
    Show(select, false);
    Refresh();
}

// The checks come before any coin moves. With 900 coins and a price of 400, CollectCoin(-400)
// leaves 500, the catalogue is then given the full count, and OnSelect equips the item.
void ShopItem::OnPurchase() {
    ShopItemData* item = Data;
    Shop* parentShop = shop.Get();
    if (!item || !parentShop) return;
    const int32_t price = item->CoinPrice();
    const DataController* data = Saved();
    if (!data || data->Data.Coin < price) {
        parentShop->OnNotEnoughCoin();
        return;
    }
    // Coins would buy nothing here: the item is already unlocked, or its condition is not for sale.
    const bool buyable = item->UnlockBy == UnlockConditions::Coin ||
                         (item->UnlockBy == UnlockConditions::VideoReward && item->ValueInCoin > 0);
    if (item->IsUnlocked() || !buyable) {
        engine::Log::Warning("shop: {} {} is not for sale, no coins taken", IsHeadset() ? "headset" : "skin", item->ID);
        return;
    }
    parentShop->CollectCoin(-price);
    // The unlock is recorded before OnSelect, which equips only an unlocked item. The catalogue
    // calls take the ID less one, so item 5 is passed as 4.
    if (AssetController* catalog = AssetController::Instance.Get()) {
        if (IsHeadset())
            catalog->UpdateHeadsetItemUC(item->ID - 1, item->UCTotal, true);
        else
            catalog->UpdateSkinItemUC(item->ID - 1, item->UCTotal, true);
    }
    // Skins are logged as costumes: skin 7 gives "costume_unlock_coin_7".
    if (AnalyticsRequests* analytics = GlobalController::Analytics())
        analytics->LogCustomEvent((IsHeadset() ? "headset_unlock_coin_" : "costume_unlock_coin_") + std::to_string(item->ID),
                                  "", "");
    OnSelect();
    if (Shop* s = shop.Get()) {
        s->Refresh();
        s->OnNewAsset();
    }
}

// Nothing is counted here; progress moves when the controller runs the callback, which calls
// OnWatchAds.
void ShopItem::WatchAds() {
    GlobalController* global = GlobalController::Instance.Get();
    if (!global) {
        engine::Log::Warning("shop: no app-wide controller, no rewarded video");
        return;
    }
    // The reward may come after the cell was rebuilt; a gone cell takes nothing.
    engine::Ref<ShopItem> self = this;
    global->ShowRewardedVideo([self] {
        if (ShopItem* cell = self.Get())
            cell->OnWatchAds();
        else
            engine::Log::Warning("shop: a video reward arrived for a cell that is gone");
    });
}

void ShopItem::OnWatchAds() {
    ShopItemData* item = Data;
    if (!item) return;
    // Read once, so that the item and the catalogue are both given the same new count, p + 1.
    const int32_t p = item->UCCurrent();
    item->SetUCCurrent(p + 1);
    if (AssetController* catalog = AssetController::Instance.Get()) {
        if (IsHeadset())
            catalog->UpdateHeadsetItemUC(item->ID - 1, p + 1, true);
        else
            catalog->UpdateSkinItemUC(item->ID - 1, p + 1, true);
    }
    // With UCTotal 3, the second video makes the count 2 and only refreshes the cell; the third
    // makes it 3 and goes on to equip the item.
    if (item->UCCurrent() < item->UCTotal) {
        Refresh();
        return;
    }
    OnSelect();
    if (Shop* s = shop.Get()) {
        s->Refresh();
        s->OnNewAsset();
    }
    // Reached only when the last video completes the unlock, so the videos before it log no event
    // here.
    if (AnalyticsRequests* analytics = GlobalController::Analytics())
        analytics->LogCustomEvent(std::string(IsHeadset() ? "headset" : "costume") + "_unlock_ads_" + std::to_string(item->ID),
                                  "", "");
}
