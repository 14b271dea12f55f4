// The mini-map's picture of the floor plan: drawn once by a camera of what never moves, laid
// on a quad that only the mini-map sees, the mini-map then drawing that quad and the markers.
#include "game/camera/MiniMapPicture.h"

#include <gtest/gtest.h>

#include "engine/physics/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/camera/CameraController.h"
#include "game/camera/TransformFollow.h"
#include "game/flow/GameScenes.h"
#include "support/TestWorld.h"

using engine::Vector4;

namespace {

// Tests build the rig, then a mini-map, then its picture, in that order, since each step needs the
// one before. Live and MapLayer give the mini-map's own camera and the mask of the layer that
// holds the quad and the markers.
class MiniMapPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // MapLayer finds its layer by name, so the names must be registered before a test builds
        // or checks anything.
        GameScenes::RegisterLayers(world.engine);
        rig = CameraRig::Build();
    }
    void TearDown() override { CameraController::SetInstance(nullptr); }

    // Valid only after BuildMiniMap: before that miniMapCamFollow is empty and must not be
    // followed.
    engine::Camera* Live() const { return rig->miniMapCamFollow->GetComponent<engine::Camera>(); }
    // A mask with the layer's bit set, to compare with a cullingMask; an object's layer is an
    // index and goes through LayerMask::Of first.
    uint32_t MapLayer() const { return engine::LayerMask::Of(engine::LayerMask::NameToLayer("MiniMap")); }

    testing_support::TestWorld world;
    CameraController* rig = nullptr;
};

TEST_F(MiniMapPictureTest, NeedsAMiniMapAndAFloorPlan) {
    EXPECT_EQ(CameraRig::BuildMiniMapPicture(*rig, {0, 0, 10, 10}), nullptr) << "no mini-map yet";
    CameraRig::BuildMiniMap(*rig, 160);
    // A plan is (min x, min z, max x, max z). The first has no width, the second has its max x of
    // 2 below its min x of 5, the third has no depth.
    for (const Vector4& empty : {Vector4(0, 0, 0, 10), Vector4(5, 0, 2, 10), Vector4(0, 4, 10, 4)})
        EXPECT_EQ(CameraRig::BuildMiniMapPicture(*rig, empty), nullptr);
    EXPECT_EQ(Live()->cullingMask, 0xFFFFFFFFu) << "without a picture the mini-map still draws the scene";
}

struct AreaCase {
    Vector4 plan;
    int maxPixels;
    int pixelsX, pixelsZ;
};

// The fixture is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class MiniMapPictureAreaTest : public MiniMapPictureTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(MiniMapPictureAreaTest, CoversThePlanAndItsMarginAtTheMiniMapsDensity) {
    const AreaCase& c = GetParam();
    CameraRig::BuildMiniMap(*rig, 160, 10.0f);  // 8 pixels a metre
    MiniMapPicture* picture = CameraRig::BuildMiniMapPicture(*rig, c.plan, c.maxPixels);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Picture->Width(), c.pixelsX);
    EXPECT_EQ(picture->Picture->Height(), c.pixelsZ);
    // The plan (-5, 2, 25, 16) grown by 10 m on each side. Both cases use this plan, so only the
    // pixel counts differ: the cap lowers the density, not the area covered.
    EXPECT_NEAR(picture->Area.x, -15.0f, 0.01f);
    EXPECT_NEAR(picture->Area.y, -8.0f, 0.01f);
    EXPECT_NEAR(picture->Area.z, 35.0f, 0.01f);
    EXPECT_NEAR(picture->Area.w, 26.0f, 0.01f);
    engine::Camera* camera = picture->PictureCamera.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_NEAR(camera->orthographicSize, 17.0f, 0.01f) << "half the picture's depth";
    // The middle of the area: (-15 + 35) / 2 = 10 and (-8 + 26) / 2 = 9.
    EXPECT_NEAR(camera->transform().Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(camera->transform().Position().z, 9.0f, 1e-4f);
    EXPECT_TRUE(camera->staticOnly);
    EXPECT_EQ(camera->cullingMask & MapLayer(), 0u) << "no markers in the picture";
    EXPECT_LT(camera->depth, Live()->depth) << "drawn before the mini-map on the same frame";
    EXPECT_EQ(CameraRig::BuildMiniMapPicture(*rig, c.plan, c.maxPixels), picture) << "made once";
}

