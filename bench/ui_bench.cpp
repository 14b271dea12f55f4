// Cost of the interface canvas: layout and draw-list building of a scroll view of 60 cells
// (each a rounded card with a shadow, an icon, a title, a price and a button), the way the
// shop's lists look, on a 1080 x 2340 screen. Also counts allocations per frame once warm.
#include <benchmark/benchmark.h>

#include <string>

#include "allocation_counter.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Member order matters: ui is a reference obtained from engine, so engine must be declared, and
// therefore constructed, before it. The constructor builds the whole list and warms it up, which
// keeps that cost out of the benchmarks as long as they create the scene before their timed loop.
struct ScrollScene {
    Engine engine;
    UiSystem& ui;
    ScrollRect* scroll = nullptr;

    ScrollScene() : engine(EngineSettings{}), ui(engine.System<UiSystem>()) {
        engine.Scenes().Register("Bench", [](Scene&) {});
        engine.LoadSceneNow("Bench");
        ui.SetScreenSize({1080, 2340});
        RectTransform& root = CreateUiObject("Canvas", nullptr);
        root.gameObject().AddComponent<CanvasScaler>();
        root.gameObject().AddComponent<Canvas>();
        RectTransform& view = CreateUiObject("Scroll", root);
        view.Stretch(40, 200, 40, 300);
        view.gameObject().AddComponent<Image>()->SetColor(Color::Hex(0xFFF4E0));
        view.gameObject().AddComponent<RectMask>();
        scroll = view.gameObject().AddComponent<ScrollRect>();
        scroll->Horizontal = false;
        RectTransform& content = CreateUiObject("Content", view);
        // The width fits the grid below exactly: three cells of 300, two gaps of 30 and 20 of
        // padding on each side make 1000. Changing one of these means changing the others. The
        // height starts at 0 and is left to FitContent; 60 cells in 3 columns need 20 rows, or 20
        // * 380 + 19 * 30 + 40 = 8210.
        content.Place({0, 1}, {0, 1}, {0, 0}, {1000, 0});
        auto* grid = content.gameObject().AddComponent<GridLayoutGroup>();
        grid->CellSize = {300, 380};
        grid->Spacing = {30, 30};
        grid->ConstraintCount = 3;
        grid->padding = {20, 20, 20, 20};
        grid->FitContent = true;
        scroll->Content = &content;
        for (int i = 0; i < 60; ++i) {
            RectTransform& cell = CreateUiObject("Cell", content);
            // Created ahead of the card, so it comes first among the cell's children and the card
            // can cover it.
            RectTransform& shadow = CreateUiObject("Shadow", cell);
            // Negative insets push the shadow past the cell's edges; the card fills the cell, so
            // only that overhang shows.
            shadow.Stretch(-8, -16, -8, 0);
            auto* soft = shadow.gameObject().AddComponent<Image>();
            soft->Shape = ImageShape::RoundedRect;
            soft->Soft = true;
            soft->SetColor(Color(0, 0, 0, 0.25f));
            RectTransform& card = CreateUiObject("Card", cell);
            card.Stretch();
            auto* bg = card.gameObject().AddComponent<Image>();
            bg->Shape = ImageShape::RoundedRect;
            bg->CornerRadius = 36;
            RectTransform& icon = CreateUiObject("Icon", card);
            icon.Place({0.5f, 1}, {0.5f, 1}, {0, -30}, {160, 160});
            icon.gameObject().AddComponent<Image>()->Shape = ImageShape::Circle;
            RectTransform& title = CreateUiObject("Title", card);
            title.Place({0.5f, 1}, {0.5f, 1}, {0, -200}, {280, 60});
            auto* t = title.gameObject().AddComponent<Text>();
            t->FontName = "Display";
            t->FontSize = 44;
            // Titles and prices differ from cell to cell ("Skin 1" with 100 up to "Skin 60" with
            // 6000), so the texts are not 60 copies of one string.
            t->SetText("Skin " + std::to_string(i + 1));
            RectTransform& button = CreateUiObject("Buy", card);
            button.Place({0.5f, 0}, {0.5f, 0}, {0, 24}, {240, 90});
            auto* face = button.gameObject().AddComponent<Image>();
            face->Shape = ImageShape::RoundedRect;
            // Half the button's height of 90, which makes its ends full half circles.
            face->CornerRadius = 45;
            face->SetColor(Color::Hex(0x5BD16B));
            button.gameObject().AddComponent<Button>();
            RectTransform& price = CreateUiObject("Price", button);
            price.Stretch();
            auto* p = price.gameObject().AddComponent<Text>();
            p->FontName = "Display";
            p->FontSize = 40;
            p->OutlineWidth = 3;
            p->OutlineColor = Color::Hex(0x2E7D32);
            p->SetText(std::to_string((i + 1) * 100));
        }
        // Runs before any measurement so that first-time layout and set-up are done when the timed
        // loops begin.
        engine.RunFrames(2);
        ui.BuildDrawList();  // rasterises the glyphs once
    }
};

