// The shop's cells: how each lays itself out from its item and the saved data, and what its
// buttons do (buy, watch a video, use, select), through the real screens and saved store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/ui/UiKit.h"
#include "ShopFixture.h"

namespace {

using shop_testing::Item;
using shop_testing::ShopTest;
using UC = UnlockConditions;

// The contrast ratio of two colours (1 to 21; text wants 4.5, large outlined figures less).
float Contrast(const engine::Color& a, const engine::Color& b) {
    // Turns one gamma-encoded component (0 to 1) into linear light: a straight line near black, a
    // power curve above it.
    auto channel = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    // The three weights add up to 1, so white comes out as 1 and black as 0; green counts most,
    // blue least.
    auto luminance = [&](const engine::Color& c) {
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    float la = luminance(a), lb = luminance(b);
    // Puts the lighter colour on top, so the order of the arguments does not matter and the result
    // is never below 1.
    if (la < lb) std::swap(la, lb);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21, and
    // a colour against itself gives 1.
    return (la + 0.05f) / (lb + 0.05f);
}

// One cell's layout: the item, the saved coins, level and watched videos, and what shows.
struct LayoutCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    ShopItemData item;
    // Progress counts in the item's own unit: coins paid for a coin item (400 of 400 means
    // bought), videos watched for a video item.
    int coins, level, progress;
    // Buy and watch can both show, for a video item that also has a coin price. Use and equipped
    // exclude each other: an unlocked item shows one or the other.
    bool buy, watch, use, equipped;
    const char* videosNeeded;  // null: the counter is hidden
    const char* price;
    // Depends on coins and price alone, not on whether the button shows: the gated item at level 9
    // has 900 coins for a price of 300, so this is true while buy is false.
    bool buyTouchable;  // the coins cover the price
    const char* gate;  // null: the level gate is hidden
};

// The cases sit in pairs around a limit: 499 and 500 coins for a price of 500, level 9 and 10 for
// a gate at 10. A video item's price is the videos left times the coins per video: 3 videos at 100
// with one watched leaves 2 x 100 = 200, so 150 coins fall short and 200 suffice. Without a price
// per video the text falls back to the item's total, and no buy button shows.
const LayoutCase layoutCases[] = {
    {"CoinItemOneCoinShort", Item(ItemType::Skin, 1, UC::Coin, 500), 499, 1, 0, true, false, false, false, nullptr,
     "500", false, nullptr},
    {"CoinItemExactlyAffordable", Item(ItemType::Skin, 1, UC::Coin, 500), 500, 1, 0, true, false, false, false,
     nullptr, "500", true, nullptr},
    {"VideoItemOneWatchedPricesTheRest", Item(ItemType::Skin, 1, UC::VideoReward, 3, 100), 150, 1, 1, true, true,
     false, false, "2", "200", false, nullptr},
    {"VideoItemRestAffordable", Item(ItemType::Headset, 1, UC::VideoReward, 3, 100), 200, 1, 1, true, true, false,
     false, "2", "200", true, nullptr},
    {"VideoItemWithoutCoinPriceOnlyWatches", Item(ItemType::Skin, 1, UC::VideoReward, 2), 900, 1, 0, false, true,
     false, false, "2", "2", true, nullptr},
    {"LevelGateNotReached", Item(ItemType::Skin, 1, UC::Coin, 300, 0, 10), 900, 9, 0, false, false, false, false,
     nullptr, "300", true, "UNLOCK AT\n<size=68>Lv.10</size>"},
    {"LevelGateReached", Item(ItemType::Skin, 1, UC::Coin, 300, 0, 10), 900, 10, 0, true, false, false, false,
     nullptr, "300", true, nullptr},
    {"GatedVideoItemNotReached", Item(ItemType::Headset, 1, UC::VideoReward, 2, 0, 4), 0, 3, 0, false, false, false,
     false, "2", "2", false, "UNLOCK AT\n<size=68>Lv.4</size>"},
    {"LevelItemBelowItsLevel", Item(ItemType::Skin, 1, UC::Level, 5, 0, 5), 0, 4, 0, false, false, false, false,
     nullptr, "5", false, "UNLOCK AT\n<size=68>Lv.5</size>"},
    {"LevelItemAtItsLevelIsUsable", Item(ItemType::Skin, 1, UC::Level, 5, 0, 5), 0, 5, 0, false, false, true, false,
     nullptr, "5", false, nullptr},
    {"BoughtItemIsUsable", Item(ItemType::Headset, 1, UC::Coin, 400), 0, 1, 400, false, false, true, false, nullptr,
     "400", false, nullptr},
    {"StartingItemIsEquipped", Item(ItemType::Skin, 0, UC::Coin, 0), 0, 1, 0, false, false, false, true, nullptr, "0",
     true, nullptr},
};

// ShopTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ShopCellLayout : public ShopTest, public ::testing::WithParamInterface<LayoutCase> {};

// Sets up the saved data of one table row, opens the shop and compares every part of the item's
// cell with that row.
TEST_P(ShopCellLayout, ShowsWhatTheItemAndTheSavedDataAllow) {
    const LayoutCase& c = GetParam();
    std::vector<ShopItemData> items;
    // Build adds the starters with ID 0 by itself, so a starter case must not add its item a
    // second time.
    if (c.item.ID != 0) items.push_back(c.item);
    Build(items, [&](GameData& d) {
        d.Coin = c.coins;
        d.LevelIndex = c.level;
        // Progress slots begin with item 1 at index 0. The starters have no slot, and ID 0 would
        // index at -1.
        if (c.item.ID > 0)
            (c.item.Type == ItemType::Skin ? d.SkinUnlockProgress : d.HeadsetUnlockProgress)[c.item.ID - 1] = c.progress;
    });
    Open();
    ShopItem* cell = Cell(c.item.Type, c.item.ID);
    ASSERT_NE(cell, nullptr);
    // Shown reads an object's own active flag, not its parents'. That is why headset cells can be
    // checked here although the shop opens on the skins' tab and the headsets' page is inactive.
    EXPECT_EQ(Shown(cell->btnPurchase), c.buy);
    EXPECT_EQ(Shown(cell->btnWatchAds), c.watch);
    EXPECT_EQ(Shown(cell->btnUse), c.use);
    EXPECT_EQ(Shown(cell->select), c.equipped);
    EXPECT_EQ(Shown(cell->txtUC), c.videosNeeded != nullptr);
    if (c.videosNeeded) {
        EXPECT_EQ(cell->txtUC->GetText(), c.videosNeeded);
    }
    // The price text is filled in even where the buy button is hidden, so it is checked for every
    // case, such as "400" on an item already bought.
    EXPECT_EQ(cell->txtCost->GetText(), c.price);
    // Never faded: short of coins the button turns grey with the price in red, still readable.
    EXPECT_EQ(cell->btnPurchaseCanvasGroup->Alpha, 1.0f);
    // Touches are switched through the canvas group, so a button that is short of coins stays
    // visible but lets no tap through.
    EXPECT_EQ(cell->btnPurchaseCanvasGroup->BlocksRaycasts, c.buyTouchable);
    // The short colour must appear exactly when the coins do not cover the price, hence the
    // comparison of two truth values instead of a plain check.
    EXPECT_EQ(cell->txtCost->GetColor() == ShopItem::ShortPrice, !c.buyTouchable);
    // The button's colour sits on its child named Face, not on the button object itself.
    const engine::Image* face = cell->btnPurchase->transform.FindDeep("Face")->gameObject().GetComponent<engine::Image>();
    EXPECT_EQ(face->GetColor() == UiKit::Palette::Yellow, c.buyTouchable);
    // White figures stand out by their dark outline; the short price by its own colour.
    const engine::Color ink = cell->txtCost->OutlineWidth > 0.0f ? cell->txtCost->OutlineColor : cell->txtCost->GetColor();
    // The outline, or the figures themselves where there is no outline, must stand out from the
    // button; 3 is the lower limit for large figures.
    EXPECT_GE(Contrast(ink, face->GetColor()), 3.0f) << "the price's edge on its button face";
    // An affordable price is measured against its outline, a short one against the button face. An
    // affordable price without an outline would be compared with itself, give a ratio of 1 and
    // fail, so this also demands the outline.
    EXPECT_GE(Contrast(cell->txtCost->GetColor(), c.buyTouchable ? ink : face->GetColor()), 4.5f) << "the price's figures";
    EXPECT_EQ(Shown(cell->txtUnlockAtLevel), c.gate != nullptr);
    if (c.gate) {
        EXPECT_EQ(cell->txtUnlockAtLevel->GetText(), c.gate);
    }
}

// The name function turns each row's name into the test's suffix, so a failure names its case
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Cells, ShopCellLayout, ::testing::ValuesIn(layoutCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A purchase at exactly the price, for each kind: nothing left, unlocked, equipped, saved,
// confetti and the kind's analytics event; the counter counts down over a second.
struct PurchaseCase {
    // Picks the tab, the saved ID, the progress list and the mannequin check that the test looks
    // at.
    ItemType type;
    // The exact recorded name. The recorder appends "?" when an event carries a parameter or
    // value, so a match also shows that it was sent with neither.
    const char* event;
};

class ShopPurchase : public ShopTest, public ::testing::WithParamInterface<PurchaseCase> {};

// Buys item 2 with a real tap, then checks the outcome in the saved data, the store, the cells,
// the analytics and the counter.
TEST_P(ShopPurchase, AtExactlyThePriceLeavesNoCoinsUnlocksEquipsSavesAndCelebrates) {
    const PurchaseCase& c = GetParam();
    // With 500 coins both items are affordable at first. Buying the second for 500 leaves 0, which
    // puts the first, at 100, out of reach.
    Build({Item(c.type, 1, UC::Coin, 100), Item(c.type, 2, UC::Coin, 500)}, [](GameData& d) { d.Coin = 500; });
    Open();
    // The shop opens on the skins, so the headsets' page must be brought up before a tap can reach
    // one of its buttons.
    if (c.type == ItemType::Headset) shop->OnTabSelect(0);
    ui.world.Frames(1);
    ShopItem* cell = Cell(c.type, 2);
    ASSERT_NE(cell, nullptr);
    // Checked before the purchase, so that confetti seen later can only come from the purchase.
    EXPECT_FALSE(ConfettiPlaying());
    TapOn(*cell->btnPurchase);  // the real button
    // The saved amount drops at once; only the number on screen takes its time, as the checks at
    // the end show.
    EXPECT_EQ(data->Data.Coin, 0);
    EXPECT_TRUE(cell->Data->IsUnlocked());
    EXPECT_EQ(c.type == ItemType::Skin ? data->Data.SkinID : data->Data.HeadsetID, 2);
    const auto& progress = c.type == ItemType::Skin ? data->Data.SkinUnlockProgress : data->Data.HeadsetUnlockProgress;
    // Index 1 belongs to item 2. A coin purchase fills the progress up to the full price, 500 of
    // 500.
    EXPECT_EQ(progress[1], 500);
    // The old amount would read "Coin":500, which this text does not match, so the search proves
    // that the new amount reached the store.
    EXPECT_NE(Stored().find("\"Coin\":0"), std::string::npos) << Stored();
    EXPECT_TRUE(ConfettiPlaying());
    // Comparing the whole list also rules out a second event.
    EXPECT_EQ(events.names, std::vector<std::string>{c.event});
    EXPECT_TRUE(Shown(cell->select));
    EXPECT_FALSE(Shown(cell->btnPurchase));
    // The cheaper item is now out of reach and dim.
    EXPECT_FALSE(Cell(c.type, 1)->btnPurchaseCanvasGroup->BlocksRaycasts);
    EXPECT_EQ(Cell(c.type, 1)->txtCost->GetColor(), ShopItem::ShortPrice);
    // Half of the one-second count has passed, so the text must lie strictly between the old 500
    // and the new 0.
    Seconds(0.5f);
    const int midway = std::stoi(screens->txtCoin->GetText());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 500);
    // Together 1.1 seconds, just past the end of the count, so the text has settled.
    Seconds(0.6f);
    EXPECT_EQ(screens->txtCoin->GetText(), "0");
    // The mannequin wears it.
    if (c.type == ItemType::Headset)
        EXPECT_EQ(shop->manequine->lastActiveHeadsetID, 2);
    else
        EXPECT_EQ(shop->manequine->skinModel->SkinId(), 2);
}

// Runs the same purchase for both kinds; the event names differ in their prefix and end in the
// item's ID.
INSTANTIATE_TEST_SUITE_P(Kinds, ShopPurchase,
                         ::testing::Values(PurchaseCase{ItemType::Skin, "costume_unlock_coin_2"},
                                           PurchaseCase{ItemType::Headset, "headset_unlock_coin_2"}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.type == ItemType::Skin ? "Skin" : "Headset"); });

