// Sprite atlases: pictures packed apart in one texture, sprites that address them, refusals.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"

using namespace engine;

namespace {

// Rows are packed without padding, four bytes a pixel. Green and blue stay 0 and alpha is 255, so
// the red byte alone tells one picture from another.
std::vector<uint8_t> Solid(int w, int h, uint8_t r) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = r;
        p[i + 3] = 255;
    }
    return p;
}

TEST(SpriteAtlasPacking, PicturesLandApartAndTheirSpritesAddressThem) {
    SpriteAtlas atlas(64);
    auto red = Solid(20, 10, 200), blue = Solid(30, 30, 50);
    ASSERT_TRUE(atlas.Add("red", 20, 10, red.data()));
    ASSERT_TRUE(atlas.Add("blue", 30, 30, blue.data(), Vector4(4)));
    Sprite a = atlas.Get("red"), b = atlas.Get("blue");
    EXPECT_EQ(a.Texture, b.Texture);
    EXPECT_FALSE(a.Uv.Overlaps(b.Uv));
    EXPECT_EQ(b.PixelSize, Vector2(30, 30));
    EXPECT_EQ(b.Border, Vector4(4));
    // The texture holds each picture's pixels where its sprite says.
    const auto& pixels = atlas.Texture()->Pixels();
    auto red_at = [&](const Sprite& s) {
        // Uv times the atlas side of 64 gives the sprite's corner in pixels. Adding 1 steps inside
        // the picture, so rounding cannot pick a neighbour's pixel.
        int x = static_cast<int>(s.Uv.x * 64 + 1), y = static_cast<int>(s.Uv.y * 64 + 1);
        return pixels[(static_cast<size_t>(y) * 64 + x) * 4];
    };
    EXPECT_EQ(red_at(a), 200);
    EXPECT_EQ(red_at(b), 50);
}

TEST(SpriteAtlasPacking, TooLargeOrMissingPicturesAreRefusedAndLogged) {
    LogCapture capture;
    SpriteAtlas atlas(32);
    auto big = Solid(40, 40, 1);
    // 40 pixels cannot fit a side of 32.
    EXPECT_FALSE(atlas.Add("big", 40, 40, big.data()));
    EXPECT_FALSE(atlas.AddFile("ghost", "/nonexistent/ghost.png"));
    EXPECT_FALSE(static_cast<bool>(atlas.Get("big")));
    // The same missing name is asked for twice, yet one warning is expected below. The two errors
    // come from the two refused additions.
    atlas.Get("big");
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

TEST(SpriteAtlasPacking, SlicedSpritesKeepTheirCornersAtPixelSize) {
    ui_test::UiWorld w;
    SpriteAtlas atlas(64);
    auto frame = Solid(16, 16, 255);
    atlas.Add("frame", 16, 16, frame.data(), Vector4(6));
    RectTransform& r = CreateUiObject("Panel", w.Root());
    r.Place({0, 0}, {0, 0}, {0, 0}, {300, 120});
    r.gameObject().AddComponent<Image>()->Sprite = atlas.Get("frame");
    const UiDrawList& list = w.ui.BuildDrawList();
    // Borders cut the picture into three columns and three rows, so nine pieces of two triangles.
    EXPECT_EQ(list.TriangleCount(), 9 * 2);
    EXPECT_EQ(list.Commands()[0].Texture, atlas.Texture().get());
    // The first piece is the bottom-left corner: 6 x 6 units.
    EXPECT_NEAR(list.Vertices()[1].Position.x - list.Vertices()[0].Position.x, 6.0f, 1e-3f);
}

}  // namespace
