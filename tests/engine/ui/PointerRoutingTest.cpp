// Pointer routing: the topmost element that receives touches gets the press; drags go to the
// nearest drag taker; groups that do not receive touches let them through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {

// Records every pointer event it receives, by name.
struct Recorder : Behaviour, PointerDownHandler, PointerUpHandler, PointerClickHandler {
    // Points at the fixture's vector, so entries from different elements stay in the order the
    // events arrived. The handlers use it unchecked, so it must be set before the first event;
    // Panel does that as soon as the component is added.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back(gameObject().name + ":down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back(gameObject().name + ":up"); }
    void OnPointerClick(PointerEventData&) override { log->push_back(gameObject().name + ":click"); }
};

class PointerRouting : public ::testing::Test {
protected:
    ui_test::UiWorld w;
    std::vector<std::string> log;

    // The zero pairs tie the panel to its parent's bottom-left corner, and the rectangle is x, y,
    // width, height with y up: {100, 100, 400, 400} covers 100 to 500 on both axes. The Image is
    // what a touch can hit, and the Recorder is what receives it.
    RectTransform& Panel(const char* name, RectTransform& parent, Rect canvasRect) {
        RectTransform& r = CreateUiObject(name, parent);
        r.Place({0, 0}, {0, 0}, canvasRect.Min(), canvasRect.Size());
        r.gameObject().AddComponent<Image>();
        r.gameObject().AddComponent<Recorder>()->log = &log;
        return r;
    }
};

TEST_F(PointerRouting, TheTopmostElementTakesTheTapAndParentsWithoutHandlersAreSkipped) {
    Panel("Back", w.Root(), {0, 0, 1080, 1920});
    // A later sibling lies above an earlier one, so Front covers Back wherever both contain the
    // point.
    RectTransform& front = Panel("Front", w.Root(), {100, 100, 400, 400});
    // A picture inside the front panel with no handler of its own: the event climbs to Front.
    RectTransform& icon = CreateUiObject("Icon", front);
    // Centred in Front, the icon covers 250 to 350 on both axes, so the tap at (300, 300) lands on
    // it before Front.
    icon.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    icon.gameObject().AddComponent<Image>();

    w.Tap({300, 300});
    // Front ends at 500, so at (800, 800) only Back is under the finger.
    w.Tap({800, 800});
    EXPECT_EQ(log, (std::vector<std::string>{"Front:down", "Front:up", "Front:click", "Back:down", "Back:up", "Back:click"}));
}

TEST_F(PointerRouting, AGroupThatDoesNotReceiveTouchesLetsThemThrough) {
    Panel("Back", w.Root(), {0, 0, 1080, 1920});
    RectTransform& cover = Panel("Cover", w.Root(), {0, 0, 1080, 1920});
    // With its default settings the group still blocks touches, so the first tap must stop at
    // Cover even though Back lies underneath.
    auto* group = cover.gameObject().AddComponent<CanvasGroup>();

    w.Tap({500, 500});
    group->BlocksRaycasts = false;
    w.Tap({500, 500});
    // An image that is not a touch target lets them through too.
    group->BlocksRaycasts = true;
    // The group blocks again by now, so the image's own flag is the only thing that can send the
    // third tap through to Back.
    cover.gameObject().GetComponent<Image>()->RaycastTarget = false;
    w.Tap({500, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"Cover:down", "Cover:up", "Cover:click", "Back:down", "Back:up",
                                             "Back:click", "Back:down", "Back:up", "Back:click"}));
}

TEST_F(PointerRouting, AReleaseAwayFromThePressedElementIsNoClick) {
    Panel("A", w.Root(), {0, 0, 500, 500});
    Panel("B", w.Root(), {600, 0, 400, 500});
    w.ui.QueuePointer(PointerPhase::Down, 0, {100, 100});
    // A covers x from 0 to 500 and B from 600 to 1000, so the release lands on B. A still gets the
    // up because it took the press, while B gets nothing. Both events are queued before one frame,
    // so they must be handled in order within it.
    w.ui.QueuePointer(PointerPhase::Up, 0, {700, 100});
    w.world.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up"}));
}

TEST_F(PointerRouting, HigherSortOrderCanvasIsOnTopAndHiddenElementsTakeNothing) {
    Panel("Low", w.Root(), {0, 0, 1080, 1920});
    // Sort order 5 against 0 for the canvas UiWorld makes, so Popup wins although both panels fill
    // the screen.
    Canvas* top = w.AddCanvas(0.0f, 5);
    RectTransform& popup = Panel("Popup", top->GetRectTransform(), {0, 0, 1080, 1920});
    w.Tap({10, 10});
    // The same point now reaches Low, so an inactive element must drop out of the search, not just
    // stop being drawn.
    popup.gameObject().SetActive(false);
    w.Tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"Popup:down", "Popup:up", "Popup:click", "Low:down", "Low:up", "Low:click"}));
}

// A vertical list of 20 buttons of 200 units inside a 1000-unit viewport.
struct ListFixture : ::testing::Test {
    ui_test::UiWorld w;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* first = nullptr;
    // Shared by all 20 buttons, so a click that lands on the wrong cell counts too.
    int clicks = 0;

