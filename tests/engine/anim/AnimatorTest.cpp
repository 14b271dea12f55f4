// The animator over time: transitions, triggers, parameters, events, state hooks, play by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// idle (1 s loop, events 1, 2, 3 at a quarter, a half, three quarters), attack (0.5 s, once,
// events 10 at its start and 11 at its end), run, fast, hop, and a spare any-state trigger.
constexpr const char* kGraph = R"({
  "parameters": [
    {"name": "attack", "type": "trigger"},
    {"name": "moving", "type": "bool"},
    {"name": "speed", "type": "float", "default": 0.0},
    {"name": "variant", "type": "int"},
    {"name": "wave", "type": "trigger"}
  ],
  "clips": [
    {"name": "idle", "length": 1.0, "loop": true,
     "events": [{"time": 0.25, "code": 1}, {"time": 0.5, "code": 2}, {"time": 0.75, "code": 3}]},
    {"name": "attack", "length": 0.5, "events": [{"time": 0.0, "code": 10}, {"time": 0.5, "code": 11}]},
    {"name": "run", "length": 0.8, "loop": true}
  ],
  "layers": [{
    "name": "Base", "initial": "idle",
    "states": [
      {"name": "idle"}, {"name": "attack"}, {"name": "run"},
      {"name": "fast", "clip": "run", "speed": 2.0}, {"name": "hop", "clip": "attack"}, {"name": "wave"}
    ],
    "transitions": [
      {"from": "Any", "to": "attack", "conditions": [{"parameter": "attack"}]},
      {"from": "attack", "to": "idle", "exitTime": 1.0},
      {"from": "idle", "to": "run", "conditions": [{"parameter": "moving"}]},
      {"from": "run", "to": "idle", "conditions": [{"parameter": "moving", "op": "ifNot"}]},
      {"from": "idle", "to": "fast", "conditions": [{"parameter": "speed", "op": "greater", "value": 0.5}]},
      {"from": "fast", "to": "idle", "conditions": [{"parameter": "speed", "op": "less", "value": 0.5}]},
      {"from": "idle", "to": "hop", "conditions": [{"parameter": "variant", "op": "equals", "value": 2}]},
      {"from": "hop", "to": "idle", "conditions": [{"parameter": "variant", "op": "notEqual", "value": 2}]},
      {"from": "idle", "to": "wave", "exitTime": 0.5, "conditions": [{"parameter": "wave"}]}
    ]
  }]
})";

// One delivered event, with the game time of its frame so that tests can check when it came as
// well as in what order.
struct Fired {
    int code;
    float gameTime;
    std::string clip;
};

// Drives an animator frame by frame in a test world and records the events it delivers.
// MakeAnimator builds a model from a graph, StateOf reads the current state, and Codes reduces the
// record to its order. Nothing is entered until the first step, so tests usually run one frame
// before they act.
class AnimatorTest : public ::testing::Test {
protected:
    // A sixteenth of a second is exact in binary, so steps add up without rounding and boundaries
    // such as 0.5 s are met on the exact frame: eight steps, not sometimes nine.
    explicit AnimatorTest(float frame = 1.0f / 16.0f) : world(frame) {}

    Animator* MakeAnimator(const char* graph = kGraph, const StateBehaviourFactory& factory = {}) {
        GameObject* object = CreateObject("model");
        Animator* animator = object->AddComponent<Animator>();
        // The graph is parsed without a clip library, so the clips it declares are the ones used.
        animator->SetController(AnimatorController::FromJson(graph, "test graph", nullptr), factory);
        animator->OnEvent = [this](const AnimationEvent& event, std::string_view clip) {
            // The clip name arrives as a view, so it is copied for checks made after the callback
            // has returned.
            fired.push_back({event.code, Time::GameTime(), std::string(clip)});
        };
        return animator;
    }

    // Gives an empty string while no state has been entered, which tests use to tell a reset
    // animator from one in its initial state.
    static std::string StateOf(const Animator& animator, int layer = 0) {
        return std::string(animator.GetCurrentStateInfo(layer).name);
    }

    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const Fired& f : fired) codes.push_back(f.code);
        return codes;
    }

    testing_support::TestWorld world;
    std::vector<Fired> fired;
};

