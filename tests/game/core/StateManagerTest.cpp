// The state machine: dispose, switch, log, initialise, tell; cached instances; injection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/Context.h"
#include "game/core/Injector.h"
#include "game/core/StateManager.h"

using Game::Core::GameState;
using Game::Core::GameStateManager;

namespace {

// Drives the state manager with states that write their Initialize and Dispose calls into a shared
// journal. The states reach it through this global pointer, so a test must aim it at a live vector
// before the first switch. The fixture installs an injector, a Score and the manager in one
// context, which lets the manager fill the injected fields of the states it switches to. Its
// change listener writes into the same vector, so the entries show the order across states and
// listeners.
std::vector<std::string>* journal = nullptr;

struct Score {
    int points = 0;
};

class Recorded : public GameState {
public:
    explicit Recorded(std::string n = "recorded") : name(std::move(n)) {}
    void Initialize() override { journal->push_back(name + ".Initialize"); }
    void Dispose() override { journal->push_back(name + ".Dispose"); }
    std::string name;
};

// Needs a default constructor because SwitchToState<HomeState>() makes the instance itself. The
// manager keeps one instance per type, hence separate classes and not two named Recorded objects.
class HomeState : public Recorded {
public:
    HomeState() : Recorded("home") {}
};

class PlayState : public Recorded {
public:
    PlayState() : Recorded("play") {}
    Score* ScoreSeen() const { return score.Get(); }

protected:
    // Names the field the injector has to fill.
    void DescribeInjection(Injection::FieldList& fields) override { fields.Add(&PlayState::score); }

private:
    Inject<Score> score;
};

class StateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal = &entries;
        context.Install(&injector, &score, &manager);
        // Must follow Install() and come before the first switch, or PlayState would have no
        // injector to fill its score.
        context.ApplyInstall();  // gives the manager its injector
        // The cast to Recorded holds only while each state used with this fixture derives from it.
        manager.CHANGE_STATE().Add(Action<GameState*>(this, [this](GameState* state) {
            entries.push_back("changed to " + static_cast<Recorded*>(state)->name);
        }));
    }
    // The vector dies with the fixture, so the global pointer must not outlive it.
    void TearDown() override { journal = nullptr; }

    std::vector<std::string> entries;
    Injection::Context context;
    // Takes the context by reference, so the context has to be declared first.
    Injection::Injector injector{context};
    Score score;
    GameStateManager manager;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(StateManagerTest, SwitchingDisposesLogsInitialisesAndTells) {
    engine::LogCapture capture;
    HomeState* home = manager.SwitchToState<HomeState>();
    EXPECT_EQ(manager.Current(), home);
    // There is no Dispose entry, because no state was current before.
    EXPECT_EQ(entries, (Names{"home.Initialize", "changed to home"}));
    entries.clear();
    manager.SwitchToState<PlayState>();
    EXPECT_EQ(entries, (Names{"home.Dispose", "play.Initialize", "changed to play"}));
    // The full (readable) type name of the new state.
    ASSERT_EQ(capture.Count(engine::LogLevel::Info), 2);
    EXPECT_EQ(capture.Entries()[0].message, "Change state (anonymous namespace)::HomeState");
    EXPECT_EQ(capture.Entries()[1].message, "Change state (anonymous namespace)::PlayState");
}

TEST_F(StateManagerTest, SwitchingToATypeTwiceReusesOneInstance) {
    HomeState* first = manager.SwitchToState<HomeState>();
    // Switching to the type that is already current still runs the whole cycle: the same object is
    // disposed and initialised again. Initialize() must therefore stand repeated calls.
    HomeState* second = manager.SwitchToState<HomeState>();
    EXPECT_EQ(first, second);
    EXPECT_EQ(entries,
              (Names{"home.Initialize", "changed to home", "home.Dispose", "home.Initialize", "changed to home"}));
}

TEST_F(StateManagerTest, StatesAreInjectedBeforeTheyBecomeCurrent) {
    PlayState* play = manager.SwitchToState<PlayState>();
    EXPECT_EQ(play->ScoreSeen(), &score);
    PlayState own;
    // An instance supplied by the caller is injected just like one the manager makes.
    manager.SwitchToState(&own);
    EXPECT_EQ(own.ScoreSeen(), &score);
    EXPECT_EQ(manager.Current(), &own);
}

TEST_F(StateManagerTest, AStateNeedingAMissingObjectDoesNotBecomeCurrent) {
    HomeState* home = manager.SwitchToState<HomeState>();
    // PlayState has not been used yet in this test, so it still has to be injected, and its Score
    // can no longer be found.
    context.Uninstall(&score);
    EXPECT_THROW(manager.SwitchToState<PlayState>(), std::out_of_range);
    // Injection comes before the change of state, so the exception leaves home current.
    EXPECT_EQ(manager.Current(), home);
}

TEST_F(StateManagerTest, DisposeEndsTheStateQuietly) {
    manager.SwitchToState<HomeState>();
    entries.clear();
    manager.Dispose();
    EXPECT_EQ(manager.Current(), nullptr);
    EXPECT_EQ(entries, Names{"home.Dispose"});  // listeners are not told
    // With no current state, a second call adds no entry.
    manager.Dispose();
    EXPECT_EQ(entries, Names{"home.Dispose"});
}

TEST_F(StateManagerTest, NullStatesAreRefused) {
    manager.SwitchToState<HomeState>();
    engine::LogCapture capture;
    manager.SetCurrent(nullptr);
    // The cast gives the null a state pointer type, so the call takes the overload for an
    // instance.
    manager.SwitchToState(static_cast<GameState*>(nullptr));
    EXPECT_NE(manager.Current(), nullptr);
    // One error from each of the two refused calls; the state set before them stays current.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

TEST(StateManagerWithoutInjectorTest, SwitchesAndWarnsOnce) {
    std::vector<std::string> entries;
    journal = &entries;
    GameStateManager manager;
    engine::LogCapture capture;
    manager.SwitchToState<HomeState>();
    manager.SwitchToState<PlayState>();
    // States still switch in the usual order. There is no "changed to" entry because this manager
    // has no listener.
    EXPECT_EQ(entries, (Names{"home.Initialize", "home.Dispose", "play.Initialize"}));
    // Two switches, the second to a state with an injected field, give one warning between them.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
    journal = nullptr;
}
