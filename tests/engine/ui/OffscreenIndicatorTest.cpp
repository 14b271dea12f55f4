// Off-screen indicators: an arrow at the screen edge toward a target the camera does not show.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/OffscreenIndicator.h"

using namespace engine;

namespace {

// Checks where an indicator puts its arrow, which way it points and when it hides, first with a
// stubbed projection and then with a real camera. The arrow goes where the line from the canvas
// centre to the target meets the edge less the margin. A separate Visual is switched off to hide
// it, while a Visual on the indicator's own object is faded so that the component keeps running.
struct IndicatorCase {
    Vector3 viewport;  // where the camera sees the target
    bool onScreen;
    Vector2 place;     // expected canvas position of the arrow
    float angle;       // expected direction, degrees
};

class Indicator : public ::testing::TestWithParam<IndicatorCase> {};

TEST_P(Indicator, SitsOnTheEdgeTowardTheTarget) {
    const IndicatorCase& c = GetParam();
    ui_test::UiWorld w;
    GameObject* target = CreateObject("Target");
    RectTransform& arrow = CreateUiObject("Arrow", w.Root());
    arrow.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    RectTransform& picture = CreateUiObject("Picture", arrow);
    picture.gameObject().AddComponent<Image>();
    auto* indicator = arrow.gameObject().AddComponent<OffscreenIndicator>();
    indicator->Target = target;
    indicator->Visual = &picture.gameObject();
    indicator->Margin = 60;
    // Ignores the world position and returns the case's viewport point, so the target's own place
    // does not matter here.
    indicator->WorldToViewport = [&](const Vector3&) { return c.viewport; };
    w.world.Frames(2);
    // The indicator moves the arrow during the frames; a fresh layout brings CanvasBounds up to
    // date.
    w.ui.UpdateLayout();
    EXPECT_EQ(indicator->IsTargetOnScreen(), c.onScreen);
    EXPECT_EQ(picture.gameObject().ActiveSelf(), !c.onScreen);
    Vector2 centre = arrow.CanvasBounds().Center();
    EXPECT_NEAR(centre.x, c.place.x, 0.5f);
    EXPECT_NEAR(centre.y, c.place.y, 0.5f);
    // Compares by the shortest turn, so angles a full circle apart count as equal.
    EXPECT_NEAR(Mathf::DeltaAngle(indicator->Angle(), c.angle), 0.0f, 0.01f);
}

// Row four: (-1, 1) lies (-1620, 960) from the centre. Scaling by 480 / 1620 reaches the left
// margin at x = 60, y = 960 + 284.44, at 149.349 degrees. For a target behind the camera the
// offset is reversed, so x = 0.25 points right.
INSTANTIATE_TEST_SUITE_P(
    Targets, Indicator,
    ::testing::Values(IndicatorCase{{0.5f, 0.75f, 10}, true, {540, 1440}, 90},
                      IndicatorCase{{1.5f, 0.5f, 10}, false, {1020, 960}, 0},          // right
                      IndicatorCase{{0.5f, -2.0f, 10}, false, {540, 60}, -90},         // below
                      IndicatorCase{{-1.0f, 1.0f, 10}, false, {60, 1244.44f}, 149.349f},  // left and up
                      IndicatorCase{{0.25f, 0.5f, -5}, false, {1020, 960}, 0}));       // behind, seen mirrored

TEST(IndicatorTarget, AGoneTargetHidesTheArrow) {
    ui_test::UiWorld w;
    GameObject* target = CreateObject("Target");
    RectTransform& arrow = CreateUiObject("Arrow", w.Root());
    auto* indicator = arrow.gameObject().AddComponent<OffscreenIndicator>();
    indicator->Target = target;
    indicator->Visual = &arrow.gameObject();
    indicator->WorldToViewport = [](const Vector3&) { return Vector3(2, 0.5f, 1); };
    w.world.Frames(2);
    // The test adds no CanvasGroup itself, so this relies on the indicator having provided one.
    auto shown = [&] { return arrow.gameObject().GetComponent<CanvasGroup>()->Alpha > 0.0f; };
    EXPECT_TRUE(arrow.gameObject().ActiveSelf());
    EXPECT_TRUE(shown());
    Destroy(target);
    w.world.Frames(1);
    EXPECT_TRUE(arrow.gameObject().ActiveSelf());  // still running, only faded
    EXPECT_FALSE(shown());
}

TEST(IndicatorCamera, ARenderCameraProjectsTheTargetAndItsLossHidesTheArrow) {
    ui_test::UiWorld w;
    GameObject* eye = CreateObject("Camera");
    auto* camera = eye->AddComponent<Camera>();  // at the origin, looking along +Z
    GameObject* target = CreateObject("Monster");
    target->transform.SetPosition({100, 0, 10});  // far to the right
    RectTransform& arrow = CreateUiObject("Arrow", w.Root());
    arrow.SizeDelta = {100, 100};
    auto* indicator = arrow.gameObject().AddComponent<OffscreenIndicator>();
    indicator->Target = target;
    indicator->Visual = &arrow.gameObject();
    indicator->UseCamera(*camera);
    w.world.Frames(2);
    w.ui.UpdateLayout();
    EXPECT_FALSE(indicator->IsTargetOnScreen());
    EXPECT_NEAR(indicator->Angle(), 0.0f, 1.0f);
    EXPECT_NEAR(arrow.CanvasBounds().Center().x, 1080 - indicator->Margin, 0.5f);
    auto shown = [&] { return arrow.gameObject().GetComponent<CanvasGroup>()->Alpha > 0.0f; };
    EXPECT_TRUE(shown());
    // Straight ahead of the camera, so the target is in view and the arrow fades.
    target->transform.SetPosition({0, 0, 10});
    w.world.Frames(1);
    EXPECT_TRUE(indicator->IsTargetOnScreen());
    EXPECT_FALSE(shown());
    target->transform.SetPosition({-100, 0, 10});
    w.world.Frames(1);
    EXPECT_TRUE(shown());  // it kept running while hidden
    // Directly left may read as 180 or -180, hence the absolute value.
    EXPECT_NEAR(std::fabs(indicator->Angle()), 180.0f, 1.0f);
    // The target still exists, so losing the camera alone must hide the arrow.
    Destroy(eye);
    w.world.Frames(1);
    EXPECT_FALSE(shown());
}

}  // namespace
