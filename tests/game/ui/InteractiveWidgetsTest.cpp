// Taps, drags, one-time buttons, the pressed look and the press sound of buttons and toggles.
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIToggleSpriteSwap.h"
#include "WidgetFixture.h"

using engine::Vector2;

namespace {

class InteractiveWidgets : public widget_testing::WidgetTest {
protected:
    void SetUp() override {
        // Given no position, the button lies under {540, 960}, the point that the tests here
        // press.
        button = Widget<UIButton>("Play");
        button->onPress.AddListener([this] { ++presses; });
        button->onFingerUp.AddListener([this] { ++fingerUps; });
        ui.world.Frames(1);
    }
    UIButton* button = nullptr;
    int presses = 0;
    int fingerUps = 0;
};

// `move` is the whole displacement of the finger. `fingerUpsBeforeRelease` is 1 when the pressed
// look has to end while the finger is still down.
struct DragCase {
    const char* name;
    Vector2 move;
    int presses;
    int fingerUpsBeforeRelease;
};

class DragCases : public InteractiveWidgets, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragCases, TapOrDragDecidesThePressAndWhenThePressedLookEnds) {
    const DragCase& c = GetParam();
    const Vector2 start{540, 960};
    ui.ui.QueuePointer(engine::PointerPhase::Down, 0, start);
    ui.world.Frames(1);
    for (int i = 1; i <= 6; ++i) {
        // Spreads the drag over six frames: a move of {450, 0} passes through 75, 150, 225, 300
        // and 375 before it reaches 450.
        ui.ui.QueuePointer(engine::PointerPhase::Move, 0, start + c.move * (i / 6.0f));
        ui.world.Frames(1);
    }
    EXPECT_EQ(fingerUps, c.fingerUpsBeforeRelease);
    // Lifting at the start point means that a missing press comes from the distance travelled, not
    // from letting go outside the button.
    ui.ui.QueuePointer(engine::PointerPhase::Up, 0, start);  // lift over the button
    ui.world.Frames(1);
    EXPECT_EQ(presses, c.presses);
    // The release raises its own finger-up even if the look ended early, so the long drag totals
    // two.
    EXPECT_EQ(fingerUps, c.fingerUpsBeforeRelease + 1);
}

// The wobble is 50 units long and still presses, while 120 upwards does not; 150 sideways keeps
// the pressed look until release, and 450 ends it early.
INSTANTIATE_TEST_SUITE_P(Moves, DragCases,
                         ::testing::Values(DragCase{"Still", {0, 0}, 1, 0}, DragCase{"SmallWobble", {40, 30}, 1, 0},
                                           DragCase{"SidewaysDrag", {150, 0}, 0, 0},
                                           DragCase{"UpwardDrag", {0, 120}, 0, 0},
                                           DragCase{"LongDragEndsTheLookEarly", {450, 0}, 0, 1}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(InteractiveWidgets, OneTimeButtonFiresOnce) {
    button->IsOneTimeInteractable = true;
    ui.Tap({540, 960});
    ui.Tap({540, 960});
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(button->isTapped);
}

TEST_F(InteractiveWidgets, PressDarkensSinksAndShrinksOnRealTimeThenComesBack) {
    engine::Image* image = button->GetComponent<engine::Image>();
    image->SetColor(engine::Color(0.8f, 0.6f, 0.4f, 1.0f));
    button->StartColor = image->GetColor();
    const float restY = button->transform().LocalPosition().y;
    engine::Time::SetTimeScale(0.0f);  // the look must not wait for game time
    ui.ui.QueuePointer(engine::PointerPhase::Down, 0, {540, 960});
    Seconds(0.2f);
    // Half of the starting 0.8; the alpha checked next is not halved, so the button darkens
    // without turning transparent.
    EXPECT_NEAR(image->GetColor().r, 0.4f, 1e-3f);
    EXPECT_NEAR(image->GetColor().a, 1.0f, 1e-3f);
    EXPECT_NEAR(button->transform().LocalPosition().y, restY - 5.0f, 1e-3f);
    EXPECT_NEAR(button->transform().LocalScale().x, 0.98f, 1e-4f);
    ui.ui.QueuePointer(engine::PointerPhase::Up, 0, {540, 960});
    Seconds(0.2f);
    // The time scale is static, so it must be back at 1 before another test runs.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_NEAR(image->GetColor().r, 0.8f, 1e-3f);
    EXPECT_NEAR(button->transform().LocalPosition().y, restY, 1e-3f);
    EXPECT_NEAR(button->transform().LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(InteractiveWidgets, PressSoundIsItsOwnClipTheCommonOneOrNone) {
    ui.Tap({540, 960});
    button->sfxPress = "coin";
    ui.Tap({540, 960});
    button->soundOn = false;
    ui.Tap({540, 960});
    // Three taps, two sounds: without a clip of its own the button plays the common one, its own
    // clip replaces that one, and with the sound off the clip still set stays silent.
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"button", "coin"}));
}

TEST_F(InteractiveWidgets, ToggleFlipsOnTapWithTheEventAndSilentlyOnToggle) {
    auto* toggle = Widget<UIToggleSpriteSwap>("Sound", {540, 400});
    std::vector<bool> changes;
    toggle->OnValueChange.AddListener([&](bool on) { changes.push_back(on); });
    ui.world.Frames(1);
    ui.Tap({540, 400});
    EXPECT_FALSE(toggle->IsOn());
    toggle->Toggle();
    EXPECT_TRUE(toggle->IsOn());
    ui.Tap({540, 400});
    // The toggle starts on. The first tap turns it off and reports false, Toggle turns it on
    // without a report, and the second tap reports false again.
    EXPECT_EQ(changes, (std::vector<bool>{false, false}));
    EXPECT_TRUE(sounds.played.empty());
}

}  // namespace
