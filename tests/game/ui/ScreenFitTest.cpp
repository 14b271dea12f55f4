// The interface on every screen shape a player may hold: phones from 9:16 to 9:21 and 3:4
// tablets, small and large. Every button and switch of every screen lies inside the window, the
// clock never sits under the coins or a corner button, and on tall phones the top and bottom
// rows keep the safe margins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/GameUIController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/ScreenFit.h"
#include "game/ui/UIBloodyFactory.h"
#include "game/ui/UIButton.h"
#include "game/ui/UISingleLevel.h"
#include "game/ui/UIToggleSpriteSwap.h"
#include "WidgetFixture.h"

namespace {

// Lays out all the game's screens together and measures them in window pixels on a range of phone
// and tablet shapes. The fixture builds the home, level and pause screens once per test and forces
// their controls active; Fit then resizes the window, lets the game react for a couple of frames
// and refreshes the layout. After that, the helpers find elements by name and convert their bounds
// to pixels, which the tests compare with the window edge, with one another or with the safe
// margins. Rectangles go stale when the shape changes, so they have to be read again after each
// Fit.
struct Shape {
    const char* name;
    engine::Vector2 pixels;
};

// The first entry is also used by index in the resize test, which needs a shape that matches
// height there.
const Shape kShapes[] = {
    {"9:16 540x960", {540, 960}},     {"9:16 1080x1920", {1080, 1920}}, {"19.5:9 443x960", {443, 960}},
    {"19.5:9 360x780", {360, 780}},   {"19.5:9 1080x2340", {1080, 2340}}, {"9:20 720x1600", {720, 1600}},
    {"9:21 1080x2520", {1080, 2520}}, {"3:4 600x800", {600, 800}},       {"3:4 1536x2048", {1536, 2048}},
};

class ScreenFitting : public widget_testing::WidgetTest {
protected:
    void SetUp() override {
        screens = GameScreens::Build();
        hider = engine::CreateObject("HideLevel")->AddComponent<SingleLevel>();
        killer = engine::CreateObject("KillerLevel")->AddComponent<SingleLevel>();
        // The title is set before the level's screens are built from this object.
        killer->GameTitle = "BLOODY FACTORY";
        hideUi = LevelScreens::BuildHideNSeek(*hider, 5, 1.5f);
        killerUi = LevelScreens::BuildBloodyFactory(*killer, 4, 1.5f);
        // The pause canvas's scaler joins the controller's own list, as its last entry, so both
        // are refitted together.
        menu = PauseScreens::Build(screens->canvasScalers);
        ui.world.Frames(1);
        // Every screen at once: each button's and switch's screens are made active (the menu,
        // which shows its buttons by the stage, is held still).
        menu->SetEnabled(false);
        // An object is active in the scene only when all its ancestors are, so the walk switches
        // on the whole chain up to the root.
        auto reveal = [](engine::GameObject& object) {
            for (engine::Transform* t = &object.transform; t; t = t->Parent()) t->gameObject().SetActive(true);
        };
        // Passing true includes inactive objects, which is needed because many of these controls
        // start hidden.
        for (UIButton* b : engine::FindObjectsOfType<UIButton>(true)) reveal(b->gameObject());
        for (UIToggleSpriteSwap* t : engine::FindObjectsOfType<UIToggleSpriteSwap>(true)) reveal(t->gameObject());
        // These hold no control that the loops above would be sure to reach, so they are revealed
        // by name. A level without one of them is skipped.
        for (const char* name : {"Timer", "MiniMap"})
            for (UISingleLevel* level : {static_cast<UISingleLevel*>(hideUi), static_cast<UISingleLevel*>(killerUi)})
                if (engine::Transform* found = level->transform().FindDeep(name)) reveal(found->gameObject());
    }
    // Both the static screen size and the safe insets are put back, so that the last shape tried
    // does not carry over.
    void TearDown() override {
        GlobalController::ScreenPixels = {1080, 1920};
        ui.ui.SetSafeInsets({});
    }
    void Fit(const Shape& shape) {
        // The size is kept in two places, the UI system and the game's static value, and both must
        // agree before the frames run.
        ui.ui.SetScreenSize(shape.pixels);
        GlobalController::ScreenPixels = shape.pixels;
        ui.world.Frames(2);
        // Brings the rectangles up to date after the frames, in which the game may have changed
        // scaling or insets.
        ui.ui.UpdateLayout();
    }
    // The element's rectangle in screen pixels.
    static engine::Rect OnScreen(const engine::GameObject& object) {
        const engine::RectTransform* rect = engine::RectTransform::Find(object);
        const engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
        // An element without a canvas gives an empty rectangle, which the width check in the
        // window test reports as not laid out.
        if (!canvas) return {};
        const engine::Rect r = rect->CanvasBounds();
        // Bounds are in canvas units. At a scale of 0.5, an element 200 units wide covers 100
        // pixels.
        const float s = canvas->ScaleFactor();
        return {r.x * s, r.y * s, r.width * s, r.height * s};
    }
    static bool InsideScroll(const engine::GameObject& object) {
        // Starts from the parent, so a scroll view does not count as being inside itself.
        for (const engine::Transform* t = object.transform.Parent(); t; t = t->Parent())
            if (t->gameObject().GetComponent<engine::ScrollRect>()) return true;
        return false;
    }
    // The active element called `name` (under `under` when given).
    static engine::GameObject& Named(const char* name, const engine::Behaviour* under = nullptr) {
        for (engine::RectTransform* r : engine::FindObjectsOfType<engine::RectTransform>(false)) {
            if (r->gameObject().name != name) continue;
            if (under) {
                // Starts from the element itself, so `under` may be the very object being looked
                // for. Reaching null means the element belongs to another screen; both levels have
                // a Timer, for example.
                const engine::Transform* t = &r->transform();
                while (t && t != &under->transform()) t = t->Parent();
                if (!t) continue;
            }
            return r->gameObject();
        }
        // The failure is recorded but does not stop the test, so a placeholder is returned to keep
        // the reference valid.
        ADD_FAILURE() << "no element " << name;
        static engine::GameObject* none = engine::CreateObject("None");
        return *none;
    }