TEST_F(AnimatorTest, EntersTheInitialStateAtTheFirstStepAndRunsInTheAnimationPhase) {
    Animator* animator = MakeAnimator();
    EXPECT_EQ(StateOf(*animator), "");
    world.Frames(1);
    EXPECT_EQ(StateOf(*animator), "idle");
    // The step that enters the initial state also advances it: one frame of 1/16 s on the 1 s idle
    // clip.
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 1.0f / 16.0f);
    EXPECT_EQ(world.engine.System<AnimatorSystem>().Count(), 1);
}

TEST_F(AnimatorTest, ExitTimeLeavesAOneShotStateAtItsEnd) {
    Animator* animator = MakeAnimator();
    world.Frames(1);
    // Play switches at once, outside a frame, so the eight steps of the attack clip are counted
    // from the loop's first frame.
    ASSERT_TRUE(animator->Play("attack"));
    std::vector<std::string> states;
    for (int i = 0; i < 10; ++i) {
        world.Frames(1);
        states.push_back(StateOf(*animator));
    }
    // 0.5 s at 1/16 s per frame: the eighth step reaches normalised time 1 and leaves.
    std::vector<std::string> expected(7, "attack");
    expected.insert(expected.end(), 3, "idle");
    EXPECT_EQ(states, expected);
}

// An exit time below 1 is a point to be passed, not a threshold that stays open: a condition that
// turns true after it must wait for the loop to come round again.
TEST_F(AnimatorTest, ExitTimeBelowOneOnALoopWaitsForTheNextPassWhenTheConditionComesLate) {
    Animator* animator = MakeAnimator();
    world.Frames(12);  // idle at 0.75, past its exit time of 0.5
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 0.75f);
    EXPECT_EQ(world.engine.GetClock().frameCount, 12u);
    animator->SetTrigger("wave");
    // Resetting another trigger must not disturb the pending "wave".
    animator->ResetTrigger("attack");
    world.Frames(1);
    EXPECT_EQ(StateOf(*animator), "idle");
    // The next pass reaches 0.5 at 1.5 s of state time, 11 frames on.
    world.Frames(10);
    EXPECT_EQ(StateOf(*animator), "idle");
    world.Frames(1);
    EXPECT_EQ(StateOf(*animator), "wave");
    // The trigger stayed set through the waiting frames and is used up just when the transition is
    // taken.
    EXPECT_FALSE(animator->GetBool("wave"));
}

TEST_F(AnimatorTest, TriggerFiresOnceAndIsConsumed) {
    Animator* animator = MakeAnimator();
    world.Frames(2);
    animator->SetTrigger("attack");
    // GetBool on a trigger tells whether it is still pending.
    EXPECT_TRUE(animator->GetBool("attack"));
    world.Frames(1);
    EXPECT_EQ(StateOf(*animator), "attack");
    EXPECT_FALSE(animator->GetBool("attack"));
    // Not consumed again: the one-shot runs out and goes back to idle.
    world.Frames(9);
    EXPECT_EQ(StateOf(*animator), "idle");
}

// Both calls fall between two steps, so the transition check never sees the trigger set.
TEST_F(AnimatorTest, ResetTriggerCancelsATriggerBeforeItIsUsed) {
    Animator* animator = MakeAnimator();
    world.Frames(1);
    animator->SetTrigger("attack");
    animator->ResetTrigger("attack");
    world.Frames(3);
    EXPECT_EQ(StateOf(*animator), "idle");
}

// A way into a state by one kind of parameter and the way back. The two functions run between
// frames, and the name becomes the test's suffix.
struct ParameterCase {
    const char* name;
    std::function<void(Animator&)> set;
    std::function<void(Animator&)> clear;
    const char* state;
};

class AnimatorParameterTest : public AnimatorTest, public ::testing::WithParamInterface<ParameterCase> {};

