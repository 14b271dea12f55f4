/*
 * Feeds small interface draw lists to the backend and checks the 2D draw list the renderer ends up
 * with. Each test adds quads to the shared list, calls Draw once and then reads the result from
 * the render system, not from the backend. The checks cover positions, texture rows, colours, and
 * which texture and vertices belong to each command.
 */
#include "engine/ui/RenderUiBackend.h"

#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct UiBackendFixture : ::testing::Test {
    testing_support::TestWorld world;
    // Members are built in the order written, so the world must stay above this line for a current
    // render system to exist.
    RenderSystem& render = RenderSystem::Current();
    RenderUiBackend backend{render};
    UiDrawList list;

    // The edge at y has v = 1 and the edge at y + 10 has v = 0, so a flip shows up in the first
    // vertex.
    void Quad(const Texture* texture, float x, float y, uint32_t rgba) {
        UiVertex v[4] = {{{x, y}, {0, 1}, rgba}, {{x + 10, y}, {1, 1}, rgba},
                         {{x + 10, y + 10}, {1, 0}, rgba}, {{x, y + 10}, {0, 0}, rgba}};
        list.AddPolygon(texture, v, 4);
    }
};

TEST_F(UiBackendFixture, KeepsPositionsFlipsVAndUnpacksColours) {
    Quad(nullptr, 5, 20, PackColor(Color(1, 0.5f, 0, 0.25f)));
    backend.Draw(list, 100, 200);
    const DrawList2D& out = render.Interface();
    ASSERT_EQ(out.Commands().size(), 1u);
    ASSERT_EQ(out.Vertices().size(), 4u);
    const Vertex2D& first = out.Vertices()[0];
    EXPECT_FLOAT_EQ(first.position.x, 5.0f);
    EXPECT_FLOAT_EQ(first.position.y, 20.0f);
    EXPECT_FLOAT_EQ(first.uv.y, 0.0f);  // the image's bottom row
    EXPECT_NEAR(first.color.r, 1.0f, 1e-2f);
    EXPECT_NEAR(first.color.g, 0.5f, 1e-2f);
    EXPECT_NEAR(first.color.a, 0.25f, 1e-2f);
    EXPECT_EQ(out.Indices().size(), 6u);
}

TEST_F(UiBackendFixture, CommandsKeepTheirTexturesAndAlphaTexturesDrawAsAlpha) {
    auto atlas = Texture::Create(2, 2, TextureFormat::Alpha8);
    auto picture = Texture::Create(2, 2, TextureFormat::Rgba8);
    Quad(atlas.get(), 0, 0, 0xFFFFFFFFu);
    Quad(picture.get(), 20, 0, 0xFFFFFFFFu);
    // Returning to the first texture must open a third command, since merging it with the first
    // would change the drawing order.
    Quad(atlas.get(), 40, 0, 0xFFFFFFFFu);
    backend.Draw(list, 100, 100);
    const DrawList2D& out = render.Interface();
    ASSERT_EQ(out.Commands().size(), 3u);
    EXPECT_EQ(out.Commands()[0].texture, atlas.get());
    EXPECT_EQ(out.Commands()[1].texture, picture.get());
    EXPECT_EQ(out.Vertices()[0].alphaTexture, 1.0f);
    EXPECT_EQ(out.Vertices()[4].alphaTexture, 0.0f);
    EXPECT_FLOAT_EQ(out.Vertices()[8].position.x, 40.0f);  // each command takes its own vertices
}

}  // namespace
