// Tween timing, delays, loops, kills, callbacks and clocks, stepped frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Frames of 0.125 s: exact in binary, so a 1 s tween ends on frame 8, not on rounding.
class TweenTest : public ::testing::Test {
protected:
    testing_support::TestWorld world{0.125f};
    float value = 0.0f;
    int updates = 0;
    int completions = 0;

    // Starts a tween on the fixture's value and counts its updates and completions. The start is
    // read through the getter, so a test may set value first. The returned handle lets a test
    // chain further settings such as delay or loops.
    Tween FloatTween(float end, float duration) {
        return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .OnUpdate([this] { ++updates; })
            .OnComplete([this] { ++completions; });
    }
    void Frames(int n) { world.Frames(n); }
};

TEST_F(TweenTest, RunsFromTheCurrentValueToTheEndOverItsDuration) {
    value = 2.0f;
    Tween tween = FloatTween(10.0f, 1.0f);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FLOAT_EQ(value, 2.0f) << "nothing is written before the tween phase";
    // Half of the way from 2 to 10 is 6.
    Frames(4);
    EXPECT_FLOAT_EQ(value, 6.0f);
    EXPECT_EQ(completions, 0);
    Frames(4);
    EXPECT_FLOAT_EQ(value, 10.0f);
    // One update for each frame, including the one that reaches the end.
    EXPECT_EQ(updates, 8);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    Frames(4);
    EXPECT_EQ(completions, 1) << "completion runs once";
    EXPECT_EQ(updates, 8);
    tween.Complete();
    tween.Kill(true);
    EXPECT_EQ(completions, 1) << "an ended handle does nothing";
}