// Tries the purchase twice: through the screen, where the button blocks the tap, and by a direct
// call, where the purchase itself must refuse.
TEST_F(ShopTest, OneCoinShortTheBuyButtonTakesNoTapAndAForcedPurchaseChangesNothing) {
    Build({Item(ItemType::Skin, 1, UC::Coin, 500)}, [](GameData& d) { d.Coin = 499; });
    Open();
    ShopItem* cell = Cell(ItemType::Skin, 1);
    // Taken before either attempt; an equal text afterwards shows that no change reached the
    // store.
    const std::string before = Stored();
    TapOn(*cell->btnPurchase);
    EXPECT_EQ(data->Data.Coin, 499);
    EXPECT_FALSE(cell->Data->IsUnlocked());
    // Must exist before the call so that it catches the error the refusal logs.
    engine::LogCapture capture;
    // Goes past the button, so only the purchase's own coin check stands between 499 coins and a
    // price of 500.
    cell->OnPurchase();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Not enough coin"));
    EXPECT_EQ(data->Data.Coin, 499);
    EXPECT_EQ(data->Data.SkinID, 0);
    EXPECT_FALSE(cell->Data->IsUnlocked());
    EXPECT_EQ(Stored(), before);
    EXPECT_FALSE(ConfettiPlaying());
    EXPECT_TRUE(events.names.empty());
}

