#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct CameraFixture : ::testing::Test {
    testing_support::TestWorld world;
    Camera* camera = nullptr;
    void SetUp() override {
        RenderSystem::Current().SetScreenSize(540, 960);
        GameObject* object = CreateObject("Camera");
        camera = object->AddComponent<Camera>();
    }
};

TEST_F(CameraFixture, PerspectiveProjectsThePointsOfTheViewToTheirViewportCorners) {
    camera->transform().SetPosition({1, 2, 3});
    camera->transform().SetEulerAngles({30, 45, 0});
    camera->fieldOfView = 60.0f;
    // Points built from viewport coordinates come back to the same coordinates.
    const Vector3 cases[] = {{0.5f, 0.5f, 10}, {0, 0, 5}, {1, 1, 20}, {0.25f, 0.9f, 1}, {0.1f, 0.3f, 150}};
    for (const Vector3& v : cases) {
        Vector3 point = camera->ViewportToWorldPoint(v);
        Vector3 back = camera->WorldToViewportPoint(point);
        EXPECT_NEAR(back.x, v.x, 1e-3f);
        EXPECT_NEAR(back.y, v.y, 1e-3f);
        EXPECT_NEAR(back.z, v.z, 1e-2f);
    }
}

TEST_F(CameraFixture, AxisPointsLandWhereTheCameraLooks) {
    // Camera at the origin looking along +Z: right is +X on screen, up is +Y, distance is z.
    Vector3 centre = camera->WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(camera->WorldToViewportPoint({1, 0, 10}).x, 0.5f);
    EXPECT_GT(camera->WorldToViewportPoint({0, 1, 10}).y, 0.5f);
    // Behind the camera the distance is negative.
    EXPECT_LT(camera->WorldToViewportPoint({0, 0, -4}).z, 0.0f);
    // The top edge of a 60 degree view at distance d is d * tan(30 degrees) up.
    float top = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    EXPECT_NEAR(camera->WorldToViewportPoint({0, top, 10}).y, 1.0f, 1e-4f);
    // The screen is in pixels from the bottom-left.
    Vector3 screen = camera->WorldToScreenPoint({0, top, 10});
    EXPECT_NEAR(screen.x, 270.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 960.0f, 1e-2f);
}

TEST_F(CameraFixture, OrthographicSizeIsHalfTheViewHeight) {
    camera->orthographic = true;
    camera->orthographicSize = 4.0f;
    camera->transform().SetPosition({0, 10, 0});
    camera->transform().SetEulerAngles({90, 0, 0});  // looking down, +Z of the world up on screen
    Vector3 top = camera->WorldToViewportPoint({0, 0, 4});
    EXPECT_NEAR(top.y, 1.0f, 1e-4f);
    EXPECT_NEAR(top.z, 10.0f, 1e-4f);
    float halfWidth = 4.0f * 540.0f / 960.0f;
    EXPECT_NEAR(camera->WorldToViewportPoint({halfWidth, 0, 0}).x, 1.0f, 1e-4f);
    // Rays of an orthographic camera are parallel to its forward.
    Ray ray = camera->ScreenPointToRay({100, 700});
    EXPECT_NEAR(ray.direction.y, -1.0f, 1e-5f);
}

TEST_F(CameraFixture, ScreenRaysPassThroughTheWorldPointsSeenThere) {
    camera->transform().SetPosition({0, 12, -8});
    camera->transform().SetEulerAngles({55, 10, 0});
    const Vector3 targets[] = {{0, 0, 0}, {3, 0, 2}, {-2, 1, 5}};
    for (const Vector3& target : targets) {
        Vector3 screen = camera->WorldToScreenPoint(target);
        Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        Vector3 toTarget = target - ray.origin;
        Vector3 closest = ray.origin + ray.direction * glm::dot(toTarget, ray.direction);
        EXPECT_LT(glm::length(closest - target), 1e-3f);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    }
}

TEST_F(CameraFixture, ARenderTargetSetsThePixelSizeAndTheMainCameraIsTheScreenOne) {
    GameObject* mapObject = CreateObject("Map");
    Camera* map = mapObject->AddComponent<Camera>();
    map->targetTexture = Texture::CreateRenderTarget(256, 128);
    map->depth = -5.0f;
    EXPECT_FLOAT_EQ(map->PixelWidth(), 256.0f);
    EXPECT_FLOAT_EQ(map->Aspect(), 2.0f);
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    map->isMain = true;
    EXPECT_EQ(Camera::Main(), map);
}

TEST_F(CameraFixture, ATargetCameraWithAnIntervalDrawsOnOneFrameInThatMany) {
    Camera* map = CreateObject("Map")->AddComponent<Camera>();
    map->targetTexture = Texture::CreateRenderTarget(64, 64);
    RenderSystem& render = RenderSystem::Current();
    struct Case {
        int interval;
        const char* drawn;  // frame by frame: 1 when both cameras drew, 0 when only the screen's
    };
    for (const Case& c : {Case{1, "111111"}, Case{3, "100100"}, Case{2, "101010"}}) {
        map->renderInterval = c.interval;
        map->SetEnabled(false);
        map->SetEnabled(true);  // the first frame after enabling always draws
        std::string drawn;
        for (int frame = 0; frame < 6; ++frame) {
            world.Frames(1);
            drawn += render.Stats().cameras == 2 ? '1' : '0';
        }
        EXPECT_EQ(drawn, c.drawn) << "interval " << c.interval;
    }
    // A screen camera ignores the interval.
    map->SetEnabled(false);
    camera->renderInterval = 4;
    int drawnFrames = 0;
    for (int frame = 0; frame < 4; ++frame) {
        world.Frames(1);
        drawnFrames += render.Stats().cameras;
    }
    EXPECT_EQ(drawnFrames, 4);
}

}  // namespace
