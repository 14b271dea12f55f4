/*
 * Rebuilds the shop's cells from the catalogue when the screen is enabled and carries coin changes
 * to the saved data, the coin counter and the cells. Show activates the object, which leads
 * through OnEnable to SetUp, the opening tab and the mannequin. Shop and cells call each other: a
 * cell's OnSelect starts the confetti and re-dresses the mannequin here, while Refresh here makes
 * the cells lay themselves out again. Both sides read the saved data, so a change has to be stored
 * there before anything is refreshed.
 */
#include "game/ui/Shop.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/ui/GameUIController.h"
#include "game/ui/UiTweens.h"

namespace {

DataController* Saved() { return DataController::Instance.Get(); }

}  // namespace

int32_t Shop::CoinPackCoins(CoinPackID pack) {
    switch (pack) {
    case CoinPackID::smallpouch: return 400;
    case CoinPackID::mediumpouch: return 900;
    case CoinPackID::bigpouch: return 1400;
    case CoinPackID::hugepouch: return 2000;
    }
    return 0;
}

void Shop::Show() {
    gameObject().SetActive(true);  // rebuilds the cells (OnEnable)
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        // A fade still running from an earlier Show would work on the same alpha, so it is ended
        // first.
        engine::Tween::KillTarget(group);
        UiTweens::Fade(*group, 1.0f, 0.02f).SetUnscaled();
    }
    UiTweens::SetReceives(canvasGroup, true);
    Refresh();
}

void Shop::Hide() {
    UiTweens::SetReceives(canvasGroup, false);
    gameObject().SetActive(false);
}

void Shop::OnEnable() {
    if (engine::GameObject* stage = manequineStage.Get()) stage->SetActive(true);
    SetUp();
    // Page 1 carries the skins grid, so the shop opens on the skins.
    OnTabSelect(1);
    UpdateManequine();
}

void Shop::OnDisable() {
    if (engine::GameObject* stage = manequineStage.Get()) stage->SetActive(false);
}

// An index that matches no tab, such as -1, leaves the tabs at half opacity and the pages hidden.
void Shop::OnTabSelect(int index) {
    currentTab = index;
    for (size_t i = 0; i < tabCanvasGroups.size(); ++i)
        if (engine::CanvasGroup* tab = tabCanvasGroups[i].Get()) tab->Alpha = static_cast<int>(i) == index ? 1.0f : 0.5f;
    for (size_t i = 0; i < tabContents.size(); ++i)
        if (engine::GameObject* page = tabContents[i].Get()) page->SetActive(static_cast<int>(i) == index);
    StartCoroutine(CoResetScroll());
}

engine::Routine Shop::CoResetScroll() {
    // The frame's wait lets the layout take in the cells SetUp has just created and removed before
    // a scroll position is read.
    co_await engine::NextFrame();
    for (const engine::Ref<engine::ScrollRect>& ref : scrolls) {
        engine::ScrollRect* scroll = ref.Get();
        if (!scroll) continue;
        scroll->StopMovement();
        // SetUp and OnTabSelect can both start a reset in one frame; ending the earlier glide
        // leaves a single one per scroll view.
        engine::Tween::KillTarget(scroll);
        // The glide outlives this loop, so it keeps a reference and looks the view up at each step
        // instead of holding a bare pointer.
        engine::Ref<engine::ScrollRect> target = ref;
        engine::Tween::Value(scroll->HorizontalNormalizedPosition(), 0.0f, ScrollResetSeconds,
                             [target](float v) {
                                 if (engine::ScrollRect* s = target.Get()) s->SetHorizontalNormalizedPosition(v);
                             })
            .SetUnscaled()
            .SetTarget(scroll);
    }
}