// A plan of 30 x 14 m with 10 m round it: 50 x 34 m, 400 x 272 pixels at 8 a metre; capped at
// 200 a side, 4 a metre.
INSTANTIATE_TEST_SUITE_P(Sizes, MiniMapPictureAreaTest,
                         ::testing::Values(AreaCase{{-5, 2, 25, 16}, 2048, 400, 272},
                                           AreaCase{{-5, 2, 25, 16}, 200, 200, 136}));

TEST_F(MiniMapPictureTest, TheMiniMapDrawsTheQuadAndMarkersAndThePictureIsDrawnOnce) {
    CameraRig::BuildMiniMap(*rig, 160);
    MiniMapPicture* picture = CameraRig::BuildMiniMapPicture(*rig, {0, 0, 20, 20});
    ASSERT_NE(picture, nullptr);
    // Once there is a picture the mini-map stops drawing the scene itself; it sees the floor plan
    // only through the quad.
    EXPECT_EQ(Live()->cullingMask, MapLayer());
    // The picture camera is a child of the quad, which is how the test reaches the quad.
    ASSERT_NE(picture->PictureCamera->transform().Parent(), nullptr);
    engine::GameObject* quad = &picture->PictureCamera->transform().Parent()->gameObject();
    EXPECT_EQ(engine::LayerMask::Of(quad->layer), MapLayer()) << "seen by the mini-map only";
    auto* renderer = quad->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->material->texture, picture->Picture);
    // Unlit, so that the picture's colours are shown as drawn, without light applied to the quad.
    EXPECT_FALSE(renderer->material->lit);
    const engine::Bounds bounds = renderer->WorldBounds();
    EXPECT_NEAR(bounds.Min().x, picture->Area.x, 0.01f);
    EXPECT_NEAR(bounds.Max().z, picture->Area.w, 0.01f);
    EXPECT_FALSE(picture->Drawn());
    EXPECT_TRUE(picture->PictureCamera->Enabled());
    world.Frames(3);
    EXPECT_TRUE(picture->Drawn());
    EXPECT_FALSE(picture->PictureCamera->Enabled()) << "off once it has drawn";
    // The frame of the single drawing is kept and compared after 10 more frames; Drawn alone would
    // not tell a second drawing from the first.
    const uint64_t drawnOn = picture->PictureCamera->lastDrawnFrame;
    EXPECT_NE(drawnOn, 0u);
    world.Frames(10);
    EXPECT_EQ(picture->PictureCamera->lastDrawnFrame, drawnOn) << "never drawn again";
}

TEST_F(MiniMapPictureTest, AMirrorShowsALiveRendererOnTheMiniMapWhileItIsDrawn) {
    engine::GameObject* cone = engine::CreateObject("Cone");
    cone->transform.SetPosition({3, 0, 4});
    auto material = engine::Material::Create(engine::Color::Yellow());
    auto* source = cone->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane(1, 1, 1), material);
    source->tint = engine::Color::Red();
    engine::MeshRenderer* mirror = CameraRig::MirrorOnMiniMap(*source);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(engine::LayerMask::Of(mirror->gameObject().layer), MapLayer());
    EXPECT_EQ(mirror->transform().Parent(), &cone->transform) << "it moves with its source";
    EXPECT_EQ(mirror->mesh, source->mesh);
    EXPECT_EQ(mirror->material, source->material);
    struct Step {
        const char* what;
        bool enabled, visible;
        engine::Color tint;
        bool shown;
    };
    const Step steps[] = {
        {"drawn", true, true, engine::Color::Red(), true},
        {"its tint changes (a flash)", true, true, engine::Color::Green(), true},
        {"switched off (the player's own vision)", false, true, engine::Color::Green(), false},
        {"on again", true, true, engine::Color::White(), true},
        {"hidden (a body against the eyes)", true, false, engine::Color::White(), false},
    };
    // The steps run in order on the same pair, and each sets all three source values, so the
    // mirror must follow changes in both directions: shown, hidden and shown again.
    for (const Step& s : steps) {
        source->SetEnabled(s.enabled);
        source->visible = s.visible;
        source->tint = s.tint;
        world.Frames(1);
        EXPECT_EQ(mirror->visible, s.shown) << s.what;
        // While hidden, the mirror's tint is not seen, so it is not checked.
        if (s.shown) {
            EXPECT_EQ(mirror->tint, s.tint) << s.what;
        }
    }
    auto replaced = engine::Mesh::Plane(2, 2, 1);
    // The last step left the source hidden but enabled; it is shown again so that the mirror is
    // drawn when the mesh changes.
    source->visible = true;
    source->mesh = replaced;
    world.Frames(1);
    EXPECT_EQ(mirror->mesh, replaced) << "a new mesh of the source is drawn too";
}

}  // namespace
