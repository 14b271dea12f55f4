// The timer: scaled and unscaled sums over a controlled clock; TICK and POST_TICK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "game/core/Timer.h"
#include "support/TestWorld.h"

using Game::Core::Timer;

namespace {

// Drives the timer over a clock kept in a global variable, so time passes only when a test moves
// it. The timer reads the clock through a function pointer, and Advance() moves the clock before
// it ticks, so one call makes one step of known length. The last test uses the engine's clock
// instead, through a default-built timer and a TestWorld.
double now = 0.0;
double ReadNow() { return now; }

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        now = 1000.0;
        // Built again after the clock is set: the member was constructed while the clock still
        // held the previous test's value, and a timer counts from its construction.
        timer = Timer(&ReadNow);
    }
    void Advance(double seconds) {
        now += seconds;
        timer.Tick();
    }
    Timer timer{&ReadNow};
};

}  // namespace

TEST_F(TimerTest, NothingCountsUntilTheFirstStep) {
    now += 5.0;
    // Reading the time does not read the clock; only Tick() does.
    EXPECT_FLOAT_EQ(timer.Time(), 0.0f);
    EXPECT_FLOAT_EQ(timer.UnscaladeTime(), 0.0f);
    timer.Tick();
    EXPECT_FLOAT_EQ(timer.Time(), 5.0f);  // counted from construction
}

TEST_F(TimerTest, ScaledAndUnscaledTimesAccumulate) {
    Advance(0.5);
    timer.SetTimeScale(2.0f);
    Advance(0.25);
    // The scale applies to this step alone: 0.25 x 2 = 0.5. The sums are then 0.5 + 0.5 = 1 scaled
    // and 0.5 + 0.25 = 0.75 unscaled.
    EXPECT_FLOAT_EQ(timer.DeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(timer.Time(), 1.0f);
    EXPECT_FLOAT_EQ(timer.UnscaladeTime(), 0.75f);
}

TEST_F(TimerTest, NegativeScaleStopsTimeButNotUnscaledTime) {
    timer.SetTimeScale(-2.0f);
    // A negative scale is stored as 0, so time can stand still but not run backwards.
    EXPECT_FLOAT_EQ(timer.TimeScale(), 0.0f);
    Advance(1.0);
    EXPECT_FLOAT_EQ(timer.Time(), 0.0f);
    EXPECT_FLOAT_EQ(timer.DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(timer.UnscaladeTime(), 1.0f);
}

TEST_F(TimerTest, FrameIntervalsStayExactOnALargeClock) {
    now = 30.0 * 24 * 3600;  // a month of uptime: a float reading would be 0.25 s coarse
    Timer longRunning(&ReadNow);
    // One frame is about 0.017 s, far below that 0.25 s step, so the difference must be taken in
    // double.
    now += 1.0 / 60.0;
    longRunning.Tick();
    EXPECT_NEAR(longRunning.DeltaTime(), 1.0f / 60.0f, 1e-6f);
}

TEST_F(TimerTest, TickAndPostTickFireTheirListeners) {
    std::vector<std::string> seen;
    auto* log = &seen;
    timer.TICK().Add(Action<>(log, [log] { log->push_back("tick"); }));
    timer.POST_TICK().Add(Action<>(&timer, [log] { log->push_back("post"); }));
    Advance(0.1);
    timer.PostTick();
    EXPECT_EQ(seen, (std::vector<std::string>{"tick", "post"}));
    timer.TICK().Remove(Action<>(log, [log] { log->push_back("other lambda, same target"); }));
    Advance(0.1);
    // Two entries from before plus one more tick; PostTick() is not called again, so "post" stays
    // at one.
    EXPECT_EQ(seen.size(), 3u);  // a different lambda is a different function: still there
}

TEST_F(TimerTest, ACallbackAddedDuringTickRunsFromTheNextStep) {
    int late = 0;
    int* counter = &late;
    Action<> lateCallback(counter, [counter] { ++*counter; });
    Action<>* added = &lateCallback;
    Action<> adder(&timer, [this, added] { timer.TICK().Add(*added); });
    timer.TICK().Add(adder);
    Advance(0.1);
    // The list grew during its own pass, which ends at the slots it started with.
    EXPECT_EQ(late, 0);
    // If the adder stayed, the next step would add the late callback again, move it past the end
    // of the pass, and leave the counter at 0.
    timer.TICK().Remove(adder);
    Advance(0.1);
    EXPECT_EQ(late, 1);
}

TEST(TimerEngineClockTest, FollowsTheEngineRealTimeAndGameTime) {
    testing_support::TestWorld world(0.05f);
    Timer timer;
    engine::Time::SetTimeScale(0.0f);
    // Four frames of 0.05 s give 0.2 s of real time, although the engine's time scale is 0.
    world.Frames(4);
    timer.Tick();
    EXPECT_NEAR(timer.Time(), 0.2f, 1e-5f);  // real time, with the timer's own scale of 1
    EXPECT_FLOAT_EQ(Timer::time(), 0.0f);    // the engine's game time is frozen
}
