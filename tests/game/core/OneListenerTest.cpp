// Listener lists: order, single membership, and what callbacks may do to the list while it runs.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/OneListener.h"

namespace {

// A fixture whose callbacks write their names into a journal and may act on the list.
class OneListenerTest : public ::testing::Test {
protected:
    // Target object behind each test callback. Equality of callbacks rests on target and function,
    // so one Named per name gives each callback its own identity.
    struct Named {
        OneListenerTest* test;
        std::string name;
        void Run() { test->OnCalled(*this); }
    };

    // Makes a new target on each call, so two calls with the same name give two unequal callbacks;
    // use Same() to refer to an existing one. The unique_ptr keeps the target's address fixed
    // while the vector grows, since the Action holds a plain pointer to it.
    Action<> Callback(const std::string& name) {
        named.push_back(std::make_unique<Named>(Named{this, name}));
        return Action<>(named.back().get(), &Named::Run);
    }
    // The callback called `name` made earlier (same target, same function: equal).
    Action<> Same(const std::string& name) {
        // The first match in creation order wins, so names should be unique within a test.
        for (auto& n : named)
            if (n->name == name) return Action<>(n.get(), &Named::Run);
        // Records a failure without stopping the test; the caller goes on with an empty Action.
        ADD_FAILURE() << "no callback " << name;
        return {};
    }
    // What the named callback does, besides writing the journal, when it is called.
    void When(const std::string& name, std::function<void()> effect) { effects[name] = std::move(effect); }

    // The journal entry is written before the effect runs, so whatever a nested pass writes comes
    // after its caller's name.
    void OnCalled(const Named& n) {
        journal.push_back(n.name);
        if (auto it = effects.find(n.name); it != effects.end() && it->second) {
            // Runs a copy, because an effect may replace or clear its own entry in the map, which
            // would destroy the function while it runs.
            auto effect = it->second;
            effect();
        }
    }
    // Clears the journal first, so the result holds the calls of this pass alone. Calling it from
    // inside an effect would wipe the outer pass's entries.
    std::vector<std::string> Pass() {
        journal.clear();
        list.Invoke();
        return journal;
    }
    // Counts emptied slots as well as live ones, unlike list.Count(); the difference shows whether
    // compaction has happened.
    size_t Slots() const { return list.GetEnumerator().size(); }