TEST_F(TweenTest, EaseShapesTheProgress) {
    FloatTween(1.0f, 1.0f).SetEase(Ease::OutQuad);
    Frames(4);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstFrame) {
    // With no length there is no fraction of progress to compute, so the first frame must go
    // straight to the end value, with one update and one completion.
    FloatTween(3.0f, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 1);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Tween tween = FloatTween(10.0f, 1.0f).SetDelay(0.5f);
    Frames(3);     // 0.375 s: still waiting
    value = 6.0f;  // changed during the delay: the tween starts from here
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(tween.IsActive());
    // The delay used up all four frames, so the tween starts here with no time elapsed. It reads 6
    // and writes 6. Four frames later it is half way to 10, at 8.
    Frames(1);  // the delay ends exactly at this frame
    EXPECT_FLOAT_EQ(value, 6.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(value, 8.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TheRestOfTheFrameAfterADelayCounts) {
    // The delay takes half of the 0.125 s frame. The other 0.0625 s already counts towards the 1 s
    // tween, so slow frames do not stretch the total time.
    FloatTween(1.0f, 1.0f).SetDelay(0.0625f);
    Frames(1);
    EXPECT_FLOAT_EQ(value, 0.0625f);
}

TEST_F(TweenTest, StartCallbackRunsOnceAfterTheDelay) {
    int starts = 0;
    // The delay takes two frames and the three passes twelve, so everything ends at frame 14 of
    // the 21 run here. Start and completion belong to the whole tween, not to each pass.
    FloatTween(1.0f, 0.5f).SetDelay(0.25f).SetLoops(3).OnStart([&] { ++starts; });
    Frames(1);
    EXPECT_EQ(starts, 0);
    Frames(20);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, GameTimeStopsAtTimeScaleZeroAndUnscaledTweensRunOn) {
    float unscaledValue = 0.0f;
    int unscaledDone = 0;
    FloatTween(1.0f, 0.5f);
    Tween::To([&] { return unscaledValue; }, [&](float v) { unscaledValue = v; }, 1.0f, 0.5f)
        .SetUnscaled()
        .OnComplete([&] { ++unscaledDone; });
    world.engine.GetClock().timeScale = 0.0f;
    Frames(4);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(unscaledValue, 1.0f);
    EXPECT_EQ(unscaledDone, 1);
    world.engine.GetClock().timeScale = 1.0f;
    // Time spent at scale zero is not made up afterwards: the game-time tween still needs its full
    // four frames.
    Frames(4);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AnUnscaledDelayAlsoRunsAtTimeScaleZero) {
    // A fade shown while the game is paused: waits in real time, then runs in real time.
    world.engine.GetClock().timeScale = 0.0f;
    // SetUnscaled comes after SetDelay and still covers the delay, so the order of the two calls
    // does not matter.
    FloatTween(1.0f, 0.25f).SetDelay(0.25f).SetUnscaled();
    Frames(2);
    EXPECT_FLOAT_EQ(value, 0.0f);
    // The delay ends exactly on the second frame, which already counts as an update, though the
    // value is still at its start.
    EXPECT_EQ(updates, 1);
    Frames(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, HalfTimeScaleRunsGameTimeTweensAtHalfSpeed) {
    world.engine.GetClock().timeScale = 0.5f;
    FloatTween(1.0f, 1.0f);
    // Eight frames of 0.125 s at half speed give 0.5 s of game time, half of the tween.
    Frames(8);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    value = 5.0f;
    // The end is start plus offset, 5 - 4 = 1, rather than -4 itself.
    FloatTween(-4.0f, 0.5f).SetRelative();
    Frames(4);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, ValueTweenHandsOutNumbersFromItsOwnStart) {
    std::vector<float> seen;
    Tween::Value(100.0f, 200.0f, 0.5f, [&](float v) { seen.push_back(v); });
    Frames(6);
    // The first number handed out belongs to the end of the first frame, so 100 itself is not
    // seen. The two frames after the end add nothing. Exact comparison works because the progress
    // steps are quarters.
    EXPECT_EQ(seen, (std::vector<float>{125.0f, 150.0f, 175.0f, 200.0f}));
}

TEST_F(TweenTest, VectorAndColourTweensMoveEveryComponent) {
    Vector3 position(0.0f);
    Color colour = Color::White();
    Tween::To([&] { return position; }, [&](const Vector3& p) { position = p; }, Vector3(4, -8, 2), 1.0f);
    Tween::To([&] { return colour; }, [&](const Color& c) { colour = c; }, Color(0, 0, 0, 0), 1.0f);
    // A quarter of the way: each position component is at a quarter of its target, and the colour
    // has dropped from 1 to 0.75.
    Frames(2);
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.y, -2.0f);
    EXPECT_FLOAT_EQ(position.z, 0.5f);
    EXPECT_FLOAT_EQ(colour.r, 0.75f);
    EXPECT_FLOAT_EQ(colour.a, 0.75f);
}

struct LoopCase {
    const char* name;
    // A count of -1 repeats without end.
    int loops;
    LoopType type;
    int frames;  // 0.125 s each, passes of 0.5 s
    float expectedValue;
    int expectedCompletions;
};

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, PassesFollowTheLoopType) {
    const LoopCase& c = GetParam();
    FloatTween(1.0f, 0.5f).SetLoops(c.loops, c.type);
    Frames(c.frames);
    EXPECT_FLOAT_EQ(value, c.expectedValue);
    EXPECT_EQ(completions, c.expectedCompletions);
}

// Five frames are 0.625 s, so 0.125 s into the second pass: a restart shows 0.25 and a yoyo,
// running back, 0.75. At the very end a restart stays at 1 instead of wrapping to 0. The endless
// case runs 50.375 s, which is 100 passes plus 0.375 s, hence 0.75 with no drift.
INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoopTest,
    ::testing::Values(LoopCase{"RestartMidSecondPass", 2, LoopType::Restart, 5, 0.25f, 0},
                      LoopCase{"RestartEndsAtEnd", 2, LoopType::Restart, 8, 1.0f, 1},
                      LoopCase{"YoyoComesBack", 2, LoopType::Yoyo, 5, 0.75f, 0},
                      LoopCase{"YoyoEvenEndsAtStart", 2, LoopType::Yoyo, 8, 0.0f, 1},
                      LoopCase{"YoyoOddEndsAtEnd", 3, LoopType::Yoyo, 12, 1.0f, 1},
                      LoopCase{"ForeverNeverCompletes", -1, LoopType::Restart, 403, 0.75f, 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(TweenTest, KillStopsWhereItIsWithoutCallbacks) {
    Tween tween = FloatTween(1.0f, 1.0f);
    Frames(2);
    tween.Kill();
    Frames(8);
    // The value stays where two of eight frames brought it; it is neither reset nor finished.
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    Tween tween = FloatTween(1.0f, 1.0f).SetDelay(2.0f);  // even before it started
    value = 0.5f;
    // The jump happens inside the call, without waiting for a frame or for the delay. It counts as
    // one update and one completion.
    tween.Kill(true);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 1);
    Frames(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillByTargetAndByIdTouchOnlyTheirOwn) {
    int a = 0, b = 0, c = 0;
    float va = 0, vb = 0, vc = 0;
    // Only the addresses of these two serve as targets; their values play no part.
    const int targetA = 1, targetB = 2;
    Tween::To([&] { return va; }, [&](float v) { va = v; }, 1.0f, 1.0f).SetTarget(&targetA).OnComplete([&] {
        ++a;
    });
    Tween::To([&] { return vb; }, [&](float v) { vb = v; }, 1.0f, 1.0f).SetTarget(&targetB).OnComplete([&] {
        ++b;
    });
    Tween::To([&] { return vc; }, [&](float v) { vc = v; }, 1.0f, 1.0f).SetId(42).OnComplete([&] { ++c; });
    Frames(1);
    EXPECT_TRUE(Tween::IsTweening(&targetA));
    EXPECT_EQ(Tween::KillTarget(&targetA), 1);
    EXPECT_FALSE(Tween::IsTweening(&targetA));
    // Finishing by id returns how many tweens it ended. The second call finds none left and
    // returns 0, so completion cannot run twice.
    EXPECT_EQ(Tween::KillId(42, true), 1);
    EXPECT_EQ(Tween::KillId(42, true), 0);
    EXPECT_FLOAT_EQ(vc, 1.0f);
    Frames(8);
    EXPECT_EQ(a, 0);
    // Tween a was killed without completing and keeps the value of its single frame, 0.125.
    EXPECT_FLOAT_EQ(va, 0.125f);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, CompletionCanChainTheNextTween) {
    // The pick-up jump: down by 4, then, from wherever it is then, up by 2.
    value = 10.0f;
    int secondDone = 0;
    // The next tween is started while the first is still completing. It reads its start then, at
    // 6, and takes its first step on the following frame: 7, then 8.
    FloatTween(-4.0f, 0.25f).SetRelative().OnComplete([&] {
        Tween::To([&] { return value; }, [&](float v) { value = v; }, 2.0f, 0.25f)
            .SetRelative()
            .OnComplete([&] { ++secondDone; });
    });
    Frames(2);
    EXPECT_FLOAT_EQ(value, 6.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(value, 7.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(value, 8.0f);
    EXPECT_EQ(secondDone, 1);
}

TEST_F(TweenTest, CallbacksThatKillTheirOwnTweenAreSafe) {
    const int target = 0;
    Tween self = Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                     .SetTarget(&target)
                     .OnUpdate([&] {
                         ++updates;
                         // The kill arrives while the tween is being stepped, so the stepping code
                         // must cope with the tween ending under it. The nested kill inside the
                         // completion must find nothing to finish, or completion would run again
                         // without end.
                         Tween::KillTarget(&target, true);  // completes itself from inside its update
                     })
                     .OnComplete([&] {
                         ++completions;
                         Tween::KillTarget(&target, true);  // and again from inside its completion
                     });
    Frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndTheTweenStillEnds) {
    LogCapture capture;
    // The callback throws on every update. The error has to be caught and logged in the tween
    // phase, otherwise it would leave Frames and the completion would never run.
    FloatTween(1.0f, 0.25f).OnUpdate([] { throw std::runtime_error("label gone"); });
    Frames(3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "label gone"));
    EXPECT_EQ(completions, 1);
}

class Holder : public Behaviour {
public:
    float level = 0.0f;
};

TEST_F(TweenTest, ATweenLinkedToAnObjectEndsQuietlyWhenItIsDestroyed) {
    GameObject* object = CreateObject("Holder");
    Holder* holder = object->AddComponent<Holder>();
    Ref<Holder> ref(holder);
    // The getter and setter go through the Ref, and SetTarget is the one call here that ties the
    // tween to the component. After Destroy the tween must end before either lambda runs again,
    // and without a completion.
    Tween tween = Tween::To([ref] { return ref->level; }, [ref](float v) { ref->level = v; }, 1.0f, 1.0f)
                      .SetTarget(holder)
                      .OnComplete([this] { ++completions; });
    Frames(2);
    EXPECT_FLOAT_EQ(holder->level, 0.25f);
    Destroy(object);
    Frames(10);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completions, 0);
}

// A behaviour whose Object part does not sit at the start of the object.
struct Extra {
    virtual ~Extra() = default;
    double padding[4] = {};
};
// Extra comes first and has its own contents, so the Behaviour part starts at a later address than
// the object itself.
class Offset : public Extra, public Behaviour {
public:
    float level = 0.0f;
};

TEST_F(TweenTest, KillByTargetFindsAnObjectWhateverItsLayout) {
    Offset* offset = CreateObject("Offset")->AddComponent<Offset>();
    // Guards the premise of the test: if both addresses were equal, the checks below would pass
    // without proving anything.
    ASSERT_NE(static_cast<const void*>(offset), static_cast<const void*>(static_cast<Object*>(offset)));
    Tween::To([offset] { return offset->level; }, [offset](float v) { offset->level = v; }, 1.0f, 1.0f)
        .SetTarget(offset);
    // SetTarget, IsTweening and KillTarget must all reduce the pointer to the same address. Mixing
    // the whole object's address with that of its Object part would find no match.
    EXPECT_TRUE(Tween::IsTweening(offset));
    EXPECT_EQ(Tween::KillTarget(offset, true), 1);
    EXPECT_FLOAT_EQ(offset->level, 1.0f);
}

TEST_F(TweenTest, CapturesAreReleasedWhenATweenEnds) {
    auto resource = std::make_shared<int>(7);
    Tween tween = Tween::To([resource] { return static_cast<float>(*resource); }, [](float) {}, 1.0f, 1.0f);
    EXPECT_EQ(resource.use_count(), 2);
    // The kill must destroy the lambdas right away. If they stayed in the pool slot until its
    // reuse, the resource would live on and the count would remain 2.
    tween.Kill();
    EXPECT_EQ(resource.use_count(), 1);
}

TEST_F(TweenTest, ThePoolHoldsTwoThousandAndGrowsWithAWarningBeyond) {
    auto& manager = world.engine.System<TweenManager>();
    EXPECT_GE(manager.Capacity(), 2000);
    LogCapture capture;
    // Sized up front because each tween keeps a reference to its element; growing the vector later
    // would leave those references dangling.
    std::vector<float> values(2600, 0.0f);
    int done = 0;
    for (float& v : values) {
        Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.25f).OnComplete([&done] { ++done; });
    }
    // Starting 2600 tweens has to be covered by a single growth, which is also reported as a
    // warning.
    EXPECT_EQ(manager.GrowCount(), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "tween pool full"));
    Frames(2);
    EXPECT_EQ(done, 2600);
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenTest, EndedSlotsAreReusedAndOldHandlesStayEmpty) {
    Tween first = FloatTween(1.0f, 0.125f);
    Frames(1);
    EXPECT_FALSE(first.IsActive());
    float other = 0.0f;
    Tween second = Tween::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    // Both handles now name the same slot, so the index alone cannot tell them apart. The old
    // handle must recognise that its own tween is gone and leave the new one alone.
    EXPECT_EQ(second.Key().index, first.Key().index) << "the freed slot comes back first";
    first.Kill(true);
    EXPECT_TRUE(second.IsActive()) << "a stale handle cannot touch the slot's new tween";
    EXPECT_FLOAT_EQ(other, 0.0f);
}

TEST_F(TweenTest, AHandleThatOutlivesItsEngineReadsEmpty) {
    Tween stale;
    {
        // While this inner world exists, new tweens go to it. Once it is gone they must reach the
        // fixture's engine again, and the handle kept outside must read as ended.
        testing_support::TestWorld other;
        stale = Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
        EXPECT_TRUE(stale.IsActive());
    }
    EXPECT_FALSE(stale.IsActive());
    stale.Kill(true);        // must not touch the gone engine
    FloatTween(1.0f, 0.5f);  // and tweens still reach this test's own engine
    Frames(4);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayTweenIsATimer) {
    bool rang = false;
    // There is no value to change here; only the completion after 0.5 s, on the fourth frame,
    // matters.
    Tween::Delay(0.5f).OnComplete([&] { rang = true; });
    Frames(3);
    EXPECT_FALSE(rang);
    Frames(1);
    EXPECT_TRUE(rang);
}

TEST_F(TweenTest, DefaultEaseIsLinearAndCanBeChanged) {
    // Set before the tween is created, which itself names no ease. Half way, InQuad gives 0.25
    // where the linear default would give 0.5.
    world.engine.System<TweenManager>().SetDefaultEase(Ease::InQuad);
    FloatTween(1.0f, 1.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

}  // namespace