    GameUIController* screens = nullptr;
    SingleLevel* hider = nullptr;
    SingleLevel* killer = nullptr;
    UIHideNSeek* hideUi = nullptr;
    UIBloodyFactory* killerUi = nullptr;
    PauseMenu* menu = nullptr;
};

TEST_F(ScreenFitting, EveryButtonAndSwitchIsInsideTheWindowOnEveryShape) {
    std::vector<engine::GameObject*> interactive;
    for (UIButton* b : engine::FindObjectsOfType<UIButton>(false)) interactive.push_back(&b->gameObject());
    for (UIToggleSpriteSwap* t : engine::FindObjectsOfType<UIToggleSpriteSwap>(false))
        interactive.push_back(&t->gameObject());
    // The shop's cells scroll in their row (a glimpse of the next one is the point): they are
    // judged by their row, which is a button-free scroll view inside the window.
    std::erase_if(interactive, [](engine::GameObject* o) { return InsideScroll(*o); });
    // Guards against an empty pass: if the search found few controls, the loops below would prove
    // nothing.
    ASSERT_GT(interactive.size(), 20u);
    for (const Shape& shape : kShapes) {
        Fit(shape);
        const float margin = 2.0f;  // pixels of rounding
        for (engine::GameObject* object : interactive) {
            const engine::Rect r = OnScreen(*object);
            EXPECT_GT(r.width, 1.0f) << shape.name << ": " << object->name << " was not laid out";
            // All four edges are checked with the margin. On a window 443 pixels wide, a right
            // edge at 445 still passes and one at 446 fails.
            EXPECT_TRUE(r.x >= -margin && r.y >= -margin && r.x + r.width <= shape.pixels.x + margin &&
                        r.y + r.height <= shape.pixels.y + margin)
                << shape.name << ": " << object->name << " runs off the window (" << r.x << ", " << r.y << ", "
                << r.width << " x " << r.height << ")";
        }
    }
}

TEST_F(ScreenFitting, TheClockNeverSitsUnderTheCoinsOrACornerButton) {
    for (const Shape& shape : kShapes) {
        Fit(shape);
        const engine::Rect coins = OnScreen(Named("Coins"));
        const engine::Rect sound = OnScreen(Named("Sound"));
        const engine::Rect pause = OnScreen(Named("PauseButton"));
        for (UISingleLevel* level : {static_cast<UISingleLevel*>(hideUi), static_cast<UISingleLevel*>(killerUi)}) {
            const engine::Rect clock = OnScreen(Named("Timer", level));
            const engine::Rect dots = OnScreen(Named("CaughtDots", level));
            // The first entry spells out its pair type, and the bare braces after it are converted
            // to that type.
            for (const auto& [what, other] : {std::pair{"coins", coins}, {"sound", sound}, {"pause", pause}}) {
                EXPECT_FALSE(clock.Overlaps(other)) << shape.name << ": the clock overlaps the " << what;
                EXPECT_FALSE(dots.Overlaps(other)) << shape.name << ": the catch dots overlap the " << what;
            }
        }
        const engine::Rect map = OnScreen(Named("MiniMap", killerUi));
        EXPECT_FALSE(map.Overlaps(coins)) << shape.name << ": the mini-map overlaps the coins";
        EXPECT_FALSE(pause.Overlaps(sound)) << shape.name;
        // The home screen's gear stands above the role offer's backdrop: clear of its buttons.
        const engine::Rect gear = OnScreen(Named("Settings", menu));
        EXPECT_FALSE(gear.Overlaps(sound)) << shape.name;
        // Names are looked up under each offer's own screen, because Hide and SpeedUp exist in
        // both.
        for (const auto& [offer, buttons] :
             {std::pair<UISingleLevel*, std::vector<const char*>>{hideUi, {"Hide", "Seek", "SpeedUp"}},
              {killerUi, {"Hide", "PlayAsBrute", "SpeedUp"}}})
            for (const char* button : buttons)
                EXPECT_FALSE(gear.Overlaps(OnScreen(Named(button, offer)))) << shape.name << ": the gear and " << button;
    }
}

TEST_F(ScreenFitting, TallPhonesKeepTheTopAndBottomRowsClearOfTheSafeMargins) {
    for (const Shape& shape : kShapes) {
        Fit(shape);
        const engine::UiSystem::Insets insets = ScreenFit::SafeInsetsFor(shape.pixels);
        // The limit is about 0.514. 1080 x 1920 gives 0.5625 and is not tall; 443 x 960 gives
        // about 0.461 and is.
        const bool tall = shape.pixels.x / shape.pixels.y < 9.0f / 17.5f;
        EXPECT_EQ(insets.Top > 0.0f, tall) << shape.name;
        // The test does not set these insets itself; the game must have applied them during the
        // frames that Fit runs.
        EXPECT_EQ(ui.ui.SafeInsets(), insets) << shape.name;
        for (engine::GameObject* top :
             {&Named("Coins"), &Named("Sound"), &Named("Timer", hideUi), &Named("Settings", menu)}) {
            const engine::Rect r = OnScreen(*top);
            // Screen y grows upwards, so an element's top edge is y plus height and must stay
            // below the window height less the top inset. Half a pixel is allowed for rounding.
            EXPECT_LE(r.y + r.height, shape.pixels.y - insets.Top + 0.5f) << shape.name << ": " << top->name;
        }
        for (engine::GameObject* bottom : {&Named("Shop", screens->startUI.Get()), &Named("Hide", hideUi)}) {
            const engine::Rect r = OnScreen(*bottom);
            // The lower edge is y itself, compared directly with the bottom inset.
            EXPECT_GE(r.y, insets.Bottom - 0.5f) << shape.name << ": " << bottom->name;
        }
    }
}

// These canvases already exist when the size changes, so a fit made just once at build time would
// fail here.
TEST_F(ScreenFitting, AResizedWindowRefitsTheCanvases) {
    Fit(kShapes[0]);
    EXPECT_EQ(screens->canvasScalers[0]->MatchWidthOrHeight, 1.0f);
    EXPECT_EQ(hideUi->canvasScalers[0]->MatchWidthOrHeight, 1.0f);
    // 443 / 960 is about 0.46, so matching turns from height (1) to width (0).
    Fit({"narrow", {443, 960}});
    EXPECT_EQ(screens->canvasScalers[0]->MatchWidthOrHeight, 0.0f);
    EXPECT_EQ(hideUi->canvasScalers[0]->MatchWidthOrHeight, 0.0f);
    EXPECT_EQ(screens->canvasScalers.back()->MatchWidthOrHeight, 0.0f);  // the pause canvas's
    // The tablet's ratio of 0.75 turns it back to height, which shows that the refit works in both
    // directions.
    Fit({"tablet", {600, 800}});
    EXPECT_EQ(killerUi->canvasScalers[0]->MatchWidthOrHeight, 1.0f);
}

}  // namespace