    // The viewport covers x 40 to 1040 and y 400 to 1400. The cells stack down from its top edge,
    // so the first one covers y 1200 to 1400, and the tests press it at y 1300.
    void SetUp() override {
        RectTransform& view = CreateUiObject("Scroll", w.Root());
        view.Place({0, 0}, {0, 0}, {40, 400}, {1000, 1000});
        view.gameObject().AddComponent<Image>();
        view.gameObject().AddComponent<RectMask>();
        scroll = view.gameObject().AddComponent<ScrollRect>();
        scroll->Horizontal = false;
        content = &CreateUiObject("Content", view);
        // Pinned to the top of the viewport, so an offset of 0 shows the start of the list and a
        // growing y moves further down it. The zero height is only a start: FitContent raises it
        // to 20 * 200 = 4000.
        content->Place({0, 1}, {0, 1}, {0, 0}, {1000, 0});
        auto* column = content->gameObject().AddComponent<VerticalLayoutGroup>();
        column->FitContent = true;
        scroll->Content = content;
        for (int i = 0; i < 20; ++i) {
            RectTransform& cell = CreateUiObject("Cell" + std::to_string(i), *content);
            cell.SizeDelta = {1000, 200};
            cell.gameObject().AddComponent<Image>();
            auto* button = cell.gameObject().AddComponent<Button>();
            button->Clicked.AddListener([this] { ++clicks; });
            if (i == 0) first = button;
        }
        // One frame lets the layout size the content and place the cells before a test presses on
        // them.
        w.world.Frames(1);
    }
};

TEST_F(ListFixture, ADragThatStartsOnAButtonScrollsTheListAndDoesNotClick) {
    // Press on the first cell (top of the viewport) and drag up by 300 pixels.
    w.ui.QueuePointer(PointerPhase::Down, 0, {500, 1300});
    w.world.Frames(1);
    EXPECT_TRUE(first->IsPressed());
    for (int i = 1; i <= 6; ++i) {
        // The last move is at 1300 + 6 * 50 = 1600, above the viewport's top edge at 1400, so a
        // drag must go on outside the list. The full 300 is expected below, so no distance may be
        // lost while the drag is being recognised.
        w.ui.QueuePointer(PointerPhase::Move, 0, {500, 1300.0f + 50.0f * i});
        w.world.Frames(1);
    }
    EXPECT_FALSE(first->IsPressed());  // the list took the drag: the button's press ended
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_NEAR(content->AnchoredPosition().y, 300.0f, 1e-3f);
    w.ui.QueuePointer(PointerPhase::Up, 0, {500, 1600});
    w.world.Frames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(ListFixture, ATapOnACellClicksIt) {
    w.Tap({500, 1300});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(ListFixture, AGroupThatIsNotInteractableKeepsButtonsFromClicking) {
    // The group sits on the content, a parent of the buttons, so this also checks that the setting
    // reaches down to children. Turning it back on needs no other step before the next tap.
    auto* group = content->gameObject().AddComponent<CanvasGroup>();
    group->Interactable = false;
    w.Tap({500, 1300});
    EXPECT_EQ(clicks, 0);
    group->Interactable = true;
    w.Tap({500, 1300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ListFixture, ReleasedContentGlidesThenStopsAndSpringsBackPastTheEnd) {
    // A fast flick upward: the list keeps moving after the release, then slows to a stop.
    w.Drag({500, 600}, {500, 1200}, 3);
    float atRelease = content->AnchoredPosition().y;
    w.world.Frames(10);
    float later = content->AnchoredPosition().y;
    EXPECT_GT(later, atRelease + 50.0f);
    w.world.Frames(600);
    // The furthest offset is the content height less the viewport: 4000 - 1000 = 3000.
    const float end = 20 * 200 - 1000;
    float resting = content->AnchoredPosition().y;
    EXPECT_LE(resting, end + 0.5f);
    // An exact comparison: the glide has to end at zero speed, not merely fade towards it.
    EXPECT_EQ(scroll->Velocity(), Vector2(0.0f));

    // Pulled down past the top, the list is rubber-banded (moves less than the finger) and springs back.
    scroll->SetVerticalNormalizedPosition(1.0f);
    w.world.Frames(1);
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 1e-3f);
    w.ui.QueuePointer(PointerPhase::Down, 0, {500, 1000});
    w.world.Frames(1);
    // The finger goes down by 300, so content that followed it fully would stand at -300. The two
    // bounds below accept only a pull that is visible but held back.
    w.ui.QueuePointer(PointerPhase::Move, 0, {500, 700});
    w.world.Frames(1);
    float pulled = content->AnchoredPosition().y;
    EXPECT_LT(pulled, -10.0f);
    EXPECT_GT(pulled, -300.0f);
    w.ui.QueuePointer(PointerPhase::Up, 0, {500, 700});
    w.world.Frames(120);
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 0.5f);
}

TEST_F(ListFixture, ClampedMovementStopsAtTheEnds) {
    scroll->Movement = ScrollMovement::Clamped;
    // A pull of 400 down from the top. The offset is checked right after the release frame, with
    // no extra frames for a spring, so it must not have passed the end at all.
    w.Drag({500, 1000}, {500, 600}, 4);
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    w.world.Frames(1);
    // The bottom end is 4000 - 1000 = 3000.
    EXPECT_NEAR(content->AnchoredPosition().y, 3000.0f, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);
}

}  // namespace