    OneListener<> list;
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<Named>> named;
    std::map<std::string, std::function<void()>> effects;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(OneListenerTest, AddingTheSameCallbackTwiceKeepsOne) {
    list.Add(Callback("a"));
    list.Add(Same("a"));
    EXPECT_EQ(list.Count(), 1);
    // Re-adding the callback that is already last leaves no emptied slot behind.
    EXPECT_EQ(Slots(), 1u);
    EXPECT_EQ(Pass(), Names{"a"});
}

TEST_F(OneListenerTest, ReAddingMovesACallbackToTheEnd) {
    list.Add(Callback("a"));
    list.Add(Callback("b"));
    list.Add(Same("a"));
    EXPECT_EQ(list.Count(), 2);
    // The slots are now [empty, b, a]: two live callbacks in three places. The pass below compacts
    // them to [b, a].
    EXPECT_EQ(Slots(), 3u);
    EXPECT_FALSE(list.GetEnumerator()[0]);  // the old slot of a, not yet compacted
    EXPECT_EQ(Pass(), (Names{"b", "a"}));
    EXPECT_EQ(Slots(), 2u);
    EXPECT_EQ(Pass(), (Names{"b", "a"}));
}

TEST_F(OneListenerTest, RemovingEmptiesTheSlotUntilTheNextPass) {
    list.Add(Callback("a"));
    list.Add(Callback("b"));
    list.Add(Callback("c"));
    list.Remove(Same("b"));
    EXPECT_FALSE(list.Contains(Same("b")));  // at once, before compaction
    EXPECT_TRUE(list.Contains(Same("a")));
    // Count() drops from 3 to 2 at once, while the slots stay [a, empty, c] until a pass closes
    // the gap.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(Slots(), 3u);
    EXPECT_EQ(Pass(), (Names{"a", "c"}));
    EXPECT_EQ(Slots(), 2u);
}

TEST_F(OneListenerTest, AddingOutsideAPassDropsEmptiedSlotsFirst) {
    // A callback that comes and goes (added, removed, added again) keeps the list's size.
    list.Add(Callback("a"));
    list.Add(Callback("b"));
    // First round: removing a gives [empty, b]; adding it drops the gap and appends, giving [b,
    // a]. Later rounds empty and refill the last place, so the size stays at 2 instead of growing
    // by one a round.
    for (int round = 0; round < 3; ++round) {
        list.Remove(Same("a"));
        list.Add(Same("a"));
        EXPECT_EQ(Slots(), 2u);
    }
    list.Remove(Same("b"));
    // From [empty, a], the gap is dropped before c is appended, giving [a, c].
    list.Add(Callback("c"));
    EXPECT_EQ(Slots(), 2u);
    EXPECT_EQ(Pass(), (Names{"a", "c"}));
}

TEST_F(OneListenerTest, AddingDuringAPassKeepsTheEmptiedSlotsInPlace) {
    list.Add(Callback("a"));
    list.Add(Callback("b"));
    list.Add(Callback("c"));
    // While a runs, the slots become [a, empty, c, d]. Closing the gap now would put d at index 2,
    // within the three places the pass began with, so it could run too early.
    When("a", [&] {
        list.Remove(Same("b"));
        list.Add(Callback("d"));  // appended: the pass still reaches c
    });
    EXPECT_EQ(Pass(), (Names{"a", "c"}));
    EXPECT_EQ(Slots(), 3u);
    // OnCalled() skips an empty function. Left in place, the effect would add another d, since
    // Callback() makes a new target each time.
    When("a", nullptr);
    EXPECT_EQ(Pass(), (Names{"a", "c", "d"}));
}

TEST_F(OneListenerTest, RemovingAnUnknownOrEmptyCallbackChangesNothing) {
    list.Add(Callback("a"));
    // A valid callback that was never added, as opposed to the empty Action on the next line.
    list.Remove(Callback("stranger"));
    list.Remove(Action<>());
    list.Add(Action<>());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(Slots(), 1u);
    EXPECT_FALSE(list.Contains(Action<>()));
}

TEST_F(OneListenerTest, AllRemovedListCallsNothingAndKeepsItsSlotsUntilALivePass) {
    list.Add(Callback("a"));
    list.Add(Callback("b"));
    list.Remove(Same("a"));
    list.Remove(Same("b"));
    EXPECT_EQ(Pass(), Names{});
    // With no live callback in the list, the pass leaves both emptied slots where they are.
    EXPECT_EQ(Slots(), 2u);
    list.Add(Callback("c"));
    EXPECT_EQ(Pass(), Names{"c"});
    EXPECT_EQ(Slots(), 1u);
}

TEST_F(OneListenerTest, CallbackRemovingALaterOneDuringThePass) {
    list.Add(Callback("a"));
    list.Add(Callback("b"));
    list.Add(Callback("c"));
    When("a", [&] { list.Remove(Same("b")); });
    EXPECT_EQ(Pass(), (Names{"a", "c"}));
    EXPECT_EQ(Slots(), 2u);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(OneListenerTest, CallbackRemovingItselfDuringThePass) {
    list.Add(Callback("a"));
    list.Add(Callback("b"));
    // The callback's slot is emptied while it is still running; the pass must carry on to b, and
    // only the second pass leaves a out.
    When("a", [&] { list.Remove(Same("a")); });
    EXPECT_EQ(Pass(), (Names{"a", "b"}));
    EXPECT_EQ(Pass(), Names{"b"});
}

TEST_F(OneListenerTest, CallbackAddedDuringThePassRunsFromTheNextPass) {
    list.Add(Callback("a"));
    // Made once outside the effect, so the effect adds this very callback and not a new target.
    Action<> late = Callback("late");
    When("a", [&] { list.Add(late); });
    EXPECT_EQ(Pass(), Names{"a"});
    EXPECT_EQ(list.Count(), 2);
    // Otherwise a would add late again in the second pass, moving it from index 1 to index 2, past
    // the end of that pass, and it would not be called.
    effects.clear();
    EXPECT_EQ(Pass(), (Names{"a", "late"}));
}

TEST_F(OneListenerTest, CallbackReAddedDuringThePassIsCalledOnceAndLast) {
    list.Add(Callback("a"));
    list.Add(Callback("b"));
    list.Add(Callback("c"));
    // The slots turn from [a, b, c] into [a, empty, c, b]. The pass still covers three places, so
    // b waits until the next one.
    When("a", [&] { list.Add(Same("b")); });
    EXPECT_EQ(Pass(), (Names{"a", "c"}));  // b moved past the end of this pass
    effects.clear();
    EXPECT_EQ(Pass(), (Names{"a", "c", "b"}));
}

TEST_F(OneListenerTest, RemoveAllDuringThePassStopsIt) {
    list.Add(Callback("a"));
    list.Add(Callback("b"));
    list.Add(Callback("c"));
    // The slots vanish while the pass stands on the first of them, so it must check their number
    // again before going on to the next.
    When("a", [&] { list.RemoveAll(); });
    EXPECT_EQ(Pass(), Names{"a"});
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Slots(), 0u);
}

TEST_F(OneListenerTest, NestedPassThatCompactsNeverReadsPastTheEnd) {
    for (const char* name : {"a", "b", "c", "d"}) list.Add(Callback(name));
    list.Remove(Same("b"));
    bool nested = false;
    When("a", [&] {
        // The inner pass calls a again; without this guard each call would start another pass
        // without end.
        if (nested) return;
        nested = true;
        list.Remove(Same("c"));
        // Invokes the list directly, because Pass() would clear the entry the outer pass has
        // already written.
        list.Invoke();  // compacts to a, d
    });
    journal.clear();
    // Outer pass writes a; the inner one writes a and d and leaves [a, d]. The outer pass then
    // moves to index 1, finds d there and stops at 2.
    list.Invoke();
    // The outer pass goes on over the compacted slots: its bound follows their number.
    EXPECT_EQ(journal, (Names{"a", "a", "d", "d"}));
    EXPECT_EQ(Slots(), 2u);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(OneListenerTest, CallbacksThatGrowTheListWhileRunningKeepTheirState) {
    // The running callback's own slot moves when the list reallocates under it.
    struct State {
        std::vector<std::unique_ptr<int>> targets;
        int marker = 41;
        int seen = 0;
    } state;
    list.Add(Action<>(&state, [this, s = &state] {
        for (int i = 0; i < 64; ++i) {
            s->targets.push_back(std::make_unique<int>(i));
            // The lambda is the same on each round, so the distinct targets are what make these 64
            // separate callbacks. With the running one, that gives a count of 65.
            list.Add(Action<>(s->targets.back().get(), [] {}));
        }
        s->seen = s->marker + 1;  // captures are read after the list grew
    }));
    list.Invoke();
    EXPECT_EQ(state.seen, 42);
    EXPECT_EQ(list.Count(), 65);
}

TEST_F(OneListenerTest, ExceptionEndsThePassAndSkipsCompaction) {
    list.Add(Callback("a"));
    list.Add(Callback("gone"));
    list.Add(Callback("thrower"));
    list.Add(Callback("c"));
    list.Remove(Same("gone"));
    When("thrower", [] { throw std::runtime_error("boom"); });
    journal.clear();
    EXPECT_THROW(list.Invoke(), std::runtime_error);
    EXPECT_EQ(journal, (Names{"a", "thrower"}));
    // All four slots are still there, including the emptied one of gone.
    EXPECT_EQ(Slots(), 4u);
    effects.clear();
    // The list must be usable after the exception: this pass reaches c and compacts again.
    EXPECT_EQ(Pass(), (Names{"a", "thrower", "c"}));
    EXPECT_EQ(Slots(), 3u);
}

TEST(OneListenerArityTest, ArgumentsReachEveryCallbackInOrder) {
    std::vector<std::string> seen;
    OneListener<int, const std::string&, float, char> list;
    struct Sink {
        std::vector<std::string>* seen;
        const char* name;
        void On(int a, const std::string& b, float c, char d) {
            // The float is cast to int so that 4.0f prints as 4, and the char is appended as a
            // character, giving "1:3x4z".
            seen->push_back(std::string(name) + ":" + std::to_string(a) + b + std::to_string(static_cast<int>(c)) + d);
        }
    };
    Sink first{&seen, "1"}, second{&seen, "2"};
    list.Add(Action<int, const std::string&, float, char>(&first, &Sink::On));
    list.Add(Action<int, const std::string&, float, char>(&second, &Sink::On));
    list.Invoke(3, "x", 4.0f, 'z');
    EXPECT_EQ(seen, (std::vector<std::string>{"1:3x4z", "2:3x4z"}));
}

TEST(OneListenerArityTest, ValueArgumentsAreNotCopiedPerCallback) {
    struct Heavy {
        std::vector<int> data = std::vector<int>(16, 1);
    };
    // Static because a local class cannot use an automatic variable of the enclosing function; it
    // is therefore reset before use.
    static int copies;
    struct Counted : Heavy {
        Counted() = default;
        // Declaring a copy constructor suppresses the implicit move constructor, so a move would
        // also be counted here.
        Counted(const Counted& other) : Heavy(other) { ++copies; }
    };
    copies = 0;
    OneListener<Counted> list;
    int total = 0;
    // Only the addresses are used. The lambda below is the same for each, so separate targets keep
    // the list from merging the three.
    int targets[3];
    for (int& target : targets)
        list.Add(Action<Counted>(&target, [&total](const Counted& c) { total += c.data[0]; }));
    Counted value;
    list.Invoke(value);
    // Each of the three callbacks adds data[0], which is 1.
    EXPECT_EQ(total, 3);
    EXPECT_EQ(copies, 0);
}
