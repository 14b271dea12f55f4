// The floating joystick: the base jumps to the press, the handle follows within its range and
// GetMoveDelta() is the unit direction.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

struct JoystickFixture {
    ui_test::UiWorld w{{540, 960}, 0.0f};  // half-size screen: 2 canvas units per pixel
    FloatingJoystick* stick = nullptr;
    RectTransform* base = nullptr;
    RectTransform* handle = nullptr;

    JoystickFixture() {
        RectTransform& pad = CreateUiObject("TouchPad", w.Root());
        pad.Stretch();
        pad.gameObject().AddComponent<Image>()->SetColor(Color::Clear());
        base = &CreateUiObject("Base", pad);
        base->Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {300, 300});
        handle = &CreateUiObject("Handle", *base);
        handle->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
        stick = pad.gameObject().AddComponent<FloatingJoystick>();
        stick->Base = base;
        stick->Handle = handle;
        w.world.Frames(1);
    }
};

struct DirectionCase {
    Vector2 move;  // screen pixels from the press
    Vector2 direction;
    float handleLength;  // canvas units
};

class JoystickDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(JoystickDirection, GetMoveDeltaIsTheUnitDirectionAndTheHandleStaysInRange) {
    const DirectionCase& c = GetParam();
    JoystickFixture f;
    const Vector2 press{200, 300};
    f.w.ui.QueuePointer(PointerPhase::Down, 0, press);
    f.w.world.Frames(1);
    EXPECT_TRUE(f.base->gameObject().ActiveSelf());
    f.w.ui.UpdateLayout();
    // The base is centred on the press (canvas = 2 x pixels).
    EXPECT_NEAR(f.base->CanvasBounds().Center().x, 400, 1e-2f);
    EXPECT_NEAR(f.base->CanvasBounds().Center().y, 600, 1e-2f);

    f.w.ui.QueuePointer(PointerPhase::Move, 0, press + c.move);
    f.w.world.Frames(1);
    Vector2 delta = f.stick->GetMoveDelta();
    EXPECT_NEAR(delta.x, c.direction.x, 1e-4f);
    EXPECT_NEAR(delta.y, c.direction.y, 1e-4f);
    EXPECT_NEAR(glm::length(f.handle->AnchoredPosition()), c.handleLength, 1e-2f);

    f.w.ui.QueuePointer(PointerPhase::Up, 0, press + c.move);
    f.w.world.Frames(1);
    EXPECT_EQ(f.stick->GetMoveDelta(), Vector2(0.0f));
    EXPECT_EQ(f.handle->AnchoredPosition(), Vector2(0.0f));
    EXPECT_FALSE(f.base->gameObject().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Moves, JoystickDirection,
    ::testing::Values(DirectionCase{{30, 0}, {1, 0}, 60},            // inside the range: handle follows
                      DirectionCase{{0, 300}, {0, 1}, 150},          // far out: handle stops at the rim
                      DirectionCase{{-40, -40}, {-0.70711f, -0.70711f}, 113.137f},
                      DirectionCase{{-500, 0}, {-1, 0}, 150},
                      DirectionCase{{0, -12}, {0, -1}, 24}));

TEST(Joystick, CentredHandleReadsZeroAndDeadZoneHoldsSmallMoves) {
    JoystickFixture f;
    f.stick->DeadZone = 0.2f;
    f.w.ui.QueuePointer(PointerPhase::Down, 0, {200, 300});
    f.w.world.Frames(1);
    EXPECT_EQ(f.stick->GetMoveDelta(), Vector2(0.0f));
    f.w.ui.QueuePointer(PointerPhase::Move, 0, {212, 300});  // 24 units of 150: under the dead zone
    f.w.world.Frames(1);
    EXPECT_EQ(f.stick->GetMoveDelta(), Vector2(0.0f));
    f.w.ui.QueuePointer(PointerPhase::Move, 0, {260, 300});
    f.w.world.Frames(1);
    EXPECT_NEAR(f.stick->GetMoveDelta().x, 1.0f, 1e-5f);
}

}  // namespace