// Each target state has a single way out, the opposite of the condition that led in, so it must
// hold for the four frames before clear is called.
TEST_P(AnimatorParameterTest, ConditionMovesToTheStateAndBack) {
    const ParameterCase& c = GetParam();
    Animator* animator = MakeAnimator();
    world.Frames(1);
    c.set(*animator);
    world.Frames(1);
    EXPECT_EQ(StateOf(*animator), c.state);
    world.Frames(3);
    EXPECT_EQ(StateOf(*animator), c.state) << "the condition still holds, nothing else fires";
    c.clear(*animator);
    world.Frames(1);
    EXPECT_EQ(StateOf(*animator), "idle");
}

// The values lie on either side of the graph's limits: 0.8 is greater than 0.5 and 0.2 is less,
// while 2 equals the variant asked for and 3 does not. "hop" plays the attack clip but has no exit
// time, so it does not leave by itself.
INSTANTIATE_TEST_SUITE_P(
    Conditions, AnimatorParameterTest,
    ::testing::Values(
        ParameterCase{"bool", [](Animator& a) { a.SetBool("moving", true); },
                      [](Animator& a) { a.SetBool("moving", false); }, "run"},
        ParameterCase{"float", [](Animator& a) { a.SetFloat("speed", 0.8f); },
                      [](Animator& a) { a.SetFloat("speed", 0.2f); }, "fast"},
        ParameterCase{"int", [](Animator& a) { a.SetInteger("variant", 2); },
                      [](Animator& a) { a.SetInteger("variant", 3); }, "hop"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// "greater" is strict, so a speed of exactly 0.5 does not lead to "fast", and a variant of 1 is
// not the 2 that "hop" asks for.
TEST_F(AnimatorTest, NumericConditionsAtTheThresholdDoNotFire) {
    Animator* animator = MakeAnimator();
    world.Frames(1);
    animator->SetFloat("speed", 0.5f);
    animator->SetInteger("variant", 1);
    world.Frames(2);
    EXPECT_EQ(StateOf(*animator), "idle");
}

TEST_F(AnimatorTest, UnknownParameterWarnsOnceAndChangesNothing) {
    Animator* animator = MakeAnimator();
    LogCapture capture;
    animator->SetTrigger("jump");
    animator->SetTrigger("jump");
    animator->SetFloat("moving", 1.0f);  // a bool, not a float
    // Two warnings for three calls: the repeated "jump" is reported once, and setting the bool
    // "moving" as a float is the second.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "jump"));
    world.Frames(2);
    EXPECT_EQ(StateOf(*animator), "idle");
}

// Runs the event timing at a finer frame of 1/60 s. That step is not exact in binary, hence the
// small tolerances in the checks.
class AnimatorEventSpeedTest : public AnimatorTest, public ::testing::WithParamInterface<float> {
protected:
    AnimatorEventSpeedTest() : AnimatorTest(1.0f / 60.0f) {}
};

TEST_P(AnimatorEventSpeedTest, LoopEventsFireOncePerPassInOrderAtTheirTimes) {
    float speed = GetParam();
    Animator* animator = MakeAnimator();
    animator->SetSpeed(speed);
    world.Frames(180);  // 3 s of game time
    // Every event whose time falls within the 3 s * speed of clip time played.
    int due = 0;
    // Counts the events expected. At speed 3.5 the clip plays 10.5 passes: ten full ones give 30
    // events, and the eleventh adds those at 10.25 and 10.5, making 32. Twelve passes are enough
    // for the speeds listed, and the tolerance keeps the event that falls exactly on the end.
    for (int pass = 0; pass < 12; ++pass)
        for (int e = 0; e < 3; ++e) due += (pass + 0.25f * (e + 1)) <= 3.0f * speed + 1e-4f ? 1 : 0;
    // The loops below index fired up to due, so a wrong count must stop the test here.
    ASSERT_EQ(static_cast<int>(fired.size()), due);
    for (int pass = 0; pass * 3 < due; ++pass) {
        // The second bound ends a last pass that is not complete, such as the one with two events
        // at speed 3.5.
        for (int e = 0; e < 3 && pass * 3 + e < due; ++e) {
            const Fired& f = fired[pass * 3 + e];
            EXPECT_EQ(f.code, e + 1);
            EXPECT_EQ(f.clip, "idle");
            // Delivered in the frame whose step passes the event's time.
            float at = (pass + 0.25f * (e + 1)) / speed;
            // At speed 2 the first event of the second pass lies at 1.25 s of clip time, so at
            // 0.625 s of game time. It must come no earlier than that and less than one frame
            // later.
            EXPECT_GE(f.gameTime + 1e-4f, at) << "pass " << pass << " event " << e;
            EXPECT_LT(f.gameTime, at + 1.0f / 60.0f + 1e-4f) << "pass " << pass << " event " << e;
        }
    }
}

// Even at 3.5 a frame advances the clip by about 0.06 s, well under the 0.25 s between events, so
// a step here passes one event at most.
INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorEventSpeedTest, ::testing::Values(1.0f, 2.0f, 3.5f));

TEST_F(AnimatorTest, SeveralPassesInOneStepDeliverEveryPass) {
    Animator* animator = MakeAnimator();
    world.Frames(1);
    fired.clear();
    // Evaluate steps the animator directly, without a frame. It goes from 0.0625 to 2.0625, which
    // passes the three event times twice.
    animator->Evaluate(2.0f);  // two whole loops in one step
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST_F(AnimatorTest, OneShotEventsFireOnceIncludingTheStartAndTheEnd) {
    Animator* animator = MakeAnimator();
    world.Frames(1);
    fired.clear();
    animator->Play("hop");  // attack clip, no way out while variant is not 2... it leaves on notEqual
    // Set before the next step, because transitions are checked during steps and "hop" would leave
    // at once with variant at its starting value.
    animator->SetInteger("variant", 2);  // stay in hop
    // Thirty frames are 1.875 s, far beyond the 0.5 s clip, so an event that repeated after the
    // end would show up.
    world.Frames(30);
    EXPECT_EQ(Codes(), (std::vector<int>{10, 11}));
    // The start event comes with the first step ([0, 1/16]), the end one with the eighth.
    EXPECT_NEAR(fired[1].gameTime - fired[0].gameTime, 7.0f / 16.0f, 1e-4f);
}

TEST_F(AnimatorTest, PlayFromANormalisedTimeStartsThereAndFiresEventsFromThere) {
    Animator* animator = MakeAnimator();
    world.Frames(1);
    fired.clear();
    // The third argument is the start as a fraction of the clip, and it takes effect immediately,
    // before a step is made.
    ASSERT_TRUE(animator->Play("idle", 0, 0.5f));
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 0.5f);
    world.Frames(1);
    // The event at the start time is included; the quarter event waits for the next pass.
    EXPECT_EQ(Codes(), (std::vector<int>{2}));
    // From 0.5625 these frames pass 0.75 and then 1.25, which is the quarter event of the next
    // pass. The one at 1.5 is not reached.
    world.Frames(12);  // to 1.3125
    EXPECT_EQ(Codes(), (std::vector<int>{2, 3, 1}));
}

// A failed Play returns false and leaves the current state alone. The graph has a single layer, so
// index 3 does not exist.
TEST_F(AnimatorTest, PlayOfAnUnknownStateOrLayerWarnsAndKeepsTheState) {
    Animator* animator = MakeAnimator();
    world.Frames(1);
    LogCapture capture;
    EXPECT_FALSE(animator->Play("dance"));
    EXPECT_FALSE(animator->Play("idle", 3));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    EXPECT_EQ(StateOf(*animator), "idle");
}

TEST_F(AnimatorTest, SpeedScalesTimeAndZeroFreezes) {
    Animator* animator = MakeAnimator();
    world.Frames(1);
    animator->SetSpeed(0.0f);
    world.Frames(10);
    // Still the one step made before the speed became 0.
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 1.0f / 16.0f);
    animator->SetSpeed(2.0f);
    animator->Play("attack");
    // Four frames of 1/16 s at speed 2 reach the clip's end at 0.5 s, where the exit time leads
    // back to idle.
    world.Frames(4);  // 0.5 s of clip at double speed
    EXPECT_EQ(StateOf(*animator), "idle");
}

TEST_F(AnimatorTest, StateSpeedMultipliesTheAnimatorSpeed) {
    Animator* animator = MakeAnimator();
    world.Frames(1);
    animator->Play("fast");
    // "speed" is a graph parameter here, not the playback rate. Above 0.5 it keeps the transition
    // from "fast" back to idle from firing.
    animator->SetFloat("speed", 1.0f);
    world.Frames(4);
    // Four frames are 0.25 s, doubled by the state's own speed to 0.5 s, which is 0.625 of the 0.8
    // s run clip.
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, (4.0f / 16.0f) * 2.0f / 0.8f);
}

