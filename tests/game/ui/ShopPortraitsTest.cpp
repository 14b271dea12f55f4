// The shop cells' portraits: each item drawn once by the studio wearing that item, kept across
// visits and scene loads, drawn again only when what it shows changes; a cell shows its swatch
// until its portrait is drawn (and for good when the rigs cannot show the item).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "engine/render/RenderSystem.h"
#include "game/ui/ShopPortraits.h"
#include "ShopFixture.h"
#include "support/TestWorld.h"

namespace {

using shop_testing::Item;
using shop_testing::ShopTest;
using UC = UnlockConditions;

// Adds helpers that look at the cells, their portraits and what the studio's model wears while it
// draws.
class ShopPortraitsTest : public ShopTest {
protected:
    // Lists the skins first, then the headsets, and passes over references whose cell is gone.
    std::vector<ShopItem*> Cells() const {
        std::vector<ShopItem*> cells;
        for (const auto* list : {&shop->listSkinItems, &shop->listHeadsetItems})
            for (const auto& ref : *list)
                if (ref) cells.push_back(ref.Get());
        return cells;
    }
    // Not a pure lookup: Request is also how a portrait gets ordered. It takes the saved skin
    // because a headset is drawn on the player's current skin, so the result for a headset changes
    // with it.
    const ShopPortraits::Portrait* PortraitOf(const ShopItem& cell) const {
        return ShopPortraits::Studio()->Request(cell.type, cell.Data->ID, data->Data.SkinID);
    }
    bool SwatchShown(const ShopItem& cell) const {
        const engine::GameObject& stand = cell.type == ItemType::Skin ? cell.avatar->gameObject() : cell.avatarGlyph->gameObject();
        return stand.ActiveSelf();
    }
    // Steps frames one by one; for each portrait drawn, what the studio's model wore as it drew.
    std::map<const engine::Texture*, std::pair<int, int>> DrawFrames(int frames) {
        // Keyed by texture; if one picture is drawn again within the run, the later outfit
        // replaces the earlier.
        std::map<const engine::Texture*, std::pair<int, int>> worn;
        for (int i = 0; i < frames; ++i) {
            // One frame at a time, because the model changes clothes between portraits and its
            // outfit must be read right after the frame that drew it.
            ui.world.Frames(1);
            const CharacterModel* model = ShopPortraits::Studio()->Model();
            // Of all the cameras in the frame, only a pass into the studio camera's own target
            // counts as a portrait.
            for (const engine::CameraPass& pass : engine::RenderSystem::Current().LastFrame().cameras)
                if (pass.target && pass.target == ShopPortraits::Studio()->StudioCamera()->targetTexture.get())
                    worn[pass.target] = {model->SkinId(), model->HeadsetId()};
        }
        return worn;
    }
};

TEST_F(ShopPortraitsTest, EachCellShowsItsItemWornDrawnOnceAndKeptAcrossVisits) {
    Build({Item(ItemType::Skin, 1, UC::Coin, 300), Item(ItemType::Skin, 2, UC::Coin, 500),
           Item(ItemType::Headset, 1, UC::Coin, 400), Item(ItemType::Headset, 2, UC::VideoReward, 2)},
          [](GameData& d) { d.SkinID = 0; });
    // Show is called directly because Open would also run two frames, and the cells must be seen
    // before anything is drawn.
    shop->Show();
    std::vector<ShopItem*> cells = Cells();
    // Two starters plus the four items added above.
    ASSERT_EQ(cells.size(), 6u);
    for (ShopItem* cell : cells) {
        EXPECT_FALSE(cell->ShowsPortrait()) << cell->Data->Name << ": nothing is drawn before the first frame";
        EXPECT_TRUE(SwatchShown(*cell)) << cell->Data->Name;
    }
    auto worn = DrawFrames(10);
    // The headsets' cells take up their pictures when their tab shows.
    shop->OnTabSelect(0);
    // merge keeps what the first run recorded and only adds textures that were not in it yet.
    worn.merge(DrawFrames(1));
    EXPECT_EQ(ShopPortraits::Studio()->Pending(), 0);
    EXPECT_FALSE(ShopPortraits::Studio()->StudioCamera()->IsActiveAndEnabled()) << "an idle studio draws nothing";
    std::set<const engine::Texture*> pictures;
    for (ShopItem* cell : cells) {
        SCOPED_TRACE(cell->Data->Name);
        const ShopPortraits::Portrait* portrait = PortraitOf(*cell);
        ASSERT_NE(portrait, nullptr);
        EXPECT_TRUE(portrait->drawn);
        // Exactly one drawing, although the cells ask for their pictures again when their tab
        // shows.
        EXPECT_EQ(portrait->draws, 1);
        EXPECT_TRUE(cell->ShowsPortrait());
        EXPECT_FALSE(SwatchShown(*cell));
        // The cell uses the studio's texture itself, not a copy.
        EXPECT_EQ(cell->portrait->Texture, portrait->picture);
        pictures.insert(portrait->picture.get());
        // The studio wore the item as it drew it: a skin bare-headed, a headset on the player's skin.
        auto it = worn.find(portrait->picture.get());
        ASSERT_NE(it, worn.end());
        // -1 stands for no headset. A headset is expected on skin 0, the skin saved in the setup
        // above.
        const std::pair<int, int> expected =
            cell->type == ItemType::Skin ? std::pair<int, int>{cell->Data->ID, -1} : std::pair<int, int>{0, cell->Data->ID};
        EXPECT_EQ(it->second, expected);
    }
    // The set drops repeats, so two items sharing a picture would make it smaller than the list of
    // cells.
    EXPECT_EQ(pictures.size(), cells.size()) << "every item has a picture of its own";

    // Closed and opened again: new cells, the same pictures, nothing drawn again.
    shop->Hide();
    // Runs while the shop is closed, so the old cells can go before new ones are built.
    ui.world.Frames(2);
    shop->Show();
    ui.world.Frames(1);
    shop->OnTabSelect(0);
    ui.world.Frames(1);
    for (ShopItem* cell : Cells()) {
        EXPECT_TRUE(cell->ShowsPortrait()) << cell->Data->Name << ": shown at once from the studio's store";
        EXPECT_EQ(PortraitOf(*cell)->draws, 1) << cell->Data->Name;
    }
    EXPECT_EQ(ShopPortraits::Studio()->Pending(), 0);
}

TEST_F(ShopPortraitsTest, AnotherSkinRedrawsTheHeadsetPortraitsOnlyAndTheyWearIt) {
    // Skin 1 is already paid for, so using it equips it at once and changes what the headsets are
    // drawn on.
    Build({Item(ItemType::Skin, 1, UC::Coin, 300), Item(ItemType::Headset, 1, UC::Coin, 400)},
          [](GameData& d) { d.SkinUnlockProgress[0] = 300; });
    shop->Show();
    // Finishes the first portraits; their outfits are not kept, since the test looks at the second
    // drawing.
    DrawFrames(8);
    Cell(ItemType::Skin, 1)->OnUse();
    ASSERT_EQ(data->Data.SkinID, 1);
    auto worn = DrawFrames(8);
    shop->OnTabSelect(0);  // the headsets' cells ask for new pictures as they show
    worn.merge(DrawFrames(8));
    for (ShopItem* cell : Cells()) {
        SCOPED_TRACE(cell->Data->Name);
        const ShopPortraits::Portrait* portrait = PortraitOf(*cell);
        // Headsets have been drawn twice, once on each skin. A skin's picture does not depend on
        // the skin worn, so it stays at one.
        EXPECT_EQ(portrait->draws, cell->type == ItemType::Headset ? 2 : 1);
        if (cell->type == ItemType::Headset) {
            auto it = worn.find(portrait->picture.get());
            ASSERT_NE(it, worn.end());
            // The second drawing must show skin 1 under each headset, the starting headset with ID
            // 0 included.
            EXPECT_EQ(it->second, std::make_pair(1, cell->Data->ID));
        }
    }
}

TEST_F(ShopPortraitsTest, WhileNothingIsDrawnTheCellsKeepTheirSwatchesAndAnUnknownItemForGood) {
    Build({Item(ItemType::Skin, 1, UC::Coin, 300), Item(ItemType::Skin, 90, UC::Coin, 300)});
    // Frames still run but draw nothing, so a portrait must not count as done just because time
    // has passed.
    engine::RenderSystem::Current().SetDrawing(false);
    shop->Show();
    ui.world.Frames(10);
    for (ShopItem* cell : Cells()) {
        EXPECT_FALSE(cell->ShowsPortrait()) << cell->Data->Name;
        EXPECT_TRUE(SwatchShown(*cell)) << cell->Data->Name;
    }
    EXPECT_GT(ShopPortraits::Studio()->Pending(), 0) << "the portraits wait for a drawn frame";
    engine::RenderSystem::Current().SetDrawing(true);
    // With drawing back on, the waiting requests are served without opening the shop again.
    ui.world.Frames(10);
    EXPECT_EQ(ShopPortraits::Studio()->Pending(), 0);
    EXPECT_TRUE(Cell(ItemType::Skin, 1)->ShowsPortrait());
    // No rig skin 90: its cell keeps the swatch in its colours.
    EXPECT_EQ(PortraitOf(*Cell(ItemType::Skin, 90)), nullptr);
    EXPECT_FALSE(Cell(ItemType::Skin, 90)->ShowsPortrait());
    EXPECT_TRUE(SwatchShown(*Cell(ItemType::Skin, 90)));
}

// Runs without the shop, asking the studio directly, so the result rests on the studio alone.
TEST(ShopPortraitStudio, OutlivesASceneLoadWithItsPictures) {
    testing_support::TestWorld world;
    ShopPortraits* studio = ShopPortraits::Studio();
    ASSERT_NE(studio, nullptr);
    EXPECT_EQ(ShopPortraits::Studio(), studio) << "one studio";
    const ShopPortraits::Portrait* skin = studio->Request(ItemType::Skin, 4, 0);
    ASSERT_NE(skin, nullptr);
    // Holding the picture keeps it alive across the load, so the comparison below cannot be fooled
    // by a new texture at the same address.
    const std::shared_ptr<engine::Texture> picture = skin->picture;
    EXPECT_EQ(picture->Width(), ShopPortraits::PictureSize);
    world.Frames(3);
    EXPECT_TRUE(skin->drawn);
    world.engine.LoadSceneNow("Test");
    world.Frames(1);
    ShopPortraits* after = ShopPortraits::Studio();
    // Must be the very same studio; one built anew would have lost its pictures.
    ASSERT_EQ(after, studio);
    const ShopPortraits::Portrait* again = after->Request(ItemType::Skin, 4, 0);
    EXPECT_EQ(again->picture, picture);
    // Asking for the same item and skin after the load finds the finished picture instead of
    // ordering another drawing.
    EXPECT_EQ(again->draws, 1);
    EXPECT_EQ(after->Pending(), 0);
}

}  // namespace
