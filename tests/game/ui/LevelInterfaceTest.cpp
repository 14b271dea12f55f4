// The in-level interface: countdown, clock, time-out, caught dots, tutorial pause, revive offer
// and the touch area that steers the player only once the level is ready.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/UISingleLevel.h"
#include "WidgetFixture.h"

namespace {

// A level that records what the interface asked of it.
class RecordingLevel : public SingleLevel {
public:
    // Kept in order of arrival, so that a test can compare the whole sequence. Steering goes to a
    // list of its own, because a drag may report many times and would swamp these entries.
    std::vector<std::string> calls;
    std::vector<engine::Vector2> steering;
    // Stays negative until StartGame runs, so an unstarted level cannot be mistaken for one
    // started at time 0.
    float startedAt = -1.0f;
    void StartGame() override {
        calls.push_back("StartGame");
        startedAt = engine::Time::GameTime();
    }
    void TimeUp() override { calls.push_back("TimeUp"); }
    void ChooseRole(int32_t role) override { calls.push_back("ChooseRole " + std::to_string(role)); }
    // std::to_string writes 1.5 as "1.500000"; the first three characters leave "1.5", which suits
    // speeds with one digit before the point.
    void WatchAdsSpeedUp(float speed) override { calls.push_back("WatchAdsSpeedUp " + std::to_string(speed).substr(0, 3)); }
    void HandleJoystickControl(const engine::Vector2& delta) override { steering.push_back(delta); }
    void HandleJoystickRelease() override { calls.push_back("Release"); }
};

class LevelInterface : public widget_testing::WidgetTest {
protected:
    void SetUp() override {
        engine::GameObject& root = ui.Root().gameObject();
        level = engine::CreateObject("Level")->AddComponent<RecordingLevel>();
        hud = root.AddComponent<UIHideNSeek>();
        hud->theGame = level;
        hud->txtCountDown = Label("Countdown");
        hud->txtClock = Label("Clock");
        hud->timeOutText = Label("TimeOut");
        hud->timer = &engine::CreateUiObject("Timer", &root).gameObject();
        hud->timeFill = engine::CreateUiObject("Fill", &root).gameObject().AddComponent<engine::Image>();
        // Three dots set the upper limit that the caught-dots test runs into.
        for (int i = 0; i < 3; ++i) hud->humanCaughtDots.push_back(&engine::CreateUiObject("Dot", &root).gameObject());

        engine::RectTransform& pad = engine::CreateUiObject("TouchPad", &root);
        // The pad fills the whole root, so the drags in these tests land on it wherever they
        // begin.
        pad.Stretch();
        hud->touchPad = pad.gameObject().AddComponent<engine::Image>();
        pad.gameObject().AddComponent<UITouchArea>()->owner = hud;
        engine::RectTransform& base = engine::CreateUiObject("Base", pad);
        base.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {250, 250});
        engine::RectTransform& handle = engine::CreateUiObject("Handle", base);
        handle.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
        auto* stick = pad.gameObject().AddComponent<engine::FloatingJoystick>();
        stick->Base = &base;
        stick->Handle = &handle;
        hud->joystick = stick;
        ui.world.Frames(1);
    }
    // Some tests stop or change the static time scale. TearDown also runs after a fatal failure,
    // so the next test still starts at normal speed.
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }
    engine::Text* Label(const char* name) {
        return engine::CreateUiObject(name, &ui.Root().gameObject()).gameObject().AddComponent<engine::Text>();
    }
    int CountdownSounds() const {
        int n = 0;
        // Compares with the HUD's own countdown clip, so other sounds do not count.
        for (const auto& clip : sounds.played) n += clip == hud->sfxCountdown ? 1 : 0;
        return n;
    }

    RecordingLevel* level = nullptr;
    UISingleLevel* hud = nullptr;
};