TEST_F(AnimatorTest, DisabledAnimatorDoesNotAdvance) {
    Animator* animator = MakeAnimator();
    // Without this, disabling would drop the state, and there would be no time left to compare.
    animator->KeepStateOnDisable = true;
    world.Frames(4);
    animator->SetEnabled(false);
    world.Frames(8);
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 0.25f);
    // A disabled animator also leaves the system's count, not just its stepping.
    EXPECT_EQ(world.engine.System<AnimatorSystem>().Count(), 0);
}

// Tries both settings in one world. Keeping preserves the state and the parameters; otherwise both
// are dropped, and the initial state is entered at the next step, not on activation.
TEST_F(AnimatorTest, ReEnablingKeepsOrResetsTheStateAsAsked) {
    for (bool keep : {true, false}) {
        Animator* animator = MakeAnimator();
        animator->KeepStateOnDisable = keep;
        world.Frames(1);
        animator->SetBool("moving", true);
        world.Frames(3);
        ASSERT_EQ(StateOf(*animator), "run");
        // Off and on again with no frame between, so what is seen afterwards comes from the switch
        // itself.
        animator->gameObject().SetActive(false);
        animator->gameObject().SetActive(true);
        if (keep) {
            EXPECT_EQ(StateOf(*animator), "run");
            EXPECT_TRUE(animator->GetBool("moving"));
        } else {
            EXPECT_EQ(StateOf(*animator), "");
            EXPECT_FALSE(animator->GetBool("moving"));
            world.Frames(1);
            EXPECT_EQ(StateOf(*animator), "idle");
        }
        // Removes this round's model before the next round builds its own.
        Destroy(&animator->gameObject());
    }
}

