// The frame order and object lifetime rules, recorded hook by hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Points at the running test's entries. TearDown sets it to null before the fixture's members are
// destroyed, so hooks that run while the world goes away write nothing.
std::vector<std::string>* journal = nullptr;

void Note(const std::string& entry) {
    if (journal) journal->push_back(entry);
}

// Writes "tag.Hook" to the journal for each hook it receives, which lets a test compare the whole
// order of calls as one list.
class Recorder : public Behaviour {
public:
    std::string tag;
    bool withFixed = true;
    // Both callbacks run after the hook's own entry is noted, so whatever they cause appears
    // behind it in the journal.
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onUpdate;

    void Awake() override { Note(tag + ".Awake"); }
    void OnEnable() override { Note(tag + ".OnEnable"); }
    void Start() override {
        Note(tag + ".Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override {
        if (withFixed) Note(tag + ".FixedUpdate");
    }
    void Update() override {
        Note(tag + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note(tag + ".LateUpdate"); }
    void OnDisable() override { Note(tag + ".OnDisable"); }
    void OnDestroy() override { Note(tag + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &entries; }
    void TearDown() override { journal = nullptr; }

    // The batch holds Awake and OnEnable back until it goes out of scope at the return; without it
    // Awake would be noted with an empty tag. Callbacks that the caller sets on the result are
    // therefore too late for those two hooks but in time for Start.
    Recorder* MakeRecorder(const std::string& name, GameObject* parent = nullptr) {
        BuildBatch batch;
        GameObject* object = CreateObject(name, parent);
        Recorder* recorder = object->AddComponent<Recorder>();
        recorder->tag = name;
        return recorder;
    }

    // Declared before the world, so it is destroyed after it and outlives the objects that write
    // to it.
    std::vector<std::string> entries;
    // 0.02 s frames: exactly one physics step per frame.
    testing_support::TestWorld world{0.02f};
};

TEST_F(LifecycleTest, FirstFrameRunsHooksInTheDocumentedOrder) {
    MakeRecorder("a");
    // Both hooks have run as soon as the batch closed, before any frame.
    EXPECT_EQ(entries, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    entries.clear();
    world.Frames(1);
    // Start comes ahead of the first physics step, not just ahead of the first Update, and does
    // not return in the second frame.
    EXPECT_EQ(entries, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    entries.clear();
    world.Frames(1);
    EXPECT_EQ(entries, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, BatchRunsAwakeAfterFieldsAreSet) {
    std::string seen;
    struct Reader : Behaviour {
        int value = 0;
        std::string* out = nullptr;
        // out is null until the batch body sets it, so an Awake run inside AddComponent would
        // write through a null pointer.
        void Awake() override { *out = "value " + std::to_string(value); }
    };
    {
        BuildBatch batch;
        auto* reader = CreateObject("r")->AddComponent<Reader>();
        reader->out = &seen;
        reader->value = 7;
    }
    EXPECT_EQ(seen, "value 7");
}

TEST_F(LifecycleTest, DestroyRunsHooksAtOnceAndFreesAtEndOfFrame) {
    Recorder* a = MakeRecorder("a");
    Ref<Recorder> ref(a);
    Ref<GameObject> objectRef(&a->gameObject());
    world.Frames(1);
    entries.clear();
    int before = world.engine.Scenes().ActiveScene().ObjectCount();
    Destroy(&a->gameObject());
    // No frame has run since Destroy, so the hooks, the emptied handles and the lower object count
    // are all effects of the call itself.
    EXPECT_EQ(entries, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(world.engine.Scenes().ActiveScene().ObjectCount(), before - 1);
    entries.clear();
    world.Frames(1);
    // The end of the frame only releases the object; it must not run OnDestroy a second time.
    EXPECT_TRUE(entries.empty());
}

TEST_F(LifecycleTest, DestroyDuringUpdateSkipsLaterHooksOfThatFrame) {
    Recorder* a = MakeRecorder("a");
    Recorder* b = MakeRecorder("b");
    Ref<Recorder> bRef(b);
    // Captures a handle, not the raw pointer: once b is destroyed the handle is empty, so a later
    // Update would not touch the dead object.
    a->onUpdate = [bRef](Recorder&) {
        if (bRef) Destroy(&bRef->gameObject());
    };
    world.Frames(1);
    // b was made after a, so a's Update runs first and removes it in time: b.Update and
    // b.LateUpdate are missing although b took part in the fixed step.
    EXPECT_EQ(entries, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start",
                                                 "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                                 "b.OnDisable", "b.OnDestroy", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    Recorder* a = MakeRecorder("a");
    bool made = false;
    a->onUpdate = [&](Recorder&) {
        if (!made) {
            made = true;
            MakeRecorder("b");
        }
    };
    world.Frames(1);
    // Drops the first frame, including b's Awake and OnEnable, which ran inside a's Update when
    // the batch in MakeRecorder closed.
    entries.clear();
    world.Frames(1);
    // b.Start leads the second frame, ahead of the fixed steps of both objects, which shows that
    // it waited for the next frame.
    EXPECT_EQ(entries, (std::vector<std::string>{"b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                                 "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivationEnablesThem) {
    Recorder* parent = MakeRecorder("p");
    MakeRecorder("c", &parent->gameObject());
    world.Frames(1);
    entries.clear();
    parent->gameObject().SetActive(false);
    // Only the parent's flag was changed, yet the child gets its hook too, inside the same call.
    // The parent comes first here and also when they are enabled again.
    EXPECT_EQ(entries, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    entries.clear();
    world.Frames(1);
    EXPECT_TRUE(entries.empty());
    parent->gameObject().SetActive(true);
    EXPECT_EQ(entries, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* object;
    {
        BuildBatch batch;
        object = CreateObject("x");
        // Switched off before the batch closes, so closing it does not run Awake, and the frame
        // after it does not either.
        object->SetActive(false);
        object->AddComponent<Recorder>()->tag = "x";
    }
    world.Frames(1);
    EXPECT_TRUE(entries.empty());
    object->SetActive(true);
    world.Frames(1);
    EXPECT_EQ(entries, (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.Start", "x.FixedUpdate", "x.Update",
                                                 "x.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourDoesNotStartUntilEnabled) {
    Recorder* a = MakeRecorder("a");
    // The behaviour was already enabled when MakeRecorder returned, hence the OnEnable and
    // OnDisable pair before it has ever started.
    a->SetEnabled(false);
    world.Frames(2);
    EXPECT_EQ(entries, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    entries.clear();
    a->SetEnabled(true);
    world.Frames(1);
    // Start was only postponed: it comes once the behaviour is enabled, after a second OnEnable
    // and without a second Awake.
    EXPECT_EQ(entries, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                                 "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DuplicateRemovesItselfInAwake) {
    struct Unique : Behaviour {
        void Awake() override {
            // The waking object finds itself as well, so a count above 1 means that another one
            // was there first.
            if (FindObjectsOfType<Unique>().size() > 1) {
                Destroy(&gameObject());
                return;
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        // One batch per copy, so each Awake runs before the next copy exists. The first finds only
        // itself and stays; the second and third destroy themselves.
        BuildBatch batch;
        CreateObject("u")->AddComponent<Unique>();
    }
    world.Frames(1);
    EXPECT_EQ(FindObjectsOfType<Unique>().size(), 1u);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeWithTheCap) {
    struct Counter : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    Counter* counter;
    {
        BuildBatch batch;
        counter = CreateObject("c")->AddComponent<Counter>();
    }
    struct Case {
        float timeScale;
        float frame;
        int expected;
    };
    // One frame each: 0.1 s at scale 1 is 5 steps; at scale 0 none; a 2 s hitch is capped at 0.333 s.
    const Case cases[] = {{1.0f, 0.1f, 5}, {0.0f, 0.1f, 0}, {1.0f, 2.0f, 16}, {0.5f, 0.08f, 2}};
    for (const Case& c : cases) {
        Time::SetTimeScale(c.timeScale);
        counter->steps = 0;
        // Steps the engine directly because each case needs its own frame length, not the
        // fixture's 0.02 s.
        world.engine.Step(c.frame);
        EXPECT_EQ(counter->steps, c.expected) << "scale " << c.timeScale << " frame " << c.frame;
    }
}

TEST_F(LifecycleTest, UnusedHooksLeaveTheFrameList) {
    // Overrides no hook, so ten of these must cost nothing in the per-frame update list.
    struct Quiet : Behaviour {};
    {
        BuildBatch batch;
        for (int i = 0; i < 10; ++i) CreateObject("q")->AddComponent<Quiet>();
    }
    world.Frames(2);
    EXPECT_EQ(world.engine.UpdateListSize(), 0);
}

TEST_F(LifecycleTest, HookExceptionIsLoggedAndTheFrameGoesOn) {
    Recorder* a = MakeRecorder("a");
    MakeRecorder("b");
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    LogCapture capture;
    world.Frames(1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
    // a was made first, so its Update throws before b's turn; finding b.Update proves that the
    // loop went on after the exception.
    EXPECT_NE(std::find(entries.begin(), entries.end(), "b.Update"), entries.end());
}

}  // namespace
