// Canvas scaling and rectangle layout: reference 1080 x 1920 on phone and tablet screens.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/LayoutGroup.h"

using namespace engine;

namespace {

struct ScreenCase {
    Vector2 screen;
    float match;
    float scale;       // expected pixels per canvas unit
    Vector2 canvas;    // expected canvas size
};

class CanvasScalerLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasScalerLayout, AnchorsPlaceElementsOnEveryScreen) {
    const ScreenCase& c = GetParam();
    ui_test::UiWorld w(c.screen, c.match);
    EXPECT_NEAR(w.canvas->ScaleFactor(), c.scale, 1e-3f);
    EXPECT_NEAR(w.canvas->Size().x, c.canvas.x, 0.5f);
    EXPECT_NEAR(w.canvas->Size().y, c.canvas.y, 0.5f);

    // Coins: pinned to the top-right corner, 40 units in.
    RectTransform& coins = CreateUiObject("Coins", w.Root());
    coins.Place({1, 1}, {1, 1}, {-40, -40}, {300, 120});
    // Clock: top centre.
    RectTransform& clock = CreateUiObject("Clock", w.Root());
    clock.Place({0.5f, 1}, {0.5f, 1}, {0, -60}, {400, 160});
    // Cover: the whole screen less a 20-unit frame.
    RectTransform& cover = CreateUiObject("Cover", w.Root());
    cover.Stretch(20, 20, 20, 20);
    // A child centred in the clock with a bottom-left pivot.
    RectTransform& dot = CreateUiObject("Dot", clock);
    dot.Place({0.5f, 0.5f}, {0, 0}, {10, 5}, {50, 50});
    w.ui.UpdateLayout();

