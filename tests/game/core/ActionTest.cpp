// Callback equality by target and function, and calls that copy nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Scene.h"
#include "game/core/Action.h"
#include "game/core/OneListener.h"
#include "support/TestWorld.h"

namespace {

// Builds Actions from member functions, free functions and lambdas, compares them and calls them,
// and watches the effects through plain counters. Counter, Probe and the free functions cover
// ordinary targets, while Lamp is a scene component whose life ends in the middle of a test.
// Equality matters because OneListener is given an equal Action to remove a registration, so the
// last tests check that it still holds after the target is destroyed.
struct Counter {
    int hits = 0;
    int last = 0;
    void Hit() { ++hits; }
    void Other() { hits += 100; }
    void Take(int value) {
        ++hits;
        last = value;
    }
    void Peek() const {}
};

// Shared by the whole file, so a test that reads it sets it to 0 first.
int freeCalls = 0;
void FreeHit() { ++freeCalls; }
void FreeOther() {}

// Counts copies of itself, to check that calls pass arguments through.
struct Probe {
    static inline int copies = 0;
    Probe() = default;
    Probe(const Probe&) { ++copies; }
    Probe& operator=(const Probe&) {
        ++copies;
        return *this;
    }
};

// Both calls go through the one lambda expression here and so give the same closure type; two
// results can differ only in the captured pointer, which decides whether they compare equal.
Action<> MakeCapturing(Counter* counter) {
    return Action<>([counter] { counter->Hit(); });
}

// The explicit target decides equality and the captured amount does not: amounts 1 and 2 on the
// same counter give equal Actions.
Action<> MakeTargeted(Counter* counter, int amount) {
    return Action<>(counter, [counter, amount] { counter->hits += amount; });
}

}  // namespace

TEST(ActionTest, EqualityIsByTargetAndFunction) {
    Counter a, b;
    struct Case {
        const char* what;
        Action<> left, right;
        bool equal;
    };
    const Case cases[] = {
        {"same object and member", Action<>(&a, &Counter::Hit), Action<>(&a, &Counter::Hit), true},
        {"other object", Action<>(&a, &Counter::Hit), Action<>(&b, &Counter::Hit), false},
        {"other member", Action<>(&a, &Counter::Hit), Action<>(&a, &Counter::Other), false},
        {"const member", Action<>(&a, &Counter::Peek), Action<>(&a, &Counter::Peek), true},
        {"same free function", Action<>(&FreeHit), Action<>(&FreeHit), true},
        {"other free function", Action<>(&FreeHit), Action<>(&FreeOther), false},
        {"free against member", Action<>(&FreeHit), Action<>(&a, &Counter::Hit), false},
        {"lambda, same line, same capture", MakeCapturing(&a), MakeCapturing(&a), true},
        {"lambda, same line, other capture", MakeCapturing(&a), MakeCapturing(&b), false},
        {"targeted lambda, same target", MakeTargeted(&a, 1), MakeTargeted(&a, 2), true},
        {"targeted lambda, other target", MakeTargeted(&a, 1), MakeTargeted(&b, 1), false},
        {"empty and empty", Action<>(), Action<>(nullptr), true},
        {"empty and set", Action<>(), Action<>(&a, &Counter::Hit), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.what;
        // Compared again with the sides swapped, since equality has to be symmetric, also between
        // an empty and a set Action.
        EXPECT_EQ(c.right == c.left, c.equal) << c.what;
    }
}

TEST(ActionTest, NullTargetsAndFunctionsGiveEmptyActions) {
    Counter* none = nullptr;
    void (*noFunction)() = nullptr;
    EXPECT_FALSE(Action<>(none, &Counter::Hit));
    EXPECT_FALSE(Action<>(noFunction));
    // A null target empties the Action even though the lambda itself could run without it.
    EXPECT_FALSE(Action<>(static_cast<const Counter*>(nullptr), [] {}));
    Action<>()();  // calling an empty action does nothing
}

TEST(ActionTest, CallsReachTheBoundFunction) {
    Counter counter;
    freeCalls = 0;
    Action<>(&counter, &Counter::Hit)();
    Action<int>(&counter, &Counter::Take)(7);
    Action<> free(&FreeHit);
    free();
    MakeTargeted(&counter, 10)();
    // Hit adds 1, Take adds 1 and the targeted lambda adds 10, which gives 12. FreeHit counts in
    // freeCalls instead.
    EXPECT_EQ(counter.hits, 12);
    EXPECT_EQ(counter.last, 7);
    EXPECT_EQ(freeCalls, 1);
}

TEST(ActionTest, ArgumentsArePassedWithoutCopies) {
    Probe probe;
    int seen = 0;
    Action<Probe> byValueDeclared(&seen, [s = &seen](const Probe&) { ++*s; });
    Action<const Probe&> byReference([s = &seen](const Probe&) { ++*s; });
    // Reset after both Actions are built, so that only copies made by the calls themselves are
    // counted.
    Probe::copies = 0;
    byValueDeclared(probe);
    byReference(probe);
    EXPECT_EQ(Probe::copies, 0);
    EXPECT_EQ(seen, 2);
}

TEST(ActionTest, ReferenceArgumentsReachTheCallee) {
    std::string text = "a";
    Action<std::string&> append([](std::string& s) { s += "b"; });
    append(text);
    EXPECT_EQ(text, "ab");
}

namespace {
class Lamp : public engine::Behaviour {
public:
    // Points at a variable of the test and not at a member, so the count can still be read once
    // the lamp is gone.
    int* switched = nullptr;
    void Switch() { ++*switched; }
};
}  // namespace

TEST(ActionTest, ASceneTargetIsHeldByHandleAndSkippedOnceDestroyed) {
    testing_support::TestWorld world;
    int switched = 0;
    Lamp* lamp = engine::CreateObject("lamp")->AddComponent<Lamp>();
    lamp->switched = &switched;
    OneListener<> onPower;
    Action<> member(lamp, &Lamp::Switch);
    Action<> targeted(lamp, [counter = &switched] { *counter += 10; });
    onPower.Add(member);
    onPower.Add(targeted);
    onPower.Invoke();
    // The member adds 1 and the targeted lambda 10, so 11 shows that both listeners ran once.
    EXPECT_EQ(switched, 11);

    engine::Destroy(&lamp->gameObject());
    world.Frames(1);  // the lamp's memory is gone now
    // The second lambda never touches the lamp, yet it must be skipped too, because the lamp is
    // its target. Any further call would move the count from 11.
    onPower.Invoke();
    EXPECT_EQ(switched, 11);
    // Still registered, and still found by equality, so its owner can remove it.
    EXPECT_TRUE(member);
    EXPECT_EQ(onPower.Count(), 2);
    onPower.Remove(member);
    onPower.Remove(targeted);
    EXPECT_EQ(onPower.Count(), 0);
}

TEST(ActionTest, HandlesOfDifferentDestroyedObjectsStayUnequal) {
    testing_support::TestWorld world;
    Lamp* first = engine::CreateObject("first")->AddComponent<Lamp>();
    Lamp* second = engine::CreateObject("second")->AddComponent<Lamp>();
    Action<> a(first, &Lamp::Switch), b(second, &Lamp::Switch);
    engine::Destroy(&first->gameObject());
    engine::Destroy(&second->gameObject());
    // Both Actions hold the same member function and both targets are destroyed, so only the
    // identity kept in the handles can tell them apart. If dead targets compared equal, removing
    // one listener could take out another.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == a);
}