void Shop::SetUp() {
    // Every cell under both grids goes (hidden first, so that no layout counts it this frame).
    for (const engine::Ref<engine::RectTransform>& grid : grids) {
        engine::RectTransform* g = grid.Get();
        if (!g) continue;
        // The children are gathered first, so that removing cells cannot disturb the walk over the
        // child list.
        std::vector<engine::GameObject*> old;
        for (engine::Transform* child : g->transform().Children()) old.push_back(&child->gameObject());
        for (engine::GameObject* cell : old) {
            cell->SetActive(false);
            engine::Destroy(cell);
        }
    }
    listHeadsetItems.clear();
    listSkinItems.clear();
    // Emptied before the fill, or the OnSelect of an equipped cell could deselect a cell of the
    // old set.
    CurrentHeadsetItem = {};
    CurrentSkinItem = {};

    AssetController* catalog = AssetController::Instance.Get();
    DataController* data = Saved();
    auto fill = [&](const std::vector<ShopItemData*>& items, int gridIndex, int32_t equipped,
                    std::vector<engine::Ref<ShopItem>>& cells) {
        engine::RectTransform* grid = grids[static_cast<size_t>(gridIndex)].Get();
        if (!grid || !shopItemTemplate) return;
        cells.reserve(items.size());
        for (ShopItemData* item : items) {
            if (!item) continue;
            engine::GameObject* object = engine::Instantiate(shopItemTemplate, &grid->gameObject());
            ShopItem* cell = object ? object->GetComponent<ShopItem>() : nullptr;
            if (!cell) {
                engine::Log::Error("shop: the cell template carries no ShopItem");
                return;
            }
            cell->SetUp(item, this);
            // The saved ID already matches, so OnSelect plays no confetti here; it makes this cell
            // the current one of its kind.
            if (data && item->ID == equipped) cell->OnSelect();
            cells.emplace_back(cell);
        }
    };
    if (catalog) {
        fill(catalog->ListHeadsetItemData, 0, data ? data->Data.HeadsetID : 0, listHeadsetItems);
        fill(catalog->ListSkinItemData, 1, data ? data->Data.SkinID : 0, listSkinItems);
    } else {
        engine::Log::Warning("shop: no item catalogue, the grids stay empty");
    }
    if (engine::Text* coins = txtCoin.Get()) coins->SetText(std::to_string(data ? data->Data.Coin : 0));
    if (gameObject().ActiveInHierarchy()) StartCoroutine(CoResetScroll());
}

void Shop::Refresh() {
    for (const engine::Ref<ShopItem>& cell : listSkinItems)
        if (ShopItem* c = cell.Get()) c->Refresh();
    for (const engine::Ref<ShopItem>& cell : listHeadsetItems)
        if (ShopItem* c = cell.Get()) c->Refresh();
    UpdateManequine();
}

void Shop::UpdateManequine() {
    CharacterLiveAssetController* dressed = manequine.Get();
    const DataController* data = Saved();
    if (!dressed || !data) return;
    // Dressing is the same for the same IDs; a skin change rebuilds the body's pattern, so a
    // refresh of every cell re-dresses only what changed.
    if (dressed->lastActiveHeadsetID != data->Data.HeadsetID) dressed->ChangeHeadset(data->Data.HeadsetID);
    const CharacterModel* model = dressed->skinModel.Get();
    if (!model || model->SkinId() != data->Data.SkinID) dressed->ChangeSkin(data->Data.SkinID);
}

// The old balance is read before the new one is stored because the counter needs both ends: with
// 500 coins, a value of 900 counts from 500 to 1400, as long as SavedLimits::Coins is not
// exceeded.
void Shop::CollectCoin(int32_t value) {
    DataController* data = Saved();
    const int32_t current = data ? data->Data.Coin : 0;
    const int32_t after = SavedLimits::AddSaturated(current, value, SavedLimits::Coins);
    if (GameUIController* screens = GameUIController::Instance.Get()) screens->UpdateCoin(current, after, 1.0f);
    if (data) {
        data->Data.Coin = after;
        data->SaveData();
    }
    // Cells compare their price with the saved coins, so they are refreshed after the new amount
    // is in place.
    Refresh();
    if (GameUIController* screens = GameUIController::Instance.Get()) screens->UpdateShopNoti();
}

void Shop::OnCoinPackPurchaseSuccessful(CoinPackID pack) {
    // A pack outside the table yields 0 and stops here: no counter runs and nothing is saved.
    if (const int32_t coins = CoinPackCoins(pack); coins > 0) CollectCoin(coins);
}

void Shop::OnNotEnoughCoin() { engine::Log::Error("Not enough coin"); }

void Shop::OnNewAsset() {
    engine::ParticleSystem* confetti = eConfetti.Get();
    if (!confetti) return;
    // The burst's colours are sibling systems of the first.
    confetti->Play();
    if (engine::Transform* group = confetti->transform().Parent()) {
        std::vector<engine::ParticleSystem*> colours;
        // The search starts at the parent and so finds the first system again; the loop skips it
        // because it is already playing.
        group->gameObject().GetComponentsInChildren(colours);
        for (engine::ParticleSystem* colour : colours)
            if (colour != confetti) colour->Play();
    }
}
