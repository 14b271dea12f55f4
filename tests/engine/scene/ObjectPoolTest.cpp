// The object pool: copies are reused per template, parked inactive, and a foreign object is destroyed.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/ObjectPool.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct Counter : Behaviour {
    // Null until a test sets it, so the enabling that happens while a copy is built is not
    // counted.
    int* enables = nullptr;
    void OnEnable() override {
        if (enables) ++*enables;
    }
};

struct PoolFixture : ::testing::Test {
    testing_support::TestWorld world;
    ObjectPool* pool = CreateObject("Pool")->AddComponent<ObjectPool>();
    // Counts the runs of both template builders. A spawn that leaves it unchanged was served by a
    // parked copy.
    int builds = 0;
    Template puff{"Puff", [this](GameObject& root) {
                      ++builds;
                      root.AddComponent<Counter>();
                  }};
    Template coin{"Coin", [this](GameObject&) { ++builds; }};
};

TEST_F(PoolFixture, ADespawnedCopyIsReusedForTheSameTemplateOnly) {
    GameObject* parent = CreateObject("Effects");
    GameObject* a = pool->Spawn(puff, parent);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(a->transform.Parent(), &parent->transform);
    pool->Despawn(a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool->ParkedCount("Puff"), 1);

    // A puff copy is parked at this point, but a coin must not receive it, so the builder runs
    // again.
    GameObject* c = pool->Spawn(coin);
    EXPECT_NE(c, a);
    EXPECT_EQ(builds, 2);
    GameObject* b = pool->Spawn(puff, {1, 2, 3}, Quat::Identity);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->ActiveInHierarchy());
    EXPECT_EQ(b->transform.Position(), Vector3(1, 2, 3));
    EXPECT_EQ(builds, 2);
    // The coin and the reused puff are both out.
    EXPECT_EQ(pool->SpawnedCount(), 2);
}

TEST_F(PoolFixture, PrewarmBuildsParkedCopiesAndReuseRunsTheEnableHookAgain) {
    pool->Prewarm(puff, 3);
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(pool->ParkedCount("Puff"), 3);
    int enables = 0;
    GameObject* object = pool->Spawn(puff);
    object->GetComponent<Counter>()->enables = &enables;
    pool->Despawn(object);
    pool->Despawn(object);  // twice is harmless
    // Spawning took the count from 3 to 2 and the first Despawn brought it back. A second entry
    // for the same object would show as 4 and could be handed out twice.
    EXPECT_EQ(pool->ParkedCount("Puff"), 3);
    pool->Spawn(puff);
    // This holds only if the copy parked last is handed out first: the other two have a null
    // counter and would leave enables at 0.
    EXPECT_EQ(enables, 1);
    EXPECT_EQ(builds, 3);
}

TEST_F(PoolFixture, ObjectsDestroyedElsewhereAreForgottenAndForeignOnesDestroyed) {
    GameObject* a = pool->Spawn(puff);
    // Destroyed behind the pool's back, without Despawn; the pool must neither count this copy nor
    // hand it out again.
    Destroy(a);
    world.Frames(1);
    EXPECT_EQ(pool->SpawnedCount(), 0);
    GameObject* stranger = CreateObject("Stranger");
    LogCapture capture;
    pool->Despawn(stranger);
    EXPECT_TRUE(stranger->IsDestroyed());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Stranger"));
    EXPECT_NE(pool->Spawn(puff), nullptr);
    // One build for the destroyed copy and one for its replacement.
    EXPECT_EQ(builds, 2);
}

}  // namespace