TEST_F(AnimatorTest, UnscaledAnimatorPlaysOnWhileTimeIsFrozen) {
    Animator* scaled = MakeAnimator();
    Animator* unscaled = MakeAnimator();
    unscaled->UseUnscaledTime = true;
    world.Frames(1);
    Time::SetTimeScale(0.0f);
    world.Frames(4);
    EXPECT_FLOAT_EQ(scaled->GetCurrentStateInfo(0).normalizedTime, 1.0f / 16.0f);
    // One normal frame plus the four that passed while the time scale was 0, since this animator
    // counts unscaled time.
    EXPECT_FLOAT_EQ(unscaled->GetCurrentStateInfo(0).normalizedTime, 5.0f / 16.0f);
    // The scale is set through a static call and not on the animators, so it is put back. The
    // checks above are EXPECT, which lets this line run even after a mismatch.
    Time::SetTimeScale(1.0f);
}

// Events reach every receiver on the model object.
class EventLog : public Behaviour, public AnimationEventReceiver {
public:
    std::vector<int> codes;
    // An optional reaction, run after the code is recorded, so the log includes the event that
    // caused a switch or a removal.
    std::function<void(int)> then;
    void OnAnimationEvent(const AnimationEvent& event, std::string_view) override {
        codes.push_back(event.code);
        if (then) then(event.code);
    }
};