// Coins buy nothing for an item that is already unlocked or that only a level unlocks: no
// coins are taken (the buy button is not offered for them either).
TEST_F(ShopTest, CoinsAreNotTakenForAnItemTheyCannotBuy) {
    // Item 1 is fully paid (300 of 300) and item 2 waits for level 5 while the player is at level
    // 1. The 1000 coins would cover either, so a refusal cannot come from a lack of coins.
    Build({Item(ItemType::Skin, 1, UC::Coin, 300), Item(ItemType::Skin, 2, UC::Level, 5, 0, 5)}, [](GameData& d) {
        d.Coin = 1000;
        d.LevelIndex = 1;
        d.SkinUnlockProgress[0] = 300;
    });
    Open();
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        ShopItem* cell = Cell(ItemType::Skin, id);
        EXPECT_FALSE(Shown(cell->btnPurchase));
        // Called directly because the button is hidden; the coins must stay at 1000 after both
        // items.
        cell->OnPurchase();
        EXPECT_EQ(data->Data.Coin, 1000);
    }
    EXPECT_FALSE(Cell(ItemType::Skin, 2)->Data->IsUnlocked());
    EXPECT_TRUE(events.names.empty());
}

// A headset that takes two videos: the first refreshes the cell, the second equips it.
TEST_F(ShopTest, TwoVideosUnlockAndEquipAHeadsetAndOnlyTheLastLogsTheUnlock) {
    // There is no price per video here, so videos are the sole way to this headset.
    Build({Item(ItemType::Headset, 1, UC::VideoReward, 2)});
    Open();
    shop->OnTabSelect(0);
    ui.world.Frames(1);
    ShopItem* cell = Cell(ItemType::Headset, 1);
    TapOn(*cell->btnWatchAds);
    EXPECT_EQ(videos.shown, 1);
    videos.Finish();
    // The text shows the videos still to watch: 2 - 1 = 1. The saved progress below counts the
    // other way, up from 0.
    EXPECT_EQ(cell->txtUC->GetText(), "1");
    EXPECT_FALSE(cell->Data->IsUnlocked());
    EXPECT_EQ(data->Data.HeadsetUnlockProgress[0], 1);
    EXPECT_NE(Stored().find("\"HeadsetUnlockProgress\":[1"), std::string::npos) << Stored();
    // A video that does not complete the item is saved but brings no event and no confetti.
    EXPECT_TRUE(events.names.empty());
    EXPECT_FALSE(ConfettiPlaying());

    // The second video starts by a direct call; the real button was covered by the first.
    cell->WatchAds();
    videos.Finish();
    EXPECT_TRUE(cell->Data->IsUnlocked());
    EXPECT_EQ(data->Data.HeadsetID, 1);
    // 2 of 2 videos: this reward unlocks the item, and the same step equips it.
    EXPECT_EQ(data->Data.HeadsetUnlockProgress[0], 2);
    EXPECT_EQ(events.names, std::vector<std::string>{"headset_unlock_ads_1"});
    EXPECT_TRUE(ConfettiPlaying());
    EXPECT_TRUE(Shown(cell->select));
    EXPECT_FALSE(Shown(cell->btnWatchAds));
    EXPECT_FALSE(Shown(cell->txtUC));
    EXPECT_EQ(shop->manequine->lastActiveHeadsetID, 1);
}