// The last number is listed twice, because "1" stays on screen for one more second before the game
// starts.
struct CountdownCase {
    int from;
    std::vector<std::string> shown;  // the number on screen at each whole second
};

class Countdowns : public LevelInterface, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdowns, EachNumberStaysASecondThenTheGameStartsASecondAfterOne) {
    const CountdownCase& c = GetParam();
    float start = engine::Time::GameTime();
    hud->OnRoleSelected(c.from);
    for (const std::string& number : c.shown) {
        ui.world.Frames(3);
        EXPECT_EQ(hud->txtCountDown->GetText(), UISingleLevel::CountdownText(std::stoi(number)));
        // Three frames at 60 per second have already used 0.05 s, so this waits the remaining 0.95
        // and each round lasts one second. Reading the text a few frames in keeps the check away
        // from the moment when the number changes.
        Seconds(1.0f - 3.0f / 60.0f);
    }
    Seconds(0.1f);
    ASSERT_EQ(level->calls, std::vector<std::string>{"StartGame"});
    // Counting from 3 starts the game 4 seconds after the choice: one second for each number and
    // one more on the final "1".
    EXPECT_NEAR(level->startedAt - start, c.from + 1.0f, 0.05f);
    // One sound per number, so the extra second is silent: 3 sounds in 4 seconds.
    EXPECT_EQ(CountdownSounds(), c.from);
    EXPECT_FALSE(hud->txtCountDown->gameObject().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(From, Countdowns,
                         ::testing::Values(CountdownCase{3, {"3", "2", "1", "1"}}, CountdownCase{1, {"1", "1"}}));

TEST_F(LevelInterface, CountdownTextPutsTheNumberOnItsOwnLargeLine) {
    EXPECT_EQ(UISingleLevel::CountdownText(5), "TIME TO HIDE\n<size=200>5</size>");
}

TEST_F(LevelInterface, ClockShowsTwoDigitsDrainsItsFillAndReportsTheTimeOutOnce) {
    hud->StartClock(30);
    ui.world.Frames(1);
    // The display rounds down, so a single frame after the start the 29.98 seconds left already
    // read as 29. In the same way, about 9.98 left reads as "09".
    EXPECT_EQ(hud->txtClock->GetText(), "29");
    Seconds(20.0f);
    EXPECT_EQ(hud->txtClock->GetText(), "09");
    // After 20 of 30 seconds a third of the fill is left, about 0.333.
    EXPECT_NEAR(hud->timeFill->FillAmount, 1.0f - 20.0f / 30.0f, 0.01f);
    Seconds(9.9f);  // 29.9 s after the start: not yet
    EXPECT_TRUE(level->calls.empty());
    Seconds(0.2f);
    EXPECT_EQ(level->calls, std::vector<std::string>{"TimeUp"});
    // Runs on past the end to show that the time-out is not reported again and the clock does not
    // go below zero.
    Seconds(1.0f);
    EXPECT_EQ(level->calls.size(), 1u);
    EXPECT_EQ(hud->txtClock->GetText(), "00");
    EXPECT_FALSE(hud->isTimeRunning);
}

TEST_F(LevelInterface, ZeroClockTimesOutOnItsFirstFrame) {
    hud->StartClock(0);
    ui.world.Frames(1);
    EXPECT_EQ(level->calls, std::vector<std::string>{"TimeUp"});
}

TEST_F(LevelInterface, CaughtDotsLightTheFirstNAndNeverMoreThanThereAre) {
    struct Case {
        int caught;
        int lit;
    };
    // With three dots on the HUD, 7 caught lights all three.
    for (Case c : {Case{0, 0}, Case{2, 2}, Case{7, 3}}) {
        hud->UpdateHumanCaught(c.caught);
        int lit = 0;
        for (auto& dot : hud->humanCaughtDots) lit += dot->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(lit, c.lit) << c.caught;
    }
}

TEST_F(LevelInterface, TutorialHoldsTheCountdownUntilTheFirstTouch) {
    hud->ShowTuts();
    hud->OnRoleSelected(2);
    // Longer than the 3 seconds a countdown from 2 needs, so an empty call list proves that it is
    // being held, not merely slow.
    Seconds(5.0f);
    EXPECT_TRUE(level->calls.empty());
    ui.Tap({540, 960});
    // After the touch the countdown still takes its full 2 + 1 seconds, and 3.5 covers that.
    Seconds(3.5f);
    EXPECT_EQ(level->calls, std::vector<std::string>{"StartGame"});
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(LevelInterface, ReviveOfferRevealsSkipAfterThreeRealSecondsWhileTimeIsStopped) {
    engine::GameObject* skip = &engine::CreateUiObject("Skip", &ui.Root().gameObject()).gameObject();
    hud->btnSkipRevive = skip;
    engine::Time::SetTimeScale(0.0f);
    hud->ShowRevivalOption();
    // Game time stands still here, so the reveal must run on real time: hidden at 2.9 s, shown at
    // 3.1 s.
    Seconds(2.9f);
    EXPECT_FALSE(skip->ActiveSelf());
    Seconds(0.2f);
    EXPECT_TRUE(skip->ActiveSelf());
}

TEST_F(LevelInterface, DragsSteerThePlayerOnlyOnceTheLevelIsReady) {
    hud->OnRoleSelected(1);  // opens the touch area
    ui.Drag({300, 500}, {500, 500});
    EXPECT_TRUE(level->steering.empty());
    EXPECT_TRUE(std::find(level->calls.begin(), level->calls.end(), "Release") == level->calls.end());

    // Readiness is looked up during play: the same drag steers now without the role being chosen
    // again.
    level->IsLevelReady = true;
    ui.Drag({300, 500}, {500, 500});
    ASSERT_FALSE(level->steering.empty());
    // A drag of 200 units to the right arrives as {1, 0}, so the level receives a direction of at
    // most unit length here, not a distance.
    EXPECT_NEAR(level->steering.back().x, 1.0f, 1e-3f);
    EXPECT_NEAR(level->steering.back().y, 0.0f, 1e-3f);
    EXPECT_EQ(level->calls.back(), "Release");
}

TEST_F(LevelInterface, TheTouchAreaIgnoresTouchesBeforeTheRoleChoice) {
    // Being ready is not enough by itself: the role choice is a separate gate, and it is still
    // closed here.
    level->IsLevelReady = true;
    ui.Drag({300, 500}, {500, 500});
    EXPECT_TRUE(level->steering.empty());
    EXPECT_FALSE(hud->isLevelStarted);
}

// A plain test without the fixture, whose SetUp would put a hand-made HUD into the same world. The
// sounds are declared before the world, so they are destroyed after it.
TEST(BuiltLevelInterface, OfferButtonsReachTheLevelAndOneDotStandsForEachHuman) {
    widget_testing::RecordedSounds sounds;
    ui_test::UiWorld ui;
    auto* level = engine::CreateObject("Level")->AddComponent<RecordingLevel>();
    UIHideNSeek* hud = LevelScreens::BuildHideNSeek(*level, 5, 1.5f);
    ui.world.Frames(1);
    EXPECT_EQ(hud->humanCaughtDots.size(), 5u);
    hud->ShowRoleOption();
    ui.world.Frames(20);
    // HIDE sits left of centre, SEEK right, the faster-hide offer under them (reference units).
    ui.Tap({540 - 245, 700});
    ui.Tap({540 + 245, 700});
    ui.Tap({540, 480});
    // Role 0 is HIDE and role 1 is SEEK. The recording level merely notes a choice, so both
    // buttons can be tapped in one run, and the 1.5 given to the builder comes back through the
    // offer.
    EXPECT_EQ(level->calls, (std::vector<std::string>{"ChooseRole 0", "ChooseRole 1", "WatchAdsSpeedUp 1.5"}));
}

}  // namespace