TEST_F(AnimatorTest, EventsReachTheReceiversOnTheModelObject) {
    Animator* animator = MakeAnimator();
    EventLog* first = animator->gameObject().AddComponent<EventLog>();
    EventLog* second = animator->gameObject().AddComponent<EventLog>();
    GameObject* child = CreateObject("child", &animator->gameObject());
    EventLog* elsewhere = child->AddComponent<EventLog>();
    // Sixteen frames are exactly one pass of the idle clip, so each of its three events is due
    // once.
    world.Frames(16);
    EXPECT_EQ(first->codes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(second->codes, (std::vector<int>{1, 2, 3}));
    // Delivery covers the components of the animator's own object and does not go down to its
    // children.
    EXPECT_TRUE(elsewhere->codes.empty());
}

TEST_F(AnimatorTest, AnEventHandlerThatSwitchesStateStopsTheOldStatesEvents) {
    Animator* animator = MakeAnimator();
    EventLog* log = animator->gameObject().AddComponent<EventLog>();
    // Switches state in the middle of delivery. Events already due for the old state must then be
    // dropped, or 2 and 3 would be reported while "run" is current.
    log->then = [animator](int code) {
        if (code == 1) animator->Play("run");
    };
    world.Frames(1);
    animator->Evaluate(0.9f);  // passes all three idle events, but the first switches to run
    EXPECT_EQ(log->codes, (std::vector<int>{1}));
    EXPECT_EQ(StateOf(*animator), "run");
}

// After the first event neither the animator nor the log may be used again, so the checks rely on
// the local counter, the fixture's record and the system's count.
TEST_F(AnimatorTest, AnEventHandlerMayDestroyTheModel) {
    Animator* animator = MakeAnimator();
    EventLog* log = animator->gameObject().AddComponent<EventLog>();
    int seen = 0;
    log->then = [animator, &seen](int) {
        ++seen;
        Destroy(&animator->gameObject());
    };
    world.Frames(1);
    animator->Evaluate(0.9f);  // three events are due; the first destroys the model
    EXPECT_EQ(seen, 1);
    fired.clear();
    // More frames show that the system no longer steps the destroyed animator.
    world.Frames(8);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(world.engine.System<AnimatorSystem>().Count(), 0);
}

// State hooks, recorded in order.
std::vector<std::string>* hookJournal = nullptr;

// Writes its entries and exits to hookJournal without a null check, so it may run just while
// AnimatorHookTest has the journal set. The tag tells several recorders on one state apart.
class HookRecorder : public StateBehaviour {
public:
    explicit HookRecorder(std::string tag_) : tag(std::move(tag_)) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& state) override {
        hookJournal->push_back(tag + ".enter@" + std::string(state.name));
    }
    // Counted and not journalled, so that the journal holds nothing but the order of entries and
    // exits.
    void OnStateUpdate(Animator&, const AnimatorStateInfo&) override { ++updates; }
    void OnStateExit(Animator&, const AnimatorStateInfo& state) override {
        hookJournal->push_back(tag + ".exit@" + std::string(state.name));
    }
    std::string tag;
    int updates = 0;
};

// Three states in a row: "a" waits for the trigger, "b" lasts 0.25 s, which is four frames, and
// "c" has no way out. "b" has two recorders to show the order among hooks, and "c" has a behaviour
// type that the factory does not know.
constexpr const char* kHookGraph = R"({
  "parameters": [{"name": "go", "type": "trigger"}],
  "clips": [{"name": "one", "length": 0.25}],
  "layers": [{
    "initial": "a",
    "states": [
      {"name": "a", "behaviours": [{"type": "Recorder", "tag": "A"}]},
      {"name": "b", "clip": "one", "behaviours": [{"type": "Recorder", "tag": "B1"}, {"type": "Recorder", "tag": "B2"}]},
      {"name": "c", "behaviours": [{"type": "Recorder", "tag": "C"}, {"type": "Unknown"}]}
    ],
    "transitions": [
      {"from": "a", "to": "b", "conditions": [{"parameter": "go"}]},
      {"from": "b", "to": "c", "exitTime": 1.0}
    ]
  }]
})";

// Adds a journal of hook calls to the animator fixture. SetUp points the shared pointer at this
// test's own vector and TearDown clears it, so no entries carry over between tests.
class AnimatorHookTest : public AnimatorTest {
protected:
    void SetUp() override { hookJournal = &journal; }
    void TearDown() override { hookJournal = nullptr; }

    Animator* MakeHooked() {
        // The capture ends with this method, so its finding is kept in unknownWarned for the test
        // to check.
        LogCapture capture;
        Animator* animator = MakeAnimator(kHookGraph, [](std::string_view type, const StateBehaviourSettings& settings)
                                                          -> std::unique_ptr<StateBehaviour> {
            // A null result tells the animator that the type is unknown; it warns and goes on with
            // the other behaviours.
            if (type != "Recorder") return nullptr;
            return std::make_unique<HookRecorder>(settings.GetString("tag"));
        });
        unknownWarned = capture.Contains(LogLevel::Warning, "Unknown");
        return animator;
    }

