// Routines and delayed calls: waits on game and real time, frames, nesting, stopping.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Adds nothing to Behaviour; it is just a component that routines and delayed calls can belong to.
struct Host : Behaviour {};

class RoutineTest : public ::testing::Test {
protected:
    testing_support::TestWorld world{0.1f};  // 10 frames a second keeps the arithmetic plain
    Host* host = nullptr;
    // Runs after the world member has been built, so the object is created inside a live engine.
    void SetUp() override { host = CreateObject("host")->AddComponent<Host>(); }
};

// The log is taken by reference, and the suspended routine keeps using that reference, so the
// vector must live as long as the routine can still run.
Routine CoMark(std::vector<std::string>& log, float gameSeconds, float realSeconds) {
    log.push_back("begin");
    co_await WaitForSeconds(gameSeconds);
    log.push_back("game");
    co_await WaitForSecondsRealtime(realSeconds);
    log.push_back("real");
}

// The first part runs inside StartCoroutine, before any frame. Two frames make 0.2 s, short of
// 0.25; the third makes 0.3 and ends the wait. The real-time wait of zero that follows still costs
// one frame.
TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceThenWaitsGameTime) {
    std::vector<std::string> log;
    host->StartCoroutine(CoMark(log, 0.25f, 0.0f));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    world.Frames(2);
    EXPECT_EQ(log.size(), 1u);
    world.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "game"}));
    world.Frames(1);
    EXPECT_EQ(log.back(), "real");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameWaitsButNotRealWaits) {
    std::vector<std::string> game, real;
    // The captures live in the lambda object, not in the routine. The lambda is therefore kept in
    // a local variable for as long as the routine may be resumed.
    auto coGame = [&]() -> Routine {
        co_await WaitForSeconds(0.2f);
        game.push_back("done");
    };
    auto coReal = [&]() -> Routine {
        co_await WaitForSecondsRealtime(0.2f);
        real.push_back("done");
    };
    host->StartCoroutine(coGame());
    host->StartCoroutine(coReal());
    Time::SetTimeScale(0.0f);
    // Ten frames are 1 s of real time, well past the 0.2 s wait, while game time stands still at
    // 0.
    world.Frames(10);
    EXPECT_TRUE(game.empty());
    EXPECT_EQ(real.size(), 1u);
    EXPECT_FLOAT_EQ(Time::GameTime(), 0.0f);
    Time::SetTimeScale(1.0f);
    // The frozen wait resumes where it was: with the scale back at 1, three frames give 0.3 s of
    // game time, enough for its 0.2.
    world.Frames(3);
    EXPECT_EQ(game.size(), 1u);
}

TEST_F(RoutineTest, ZeroWaitsStillWaitForTheNextFrame) {
    int steps = 0;
    auto co = [&]() -> Routine {
        // Without a real pause at either wait this loop would never return control. The counts are
        // 1 at the start, 2 after the zero wait, and 3 when the loop comes round after NextFrame.
        for (;;) {
            ++steps;
            co_await WaitForSeconds(0.0f);
            ++steps;
            co_await NextFrame();
        }
    };
    host->StartCoroutine(co());
    EXPECT_EQ(steps, 1);
    world.Frames(1);
    EXPECT_EQ(steps, 2);
    world.Frames(1);
    EXPECT_EQ(steps, 3);
}

Routine CoChild(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await NextFrame();
    log.push_back("child end");
}

Routine CoParent(std::vector<std::string>& log) {
    log.push_back("parent start");
    // Awaiting a routine runs it at once up to its own first wait, and the parent goes on only
    // after the child has ended.
    co_await CoChild(log);
    log.push_back("parent after child");
    co_await CoChild(log);
    log.push_back("parent end");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
    std::vector<std::string> log;
    RoutineId id = host->StartCoroutine(CoParent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    world.Frames(1);
    // One frame does all of this: the first child ends, the parent resumes in the same frame, and
    // the second child starts and reaches its wait.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child",
                                             "child start"}));
    world.Frames(1);
    EXPECT_EQ(log.back(), "parent end");
    EXPECT_FALSE(world.engine.Routines().IsRunning(id));
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutines) {
    // Each case is one way of ending the routines of a host; the checks after it are the same for
    // all.
    struct Case {
        const char* name;
        std::function<void(Host&)> act;
    };
    const Case cases[] = {
        {"deactivate", [](Host& h) { h.gameObject().SetActive(false); }},
        {"destroy object", [](Host& h) { Destroy(&h.gameObject()); }},
        {"destroy behaviour", [](Host& h) { Destroy(&h); }},
        {"stop all", [](Host& h) { h.StopAllCoroutines(); }},
    };
    for (const Case& c : cases) {
        // Every case gets a host of its own, because most of the actions leave it inactive or
        // destroyed. It is not used again after the action.
        Host* h = CreateObject(c.name)->AddComponent<Host>();
        int ticks = 0;
        auto co = [&]() -> Routine {
            for (;;) {
                co_await NextFrame();
                ++ticks;
            }
        };
        RoutineId id = h->StartCoroutine(co());
        world.Frames(2);
        EXPECT_EQ(ticks, 2) << c.name;
        c.act(*h);
        world.Frames(3);
        EXPECT_EQ(ticks, 2) << c.name;
        // The id may still be asked about once the routine and even its host are gone; the answer
        // is simply no.
        EXPECT_FALSE(world.engine.Routines().IsRunning(id)) << c.name;
    }
    EXPECT_EQ(world.engine.Routines().LiveRoutines(), 0);
}