TEST_F(ShopTest, TheLastVideoForASkinLogsTheCostumeEvent) {
    // A total of 1 makes the first video also the last, so a single reward unlocks the skin.
    Build({Item(ItemType::Skin, 1, UC::VideoReward, 1)});
    Open();
    Cell(ItemType::Skin, 1)->WatchAds();
    videos.Finish();
    EXPECT_EQ(data->Data.SkinID, 1);
    EXPECT_EQ(events.names, std::vector<std::string>{"costume_unlock_ads_1"});
}

TEST_F(ShopTest, AVideoClosedEarlyChangesNothing) {
    // The item needs 2 videos at 100 coins each, and the 50 coins cover neither, so progress could
    // come from a video alone.
    Build({Item(ItemType::Skin, 1, UC::VideoReward, 2, 100)}, [](GameData& d) { d.Coin = 50; });
    Open();
    ShopItem* cell = Cell(ItemType::Skin, 1);
    const std::string before = Stored();
    cell->WatchAds();
    EXPECT_EQ(videos.shown, 1);
    // Drops the waiting reward without running it.
    videos.CloseEarly();
    ui.world.Frames(2);
    EXPECT_EQ(cell->Data->UCCurrent(), 0);
    // The counter still asks for both videos.
    EXPECT_EQ(cell->txtUC->GetText(), "2");
    EXPECT_EQ(data->Data.SkinUnlockProgress[0], 0);
    EXPECT_EQ(data->Data.SkinID, 0);
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(events.names.empty());
}

