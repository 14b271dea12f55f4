// The item catalogue: the shipped file, display order, unlock rules and progress updates.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/Scene.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/data/DataRequests.h"
#include "game/flow/GlobalController.h"
#include "tests/game/flow/GameTestWorld.h"

namespace {

// Tests here build small catalogues from literal items, so IDs, conditions and totals are known
// exactly. The order of calls matters: Catalog creates the object and fills it, and Data then adds
// the DataController to that same object.
class AssetControllerTest : public ::testing::Test {
protected:
    game_testing::GameTestWorld world;
    engine::GameObject* controllers = nullptr;

    AssetController& Catalog(const std::vector<ShopItemData>& skins) {
        controllers = engine::CreateObject("Controllers");
        // The batch stays open until the function returns, so the path is cleared and the items
        // are added inside it. Without a batch, as in the shipped catalogue test, AddComponent
        // alone leaves the shipped items loaded, and they would mix with the test's own.
        engine::BuildBatch batch;
        AssetController* catalog = controllers->AddComponent<AssetController>();
        catalog->catalogPath.clear();
        for (const ShopItemData& item : skins) catalog->AddItem(item);
        return *catalog;
    }
    // Dereferences controllers, which is null until Catalog or the test itself has set it.
    DataController& Data() { return *controllers->AddComponent<DataController>(); }

    // A total of 0 makes a Coin or DailyLogin item unlocked from the start, since progress also
    // begins at 0; the tests use this for the starting skin with ID 0.
    static ShopItemData Item(int id, UnlockConditions by, int total, int levelLimit = 0) {
        ShopItemData item;
        item.ID = id;
        item.UnlockBy = by;
        item.UCTotal = total;
        item.LevelLimit = levelLimit;
        return item;
    }
};

TEST_F(AssetControllerTest, ShippedCatalogueReadsCleanlyWithEveryConditionInUse) {
    // The capture has to exist before AddComponent, because the catalogue is read during that call
    // and its errors would otherwise be missed.
    engine::LogCapture capture;
    engine::GameObject* object = engine::CreateObject("Catalogue");
    AssetController* catalog = object->AddComponent<AssetController>();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    ASSERT_GE(catalog->ListSkinItemData.size(), 8u);
    ASSERT_GE(catalog->ListHeadsetItemData.size(), 4u);
    EXPECT_EQ(catalog->ListSkinSprites.size(), catalog->ListSkinItemData.size()) << "one sprite per item";
    EXPECT_EQ(catalog->SkinItems.size(), catalog->ListSkinItemData.size()) << "skin IDs are unique";
    EXPECT_EQ(catalog->HeadsetItems.size(), catalog->ListHeadsetItemData.size()) << "headset IDs are unique";
    std::set<UnlockConditions> used;
    for (const auto* list : {&catalog->ListSkinItemData, &catalog->ListHeadsetItemData})
        for (const ShopItemData* item : *list) {
            used.insert(item->UnlockBy);
            // Progress for ID n is kept at element n - 1. With 8 items the highest ID allowed is
            // 7, whose progress is element 6.
            EXPECT_LT(item->ID, static_cast<int>(list->size())) << "IDs run from 0 so progress stays in the list";
        }
    EXPECT_TRUE(used.count(UnlockConditions::Coin));
    EXPECT_TRUE(used.count(UnlockConditions::VideoReward));
    EXPECT_TRUE(used.count(UnlockConditions::Level));
    EXPECT_TRUE(catalog->SkinItems.at(0)->IsUnlocked()) << "the starting skin is unlocked by its definition";
    EXPECT_TRUE(catalog->HeadsetItems.at(0)->IsUnlocked());
}

TEST_F(AssetControllerTest, BrokenCatalogueIsReportedWithFileAndField) {
    auto dir = engine::Paths::DataDir() / "assets-copy";
    std::filesystem::create_directories(dir);
    // One good entry is followed by three that each fail differently: an unknown condition, an ID
    // already taken by entry 0, and an ID that is text. The loader has to carry on after each
    // failure for all three messages to appear.
    std::ofstream(dir / "broken.json")
        << R"({"Skins":[{"ID":0,"UnlockBy":"Coin","UCTotal":0},{"ID":1,"UnlockBy":"Magic"},{"ID":0},)"
           R"({"ID":"two"}],"Headsets":[]})";
    auto previous = engine::Paths::AssetsDir();
    engine::Paths::SetAssetsDir(dir);
    engine::LogCapture capture;
    controllers = engine::CreateObject("Catalogue");
    AssetController* catalog = controllers->AddComponent<AssetController>();
    catalog->catalogPath.clear();
    // The name is given without its extension, while the logged message names broken.json. The
    // result is false even though one item was accepted, so false does not mean an empty
    // catalogue.
    EXPECT_FALSE(catalog->LoadCatalog("broken"));
    // The assets directory is shared by the whole process, so it is put back before the checks and
    // later tests find the shipped files again.
    engine::Paths::SetAssetsDir(previous);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "broken.json: Skins[1].UnlockBy: unknown condition \"Magic\""));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Skins[2].ID: 0 is already used"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Skins[3].ID: expected a whole number"));
    EXPECT_EQ(catalog->ListSkinItemData.size(), 1u) << "the good item is kept";
}

