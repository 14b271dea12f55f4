// Buttons and toggles over time: press look, taps, toggles, several fingers, listeners that fail.
#include <gtest/gtest.h>

#include <stdexcept>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// Drives a button, a toggle and a joystick with pointer events and checks what they show and
// report once frames have run. The fixture centres a 600 by 160 button at (540, 400), where the
// tests aim, and its listener counts clicks in taps. SetUp adds that listener, so it stands ahead
// of those the tests add.
struct ButtonFixture : ::testing::Test {
    ui_test::UiWorld w;
    RectTransform* rect = nullptr;
    Button* button = nullptr;
    Image* face = nullptr;
    int taps = 0;

    void SetUp() override {
        rect = &CreateUiObject("Play", w.Root());
        rect->Place({0.5f, 0}, {0.5f, 0.5f}, {0, 400}, {600, 160});
        face = rect->gameObject().AddComponent<Image>();
        face->SetColor(Color(0.4f, 0.8f, 0.4f, 1));
        button = rect->gameObject().AddComponent<Button>();
        button->Clicked.AddListener([this] { ++taps; });
        w.world.Frames(1);
    }
};

TEST_F(ButtonFixture, APressShrinksAndDarkensItThenTheReleaseRestoresIt) {
    w.ui.QueuePointer(PointerPhase::Down, 0, {540, 400});
    // Ten frames let the press look settle fully before it is compared; the tap is not counted
    // until the release.
    w.world.Frames(10);
    EXPECT_NEAR(rect->transform().LocalScale().x, button->PressedScale, 1e-4f);
    EXPECT_NEAR(face->GetColor().g, 0.8f * button->PressedTint.g, 1e-4f);
    EXPECT_EQ(taps, 0);
    w.ui.QueuePointer(PointerPhase::Up, 0, {540, 400});
    w.world.Frames(10);
    EXPECT_EQ(taps, 1);
    EXPECT_NEAR(rect->transform().LocalScale().x, 1.0f, 1e-4f);
    // Exact equality: the release must bring back the face's own colour, not one close to it.
    EXPECT_EQ(face->GetColor(), Color(0.4f, 0.8f, 0.4f, 1));
}

TEST_F(ButtonFixture, ANonInteractableButtonIgnoresTapsAndAFailingListenerDoesNotStopTheOthers) {
    button->Interactable = false;
    w.Tap({540, 400});
    EXPECT_EQ(taps, 0);
    button->Interactable = true;
    LogCapture capture;
    button->Clicked.AddListener([] { throw std::runtime_error("boom"); });
    int after = 0;
    // Added after the throwing listener, so it runs only if the exception is caught per listener
    // and logged.
    button->Clicked.AddListener([&] { ++after; });
    w.Tap({540, 400});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
}

TEST_F(ButtonFixture, AListenerThatDestroysTheButtonEndsTheTapSafely) {
    // The counting listener was added first, so taps still reaches 1 although this one destroys
    // the button during the same click.
    button->Clicked.AddListener([this] { Destroy(&rect->gameObject()); });
    w.Tap({540, 400});
    w.world.Frames(2);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(w.ui.Raycast({540, 400}), nullptr);
}

TEST_F(ButtonFixture, AToggleFlipsOnTapAndShowsItsState) {
    RectTransform& t = CreateUiObject("Sound", w.Root());
    t.Place({0, 1}, {0.5f, 0.5f}, {110, -110}, {140, 140});
    t.gameObject().AddComponent<Image>();
    RectTransform& on = CreateUiObject("On", t);
    RectTransform& off = CreateUiObject("Off", t);
    auto* toggle = t.gameObject().AddComponent<Toggle>();
    toggle->OnVisual = &on.gameObject();
    toggle->OffVisual = &off.gameObject();
    std::vector<bool> changes;
    toggle->ValueChanged.AddListener([&](bool value) { changes.push_back(value); });
    w.world.Frames(1);
    EXPECT_TRUE(on.gameObject().ActiveSelf());
    EXPECT_FALSE(off.gameObject().ActiveSelf());
    w.Tap({110, 1810});
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_TRUE(off.gameObject().ActiveSelf());
    // Sets the state and swaps the visuals without raising ValueChanged. The next tap therefore
    // turns the toggle off again, and changes holds two false values with no true between them.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(on.gameObject().ActiveSelf());
    w.Tap({110, 1810});
    EXPECT_EQ(changes, (std::vector<bool>{false, false}));
}

TEST_F(ButtonFixture, OneFingerHoldsTheJoystickWhileAnotherTapsTheButton) {
    RectTransform& pad = CreateUiObject("Pad", w.Root());
    // The pad covers y 0 to 300 and the button starts at y 320, so the two fingers land on
    // separate elements.
    pad.Place({0, 0}, {0, 0}, {0, 0}, {400, 300});
    pad.gameObject().AddComponent<Image>();
    RectTransform& base = CreateUiObject("Base", pad);
    base.SizeDelta = {200, 200};
    auto* stick = pad.gameObject().AddComponent<FloatingJoystick>();
    stick->Base = &base;
    w.world.Frames(1);
    w.ui.QueuePointer(PointerPhase::Down, 1, {150, 150});
    w.ui.QueuePointer(PointerPhase::Move, 1, {150, 250});
    w.world.Frames(1);
    w.ui.QueuePointer(PointerPhase::Down, 2, {540, 400});
    // Press and release arrive in one frame and must still count as a tap.
    w.ui.QueuePointer(PointerPhase::Up, 2, {540, 400});
    // From the press at (150, 150) this is 100 to the right, so the direction reads x = 1.
    w.ui.QueuePointer(PointerPhase::Move, 1, {250, 150});
    w.world.Frames(1);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(stick->IsHeld());
    EXPECT_NEAR(stick->GetMoveDelta().x, 1.0f, 1e-5f);
    EXPECT_TRUE(w.ui.IsPointerOverUi(1));
    EXPECT_FALSE(w.ui.IsPointerOverUi(2));
}

}  // namespace
