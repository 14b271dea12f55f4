/*
 * Draws UI quads through RenderUiBackend and checks what reaches the renderer's interface draw
 * list. The fixture queues quads in UI pixels, Draw converts them for a given screen size, and the
 * tests read vertices, indices and texture pointers back from render.Interface(). That list keeps
 * its commands between draws, so a test that draws again clears it first and can then take command
 * 0 as the newest one.
 */
#include "engine/render/RenderUiBackend.h"

#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UiTexture.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct UiBackendFixture : ::testing::Test {
    testing_support::TestWorld world;
    RenderSystem& render = RenderSystem::Get();
    RenderUiBackend backend{render};
    UiDrawList list;

    // Corners start at the top left with y growing downwards, and uv (0, 0) sits on that first
    // corner. The colour test relies on this order when it reads vertex 0.
    void Quad(const UiTexture* texture, float x, float y, uint32_t rgba) {
        UiVertex v[4] = {{{x, y}, {0, 0}, rgba}, {{x + 10, y}, {1, 0}, rgba},
                         {{x + 10, y + 10}, {1, 1}, rgba}, {{x, y + 10}, {0, 1}, rgba}};
        list.AddPolygon(texture, v, 4);
    }
};

TEST_F(UiBackendFixture, FlipsYAndVAndUnpacksColours) {
    Quad(nullptr, 5, 20, PackColor(Color(1, 0.5f, 0, 0.25f)));
    backend.Draw(list, 100, 200);
    const DrawList2D& out = render.Interface();
    ASSERT_EQ(out.Commands().size(), 1u);
    ASSERT_EQ(out.Vertices().size(), 4u);
    const Vertex2D& first = out.Vertices()[0];
    EXPECT_FLOAT_EQ(first.position.x, 5.0f);
    EXPECT_FLOAT_EQ(first.position.y, 180.0f);  // 20 px from the top of a 200 px screen
    EXPECT_FLOAT_EQ(first.uv.y, 1.0f);           // the image's top row
    EXPECT_NEAR(first.color.r, 1.0f, 1e-2f);
    EXPECT_NEAR(first.color.g, 0.5f, 1e-2f);
    EXPECT_NEAR(first.color.a, 0.25f, 1e-2f);
    // A polygon of four corners becomes two triangles, so 2 * 3 = 6 indices.
    EXPECT_EQ(out.Indices().size(), 6u);
}

TEST_F(UiBackendFixture, TexturesAreUploadedOnceAndAgainWhenTheirVersionChanges) {
    UiTexture image(2, 2);
    // 2 x 2 pixels of 4 bytes each make 16 bytes.
    image.Pixels().assign(16, 200);
    Quad(&image, 0, 0, 0xFFFFFFFFu);
    backend.Draw(list, 100, 100);
    const Texture* first = render.Interface().Commands()[0].texture;
    ASSERT_NE(first, nullptr);
    uint32_t version = first->Version();
    EXPECT_EQ(first->Pixels()[0], 200);
    render.Interface().Clear();
    backend.Draw(list, 100, 100);
    EXPECT_EQ(render.Interface().Commands()[0].texture, first);
    EXPECT_EQ(first->Version(), version);  // unchanged: no upload
    image.Pixels()[0] = 7;
    // The new byte must show up in the same Texture object, so the pointer held in first stays
    // valid and the cache still counts one entry.
    image.MarkChanged();
    render.Interface().Clear();
    backend.Draw(list, 100, 100);
    EXPECT_GT(first->Version(), version);
    EXPECT_EQ(first->Pixels()[0], 7);
    EXPECT_EQ(backend.CachedTextureCount(), 1);
}

TEST_F(UiBackendFixture, ARendererTextureNamesALiveRenderTarget) {
    auto target = Texture::CreateRenderTarget(64, 64);
    // The external image carries only the target's id, not a pointer, so a target that has gone is
    // found missing instead of being followed.
    UiTexture mapImage = UiTexture::External(static_cast<uint32_t>(target->Id()), 64, 64);
    Quad(&mapImage, 0, 0, 0xFFFFFFFFu);
    backend.Draw(list, 100, 100);
    EXPECT_EQ(render.Interface().Commands()[0].texture, target.get());
    target.reset();  // the mini-map camera went away: the image draws plain
    render.Interface().Clear();
    backend.Draw(list, 100, 100);
    EXPECT_EQ(render.Interface().Commands()[0].texture, nullptr);
}

}  // namespace
