// The shop screen: opened from the home screen and closed back to it, its cells rebuilt at
// each opening in catalogue order, tabs and the rows' glide back to the start, the mannequin,
// the coin packs, and saved data that survives a restart after shopping.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "ShopFixture.h"

namespace {

using shop_testing::Item;
using shop_testing::ShopTest;
using UC = UnlockConditions;

// Counts the cells that are really in use in a row: a child already marked for destruction can
// still hang in the grid and must not count.
int ActiveChildren(const engine::RectTransform& grid) {
    int n = 0;
    for (const engine::Transform* child : grid.transform().Children())
        if (child->gameObject().ActiveSelf() && !child->gameObject().IsBeingDestroyed()) ++n;
    return n;
}

// Goes through real taps both ways, so it also covers which screen receives touches while the shop
// is open and after it closes.
TEST_F(ShopTest, TheHomeShopButtonOpensTheShopOverHomeAndCloseReturnsThere) {
    Build({});
    EXPECT_FALSE(shop->gameObject().ActiveSelf());
    ui.Tap({1080 - 120, 330});  // the home screen's shop button
    EXPECT_TRUE(shop->gameObject().ActiveSelf());
    // Gives the shop a moment to appear before its opacity is compared, with a small tolerance.
    Seconds(0.1f);
    EXPECT_NEAR(shop->canvasGroup->Alpha, 1.0f, 1e-4f);
    EXPECT_TRUE(shop->canvasGroup->BlocksRaycasts);
    EXPECT_TRUE(shop->manequineStage->ActiveSelf()) << "the mannequin is on stage while the shop is open";
    // A tap on the shop's backdrop does not reach the home screen's touch area beneath.
    ui.Tap({540, 1000});
    EXPECT_TRUE(shop->gameObject().ActiveSelf());

    ui.Tap({110, 1920 - 110});  // the close button
    EXPECT_FALSE(shop->gameObject().ActiveSelf());
    // A closed shop must also stop taking touches, or it would keep them from the home screen.
    EXPECT_FALSE(shop->canvasGroup->BlocksRaycasts);
    EXPECT_FALSE(shop->manequineStage->ActiveSelf());
    // The home screen must be fully visible again, not left faded behind the closed shop.
    EXPECT_EQ(screens->startUI->Alpha, 1.0f);
}

TEST_F(ShopTest, EachOpeningRebuildsOneCellPerItemInCatalogueOrderAndSelectsTheEquippedOnes) {
    // Each kind gets its starter plus two items, so each grid must hold three cells.
    Build({Item(ItemType::Skin, 1, UC::Coin, 300), Item(ItemType::Skin, 2, UC::VideoReward, 2),
           Item(ItemType::Headset, 1, UC::Coin, 400), Item(ItemType::Headset, 2, UC::Coin, 900)},
          [](GameData& d) {
              d.Coin = 1234;
              // Index 1 is headset 2; 900 is its full price, so it is owned and may be the
              // equipped one.
              d.HeadsetUnlockProgress[1] = 900;
              d.HeadsetID = 2;
          });
    // The second visit is the real check: cells left over from the first would double the rows or
    // upset their order.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        Open();
        // Sizes are asserted first, since the loops below index both lists side by side.
        ASSERT_EQ(shop->listSkinItems.size(), catalog->ListSkinItemData.size());
        ASSERT_EQ(shop->listHeadsetItems.size(), catalog->ListHeadsetItemData.size());
        for (size_t i = 0; i < shop->listSkinItems.size(); ++i)
            EXPECT_EQ(shop->listSkinItems[i]->Data, catalog->ListSkinItemData[i]);
        for (size_t i = 0; i < shop->listHeadsetItems.size(); ++i)
            EXPECT_EQ(shop->listHeadsetItems[i]->Data, catalog->ListHeadsetItemData[i]);
        // 1 starter + 2 items. The count would be higher if cells of the earlier visit were still
        // in use.
        EXPECT_EQ(ActiveChildren(*shop->grids[0]), 3);
        EXPECT_EQ(ActiveChildren(*shop->grids[1]), 3);
        // Grid 0 holds the headsets and grid 1 the skins, the same numbering as the tabs.
        EXPECT_EQ(shop->listHeadsetItems[0]->transform().Parent(), &shop->grids[0]->transform());
        EXPECT_EQ(shop->listSkinItems[0]->transform().Parent(), &shop->grids[1]->transform());
        // The current cell of each kind follows the saved IDs: headset 2 from the setup, skin 0
        // because the setup leaves it alone.
        EXPECT_EQ(shop->CurrentHeadsetItem.Get(), Cell(ItemType::Headset, 2));
        EXPECT_EQ(shop->CurrentSkinItem.Get(), Cell(ItemType::Skin, 0));
        EXPECT_TRUE(Shown(Cell(ItemType::Headset, 2)->select));
        EXPECT_EQ(shop->txtCoin->GetText(), "1234");
        EXPECT_EQ(shop->CurrentTab(), 1) << "the skins' tab opens first";
        EXPECT_EQ(shop->manequine->lastActiveHeadsetID, 2);
        EXPECT_EQ(shop->manequine->skinModel->SkinId(), 0);
        shop->Hide();
        // Lets a frame pass between the visits, with the shop closed.
        ui.world.Frames(1);
    }
}

