// A fresh context starts from what its enclosing one says about the run and owns the rest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/RunState.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "support/TestWorld.h"

namespace {

TEST(Context, AScopeIsCurrentUntilItEndsAndScopesNest) {
    // Contexts are told apart by address, so the test can ask whether the very same one is current
    // again once the scopes have ended.
    engine::Context& outer = engine::Context::Current();
    {
        engine::Context::Scope first;
        EXPECT_EQ(&engine::Context::Current(), &first.Get());
        {
            engine::Context::Scope second;
            EXPECT_EQ(&engine::Context::Current(), &second.Get());
        }
        // Ending the inner scope brings back the one around it, not the outermost.
        EXPECT_EQ(&engine::Context::Current(), &first.Get());
    }
    EXPECT_EQ(&engine::Context::Current(), &outer);
}

TEST(Context, AFreshContextKeepsTheFoldersMappingsAndRandomSequenceOfItsEnclosingOne) {
    engine::Resources::MapFolder("Outer", "levels");
    engine::Random::Seed(42);
    const auto dataDir = engine::Paths::DataDir();
    std::vector<int> expected;
    {
        // The probe draws from its own copy of the generator. The enclosing one does not advance,
        // so the next scope starts from the same point and must draw the same five numbers.
        engine::Context::Scope probe;
        for (int i = 0; i < 5; ++i) expected.push_back(engine::Random::Range(0, 1000));
    }
    engine::Context::Scope fresh;
    EXPECT_EQ(engine::Paths::DataDir(), dataDir);
    EXPECT_TRUE(engine::Resources::IsMapped("Outer"));
    // The seed is carried over along with the position in the sequence.
    EXPECT_EQ(engine::Random::CurrentSeed(), 42u);
    std::vector<int> drawn;
    for (int i = 0; i < 5; ++i) drawn.push_back(engine::Random::Range(0, 1000));
    EXPECT_EQ(drawn, expected) << "the fresh context continues the enclosing generator";
    // A mapping added here joins the inherited ones; it does not replace them.
    engine::Resources::MapFolder("Inner", "levels");
    EXPECT_TRUE(engine::Resources::IsMapped("Inner"));
}

TEST(Context, WhatAFreshContextChangesIsGoneWhenItEndsAndItsStoreIsFlushed) {
    // Kept as an address to show below that the fresh context opens a handle of its own.
    engine::KeyValueStore* outerStore = &engine::KeyValueStore::Current();
    {
        engine::Context::Scope fresh;
        engine::Resources::MapFolder("Inner", "levels");
        engine::Time::SetTimeScale(0.0f);  // the fallback clock, with no engine
        engine::KeyValueStore& store = engine::KeyValueStore::Current();
        EXPECT_NE(&store, outerStore) << "each context has its own store handle";
        store.SetInt("Inner", 1);  // not flushed: ending the context does it
    }
    EXPECT_FALSE(engine::Resources::IsMapped("Inner"));
    // The zero set inside went with its context, so the enclosing clock still runs at 1.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    // The enclosing handle read its file before the inner one wrote to it, so it has to open the
    // file again to see the value.
    ASSERT_TRUE(store.Open(store.File()));  // read the file again
    EXPECT_EQ(store.GetInt("Inner"), 1);
}

TEST(Context, AHandleKeptFromAnEndedContextReadsEmptyInTheNextOne) {
    // Declared outside both contexts so that it outlives the object and the table it points into.
    engine::Ref<engine::GameObject> kept;
    {
        engine::Context::Scope first;
        testing_support::TestWorld world;
        kept = engine::CreateObject("Kept");
        ASSERT_TRUE(kept);
    }
    engine::Context::Scope second;
    testing_support::TestWorld world;
    // The new table hands out the same slot numbers, but never a generation used before.
    for (int i = 0; i < 8; ++i) engine::CreateObject("Other " + std::to_string(i));
    EXPECT_FALSE(kept);
    EXPECT_EQ(kept.Get(), nullptr);
}

}  // namespace