    const Vector2 size = c.canvas;
    auto near = [](const Rect& got, const Rect& want) {
        EXPECT_NEAR(got.x, want.x, 0.5f);
        EXPECT_NEAR(got.y, want.y, 0.5f);
        EXPECT_NEAR(got.width, want.width, 0.5f);
        EXPECT_NEAR(got.height, want.height, 0.5f);
    };
    near(coins.CanvasBounds(), {size.x - 340, size.y - 160, 300, 120});
    near(clock.CanvasBounds(), {size.x / 2 - 200, size.y - 220, 400, 160});
    near(cover.CanvasBounds(), {20, 20, size.x - 40, size.y - 40});
    near(dot.CanvasBounds(), {size.x / 2 + 10, size.y - 140 + 5, 50, 50});
    // In screen pixels the coins keep their distance from the corner in proportion.
    Vector2 corner = w.canvas->CanvasToScreen(coins.CanvasBounds().Max());
    EXPECT_NEAR(corner.x, c.screen.x - 40 * c.scale, 1.0f);
    EXPECT_NEAR(corner.y, c.screen.y - 40 * c.scale, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScalerLayout,
    ::testing::Values(ScreenCase{{540, 960}, 0.0f, 0.5f, {1080, 1920}},           // same shape, half size
                      ScreenCase{{540, 960}, 1.0f, 0.5f, {1080, 1920}},
                      ScreenCase{{1080, 2340}, 0.0f, 1.0f, {1080, 2340}},          // tall phone, match width
                      ScreenCase{{1080, 2340}, 1.0f, 1.21875f, {886.15f, 1920}},   // ... match height
                      ScreenCase{{1200, 1600}, 1.0f, 0.83333f, {1440, 1920}},      // tablet, match height
                      ScreenCase{{1200, 1600}, 0.0f, 1.11111f, {1080, 1440}},      // ... match width
                      ScreenCase{{1200, 1600}, 0.5f, 0.96225f, {1247.1f, 1662.8f}}));

TEST(CanvasLayout, ScaleAndRotationApplyAroundThePivot) {
    ui_test::UiWorld w;
    RectTransform& box = CreateUiObject("Box", w.Root());
    box.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    box.transform().SetLocalScale({0.5f, 0.5f, 1});
    w.ui.UpdateLayout();
    Rect bounds = box.CanvasBounds();
    EXPECT_NEAR(bounds.width, 100, 1e-3f);
    EXPECT_NEAR(bounds.Center().x, 540, 1e-3f);
    box.transform().SetLocalScale({1, 1, 1});
    box.transform().SetLocalEulerAngles({0, 0, 90});
    w.ui.UpdateLayout();
    bounds = box.CanvasBounds();
    EXPECT_NEAR(bounds.width, 100, 1e-2f);
    EXPECT_NEAR(bounds.height, 200, 1e-2f);
    EXPECT_NEAR(bounds.Center().y, 960, 1e-2f);
}

TEST(CanvasLayout, InactiveElementsAreNotLaidOut) {
    ui_test::UiWorld w;
    RectTransform& panel = CreateUiObject("Panel", w.Root());
    RectTransform& child = CreateUiObject("Child", panel);
    panel.gameObject().SetActive(false);
    w.ui.UpdateLayout();
    EXPECT_EQ(child.LaidOutFrame(), 0u);
    panel.gameObject().SetActive(true);
    w.ui.UpdateLayout();
    EXPECT_GT(child.LaidOutFrame(), 0u);
}

TEST(LayoutGroups, RowColumnAndGridPlaceChildrenAndFitTheirContent) {
    ui_test::UiWorld w;
    RectTransform& row = CreateUiObject("Row", w.Root());
    row.Place({0, 1}, {0, 1}, {0, 0}, {1000, 200});
    auto* h = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    h->padding = {10, 10, 20, 20};
    h->Spacing = 5;
    h->ChildAlignment = {0, 0.5f};
    for (int i = 0; i < 3; ++i) CreateUiObject("Cell", row).SizeDelta = {100, 60};

    RectTransform& column = CreateUiObject("Column", w.Root());
    column.Place({0, 0}, {0, 0}, {0, 0}, {300, 10});
    auto* v = column.gameObject().AddComponent<VerticalLayoutGroup>();
    v->Spacing = 10;
    v->StretchCross = true;
    v->FitContent = true;
    for (int i = 0; i < 4; ++i) CreateUiObject("Item", column).SizeDelta = {50, 100};

    RectTransform& grid = CreateUiObject("Grid", w.Root());
    grid.Place({1, 0}, {1, 0}, {0, 0}, {10, 500});
    auto* g = grid.gameObject().AddComponent<GridLayoutGroup>();
    g->CellSize = {200, 240};
    g->Spacing = {20, 20};
    g->StartAxis = LayoutAxis::Vertical;  // the shop's two-row horizontal grid
    g->ConstraintCount = 2;
    g->FitContent = true;
    for (int i = 0; i < 5; ++i) CreateUiObject("Item", grid);
    w.ui.UpdateLayout();
    w.ui.UpdateLayout();  // a second pass is stable

    const auto* rowCell = row.transform().GetChild(1)->gameObject().GetComponent<RectTransform>();
    Rect b = rowCell->CanvasBounds();
    EXPECT_NEAR(b.x, 10 + 105, 1e-3f);
    EXPECT_NEAR(b.Center().y, 1920 - 100, 1e-3f);  // centred across

    EXPECT_NEAR(column.Size().y, 4 * 100 + 3 * 10, 1e-3f);
    const auto* last = column.transform().GetChild(3)->gameObject().GetComponent<RectTransform>();
    EXPECT_NEAR(last->CanvasBounds().y, 0, 1e-3f);
    EXPECT_NEAR(last->Size().x, 300, 1e-3f);  // stretched across

    int columns = 0, rows = 0;
    g->GridShape(grid, 5, columns, rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    EXPECT_NEAR(grid.Size().x, 3 * 200 + 2 * 20, 1e-3f);
    // Item 3 fills the second column's top cell.
    const auto* third = grid.transform().GetChild(2)->gameObject().GetComponent<RectTransform>();
    Rect gb = grid.CanvasBounds();
    EXPECT_NEAR(third->CanvasBounds().x - gb.x, 220, 1e-3f);
    EXPECT_NEAR(gb.Max().y - third->CanvasBounds().Max().y, 0, 1e-3f);
}

}  // namespace

namespace {

// Safe insets: what is pinned to an edge of the whole screen steps in by that edge's inset;
// centred elements, stretched backdrops and whatever sits inside a smaller parent stay put.
TEST(SafeInsets, EdgePinnedElementsOfTheWholeScreenKeepClearOfThem) {
    ui_test::UiWorld w({540, 960}, 0.0f);  // half size: one pixel is two canvas units
    w.ui.SetSafeInsets({10, 20, 30, 40});
    RectTransform& screen = CreateUiObject("Screen", w.Root());
    screen.Stretch();  // a full-screen group: its children count as pinned to the screen too
    RectTransform& panel = CreateUiObject("Panel", w.Root());
    panel.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600});
    struct Case {
        const char* name;
        RectTransform* parent;
        Vector2 anchor;
        Vector2 shift;  // canvas units
    };
    const Case cases[] = {
        {"TopCentre", &w.Root(), {0.5f, 1}, {0, -80}},      {"BottomRight", &w.Root(), {1, 0}, {-60, 40}},
        {"LeftMiddle", &screen, {0, 0.5f}, {20, 0}},        {"TopLeftInGroup", &screen, {0, 1}, {20, -80}},
        {"Centre", &w.Root(), {0.5f, 0.5f}, {0, 0}},        {"TopOfPanel", &panel, {0.5f, 1}, {0, 0}},
    };
    std::vector<RectTransform*> made;
    for (const Case& c : cases) {
        RectTransform& e = CreateUiObject(c.name, *c.parent);
        e.Place(c.anchor, {0.5f, 0.5f}, {0, 0}, {100, 100});
        made.push_back(&e);
    }
    RectTransform& backdrop = CreateUiObject("Backdrop", w.Root());
    backdrop.Stretch();
    w.ui.UpdateLayout();
    for (size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        RectTransform& parent = *c.parent;
        const Rect p = parent.CanvasBounds();
        const Vector2 unshifted = p.Min() + c.anchor * p.Size();
        EXPECT_NEAR(made[i]->CanvasBounds().Center().x, unshifted.x + c.shift.x, 0.01f) << c.name;
        EXPECT_NEAR(made[i]->CanvasBounds().Center().y, unshifted.y + c.shift.y, 0.01f) << c.name;
    }
    const Rect full = backdrop.CanvasBounds();
    EXPECT_NEAR(full.width, 1080, 0.01f);
    EXPECT_NEAR(full.height, 1920, 0.01f);

    // Placing an element at a canvas point (a joystick base, an indicator) lands it there.
    made[1]->SetCanvasPosition({500, 700});
    w.ui.UpdateLayout();
    EXPECT_NEAR(made[1]->CanvasBounds().Center().x, 500, 0.01f);
    EXPECT_NEAR(made[1]->CanvasBounds().Center().y, 700, 0.01f);
}

}  // namespace