TEST_F(ShopTest, TabsShowTheirPageAndBothRowsGlideBackToTheStart) {
    std::vector<ShopItemData> items;
    // Nine items and the starter make ten cells in each row, enough for the row to have somewhere
    // to scroll.
    for (int id = 1; id <= 9; ++id) {
        items.push_back(Item(ItemType::Skin, id, UC::Coin, 100 * id));
        items.push_back(Item(ItemType::Headset, id, UC::Coin, 100 * id));
    }
    Build(items);
    Open();
    // Lets any movement from the opening end before the tabs are tried.
    Seconds(0.5f);
    struct Case {
        int tab;
    };
    // The shop opens on tab 1, so starting with 0 makes each pass begin with a real change of tab.
    for (Case c : {Case{0}, Case{1}}) {
        SCOPED_TRACE(c.tab);
        shop->OnTabSelect(c.tab);
        for (int i = 0; i < 2; ++i) {
            // The chosen tab is fully opaque and the other half faded; only the chosen page is
            // active.
            EXPECT_EQ(shop->tabCanvasGroups[static_cast<size_t>(i)]->Alpha, i == c.tab ? 1.0f : 0.5f);
            EXPECT_EQ(shop->tabContents[static_cast<size_t>(i)]->ActiveSelf(), i == c.tab);
        }
        // The change of tab starts a glide of its own; it must be over, or it would pull the row
        // away from the position set below.
        Seconds(0.5f);
        // Scrolled to the far end, then the tab is chosen again.
        shop->scrolls[static_cast<size_t>(c.tab)]->SetHorizontalNormalizedPosition(1.0f);
        ui.world.Frames(1);
        shop->OnTabSelect(c.tab);
        engine::ScrollRect& shown = *shop->scrolls[static_cast<size_t>(c.tab)];
        EXPECT_NEAR(shown.HorizontalNormalizedPosition(), 1.0f, 1e-3f) << "the glide waits a frame";
        // Partway through the glide: a row that jumped would already be at 0, one that never
        // started still at 1.
        Seconds(0.2f);
        const float midway = shown.HorizontalNormalizedPosition();
        EXPECT_GT(midway, 0.05f);
        EXPECT_LT(midway, 0.95f);
        // Half a second in all, by which time the glide must have reached the start.
        Seconds(0.3f);
        EXPECT_NEAR(shown.HorizontalNormalizedPosition(), 0.0f, 1e-3f);
    }
}

