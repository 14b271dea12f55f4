// Images: fills cut the right share of the picture; masks clip and drop what lies outside.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/render/Texture.h"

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
    // Nine pieces of two triangles, the four corners cut to five-sided pieces of three.
    EXPECT_EQ(list.TriangleCount(), 9 * 2 + 4);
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

// Whether p lies in one of the list's triangles (or on its edge).
bool Covered(const UiDrawList& list, Vector2 p) {
    const auto& v = list.Vertices();
    const auto& idx = list.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a = v[idx[i]].Position, b = v[idx[i + 1]].Position, c = v[idx[i + 2]].Position;
        auto side = [&](Vector2 from, Vector2 to) { return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x); };
        const float d0 = side(a, b), d1 = side(b, c), d2 = side(c, a);
        const float e = 1e-2f;
        if ((d0 >= -e && d1 >= -e && d2 >= -e) || (d0 <= e && d1 <= e && d2 <= e)) return true;
    }
    return false;
}

// The shapes drawn from the interface's circle image leave out its clear corners where they
// are large on screen (a software rasteriser shades every pixel of a quad, clear or not), and
// still cover every pixel the circle shows: its outline, the rim's filtering reach included.
struct ShapeCase {
    ImageShape shape;
    bool soft;
    Vector2 size;
    float cornerRadius;
    bool cut;  // whether the clear corners are left out
};

class ImageShapeCut : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ImageShapeCut, CoversTheShapeAndLeavesOutTheCornersOfLargeOnes) {
    const ShapeCase& c = GetParam();
    ui_test::UiWorld w;  // 1080 x 1920: one canvas unit a pixel
    RectTransform& r = CreateUiObject("Shape", w.Root());
    r.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, c.size);
    auto* image = r.gameObject().AddComponent<Image>();
    image->Shape = c.shape;
    image->Soft = c.soft;
    image->CornerRadius = c.cornerRadius;
    const UiDrawList& list = w.ui.BuildDrawList();
    const Vector2 centre(540, 960), half = c.size * 0.5f;
    // The outline: an ellipse for a circle, straight sides and quarter circles for a rounded rectangle.
    const float radius = c.shape == ImageShape::Circle ? 0.0f : std::min(c.cornerRadius, std::min(half.x, half.y));
    const Vector2 arc = c.shape == ImageShape::Circle ? half : Vector2(radius);
    const Vector2 inner = half - arc;
    for (int i = 0; i < 720; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / 720.0f;
        const Vector2 d(std::cos(a), std::sin(a));
        const Vector2 p = centre + Vector2(d.x >= 0 ? inner.x : -inner.x, d.y >= 0 ? inner.y : -inner.y) + d * arc * 0.999f;
        ASSERT_TRUE(Covered(list, p)) << "outline point at " << i * 0.5f << " degrees: " << p.x << ", " << p.y;
    }
    const float quad = c.size.x * c.size.y, area = Area(list);
    if (c.cut) {
        // What is left out: most of the corners outside the arcs (4 - pi of the radius squared).
        const float clear = (4.0f - Mathf::PI) * arc.x * arc.y;
        EXPECT_LT(area, quad - 0.6f * clear);
        EXPECT_GT(area, quad - clear);
    } else {
        EXPECT_NEAR(area, quad, 1.0f);
    }
    if (c.shape == ImageShape::Circle) {
        // One piece over the whole image: every corner keeps the texture where it lies.
        const Rect& uv = w.ui.Circle(c.soft).Uv;
        for (const UiVertex& v : list.Vertices()) {
            const float u = uv.x + (v.Position.x - (centre.x - half.x)) / c.size.x * uv.width;
            const float t = uv.y + ((centre.y + half.y) - v.Position.y) / c.size.y * uv.height;
            EXPECT_NEAR(v.Uv.x, u, 1e-4f);
            EXPECT_NEAR(v.Uv.y, t, 1e-4f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ImageShapeCut,
    ::testing::Values(ShapeCase{ImageShape::Circle, false, {200, 200}, 0, true},
                      ShapeCase{ImageShape::Circle, true, {300, 160}, 0, true},  // an ellipse, soft
                      ShapeCase{ImageShape::Circle, false, {60, 60}, 0, false},  // small: a plain quad
                      ShapeCase{ImageShape::RoundedRect, false, {600, 160}, 40, true},
                      ShapeCase{ImageShape::RoundedRect, true, {180, 180}, 200, true},  // corners of half the side
                      ShapeCase{ImageShape::RoundedRect, false, {400, 100}, 20, false}));

TEST(ImageShapeCut, ARadialFillOfALargeCircleKeepsItsShareOfTheCutShape) {
    ui_test::UiWorld w;
    RectTransform& r = CreateUiObject("Clock", w.Root());
    r.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* image = r.gameObject().AddComponent<Image>();
    image->Shape = ImageShape::Circle;
    const float whole = Area(w.ui.BuildDrawList());
    image->Fill = FillMethod::Radial;
    image->FillAmount = 0.5f;
    const UiDrawList& list = w.ui.BuildDrawList();
    EXPECT_NEAR(Area(list), whole * 0.5f, whole * 0.002f);
    // Radial from the bottom, clockwise: the left half.
    EXPECT_TRUE(Covered(list, {540 - 99, 960}));
    EXPECT_FALSE(Covered(list, {540 + 50, 960}));
}

// A round picture (the mini-map) is the 64-sided polygon round its ellipse, cut into wide
// triangles (none of them reaching the centre) that cover it once each, its texture mapped as
// across the whole rectangle.
TEST(RawImageRound, CoversItsPolygonOnceWithWideTriangles) {
    ui_test::UiWorld w;
    RectTransform& r = CreateUiObject("Map", w.Root());
    r.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {320, 240});
    auto* image = r.gameObject().AddComponent<RawImage>();
    const uint8_t texel[4] = {255, 255, 255, 255};
    image->Texture = Texture::Create(1, 1, TextureFormat::Rgba8, texel);
    image->Round = true;
    const UiDrawList& list = w.ui.BuildDrawList();
    EXPECT_EQ(list.TriangleCount(), 62);
    const float polygon = 0.5f * 64.0f * std::sin(2.0f * Mathf::PI / 64.0f) * 160.0f * 120.0f;
    EXPECT_NEAR(Area(list), polygon, polygon * 1e-4f) << "the triangles overlap or leave a gap";
    for (const UiVertex& v : list.Vertices()) {
        const Vector2 d((v.Position.x - 540) / 160.0f, (v.Position.y - 960) / 120.0f);
        EXPECT_NEAR(glm::dot(d, d), 1.0f, 1e-3f) << "a corner off the rim";
        EXPECT_NEAR(v.Uv.x, (v.Position.x - 380) / 320.0f, 1e-4f);
        EXPECT_NEAR(v.Uv.y, 1.0f - (v.Position.y - 840) / 240.0f, 1e-4f);
    }
    EXPECT_TRUE(Covered(list, {540, 960}));
    EXPECT_TRUE(Covered(list, {540 + 159, 960}));
    EXPECT_FALSE(Covered(list, {540 + 150, 960 + 110}));  // inside the rectangle, outside the ellipse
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