// A reward that arrives after the shop was rebuilt finds its cell gone and changes nothing.
TEST_F(ShopTest, ARewardForACellThatWasRebuiltIsDropped) {
    Build({Item(ItemType::Skin, 1, UC::VideoReward, 2)});
    Open();
    Cell(ItemType::Skin, 1)->WatchAds();
    // Closing and opening builds new cells, while the waiting reward still belongs to the cell of
    // the first opening.
    shop->Hide();
    Open();
    engine::LogCapture capture;
    // The reward does run here, unlike after an early close; it must notice that its cell is gone
    // before touching any data.
    videos.Finish();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "cell that is gone"));
    // The item is still in the catalogue with a new cell, but the late reward must not count
    // towards it.
    EXPECT_EQ(data->Data.SkinUnlockProgress[0], 0);
}

TEST_F(ShopTest, UsingTheEquippedItemAgainSavesWithoutConfetti) {
    // Skin 1 is fully paid but not worn, so the starter is the equipped skin when the shop opens.
    Build({Item(ItemType::Skin, 1, UC::Coin, 300)}, [](GameData& d) { d.SkinUnlockProgress[0] = 300; });
    Open();
    ShopItem* starter = Cell(ItemType::Skin, 0);
    data->Data.BestScore = 42;  // changed in memory only; a save writes it
    starter->OnSelect();
    EXPECT_FALSE(ConfettiPlaying());
    EXPECT_NE(Stored().find("\"BestScore\":42"), std::string::npos) << Stored();

    // Using the other unlocked skin equips it, with confetti, and moves the marker.
    ShopItem* other = Cell(ItemType::Skin, 1);
    // Stops the test here if the button is hidden, since the tap below would then have nothing to
    // hit.
    ASSERT_TRUE(Shown(other->btnUse));
    TapOn(*other->btnUse);
    EXPECT_EQ(data->Data.SkinID, 1);
    EXPECT_TRUE(ConfettiPlaying());
    EXPECT_TRUE(Shown(other->select));
    EXPECT_FALSE(Shown(starter->select));
    EXPECT_TRUE(Shown(starter->btnUse));
    // The cell itself must be the shop's current one, not merely carry the same ID.
    EXPECT_EQ(shop->CurrentSkinItem.Get(), other);
}

// Choosing a card and equipping its item are separate steps: a locked card can become the current
// one without being worn.
TEST_F(ShopTest, SelectingALockedItemLeavesTheMarkerOnTheEquippedOne) {
    Build({Item(ItemType::Skin, 1, UC::Coin, 300)});
    Open();
    ShopItem* locked = Cell(ItemType::Skin, 1);
    const std::string before = Stored();
    TapOn(locked->avatar->gameObject());  // the card itself
    // The shop's current cell follows the tap, while the saved skin, the marker and the store stay
    // as they were.
    EXPECT_EQ(shop->CurrentSkinItem.Get(), locked);
    EXPECT_FALSE(Shown(locked->select));
    EXPECT_EQ(data->Data.SkinID, 0);
    EXPECT_EQ(Stored(), before);
    EXPECT_FALSE(ConfettiPlaying());
}

}  // namespace