// A finger dragged across a card, or across a button on it, scrolls the row like its empty
// space does, and neither selects the card nor presses the button.
TEST_F(ShopTest, DraggingOnACardOrItsButtonScrollsTheRow) {
    // Nine skins and the starter overfill the row, so a drag has room to move it.
    std::vector<ShopItemData> items;
    for (int id = 1; id <= 9; ++id) items.push_back(Item(ItemType::Skin, id, UC::Coin, 100 * id));
    // 5000 coins cover every price, up to 900, so the buy button is live and a drag taken for a
    // press would really spend coins.
    Build(items, [](GameData& d) { d.Coin = 5000; });
    struct Case {
        const char* what;
        bool onButton;
    };
    for (Case c : {Case{"the card", false}, Case{"its buy button", true}}) {
        SCOPED_TRACE(c.what);
        Open();
        Seconds(0.5f);
        engine::ScrollRect& row = *shop->scrolls[1];
        // The check after the drag means something only if the row begins at its start.
        ASSERT_NEAR(row.HorizontalNormalizedPosition(), 0.0f, 1e-3f);
        // Card 2 is not the current one at opening; the starter is. A change of selection would
        // therefore show.
        ShopItem* card = Cell(ItemType::Skin, 2);
        ASSERT_NE(card, nullptr);
        // The same drag is tried from the middle of the card and from the middle of its buy
        // button.
        const engine::GameObject& grip = c.onButton ? *card->btnPurchase : card->gameObject();
        const engine::Vector2 from = engine::RectTransform::Find(grip)->CanvasBounds().Center();
        const int32_t coins = data->Data.Coin;
        // Pulls 500 units to the left, which moves the row away from its start.
        ui.Drag(from, from - engine::Vector2(500, 0), 8);
        Seconds(0.1f);
        EXPECT_GT(row.HorizontalNormalizedPosition(), 0.05f) << "the row moved with the finger";
        EXPECT_NE(shop->CurrentSkinItem.Get(), card) << "a drag is no tap on the card";
        EXPECT_EQ(data->Data.Coin, coins) << "a drag is no tap on its buy button";
        // Closes the shop so that the next pass opens it anew with the row at the start.
        shop->Hide();
        ui.world.Frames(1);
    }
}

// Each pack adds its coins: the counter counts over one second, the coins are saved at once.
TEST_F(ShopTest, CoinPacksGrantTheirCoinsCountedOverASecondAndSavedAtOnce) {
    struct Case {
        CoinPackID pack;
        int coins;
    };
    Build({});
    Open();
    // Carries over from pack to pack: 400, 1300, 2700 and 4700 coins.
    int total = 0;
    for (Case c : {Case{CoinPackID::smallpouch, 400}, Case{CoinPackID::mediumpouch, 900}, Case{CoinPackID::bigpouch, 1400},
                   Case{CoinPackID::hugepouch, 2000}}) {
        SCOPED_TRACE(c.coins);
        shop->OnCoinPackPurchaseSuccessful(c.pack);
        EXPECT_EQ(data->Data.Coin, total + c.coins);
        // The comma closes the number, so 400 cannot match the beginning of 4000.
        EXPECT_NE(Stored().find("\"Coin\":" + std::to_string(total + c.coins) + ","), std::string::npos);
        // Halfway through the count the text must lie between the old and the new total, although
        // the data already holds the new one.
        Seconds(0.5f);
        const int midway = std::stoi(screens->txtCoin->GetText());
        EXPECT_GT(midway, total);
        EXPECT_LT(midway, total + c.coins);
        // 1.05 seconds in all, just past the one-second count, so the next pack starts from a
        // settled counter.
        Seconds(0.55f);
        total += c.coins;
        EXPECT_EQ(screens->txtCoin->GetText(), std::to_string(total));
    }
    const std::string before = Stored();
    // A value outside the packs tried above must neither grant coins nor write to the store.
    shop->OnCoinPackPurchaseSuccessful(static_cast<CoinPackID>(7));
    EXPECT_EQ(data->Data.Coin, total);
    EXPECT_EQ(Stored(), before);
}

TEST_F(ShopTest, CoinsFromAPackRefreshTheCellsAndTheShopBadge) {
    // The price equals the small pack, so the skin goes from out of reach to exactly affordable: 0
    // + 400 = 400.
    Build({Item(ItemType::Skin, 1, UC::Coin, 400)}, [](GameData& d) { d.SkinUnlockProgress[0] = 0; });
    Open();
    ShopItem* cell = Cell(ItemType::Skin, 1);
    EXPECT_FALSE(cell->btnPurchaseCanvasGroup->BlocksRaycasts);
    // An unlocked item missing from the known skins lights the badge at the next coin change.
    data->Data.SkinIDs.clear();
    shop->OnCoinPackPurchaseSuccessful(CoinPackID::smallpouch);
    // The same cell is read again without reopening the shop, so it must have been refreshed in
    // place.
    EXPECT_TRUE(cell->btnPurchaseCanvasGroup->BlocksRaycasts);
    EXPECT_EQ(cell->btnPurchaseCanvasGroup->Alpha, 1.0f);
    EXPECT_TRUE(screens->shopNoti->ActiveSelf());
}