namespace {

// Entries are keyed by type, so a type local to this file cannot meet an entry set elsewhere.
struct Greeting {
    std::string words;
};

TEST(Registry, AnEntryIsFoundByItsTypeAndAFreshContextStartsWithItsEnclosingEntries) {
    EXPECT_EQ(engine::Registry::Find<Greeting>(), nullptr) << "nothing set yet";
    engine::Registry::Set(Greeting{"outer"});
    ASSERT_NE(engine::Registry::Find<Greeting>(), nullptr);
    EXPECT_EQ(engine::Registry::Find<Greeting>()->words, "outer");
    EXPECT_EQ(engine::Registry::Find<int>(), nullptr) << "one entry per type";
    {
        engine::Context::Scope fresh;
        ASSERT_NE(engine::Registry::Find<Greeting>(), nullptr) << "the enclosing context's wiring holds";
        EXPECT_EQ(engine::Registry::Find<Greeting>()->words, "outer");
        // Replaces the inherited entry in this context alone; the last checks find \"outer\"
        // again.
        engine::Registry::Set(Greeting{"inner"});
        EXPECT_EQ(engine::Registry::Find<Greeting>()->words, "inner");
        engine::Registry::Set(7);
        {
            engine::Context::Scope deeper;
            // Clearing takes the entry out of the deepest context. The int beside it, inherited
            // from the middle one, stays.
            engine::Registry::Clear<Greeting>();
            EXPECT_EQ(engine::Registry::Find<Greeting>(), nullptr);
            ASSERT_NE(engine::Registry::Find<int>(), nullptr);
            EXPECT_EQ(*engine::Registry::Find<int>(), 7);
            // Holding the shared pointer keeps the old value alive. Set puts a new object in its
            // place and does not write into the old one, so a holder still reads 7 while a new
            // lookup gives 8.
            std::shared_ptr<const int> kept = engine::Registry::Find<int>();
            engine::Registry::Set(8);
            EXPECT_EQ(*kept, 7) << "an entry found lives on while it is held";
            EXPECT_EQ(*engine::Registry::Find<int>(), 8);
        }
        EXPECT_EQ(engine::Registry::Find<Greeting>()->words, "inner") << "a cleared entry comes back with its context";
    }
    EXPECT_EQ(engine::Registry::Find<Greeting>()->words, "outer") << "what the fresh context set is gone";
    EXPECT_EQ(engine::Registry::Find<int>(), nullptr);
}

// A run's own state of a higher layer: each context makes its own, and ends it, last made first.
struct Counter {
    // Starts at 0, so a count of 3 or 9 shows which context's object is being read.
    int count = 0;
};
// Writes its name into a list when it is destroyed, which makes the order of destruction visible.
// The list is not owned and must outlive the object; with no list set, nothing is written.
struct Journal {
    std::vector<std::string>* ends = nullptr;
    std::string name;
    ~Journal() {
        if (ends) ends->push_back(name);
    }
};
// State is kept by type, so a second type is needed for a second object. It inherits the
// destructor that writes the name.
struct LaterJournal : Journal {};

TEST(RunState, EachContextMakesItsOwnAndEndsItLastMadeFirst) {
    // Find looks without making anything; Get makes the object on first use.
    EXPECT_EQ(engine::RunState::Find<Counter>(), nullptr) << "nothing made yet";
    engine::RunState::Get<Counter>().count = 3;
    ASSERT_NE(engine::RunState::Find<Counter>(), nullptr);
    EXPECT_EQ(engine::RunState::Get<Counter>().count, 3) << "the same object each time";
    EXPECT_EQ(&engine::RunState::Get<Counter>(), engine::RunState::Find<Counter>());
    // Declared before the scope, since the journals write to it while that scope is ending.
    std::vector<std::string> ends;
    {
        engine::Context::Scope fresh;
        EXPECT_EQ(engine::RunState::Find<Counter>(), nullptr) << "a fresh context starts from nothing";
        EXPECT_EQ(engine::RunState::Get<Counter>().count, 0);
        engine::RunState::Get<Counter>().count = 9;
        Journal& first = engine::RunState::Get<Journal>();
        first.ends = &ends;
        first.name = "first";
        LaterJournal& second = engine::RunState::Get<LaterJournal>();
        second.ends = &ends;
        second.name = "second";
        EXPECT_TRUE(ends.empty());
    }
    // \"second\" was made last and goes first, so state made later may still use earlier state
    // while it is being destroyed.
    EXPECT_EQ(ends, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(engine::RunState::Get<Counter>().count, 3) << "the enclosing context's is untouched";
    EXPECT_EQ(engine::RunState::Find<Journal>(), nullptr);
}

}  // namespace