TEST_F(RoutineTest, RoutineCanStopItself) {
    int after = 0;
    RoutineId self;
    auto co = [&]() -> Routine {
        // This wait is needed: the routine starts running before StartCoroutine has returned, so
        // self is assigned only by the time of the next frame.
        co_await NextFrame();
        host->StopCoroutine(self);
        // The stop takes effect here at the latest: the routine is suspended and not resumed, so
        // the counter stays 0.
        co_await NextFrame();
        ++after;
    };
    self = host->StartCoroutine(co());
    world.Frames(4);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(world.engine.Routines().LiveRoutines(), 0);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool open = false;
    bool passed = false;
    auto co = [&]() -> Routine {
        // The condition reads the variable through a reference, so setting it between frames is
        // enough. The wait ends within the next frame.
        co_await WaitUntil([&] { return open; });
        passed = true;
    };
    host->StartCoroutine(co());
    world.Frames(3);
    EXPECT_FALSE(passed);
    open = true;
    world.Frames(1);
    EXPECT_TRUE(passed);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithAnError) {
    LogCapture capture;
    auto co = []() -> Routine {
        co_await NextFrame();
        // Thrown while a frame is being run, not in StartCoroutine. It must end up in the log
        // instead of leaving world.Frames, which would break off the test.
        throw std::runtime_error("bad routine");
    };
    host->StartCoroutine(co());
    world.Frames(2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad routine"));
    EXPECT_EQ(world.engine.Routines().LiveRoutines(), 0);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    host->gameObject().SetActive(false);
    LogCapture capture;
    auto co = []() -> Routine { co_await NextFrame(); };
    // The refused start returns an id that tests as false, and leaves exactly one warning.
    EXPECT_FALSE(host->StartCoroutine(co()));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

TEST_F(RoutineTest, DelayedCallsRunOnGameTimeAndDieWithTheirOwner) {
    int calls = 0;
    host->Invoke([&] { ++calls; }, 0.3f);
    Host* doomed = CreateObject("doomed")->AddComponent<Host>();
    // Adds 100 rather than 1, so that a call from the destroyed host could be told apart from the
    // expected one.
    doomed->Invoke([&] { calls += 100; }, 0.1f);
    Destroy(doomed);
    // At 0.2 s the doomed call would have been due, but the host's call at 0.3 s is not yet. Two
    // more frames reach 0.4 s.
    world.Frames(2);
    EXPECT_EQ(calls, 0);
    world.Frames(2);
    EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

struct StepCounter : Behaviour {
    int physicsSteps = 0;
    void FixedUpdate() override { ++physicsSteps; }
};

// A pause stops game time (physics steps, game-time waits, scaled tweens) whatever the time
// scale is, lets real time run on, and leaves the time scale that was set meanwhile in force.
TEST_F(RoutineTest, APauseFreezesGameTimeButKeepsTheTimeScaleForLater) {
    auto* counter = host->gameObject().AddComponent<StepCounter>();
    std::vector<std::string> log;
    auto coGame = [&]() -> Routine {
        co_await WaitForSeconds(0.3f);
        log.push_back("game");
    };
    auto coReal = [&]() -> Routine {
        co_await WaitForSecondsRealtime(0.3f);
        log.push_back("real");
    };
    float scaled = 0.0f, unscaled = 0.0f;
    // Two equal tweens of one second, which differ only in the clock they follow.
    Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; });
    Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetUnscaled();
    // One frame before the pause sets both tweens going and gives the starting values that must
    // not move.
    world.Frames(1);
    const float gameBefore = Time::GameTime();
    const int stepsBefore = counter->physicsSteps;
    const float scaledBefore = scaled;
    host->StartCoroutine(coGame());
    host->StartCoroutine(coReal());

    Time::SetPaused(true);
    Time::SetTimeScale(0.5f);  // e.g. a slow-motion ramp that runs on unscaled time
    // One second of real time passes. That finishes the 0.3 s real wait and carries the unscaled
    // tween to its end, while everything on game time keeps its value from before the pause.
    world.Frames(10);
    EXPECT_TRUE(Time::IsPaused());
    EXPECT_FLOAT_EQ(Time::GameTime(), gameBefore);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(counter->physicsSteps, stepsBefore);
    EXPECT_FLOAT_EQ(scaled, scaledBefore);
    EXPECT_GT(unscaled, 0.9f);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);

    Time::SetPaused(false);
    world.Frames(1);
    EXPECT_NEAR(Time::GameTime() - gameBefore, 0.05f, 1e-4f);  // a 0.1 s frame at half speed
    // At half speed a frame is worth 0.05 s of game time. With the frame above this makes 7 frames
    // or 0.35 s, just past the 0.3 s the game wait asked for.
    world.Frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "game"}));
    EXPECT_GT(counter->physicsSteps, stepsBefore);
    // The scale is set through a static function, so it is put back to 1 for whatever runs next.
    Time::SetTimeScale(1.0f);
}

}  // namespace
