#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace engine;

namespace {

struct InputFixture : ::testing::Test {
    testing_support::TestWorld world;
    InputSystem& input = InputSystem::Current();
    std::vector<PointerEvent> heard;
    void SetUp() override {
        input.onPointerEvent = [this](const PointerEvent& e) { heard.push_back(e); };
    }
};

TEST_F(InputFixture, APressDragAndReleaseBecomeEventsWithDeltasInTheNextInputPhase) {
    input.InjectPointer(PointerPhase::Down, 1, {100, 200});
    EXPECT_TRUE(input.Events().empty());  // delivered at the next input phase
    world.Frames(1);
    ASSERT_EQ(input.Events().size(), 1u);
    EXPECT_EQ(input.Events()[0].phase, PointerPhase::Down);
    EXPECT_TRUE(input.Pointer(1)->pressed);
    input.InjectPointer(PointerPhase::Move, 1, {110, 190});
    input.InjectPointer(PointerPhase::Move, 1, {130, 190});
    world.Frames(1);
    ASSERT_EQ(input.Events().size(), 2u);
    EXPECT_EQ(input.Events()[1].delta, Vector2(20, 0));
    EXPECT_EQ(input.Pointer(1)->delta, Vector2(30, -10));  // the frame's movement
    EXPECT_EQ(input.Pointer(1)->pressPosition, Vector2(100, 200));
    world.Frames(1);
    EXPECT_TRUE(input.Events().empty());
    EXPECT_EQ(input.Pointer(1)->delta, Vector2(0, 0));
    input.InjectPointer(PointerPhase::Up, 1, {130, 190});
    world.Frames(1);
    ASSERT_EQ(input.Events().size(), 1u);
    EXPECT_FALSE(input.AnyPressed());
    world.Frames(1);
    EXPECT_EQ(input.Pointer(1), nullptr);  // a lifted finger is forgotten
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(InputFixture, InconsistentEventsAreDropped) {
    input.InjectPointer(PointerPhase::Up, 2, {5, 5});      // up without a down
    input.InjectPointer(PointerPhase::Down, 0, {5, 5});
    input.InjectPointer(PointerPhase::Down, 0, {6, 6});    // down twice
    input.InjectPointer(PointerPhase::Move, 0, {8, 5});
    input.InjectPointer(PointerPhase::Move, 0, {8, 5});    // no movement
    world.Frames(1);
    ASSERT_EQ(input.Events().size(), 2u);
    EXPECT_EQ(input.Events()[0].phase, PointerPhase::Down);
    EXPECT_EQ(input.Events()[1].phase, PointerPhase::Move);
    EXPECT_EQ(input.Events()[1].delta, Vector2(3, 0));  // from the first press, not the ignored one
}

TEST_F(InputFixture, KeysGiveANormalisedAxisAndEdgesForOneFrame) {
    struct Case {
        std::vector<Key> held;
        Vector2 axis;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {{{}, {0, 0}},
                          {{Key::W}, {0, 1}},
                          {{Key::Down}, {0, -1}},
                          {{Key::A, Key::W}, {-d, d}},
                          {{Key::Right, Key::D}, {1, 0}},
                          {{Key::Left, Key::Right}, {0, 0}}};
    for (const Case& c : cases) {
        for (Key key : c.held) input.InjectKey(key, true);
        world.Frames(1);
        Vector2 axis = input.KeyboardAxis();
        EXPECT_NEAR(axis.x, c.axis.x, 1e-5f);
        EXPECT_NEAR(axis.y, c.axis.y, 1e-5f);
        for (Key key : c.held) {
            EXPECT_TRUE(input.GetKeyDown(key));
            input.InjectKey(key, false);
        }
        world.Frames(1);
        for (Key key : c.held) {
            EXPECT_TRUE(input.GetKeyUp(key));
            EXPECT_FALSE(input.GetKey(key));
        }
    }
}

}  // namespace

namespace {

TEST_F(InputFixture, ALostFocusIsSeenForOneFrameAndTheFocusStateLasts) {
    EXPECT_TRUE(input.HasFocus());
    input.InjectFocus(false);
    EXPECT_FALSE(input.FocusLost());  // delivered in the next input phase
    world.Frames(1);
    EXPECT_TRUE(input.FocusLost());
    EXPECT_FALSE(input.HasFocus());
    world.Frames(1);
    EXPECT_FALSE(input.FocusLost());
    EXPECT_FALSE(input.HasFocus());
    input.InjectFocus(false);  // minimised while already unfocused: no second loss
    world.Frames(1);
    EXPECT_FALSE(input.FocusLost());
    input.InjectFocus(true);
    world.Frames(1);
    EXPECT_TRUE(input.HasFocus());
    EXPECT_FALSE(input.FocusLost());
}

}  // namespace