// After shopping, a restart of the program reads back everything the shop changed.
TEST_F(ShopTest, NothingBoughtOrWatchedIsLostWhenTheStoreIsReadAgain) {
    const std::vector<ShopItemData> items = {Item(ItemType::Skin, 1, UC::Coin, 300), Item(ItemType::Skin, 2, UC::VideoReward, 3),
                                             Item(ItemType::Headset, 1, UC::VideoReward, 2, 150)};
    Build(items, [](GameData& d) { d.Coin = 1000; });
    Open();
    // Bought outright for 300, which leaves 700 and equips skin 1.
    Cell(ItemType::Skin, 1)->OnPurchase();
    // One of three videos: saved as progress, with the skin still locked, so skin 1 stays
    // equipped.
    Cell(ItemType::Skin, 2)->WatchAds();
    videos.Finish();
    shop->OnTabSelect(0);
    Cell(ItemType::Headset, 1)->WatchAds();
    videos.Finish();
    Cell(ItemType::Headset, 1)->OnPurchase();  // the rest: 1 x 150
    // A copy, so the comparison below is against the values as they stood before the restart.
    const GameData before = data->Data;
    // 1000 - 300 for the skin - 150 for the one video left on the headset = 550.
    EXPECT_EQ(before.Coin, 1000 - 300 - 150);

    // The program starts again on the same store file.
    engine::KeyValueStore::Current().Close();
    // If the file does not open again, nothing below could be compared, so the test stops here.
    ASSERT_TRUE(engine::KeyValueStore::Current().Open(storeFile));
    engine::GameObject* again = engine::CreateObject("ControllersAgain");
    AssetController* catalogAgain = nullptr;
    {
        // Keeps the building together while the path is cleared and the items are added, so the
        // catalogue holds just this test's items.
        engine::BuildBatch batch;
        catalogAgain = again->AddComponent<AssetController>();
        catalogAgain->catalogPath.clear();
        for (const ShopItemData& item : shop_testing::Starters()) catalogAgain->AddItem(item);
        for (const ShopItemData& item : items) catalogAgain->AddItem(item);
    }
    // Comes after the catalogue is filled: reading the store also hands the saved progress to the
    // catalogue's items, as the last three checks show.
    DataController* reloaded = again->AddComponent<DataController>();
    EXPECT_EQ(reloaded->Data.Coin, before.Coin);
    // Nothing but the store connects the two controllers, so the equipped IDs must have been
    // written as well as the coins.
    EXPECT_EQ(reloaded->Data.SkinID, 1);
    EXPECT_EQ(reloaded->Data.HeadsetID, 1);
    EXPECT_EQ(reloaded->Data.SkinUnlockProgress, before.SkinUnlockProgress);
    EXPECT_EQ(reloaded->Data.HeadsetUnlockProgress, before.HeadsetUnlockProgress);
    EXPECT_TRUE(catalogAgain->SkinItems.at(1)->IsUnlocked());
    // A half-done item survives too: 1 of 3 videos.
    EXPECT_EQ(catalogAgain->SkinItems.at(2)->UCCurrent(), 1);
    EXPECT_TRUE(catalogAgain->HeadsetItems.at(1)->IsUnlocked());
}

// The shop must cope with both controllers gone: empty rows and a zero counter instead of errors.
TEST_F(ShopTest, WithoutDataOrCatalogueTheShopOpensEmptyAndQuiet) {
    Build({});
    engine::Destroy(data);
    engine::Destroy(catalog);
    // Gives the destruction a frame to take effect before the shop looks for the controllers.
    ui.world.Frames(1);
    engine::LogCapture capture;
    Open();
    // No starters either, since they come from the catalogue like every other item.
    EXPECT_TRUE(shop->listSkinItems.empty());
    EXPECT_TRUE(shop->listHeadsetItems.empty());
    EXPECT_EQ(shop->txtCoin->GetText(), "0");
    shop->CollectCoin(100);  // the counter counts from 0; nothing to save
    // Just past the one-second count, so the text has reached its final value.
    Seconds(1.1f);
    EXPECT_EQ(screens->txtCoin->GetText(), "100");
    // Counts errors alone; warnings would not fail the test.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

}  // namespace
