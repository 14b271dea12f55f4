// Scene singletons: registration on creation, lazy lookup, duplicates, scene changes.
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "support/TestWorld.h"
#include "game/core/Singleton.h"

using namespace engine;

namespace {

// Checks how a scene singleton is registered, looked up, replaced and forgotten. Radio counts its
// creation hook and passes it on to the base class, which registers the object or destroys it as a
// duplicate. The registration is static and outlives a test, so the fixture clears it before each
// one. Outside a BuildBatch the hook runs as soon as the component is added; inside one it waits
// until the batch ends, which lets tests look at objects that exist but have not registered
// themselves.
class Radio : public Singleton<Radio> {
public:
    int awakes = 0;

protected:
    void Awake() override {
        // Counted before the base call, which may destroy this object as a duplicate.
        ++awakes;
        Singleton<Radio>::Awake();
    }
};

// Sits beside a duplicate to show that its whole object goes.
class Antenna : public Behaviour {};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { Radio::SetInstance(nullptr); }

    // Outside a BuildBatch the result may already be destroyed when this returns, if another Radio
    // was registered.
    Radio* MakeRadio(const char* name) { return CreateObject(name)->AddComponent<Radio>(); }

    testing_support::TestWorld world;
};

}  // namespace

TEST_F(SingletonTest, TheFirstCreatedObjectRegistersItself) {
    Radio* radio = MakeRadio("radio");
    EXPECT_TRUE(Radio::HasInstance());
    EXPECT_EQ(Radio::Instance(), radio);
}

TEST_F(SingletonTest, HasInstanceDoesNotSearchButInstanceDoes) {
    BuildBatch batch;  // the object exists; its creation hook has not run yet
    Radio* radio = MakeRadio("radio");
    EXPECT_FALSE(Radio::HasInstance());
    // The search finds the object and also registers it, which is why HasInstance() is true on the
    // next line.
    EXPECT_EQ(Radio::Instance(), radio);
    EXPECT_TRUE(Radio::HasInstance());
}

TEST_F(SingletonTest, AnObjectFoundBeforeItsCreationStaysRegisteredWhenCreated) {
    Radio* radio = nullptr;
    {
        BuildBatch batch;
        radio = MakeRadio("radio");
        ASSERT_EQ(Radio::Instance(), radio);
    }
    // The hook ran when the batch closed and found its own object registered; it must not take
    // itself for a duplicate.
    EXPECT_EQ(radio->awakes, 1);
    EXPECT_FALSE(radio->IsDestroyed());
    EXPECT_EQ(Radio::Instance(), radio);
}

TEST_F(SingletonTest, ASecondObjectDestroysItsWholeSceneObject) {
    Radio* first = MakeRadio("first");
    GameObject* second = CreateObject("second");
    GameObject* child = CreateObject("child", second);
    // Added before the Radio, since adding the Radio destroys the object. A Ref turns false once
    // its component is destroyed, so it can be tested afterwards.
    Ref<Antenna> antenna = second->AddComponent<Antenna>();
    Ref<Radio> duplicate = second->AddComponent<Radio>();
    EXPECT_FALSE(duplicate);
    EXPECT_FALSE(antenna);
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(Radio::Instance(), first);
    // The first object must still be registered, and the only one found, after a frame has run.
    world.Frames(1);
    EXPECT_EQ(Radio::Instance(), first);
    EXPECT_EQ(FindObjectsOfType<Radio>().size(), 1u);
}

TEST_F(SingletonTest, DestroyingTheRegisteredObjectEmptiesTheRegistration) {
    Radio* first = MakeRadio("first");
    engine::Destroy(&first->gameObject());
    EXPECT_FALSE(Radio::HasInstance());
    // The lookup searches the scene again and must not return the destroyed object.
    EXPECT_EQ(Radio::Instance(), nullptr);
    Radio* next = MakeRadio("next");
    EXPECT_EQ(Radio::Instance(), next);
}

TEST_F(SingletonTest, DestroyOnlyForgetsTheRegistrationWhenItNamesThisObject) {
    Radio* first = MakeRadio("first");
    Radio* duplicate = MakeRadio("duplicate");
    ASSERT_TRUE(duplicate->IsDestroyed());  // its destruction step ran Destroy() on itself
    EXPECT_EQ(Radio::Instance(), first);
    // This is the singleton's own member function, which clears the registration, and not
    // engine::Destroy.
    first->Destroy();
    EXPECT_FALSE(Radio::HasInstance());
    EXPECT_FALSE(first->IsDestroyed());  // Destroy() destroys nothing
}

TEST_F(SingletonTest, InstanceIgnoresInactiveObjectsAndSearchesAgainOnEveryEmptyRead) {
    GameObject* object = nullptr;
    {
        BuildBatch batch;
        object = CreateObject("radio");
        // Switched off before the batch ends, so the hook is held back until SetActive(true)
        // below.
        object->SetActive(false);
        object->AddComponent<Radio>();
    }
    EXPECT_EQ(Radio::Instance(), nullptr);
    EXPECT_FALSE(Radio::HasInstance());
    object->SetActive(true);  // its creation hook runs now and registers it
    EXPECT_NE(Radio::Instance(), nullptr);
}

TEST_F(SingletonTest, NoObjectGivesNullAndCreatesNothing) {
    EXPECT_EQ(Radio::Instance(), nullptr);
    // A failed lookup must not leave a holder object in the scene.
    EXPECT_EQ(world.engine.Scenes().ActiveScene().ObjectCount(), 0);
}

TEST_F(SingletonTest, WritingInstanceReplacesTheRegistration) {
    Radio* first = MakeRadio("first");
    Radio* other = nullptr;
    {
        BuildBatch batch;
        other = MakeRadio("other");
        // Must happen before the batch closes; otherwise the hook of other would find first
        // registered and destroy its own object.
        Radio::SetInstance(other);
    }
    // With the registration moved, the first object is now the live one that stays; the
    // other's creation hook found itself registered.
    EXPECT_EQ(Radio::Instance(), other);
    EXPECT_FALSE(first->IsDestroyed());
    EXPECT_FALSE(other->IsDestroyed());
}

TEST_F(SingletonTest, ASceneLoadEmptiesTheRegistrationAndTheNewSceneRegistersItsOwn) {
    // Runs on each load of the scene, so each load builds a new Radio.
    world.engine.Scenes().Register("Game", [](Scene&) { CreateObject("radio")->AddComponent<Radio>(); });
    ASSERT_TRUE(world.engine.LoadSceneNow("Game"));
    // Held as a Ref because the load destroys the object, and a plain pointer could not show that.
    Ref<Radio> first = Radio::Instance();
    ASSERT_TRUE(first);
    world.engine.Scenes().Load("Game");
    // The load asked for above is carried out during this frame.
    world.Frames(1);
    EXPECT_FALSE(first);
    Radio* second = Radio::Instance();
    ASSERT_NE(second, nullptr);
    // Compares Refs, since a new object could be placed at the old one's address.
    EXPECT_NE(Ref<Radio>(second), first);
    EXPECT_EQ(FindObjectsOfType<Radio>().size(), 1u);
}
