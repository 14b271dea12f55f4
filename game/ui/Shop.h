#pragma once
// The shop screen: every skin and headset of the catalogue in two horizontally scrolling grids
// (grid 0 the headsets, grid 1 the skins, each on its tab page), the player's character on a
// mannequin wearing the equipped items, and the coin packs' grant table. Each enabling of the
// shop rebuilds the cells; all lasting state is the saved data, saved at once on each change.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/characters/CharacterLiveAssetController.h"
#include "game/ui/ShopItem.h"

enum class CoinPackID : int32_t { smallpouch = 0, mediumpouch = 1, bigpouch = 2, hugepouch = 3 };

class Shop : public engine::Behaviour {
public:
    // Built once per cell; the root carries a ShopItem.
    engine::Template shopItemTemplate;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    // Element 0 holds the headset cells, element 1 the skin cells.
    std::array<engine::Ref<engine::RectTransform>, 2> grids;
    std::array<engine::Ref<engine::ScrollRect>, 2> scrolls;
    std::vector<engine::Ref<engine::CanvasGroup>> tabCanvasGroups;
    // Page i belongs to tab i.
    std::vector<engine::Ref<engine::GameObject>> tabContents;
    engine::Ref<CharacterLiveAssetController> manequine;
    // The mannequin's stand and camera in the world: active only while the shop is.
    engine::Ref<engine::GameObject> manequineStage;
    engine::Ref<engine::ParticleSystem> eConfetti;
    engine::Ref<engine::Text> txtCoin;
    std::vector<engine::Ref<ShopItem>> listSkinItems;
    std::vector<engine::Ref<ShopItem>> listHeadsetItems;
    engine::Ref<ShopItem> CurrentSkinItem;
    engine::Ref<ShopItem> CurrentHeadsetItem;

    // The coins of a pack: 400, 900, 1400, 2000; 0 for a value outside the table.
    static int32_t CoinPackCoins(CoinPackID pack);
    // The scroll reset's glide back to the start, seconds.
    static constexpr float ScrollResetSeconds = 0.4f;

    // Activates the shop (which rebuilds it), fades it in over 0.02 s and lets it take touches.
    void Show();
    // Deactivates it; it stops taking touches.
    void Hide();
    // Tab i at full opacity and its page shown, the others at half opacity and hidden; both
    // grids glide back to their start.
    void OnTabSelect(int index);
    // Destroys every cell and creates one per catalogue item, headsets first.
    void SetUp();
    // Refreshes every cell and the mannequin.
    void Refresh();
    // Dresses the mannequin in the saved headset and skin.
    void UpdateManequine();
    // Adds `value` coins (negative for a purchase): the screen's coin counter counts over 1 s,
    // the saved coins change and are saved at once, the cells refresh and the shop badge updates.
    void CollectCoin(int32_t value);
    void OnCoinPackPurchaseSuccessful(CoinPackID pack);
    // Writes the error "Not enough coin" to the console.
    void OnNotEnoughCoin();
    // Plays the confetti.
    void OnNewAsset();
    // The tab last selected (-1 before the first).
    int CurrentTab() const { return currentTab; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine CoResetScroll();
    int currentTab = -1;
};