void BM_ScrollViewLayout(benchmark::State& state) {
    Log::SetQuiet(true);
    ScrollScene scene;
    float y = 0;
    for (auto _ : state) {
        // Scrolls 7 units per pass, so layout always meets a changed position. From 1498 it steps
        // to 1505, which is over the limit, and the next pass returns to 0: a cycle of 216
        // positions, well inside the 8210 units of content.
        y = y > 1500 ? 0 : y + 7;
        scene.scroll->Content->SetAnchoredPosition({0, y});
        scene.ui.UpdateLayout();
    }
}
BENCHMARK(BM_ScrollViewLayout)->Unit(benchmark::kMicrosecond);

void BM_ScrollViewLayoutAndDraw(benchmark::State& state) {
    Log::SetQuiet(true);
    ScrollScene scene;
    float y = 0;
    // Read after the scene is built, so only allocations made from here on are counted.
    const long long before = bench::Allocations();
    int frames = 0;
    size_t triangles = 0;
    for (auto _ : state) {
        y = y > 1500 ? 0 : y + 7;
        scene.scroll->Content->SetAnchoredPosition({0, y});
        triangles = static_cast<size_t>(scene.ui.BuildDrawList().TriangleCount());
        ++frames;
    }
    // The check avoids dividing by zero when the loop body never ran.
    state.counters["allocs/frame"] = frames ? double(bench::Allocations() - before) / frames : 0.0;
    // This is the count from the last frame, not an average; the draw calls below likewise come
    // from the list that frame left behind.
    state.counters["triangles"] = double(triangles);
    state.counters["draw calls"] = double(scene.ui.DrawList().Commands().size());
}
BENCHMARK(BM_ScrollViewLayoutAndDraw)->Unit(benchmark::kMicrosecond);

// A whole engine frame with a drag on the list (routing, scroll physics, layout and drawing).
void BM_ScrollViewFrameWithDrag(benchmark::State& state) {
    Log::SetQuiet(true);
    ScrollScene scene;
    int step = 0;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        // One drag lasts 40 frames: Down at y 800 in phase 0, Move in phases 1 to 38, Up at 1580
        // in phase 39. The next frame presses at 800 again, so every Down is paired with an Up
        // before another begins.
        int phase = step % 40;
        Vector2 at{540, 800.0f + phase * 20.0f};
        // Queued before Step so that the same frame can route the event; the draw list is then
        // built from the result.
        scene.ui.QueuePointer(phase == 0 ? PointerPhase::Down : phase == 39 ? PointerPhase::Up : PointerPhase::Move, 0, at);
        scene.engine.Step(1.0f / 60.0f);
        scene.ui.BuildDrawList();
        ++step;
    }
    state.counters["allocs/frame"] = step ? double(bench::Allocations() - before) / step : 0.0;
}
BENCHMARK(BM_ScrollViewFrameWithDrag)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
