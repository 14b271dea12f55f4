// Bodies kept out of a first-person view: a body whose shape comes within the margin of the
// camera is hidden whole (but its kept part and what the camera does not draw), shown again once
// the camera is clear, a body's own margin counts over the behaviour's, and disabling the
// clearance shows everything it hid.
#include "game/camera/BodyClearance.h"

#include <gtest/gtest.h>

#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "support/TestWorld.h"

using engine::Vector3;

namespace {

engine::MeshRenderer* Part(engine::GameObject& parent, const char* name, const Vector3& at, int layer = 0) {
    engine::GameObject* object = engine::CreateObject(name, &parent);
    object->transform.SetLocalPosition(at);
    object->layer = layer;
    auto* r = object->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Box(Vector3(0.5f));  // 0.25 m from its centre to each face
    r->material = engine::Material::Create(engine::Color::White());
    return r;
}

struct Figure {
    engine::GameObject* root;
    engine::MeshRenderer* head;  // under the model: the shape
    engine::MeshRenderer* blob;  // beside the model (a shadow, a cage): hidden with it
    engine::MeshRenderer* arms;  // under the kept eyes
    engine::MeshRenderer* marker;  // on a layer the camera does not draw
    engine::GameObject* model;
    engine::GameObject* eyes;
};

Figure MakeFigure(const Vector3& at) {
    Figure f{};
    f.root = engine::CreateObject("Figure");
    f.root->transform.SetPosition(at);
    engine::GameObject* model = engine::CreateObject("Model", f.root);
    f.head = Part(*model, "Head", {0, 1.5f, 0});
    f.blob = Part(*f.root, "Blob", {0, 0.0f, 0});
    engine::GameObject* eyes = engine::CreateObject("Eyes", f.root);
    eyes->transform.SetLocalPosition({0, 1.5f, 0.1f});
    f.arms = Part(*eyes, "Arms", {0, -0.2f, 0});
    f.marker = Part(*f.root, "Marker", {0, 3.0f, 0}, 7);
    f.model = model;
    f.eyes = eyes;
    return f;
}

struct ClearanceCase {
    const char* name;
    Vector3 camera;     // where the camera stands (the figure's head is at 0, 1.5, 0)
    float bodyMargin;   // the figure's own margin (below 0: the behaviour's 0.5 m)
    bool hidden;
};

class BodyClearanceTest : public ::testing::TestWithParam<ClearanceCase> {};

TEST_P(BodyClearanceTest, HidesABodyWithinItsMarginAndShowsItAgainOnceClear) {
    const ClearanceCase& c = GetParam();
    testing_support::TestWorld world;
    engine::GameObject* cameraObject = engine::CreateObject("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->cullingMask &= ~engine::LayerMask::Of(7);
    auto* clearance = cameraObject->AddComponent<BodyClearance>();
    Figure f = MakeFigure({0, 0, 0});
    clearance->Add(*f.root, f.model, f.eyes, c.bodyMargin);

    cameraObject->transform.SetPosition(c.camera);
    world.Frames(1);
    EXPECT_EQ(clearance->IsHidden(*f.root), c.hidden);
    EXPECT_EQ(f.head->visible, !c.hidden);
    EXPECT_EQ(f.blob->visible, !c.hidden);
    EXPECT_TRUE(f.arms->visible);    // the first-person arms stay
    EXPECT_TRUE(f.marker->visible);  // the mini-map's marker stays on the map

    // Far off, every body shows again.
    cameraObject->transform.SetPosition({0, 1.5f, -6.0f});
    world.Frames(1);
    EXPECT_FALSE(clearance->IsHidden(*f.root));
    EXPECT_TRUE(f.head->visible && f.blob->visible);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyClearanceTest,
    ::testing::Values(ClearanceCase{"InsideTheHead", {0, 1.5f, 0.1f}, -1.0f, true},
                      ClearanceCase{"JustOutsideTheMargin", {0, 1.5f, 0.80f}, -1.0f, false},
                      ClearanceCase{"JustInsideTheMargin", {0, 1.5f, 0.70f}, -1.0f, true},
                      ClearanceCase{"AboveTheHead", {0, 2.1f, 0}, -1.0f, true},
                      ClearanceCase{"OwnWiderMargin", {0, 2.5f, -0.9f}, 1.3f, true},
                      ClearanceCase{"OwnNarrowerMargin", {0, 1.5f, 0.5f}, 0.1f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BodyClearance, NearMeasuresFromTheBoxAndDisablingShowsWhatItHid) {
    const engine::Bounds box{{0, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(BodyClearance::Near(box, {0, 0, 0}, 0.0f));     // inside
    EXPECT_TRUE(BodyClearance::Near(box, {1.4f, 0, 0}, 0.5f));  // 0.4 off a face
    EXPECT_FALSE(BodyClearance::Near(box, {1.6f, 0, 0}, 0.5f));
    EXPECT_FALSE(BodyClearance::Near(box, {1.4f, 1.4f, 1.4f}, 0.5f));  // a corner: 0.69 off
    EXPECT_TRUE(BodyClearance::Near(box, {1.25f, 1.25f, 1.25f}, 0.5f));

    testing_support::TestWorld world;
    engine::GameObject* cameraObject = engine::CreateObject("Camera");
    cameraObject->AddComponent<engine::Camera>();
    auto* clearance = cameraObject->AddComponent<BodyClearance>();
    Figure f = MakeFigure({0, 0, 0});
    clearance->Add(*f.root, f.model, nullptr);
    clearance->Add(*f.root, nullptr, nullptr);  // the same body again: still one
    EXPECT_EQ(clearance->Count(), 1u);
    cameraObject->transform.SetPosition({0, 1.5f, 0});
    world.Frames(1);
    ASSERT_FALSE(f.head->visible);
    EXPECT_FALSE(f.arms->visible);  // nothing kept this time
    clearance->SetEnabled(false);
    EXPECT_TRUE(f.head->visible && f.blob->visible && f.arms->visible);
    // A body that is gone is dropped, not touched.
    clearance->SetEnabled(true);
    engine::Destroy(f.root);
    world.Frames(1);
    EXPECT_EQ(clearance->Count(), 0u);
}

}  // namespace