TEST_F(AssetControllerTest, DisplayOrderPutsUnlockedFirstThenLevelLimitThenTotal) {
    // The values make the three keys disagree. Item 5 has limit 9 yet precedes item 4 with limit
    // 0, because being unlocked is compared first. Item 3 costs only 100 but comes last through
    // its limit of 5. Items 1 and 2 tie on limit 2, so total 300 goes before 900.
    AssetController& catalog = Catalog({Item(0, UnlockConditions::Coin, 0), Item(1, UnlockConditions::Coin, 900, 2),
                                        Item(2, UnlockConditions::Coin, 300, 2), Item(3, UnlockConditions::Coin, 100, 5),
                                        Item(4, UnlockConditions::Coin, 50, 0), Item(5, UnlockConditions::DailyLogin, 0, 9)});
    std::vector<int> order;
    for (const ShopItemData* item : catalog.ListSkinItemData) order.push_back(item->ID);
    // 0 and 5 are unlocked (UCTotal 0); among them the same keys decide.
    EXPECT_EQ(order, (std::vector<int>{0, 5, 4, 2, 1, 3}));
}

TEST_F(AssetControllerTest, LevelItemFollowsTheSavedLevelIndex) {
    Catalog({Item(0, UnlockConditions::Coin, 0), Item(1, UnlockConditions::Level, 5)});
    DataController& data = Data();
    ShopItemData* item = AssetController::Instance->SkinItems.at(1);
    // One below the item's total of 5. Raising the index to exactly 5 unlocks the item, so the
    // comparison includes the total itself.
    data.Data.LevelIndex = 4;
    item->SetUCCurrent(99);  // stored progress does not count for a level item
    EXPECT_FALSE(item->IsUnlocked());
    data.Data.LevelIndex = 5;
    EXPECT_TRUE(item->IsUnlocked());
}

TEST_F(AssetControllerTest, VideoRewardProgressIsSavedAndUnlocksAtItsTotal) {
    Catalog({Item(0, UnlockConditions::Coin, 0), Item(1, UnlockConditions::VideoReward, 3), Item(2, UnlockConditions::Coin, 1)});
    DataController& data = Data();
    AssetController& catalog = *AssetController::Instance;
    // The item is checked before each update, at progress 0, 1 and 2, and must still be locked;
    // only the third update reaches the total of 3.
    for (int watched = 1; watched <= 3; ++watched) {
        EXPECT_FALSE(catalog.SkinItems.at(1)->IsUnlocked());
        // The first argument is a position in the progress list, not an ID: 0 stands for skin 1.
        catalog.UpdateSkinItemUC(0, watched, true);
    }
    EXPECT_TRUE(catalog.SkinItems.at(1)->IsUnlocked());
    EXPECT_EQ(data.Data.SkinUnlockProgress[0], 3);
    EXPECT_NE(world.Store().GetString("com.zu..gamedata").find("\"SkinUnlockProgress\":[3,0,0]"), std::string::npos);
}

TEST_F(AssetControllerTest, LowerProgressChangesAndSavesNothing) {
    Catalog({Item(0, UnlockConditions::Coin, 0), Item(1, UnlockConditions::VideoReward, 3)});
    DataController& data = Data();
    AssetController& catalog = *AssetController::Instance;
    catalog.UpdateSkinItemUC(0, 2, true);
    // Taken once progress 2 has been saved. The next call offers 1, which is lower, so neither the
    // item nor this text may change.
    const std::string saved = world.Store().GetString("com.zu..gamedata");
    data.Data.Coin = 77;  // an unsaved change would show if a save happened
    catalog.UpdateSkinItemUC(0, 1, true);
    EXPECT_EQ(catalog.SkinItems.at(1)->UCCurrent(), 2);
    EXPECT_EQ(world.Store().GetString("com.zu..gamedata"), saved);
}