    std::vector<std::string> journal;
    bool unknownWarned = false;
};

TEST_F(AnimatorHookTest, ExitOfTheOldStateRunsBeforeEnterOfTheNewInEveryKindOfSwitch) {
    Animator* animator = MakeHooked();
    EXPECT_TRUE(unknownWarned);
    world.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter@a"}));
    journal.clear();

    animator->SetTrigger("go");  // a trigger
    world.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.exit@a", "B1.enter@b", "B2.enter@b"}));
    journal.clear();

    // "b" was entered at time 0 by the trigger's step, so four more frames reach its end at 0.25
    // s.
    world.Frames(4);  // exit time of the quarter-second clip
    EXPECT_EQ(journal, (std::vector<std::string>{"B1.exit@b", "B2.exit@b", "C.enter@c"}));
    journal.clear();

    // Needs no frame: both hooks have run by the time Play returns.
    animator->Play("a");  // by name
    EXPECT_EQ(journal, (std::vector<std::string>{"C.exit@c", "A.enter@a"}));
    journal.clear();

    animator->ResetToInitialState();  // exit now, enter at the next step
    EXPECT_EQ(journal, (std::vector<std::string>{"A.exit@a"}));
    world.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.exit@a", "A.enter@a"}));
}

TEST_F(AnimatorHookTest, UpdateRunsEveryStepWhileTheStateIsCurrent) {
    Animator* animator = MakeHooked();
    world.Frames(5);
    // Found by type across the graph's behaviours; the tag check confirms that it is the one on
    // "a".
    auto* recorder = animator->GetBehaviour<HookRecorder>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->tag, "A");
    // The first frame both enters the state and updates it, so five frames give five updates.
    EXPECT_EQ(recorder->updates, 5);
    animator->SetTrigger("go");
    world.Frames(3);
    EXPECT_EQ(recorder->updates, 6) << "the step that leaves the state still updates it, then no more";
}

// A hook that halts the graph on entry and moves it on later, as behaviour nodes do.
class HaltOnEnter : public StateBehaviour {
public:
    // Stops the animator from inside its own state change, so the hook must leave it in a usable
    // state for the steps that follow.
    void OnStateEnter(Animator& animator, const AnimatorStateInfo&) override {
        ++entries;
        animator.SetSpeed(0.0f);
    }
    int entries = 0;
};

TEST_F(AnimatorHookTest, AHookCanHaltTheGraphAndAHugeSpeedHandsOverAtOnce) {
    Animator* animator = MakeHooked();
    auto halt = std::make_unique<HaltOnEnter>();
    // Ownership moves to the animator below, so this plain pointer is valid just as long as the
    // animator keeps the behaviour.
    HaltOnEnter* raw = halt.get();
    ASSERT_TRUE(animator->AddStateBehaviour(0, "b", std::move(halt)));
    world.Frames(1);
    animator->SetTrigger("go");
    // The first frame enters "b". Without the halt four more would finish its clip, so still being
    // there after ten shows that the speed of 0 took hold.
    world.Frames(10);
    EXPECT_EQ(StateOf(*animator), "b");
    EXPECT_EQ(raw->entries, 1);
    // One frame now covers 625 s of clip time, far past the 0.25 s clip. The excess is dropped and
    // not carried into "c".
    animator->SetSpeed(10000.0f);
    world.Frames(1);
    EXPECT_EQ(StateOf(*animator), "c");
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 0.0f) << "the new state starts afresh";
}

TEST_F(AnimatorHookTest, ResetThenZeroTimeEvaluateEntersTheInitialStateAtOnce) {
    Animator* animator = MakeHooked();
    world.Frames(1);
    animator->SetTrigger("go");
    world.Frames(1);
    journal.clear();
    animator->ResetToInitialState();
    // A step of zero length is enough to enter the initial state, so a reset can be completed at
    // once without waiting for a frame or moving time on.
    animator->Evaluate(0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"B1.exit@b", "B2.exit@b", "A.enter@a"}));
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 0.0f);
}

}  // namespace
