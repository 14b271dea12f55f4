// Images: fills cut the right share of the picture; masks clip and drop what lies outside.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"

using namespace engine;

namespace {

float Area(const UiDrawList& list) {
    float area = 0;
    const auto& v = list.Vertices();
    const auto& idx = list.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vector2 a = v[idx[i]].Position, b = v[idx[i + 1]].Position, c = v[idx[i + 2]].Position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

struct FillCase {
    FillMethod method;
    int origin;
    float amount;
    float share;  // of the full rectangle's area
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, CoversItsShareOfTheRectangle) {
    const FillCase& c = GetParam();
    ui_test::UiWorld w;
    RectTransform& r = CreateUiObject("Bar", w.Root());
    r.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    auto* image = r.gameObject().AddComponent<Image>();
    image->Fill = c.method;
    image->FillOrigin = c.origin;
    image->FillAmount = c.amount;
    EXPECT_NEAR(Area(w.ui.BuildDrawList()), 400 * 200 * c.share, 400 * 200 * 0.002f);
}

INSTANTIATE_TEST_SUITE_P(
    Fills, ImageFill,
    ::testing::Values(FillCase{FillMethod::None, 0, 0.3f, 1.0f}, FillCase{FillMethod::Horizontal, 0, 0.25f, 0.25f},
                      FillCase{FillMethod::Horizontal, 1, 0.6f, 0.6f}, FillCase{FillMethod::Vertical, 0, 0.5f, 0.5f},
                      FillCase{FillMethod::Vertical, 1, 0.0f, 0.0f}, FillCase{FillMethod::Radial, 0, 0.25f, 0.25f},
                      FillCase{FillMethod::Radial, 2, 0.5f, 0.5f}, FillCase{FillMethod::Radial, 1, 0.75f, 0.75f},
                      FillCase{FillMethod::Radial, 3, 0.125f, 0.125f}, FillCase{FillMethod::Radial, 0, 1.0f, 1.0f}));

TEST(ImageFillSide, HorizontalFromTheLeftKeepsTheLeftPart) {
    ui_test::UiWorld w;
    RectTransform& r = CreateUiObject("Bar", w.Root());
    r.Place({0, 0}, {0, 0}, {100, 100}, {400, 50});
    auto* image = r.gameObject().AddComponent<Image>();
    image->Fill = FillMethod::Horizontal;
    image->FillAmount = 0.5f;
    const UiDrawList& list = w.ui.BuildDrawList();
    for (const UiVertex& v : list.Vertices()) {
        EXPECT_GE(v.Position.x, 100 - 1e-3f);
        EXPECT_LE(v.Position.x, 300 + 1e-3f);
    }
}

TEST(ImageShapes, RoundedRectanglesAreSlicedAndGroupsFadeThem) {
    ui_test::UiWorld w;
    RectTransform& r = CreateUiObject("Button", w.Root());
    r.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 160});
    auto* image = r.gameObject().AddComponent<Image>();
    image->Shape = ImageShape::RoundedRect;
    image->CornerRadius = 40;
    image->SetColor(Color(1, 1, 1, 0.5f));
    auto* group = r.gameObject().AddComponent<CanvasGroup>();
    group->Alpha = 0.5f;
    const UiDrawList& list = w.ui.BuildDrawList();
    EXPECT_EQ(list.TriangleCount(), 9 * 2);
    EXPECT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Vertices()[0].Rgba >> 24, 64u);  // 0.5 x 0.5
    group->Alpha = 0.0f;
    EXPECT_EQ(w.ui.BuildDrawList().TriangleCount(), 0);
}

TEST(RectMaskClip, ChildrenAreCutAtTheMaskAndDroppedOutsideIt) {
    ui_test::UiWorld w;
    RectTransform& view = CreateUiObject("View", w.Root());
    view.Place({0, 0}, {0, 0}, {0, 0}, {500, 500});
    view.gameObject().AddComponent<RectMask>();
    RectTransform& inside = CreateUiObject("Half", view);
    inside.Place({0, 0}, {0, 0}, {250, 0}, {500, 100});  // half over the edge
    inside.gameObject().AddComponent<Image>();
    RectTransform& outside = CreateUiObject("Out", view);
    outside.Place({0, 0}, {0, 0}, {600, 0}, {100, 100});
    outside.gameObject().AddComponent<Image>();
    const UiDrawList& list = w.ui.BuildDrawList();
    EXPECT_NEAR(Area(list), 250 * 100, 1.0f);
}

}  // namespace

namespace {

// An element draws one graphic: a second one added to it hides the first, and says so.
TEST(GraphicPerElement, ASecondGraphicOnOneElementIsReportedAndTheFirstIsNoLongerDrawn) {
    ui_test::UiWorld w;
    LogCapture log;
    RectTransform& r = CreateUiObject("Skip", w.Root());
    r.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    r.gameObject().AddComponent<Image>()->SetColor(Color::White());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    const int alone = w.ui.BuildDrawList().TriangleCount();
    EXPECT_GT(alone, 0);
    r.gameObject().AddComponent<Image>()->SetColor(Color::Clear());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Skip\" already has a graphic"));
    EXPECT_EQ(w.ui.BuildDrawList().TriangleCount(), 0) << "only the clear one is left to draw";
}

}  // namespace
