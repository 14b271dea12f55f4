#pragma once
// The play scene's screens with the shop, over a catalogue built in the test and the saved
// data, with stand-ins for the rewarded videos (granted or declined by the test) and for the
// analytics (custom event names recorded).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/flow/AdsRequests.h"
#include "game/flow/FlowRequests.h"
#include "game/flow/GlobalController.h"
#include "game/ui/GameUIController.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopItem.h"
#include "WidgetFixture.h"

namespace shop_testing {

struct RewardedVideos : AdsRequests {
    std::function<void()> pending;
    int shown = 0;
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInter() override {}
    void ShowRewarded(std::function<void()> onReward) override {
        ++shown;
        pending = std::move(onReward);
    }
    // The video runs to its end: the reward is granted.
    void Finish() {
        auto reward = std::move(pending);
        pending = {};
        if (reward) reward();
    }
    // The player closes the video early: no reward.
    void CloseEarly() { pending = {}; }
};

struct RecordedEvents : AnalyticsRequests {
    std::vector<std::string> names;
    void LogLevelComplete(int32_t, int32_t, int32_t) override {}
    void LogLevelFail(int32_t, int32_t, int32_t) override {}
    void LogEarnCurrency(const std::string&, int32_t, const std::string&) override {}
    void LogCustomEvent(const std::string& name, const std::string& param, const std::string& value) override {
        names.push_back(name + (param.empty() && value.empty() ? "" : "?"));
    }
};

inline ShopItemData Item(ItemType type, int id, UnlockConditions by, int total, int valueInCoin = 0, int levelLimit = 0) {
    ShopItemData item;
    item.Type = type;
    item.ID = id;
    item.Name = "Item " + std::to_string(id);
    item.MainMaterial = "#5DA9E9";
    item.PartMaterial = "#1B4F8C";
    item.UnlockBy = by;
    item.UCTotal = total;
    item.ValueInCoin = valueInCoin;
    item.LevelLimit = levelLimit;
    return item;
}

// The starting items of both kinds (ID 0, free).
inline std::vector<ShopItemData> Starters() {
    return {Item(ItemType::Skin, 0, UnlockConditions::Coin, 0), Item(ItemType::Headset, 0, UnlockConditions::Coin, 0)};
}

class ShopTest : public widget_testing::WidgetTest {
protected:
    ShopTest() {
        GlobalController::SetAds(&videos);
        GlobalController::SetAnalytics(&events);
    }
    ~ShopTest() override {
        GlobalController::SetAds(nullptr);
        GlobalController::SetAnalytics(nullptr);
    }

    // The catalogue (the starters plus `items`), the saved data (first run, then `saved`
    // applied in memory), the app-wide controller and the screens; the shop stays closed.
    void Build(const std::vector<ShopItemData>& items, const std::function<void(GameData&)>& saved = {}) {
        controllers = engine::CreateObject("Controllers");
        {
            engine::BuildBatch batch;
            catalog = controllers->AddComponent<AssetController>();
            catalog->catalogPath.clear();
            for (const ShopItemData& item : Starters()) catalog->AddItem(item);
            for (const ShopItemData& item : items) catalog->AddItem(item);
        }
        data = controllers->AddComponent<DataController>();
        if (saved) {
            saved(data->Data);
            for (size_t i = 0; i < data->Data.SkinUnlockProgress.size(); ++i)
                catalog->UpdateSkinItemUC(static_cast<int32_t>(i), data->Data.SkinUnlockProgress[i], false);
            for (size_t i = 0; i < data->Data.HeadsetUnlockProgress.size(); ++i)
                catalog->UpdateHeadsetItemUC(static_cast<int32_t>(i), data->Data.HeadsetUnlockProgress[i], false);
        }
        controllers->AddComponent<GlobalController>();
        screens = GameScreens::Build();
        std::vector<Shop*> shops = engine::FindObjectsOfType<Shop>(true);
        ASSERT_EQ(shops.size(), 1u);
        shop = shops[0];
        ui.world.Frames(1);
        // The home screen, as a level shows it (the cover lifts and stops catching touches).
        screens->ShowNewLevel(1, false);
        Seconds(0.3f);
    }
    void Open() {
        shop->Show();
        ui.world.Frames(2);
    }
    ShopItem* Cell(ItemType type, int id) const {
        for (const auto& ref : type == ItemType::Skin ? shop->listSkinItems : shop->listHeadsetItems)
            if (ref && ref->Data && ref->Data->ID == id) return ref.Get();
        return nullptr;
    }
    static bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveSelf(); }
    static bool Shown(const engine::Ref<engine::Text>& text) { return text && text->gameObject().ActiveSelf(); }
    // The stored game-data text (what a restart would read).
    std::string Stored() const { return engine::KeyValueStore::Current().GetString(data->dataName); }
    bool ConfettiPlaying() const { return shop->eConfetti && shop->eConfetti->IsPlaying(); }
    // Taps the middle of an element on screen (the screens' canvases are 1080 x 1920 here).
    void TapOn(const engine::GameObject& element) {
        const engine::RectTransform* rect = engine::RectTransform::Find(element);
        ASSERT_NE(rect, nullptr);
        ui.Tap(rect->CanvasBounds().Center());
    }

    RewardedVideos videos;
    RecordedEvents events;
    engine::GameObject* controllers = nullptr;
    AssetController* catalog = nullptr;
    DataController* data = nullptr;
    GameUIController* screens = nullptr;
    Shop* shop = nullptr;
};

}  // namespace shop_testing
