// Scene loads, surviving objects, templates, handles and find-by-type.
#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct Marker : Behaviour {
    int value = 0;
};

struct Counter : Behaviour {
    // Static, so the count outlives the objects it counts. It is also shared by the tests of one
    // process, which is why SetUp sets it back to 0.
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

class SceneTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    void SetUp() override {
        Counter::destroyed = 0;
        auto& scenes = world.engine.Scenes();
        // The builder runs on each load of the scene. The marker values 1 and 2 tell which scene
        // is live, and only Menu carries a Counter, so its removal can be counted.
        scenes.Register("Menu", [](Scene&) {
            GameObject* menu = CreateObject("Menu");
            menu->AddComponent<Marker>()->value = 1;
            menu->AddComponent<Counter>();
        });
        scenes.Register("Play", [](Scene&) {
            GameObject* play = CreateObject("Play");
            play->AddComponent<Marker>()->value = 2;
        });
    }
};

TEST_F(SceneTest, LoadHappensAtEndOfFrameAndReplacesSceneObjects) {
    ASSERT_TRUE(world.engine.LoadSceneNow("Menu"));
    Ref<Marker> menu(FindObjectOfType<Marker>());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->value, 1);
    // Load only accepts the request; the old scene stays whole until the running frame is over,
    // unlike with LoadSceneNow above.
    EXPECT_TRUE(world.engine.Scenes().Load("Play"));
    EXPECT_TRUE(menu) << "the load waits for the end of the frame";
    world.Frames(1);
    EXPECT_FALSE(menu);
    EXPECT_EQ(Counter::destroyed, 1);
    ASSERT_NE(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>()->value, 2);
    EXPECT_EQ(world.engine.Scenes().ActiveScene().Name(), "Play");
}

TEST_F(SceneTest, ReloadResetsSceneObjectsAndKeepsSurvivors) {
    world.engine.Scenes().Register("Game", [](Scene&) {
        CreateObject("Fresh")->AddComponent<Marker>()->value = 10;
    });
    world.engine.LoadSceneNow("Game");
    GameObject* keeper = CreateObject("Keeper");
    keeper->AddComponent<Counter>();
    CreateObject("Child", keeper)->AddComponent<Marker>()->value = 99;
    // Called on the parent only; the child and its value of 99 must survive along with it.
    DontDestroyOnLoad(keeper);
    Ref<GameObject> keeperRef(keeper);
    FindObject("Fresh")->GetComponent<Marker>()->value = 11;  // changed during play

    world.engine.Scenes().Load("Game");
    world.Frames(1);
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(Counter::destroyed, 0);
    EXPECT_TRUE(keeperRef->GetScene().IsPersistent());
    EXPECT_EQ(keeperRef->transform.Find("Child")->gameObject().GetComponent<Marker>()->value, 99);
    ASSERT_NE(FindObject("Fresh"), nullptr);
    // 10 and not 11: the reload builds the object anew instead of keeping the one changed during
    // play.
    EXPECT_EQ(FindObject("Fresh")->GetComponent<Marker>()->value, 10);
    // Only Fresh is counted, because the keeper and its child now belong to the persistent scene.
    EXPECT_EQ(world.engine.Scenes().ActiveScene().ObjectCount(), 1);
}

TEST_F(SceneTest, UnknownSceneIsRefusedAndLogged) {
    LogCapture capture;
    // The name is checked at the call, so the caller learns of the failure without waiting for the
    // end of the frame.
    EXPECT_FALSE(world.engine.Scenes().Load("Nowhere"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(SceneTest, InstantiateKeepsTheTemplatesLocalPlacementUnderTheParent) {
    Template crate{"Crate", [](GameObject& root) {
                       // Kept as a local position: under the shelf at x = 10 the crate stands at x
                       // = 11, not at 1.
                       root.transform.SetLocalPosition({1, 0, 0});
                       root.AddComponent<Marker>()->value = 5;
                       CreateObject("Lid", &root)->transform.SetLocalPosition({0, 1, 0});
                   }};
    GameObject* parent = CreateObject("Shelf");
    parent->transform.SetPosition({10, 0, 0});
    GameObject* first = Instantiate(crate, parent);
    GameObject* second = Instantiate(crate, parent);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->transform.Parent(), &parent->transform);
    EXPECT_NEAR(first->transform.Position().x, 11.0f, 1e-5f);
    EXPECT_NEAR(first->transform.FindDeep("Lid")->Position().y, 1.0f, 1e-5f);
    // One marker for each crate; the lids have none.
    EXPECT_EQ(parent->GetComponentsInChildren<Marker>().size(), 2u);
}

TEST_F(SceneTest, FindSkipsInactiveUnlessAsked) {
    GameObject* hidden = CreateObject("Hidden");
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(FindObjectOfType<Marker>(true), nullptr);
}

TEST_F(SceneTest, HandleToAReusedSlotStaysEmpty) {
    GameObject* first = CreateObject("first");
    Ref<GameObject> ref(first);
    Destroy(first);
    world.Frames(1);  // memory released, slot free for reuse
    GameObject* second = CreateObject("second");
    // The old handle must not come to life for the new object, even if that object takes over the
    // same slot.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<GameObject>(second));
}

TEST_F(SceneTest, DereferencingAnEmptyHandleAssertsInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#else
    std::vector<std::string> failures;
    // The handler collects messages in the local vector, which it holds by reference, so it must
    // not stay installed once this function returns.
    engine::AssertHandler previous = engine::SetAssertHandler(
        [&](const char*, const char* message, const char*, int) { failures.push_back(message); });
    engine::GameObject* object = engine::CreateObject("Gone");
    engine::Ref<engine::GameObject> ref = object;
    (void)ref->name;  // live: no failure
    EXPECT_TRUE(failures.empty());
    engine::Destroy(object);
    (void)ref.operator->();  // empty now: the check fails (the pointer is null, not used)
    // Put back before the ASSERT below, which leaves the function when it fails and would
    // otherwise leave a handler with a dangling reference behind.
    engine::SetAssertHandler(std::move(previous));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "dereference of an empty Ref");
#endif
}

TEST_F(SceneTest, DelayedDestroyWaitsForGameTime) {
    GameObject* object = CreateObject("temp");
    Ref<GameObject> ref(object);
    Destroy(object, 0.5f);
    world.Frames(20);  // 0.33 s
    EXPECT_TRUE(ref);
    // 35 frames in all, about 0.58 s, which is past the 0.5 s delay.
    world.Frames(15);
    EXPECT_FALSE(ref);
}

}  // namespace