TEST_F(AssetControllerTest, UnlockSkinCompletesAndEquips) {
    Catalog({Item(0, UnlockConditions::Coin, 0), Item(1, UnlockConditions::Coin, 400), Item(2, UnlockConditions::VideoReward, 4)});
    DataController& data = Data();
    // Takes an ID, unlike UpdateSkinItemUC. Skin 2 gets its full total of 4 written to element 1
    // of the progress list and becomes the equipped skin.
    AssetController::Instance->UnlockSkin(2);
    EXPECT_TRUE(AssetController::Instance->SkinItems.at(2)->IsUnlocked());
    EXPECT_EQ(data.Data.SkinID, 2);
    EXPECT_EQ(data.Data.SkinUnlockProgress[1], 4);
}

TEST_F(AssetControllerTest, TestingSwitchUnlocksEverything) {
    Catalog({Item(0, UnlockConditions::Coin, 0), Item(1, UnlockConditions::Coin, 400), Item(2, UnlockConditions::ComingSoon, 1)});
    // The controller sits on an object of its own, so it can be destroyed later while the
    // catalogue stays alive.
    engine::GameObject* app = engine::CreateObject("App");
    GlobalController* global = app->AddComponent<GlobalController>();
    global->ForTesting = true;
    for (const ShopItemData* item : AssetController::Instance->ListSkinItemData) EXPECT_TRUE(item->IsUnlocked());
    // The switch is the live controller's: off again, and gone with the controller.
    global->ForTesting = false;
    EXPECT_FALSE(AssetController::Instance->SkinItems.at(1)->IsUnlocked());
    global->ForTesting = true;
    // The switch is still on when its owner goes. The item must read as locked again, which shows
    // that the flag is looked up through the live controller and not remembered by the items.
    engine::Destroy(app);
    EXPECT_FALSE(AssetController::Instance->SkinItems.at(1)->IsUnlocked()) << "no controller, no switch";
    EXPECT_EQ(DataRequests::App(), nullptr);
}

TEST_F(AssetControllerTest, CoinPriceChargesTheMissingUnits) {
    ShopItemData video = Item(3, UnlockConditions::VideoReward, 4);
    video.ValueInCoin = 150;
    video.SetUCCurrent(1);
    // Three of the four units are missing, at 150 coins each: (4 - 1) * 150 = 450. The Coin item
    // below has no progress, so its total of 400 is the price.
    EXPECT_EQ(video.CoinPrice(), 450);
    EXPECT_EQ(Item(1, UnlockConditions::Coin, 400).CoinPrice(), 400);
}

TEST_F(AssetControllerTest, AuthoringAddsAndRemovesItemsWithTheirSprites) {
    ShopItemData first = Item(0, UnlockConditions::Coin, 0);
    first.AvatarSprite = "skin_0";
    AssetController& catalog = Catalog({first});
    // The new skin continues the numbering with ID 1 and borrows the existing sprite name, which
    // keeps the sprite list as long as the item list.
    catalog.AddSkin();
    ASSERT_EQ(catalog.ListSkinItemData.size(), 2u);
    const ShopItemData& added = *catalog.ListSkinItemData[1];
    EXPECT_EQ(added.ID, 1);
    EXPECT_EQ(added.UCTotal, 1);
    EXPECT_EQ(added.AvatarSprite, "skin_0");
    EXPECT_EQ(catalog.ListSkinSprites, (std::vector<std::string>{"skin_0", "skin_0"}));
    // The map and the list must hold the same pointer, so a change made through one is seen
    // through the other.
    EXPECT_EQ(catalog.SkinItems.at(1), catalog.ListSkinItemData[1]);
    catalog.AddHeadset();
    EXPECT_EQ(catalog.ListHeadsetItemData[0]->AvatarSprite, "") << "no headset sprite to take";
    // Removal has to reach the list, the sprites and the ID map together; an entry left in the map
    // would still be found by ID.
    catalog.RemoveSkin(0);
    EXPECT_EQ(catalog.ListSkinItemData.size(), 1u);
    EXPECT_EQ(catalog.ListSkinSprites.size(), 1u);
    EXPECT_FALSE(catalog.SkinItems.count(0));
    catalog.RemoveSkin(7);  // outside: nothing
    EXPECT_EQ(catalog.ListSkinItemData.size(), 1u);
}

}  // namespace
