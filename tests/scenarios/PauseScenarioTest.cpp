// Pausing a level played headless through the real flow: Escape (the phone's Back) and a lost
// window focus pause the hunt, no game time passes while paused (the clock, the characters, the
// countdown and physics stand still while frames are stepped), and the pause card's buttons
// resume, replay the level or go home. Before the level starts nothing pauses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScenarioWorld.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/bots/BotFinger.h"
#include "game/levels/BloodyFactory.h"
#include "game/services/SoundController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/Shop.h"
#include "game/ui/UIBloodyFactory.h"

using scenario_testing::ScenarioWorld;

namespace {

// What moves while a level runs: game time, the clock, every character.
struct Snapshot {
    // Exact equality is what ExpectStill asks of every field, so each holds the raw value read
    // from the game.
    float gameTime = 0.0f;
    // The clock falls by about 100 for each second of play, as the check after resuming expects,
    // so one unit is a hundredth of a second whatever the source field is called.
    float clockLeft = 0.0f;
    int countdown = 0;
    // Humans come first, then brute maulers, with empty entries skipped. An index in a failure
    // message counts along this joined list, not along either of the level's own lists.
    std::vector<engine::Vector3> characters;
};

// Reads the world as it stands without stepping a frame, so two calls differ only by what the
// caller steps between them. Without an interface the clock and countdown stay 0, and without a
// level the list stays empty.
Snapshot Take(ScenarioWorld& game) {
    Snapshot s;
    s.gameTime = engine::Time::GameTime();
    HideNSeek* level = game.Level();
    if (UIHideNSeek* ui = game.Interface()) {
        s.clockLeft = ui->totalMiliseconds;
        s.countdown = ui->countdown;
    }
    if (!level) return s;
    for (auto& h : level->ListHumans)
        if (h) s.characters.push_back(h->transform().Position());
    for (auto& b : level->ListBruteMaulers)
        if (b) s.characters.push_back(b->transform().Position());
    return s;
}

// Compares floats exactly on purpose: a pause must add nothing at all, so even a tiny drift from
// one frame of game time counts as movement.
void ExpectStill(const Snapshot& before, const Snapshot& after, const char* when) {
    EXPECT_EQ(after.gameTime, before.gameTime) << when;
    EXPECT_EQ(after.clockLeft, before.clockLeft) << when;
    EXPECT_EQ(after.countdown, before.countdown) << when;
    // Guards the indexing below, since a character that vanished or appeared would put the two
    // lists out of step. A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(after.characters.size(), before.characters.size());
    for (size_t i = 0; i < before.characters.size(); ++i)
        EXPECT_EQ(after.characters[i], before.characters[i]) << when << ": character " << i << " moved";
}

// A card counts as shown only when it is active, nearly opaque and taking input, so one still
// fading in is not shown yet. Callers therefore step about 0.3 s before asking.
bool Shown(const engine::Ref<engine::CanvasGroup>& group) {
    const engine::CanvasGroup* g = group.Get();
    return g && g->gameObject().ActiveInHierarchy() && g->Alpha > 0.99f && g->BlocksRaycasts;
}

engine::InputSystem& Input() { return engine::InputSystem::Current(); }

// Key down and key up each get a frame of their own, so the game sees a complete press and a
// second call is a fresh one. The same call therefore serves both to pause and to resume.
void PressEscape(ScenarioWorld& game) {
    Input().InjectKey(engine::Key::Escape, true);
    game.world.Frames(1);
    Input().InjectKey(engine::Key::Escape, false);
    game.world.Frames(1);
}

// Taps a button of the pause card like a finger, once the card has faded in.
void TapCardButton(ScenarioWorld& game, const char* name) {
    // The card's fade goes on while game time stands still, so stepping frames is enough to bring
    // it up even though the game is paused.
    game.StepSeconds(0.3f);
    PauseMenu* menu = PauseMenu::Instance.Get();
    ASSERT_NE(menu, nullptr);
    engine::Transform* button = menu->transform().FindDeep(name);
    ASSERT_NE(button, nullptr) << name;
    BotFinger finger(3);
    ASSERT_TRUE(finger.Tap(button->gameObject())) << name;
    game.world.Frames(3);
}

// Each callback steps the frames its own input needs, because the test checks IsPaused straight
// after calling it.
struct PauseCase {
    const char* name;
    std::function<void(ScenarioWorld&)> pause;
    std::function<void(ScenarioWorld&)> resume;
};

class PauseDuringTheHunt : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseDuringTheHunt, NoGameTimePassesUntilResumed) {
    ScenarioWorld game(1, 30, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    game.StepSeconds(1.0f);  // the monsters are on their way
    PauseMenu* menu = PauseMenu::Instance.Get();
    ASSERT_NE(menu, nullptr);
    // Checked before the pause is tried, so a level that is not yet pausable fails here and is not
    // mistaken for a dead Escape key or button.
    ASSERT_TRUE(PauseMenu::CanPause());

    GetParam().pause(game);
    ASSERT_TRUE(menu->IsPaused());
    EXPECT_TRUE(engine::Time::IsPaused());
    game.StepSeconds(0.3f);
    EXPECT_TRUE(Shown(menu->card)) << "the pause card is up";
    // Taken once the pause holds and the card has faded in, so the frames that led up to the pause
    // are not counted as movement.
    const Snapshot before = Take(game);
    game.StepSeconds(3.0f);
    ExpectStill(before, Take(game), "3 s of frames while paused");
    EXPECT_FALSE(menu->pauseButton->ActiveSelf()) << "the pause button hides while paused";

    GetParam().resume(game);
    EXPECT_FALSE(menu->IsPaused());
    EXPECT_FALSE(engine::Time::IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    game.StepSeconds(1.0f);
    const Snapshot after = Take(game);
    // The first snapshot dates from the pause, so only time after resuming may show: 1 s stepped
    // should give about 1.0, while the 3 s of paused frames leaking in would give about 4. The 0.1
    // s of slack covers the few frames a resume callback steps after the game is running again.
    EXPECT_NEAR(after.gameTime - before.gameTime, 1.0f, 0.1f) << "time runs on from where it stood";
    EXPECT_NEAR(before.clockLeft - after.clockLeft, 100.0f, 10.0f) << "the clock counts on";
    EXPECT_FALSE(game.Stage()->IsOver);
    game.StepSeconds(0.3f);
    EXPECT_FALSE(Shown(menu->card));
}

// The case names become part of the test names, so gtest needs them unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, PauseDuringTheHunt,
    ::testing::Values(PauseCase{"EscapeThenEscape", PressEscape, PressEscape},
                      PauseCase{"LostFocusThenResumeButton",
                                [](ScenarioWorld& game) {
                                    Input().InjectFocus(false);
                                    game.world.Frames(1);
                                },
                                [](ScenarioWorld& game) {
                                    Input().InjectFocus(true);
                                    // Two frames pass with the focus back, enough for an unwanted
                                    // resume to show before the button is tapped.
                                    game.world.Frames(2);
                                    EXPECT_TRUE(PauseMenu::Instance->IsPaused()) << "focus back alone resumes nothing";
                                    TapCardButton(game, "Resume");
                                }},
                      PauseCase{"PauseButtonThenResumeButton",
                                [](ScenarioWorld& game) {
                                    BotFinger finger(3);
                                    // ASSERT macros return from the enclosing function, so this
                                    // lambda must return nothing, and a failure here ends the
                                    // callback only.
                                    ASSERT_TRUE(finger.Tap(*PauseMenu::Instance->pauseButton));
                                    game.world.Frames(2);
                                },
                                [](ScenarioWorld& game) { TapCardButton(game, "Resume"); }}),
    [](const ::testing::TestParamInfo<PauseCase>& paramInfo) { return std::string(paramInfo.param.name); });

TEST(PauseScenario, TheHidingCountdownStandsStillWhilePaused) {
    ScenarioWorld game(1, 30, 5);
    HideNSeek* level = game.ReachRoleOffer();
    ASSERT_NE(level, nullptr);
    level->ChooseRole(static_cast<int32_t>(CharacterRole::Hide));
    // The role is chosen by hand so that the pause lands 1.5 s into the countdown. With the 6 s
    // stepped below that makes 7.5 s, more than enough to let the monsters out if the countdown
    // ran on.
    game.StepSeconds(1.5f);
    PressEscape(game);
    ASSERT_TRUE(PauseMenu::Instance->IsPaused());
    const Snapshot before = Take(game);
    game.StepSeconds(6.0f);  // longer than the whole countdown
    ExpectStill(before, Take(game), "the countdown while paused");
    EXPECT_NE(level->ListBruteMaulers[0]->Role, CharacterRole::Seek) << "the monsters were not let out";
}

TEST(PauseScenario, NothingPausesBeforeTheLevelStartsOrAfterItEnds) {
    // The level has to run out by itself within the 10 s allowed below, hence 2 here where the
    // other tests pass 30.
    ScenarioWorld game(1, 2, 1);
    HideNSeek* level = game.ReachRoleOffer();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(PauseMenu::CanPause());
    PressEscape(game);
    Input().InjectFocus(false);
    game.world.Frames(1);
    // Focus returns before the checks. A pause wrongly made by its loss would still be seen, since
    // regaining focus resumes nothing.
    Input().InjectFocus(true);
    EXPECT_FALSE(PauseMenu::Instance->IsPaused()) << "the role offer is not a level being played";
    EXPECT_FALSE(engine::Time::IsPaused());
    EXPECT_FALSE(PauseMenu::Instance->pauseButton->ActiveSelf());

    level->ChooseRole(static_cast<int32_t>(CharacterRole::Hide));
    ASSERT_TRUE(game.StepUntil([&] { return game.Stage()->IsOver; }, 10));
    PressEscape(game);
    EXPECT_FALSE(PauseMenu::Instance->IsPaused()) << "the result screen is not paused";
}

TEST(PauseScenario, EscapeClosesTheShopOverTheHomeScreenAndPausesNothing) {
    ScenarioWorld game(1, 2, 1);
    ASSERT_NE(game.ReachRoleOffer(), nullptr);
    Shop* shop = engine::FindObjectOfType<Shop>(true);
    ASSERT_NE(shop, nullptr);
    shop->Show();
    game.world.Frames(2);
    ASSERT_TRUE(shop->gameObject().ActiveInHierarchy());
    PressEscape(game);
    EXPECT_FALSE(shop->gameObject().ActiveInHierarchy()) << "Escape left the shop open";
    // A closed shop that still blocked raycasts would swallow the taps meant for the home screen
    // beneath it.
    EXPECT_FALSE(shop->canvasGroup->BlocksRaycasts);
    EXPECT_FALSE(PauseMenu::Instance->IsPaused());
    EXPECT_EQ(game.Stage()->CurrentStage, StageScreen::Home);
    // Closed, the next Escape finds nothing of the shop's to close.
    PressEscape(game);
    EXPECT_FALSE(shop->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(PauseMenu::Instance->IsPaused());
}

TEST(PauseScenario, RestartReplaysTheLevelAndHomeGoesBackToItsHomeScreenUnpaused) {
    for (const char* button : {"Restart", "Home"}) {
        SCOPED_TRACE(button);
        // Each button gets a world of its own, so the second pass does not inherit the scene the
        // first one reloaded.
        ScenarioWorld game(20, 30, 1);
        HideNSeek* level = game.StartPlaying(CharacterRole::Hide);
        ASSERT_NE(level, nullptr);
        PressEscape(game);
        ASSERT_TRUE(PauseMenu::Instance->IsPaused());
        // This handle reads empty once the level is destroyed, which a raw pointer could not tell.
        engine::Ref<HideNSeek> old = level;
        TapCardButton(game, button);
        EXPECT_FALSE(engine::Time::IsPaused());
        // Asking only for a level at the home stage would not prove a reload; the old one must be
        // gone and another in its place.
        ASSERT_TRUE(game.StepUntil([&] { return !old && game.Level() && game.Stage() &&
                                               game.Stage()->CurrentStage == StageScreen::Home; }, 5))
            << "the play scene was not reloaded";
        EXPECT_EQ(GlobalController::CurrentLevelIndex, 20) << "the same level again";
        EXPECT_FALSE(PauseMenu::Instance->IsPaused());
        EXPECT_FALSE(engine::Time::IsPaused());
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    }
}

}  // namespace


namespace {

// The killer mode in first person: the same pause stops its clock, its characters and its music.
TEST(PauseScenario, TheFactoryPausesItsHuntAndItsMusicToo) {
    ScenarioWorld game(4, 30, 1);
    BloodyFactory* level = nullptr;
    UIBloodyFactory* hud = nullptr;
    // The lookup is repeated each frame because loader, level and interface appear at different
    // times. Waiting for the offer to block raycasts means it can take a choice, and level and hud
    // keep the last values found.
    ASSERT_TRUE(game.StepUntil([&] {
        LevelController* loader = LevelController::Instance();
        level = loader ? dynamic_cast<BloodyFactory*>(loader->Level.Get()) : nullptr;
        hud = level ? dynamic_cast<UIBloodyFactory*>(level->ui.Get()) : nullptr;
        return hud && hud->canvasRoleOption && hud->canvasRoleOption->BlocksRaycasts;
    }));
    // Both values go in before ChooseRole sets the level going.
    level->stageDuration = 30;
    level->startCountdown = 1;
    level->ChooseRole(static_cast<int32_t>(CharacterRole::Hide));
    game.world.Frames(2);
    hud->HideTuts();  // the first touch that dismisses the tutorial overlay, if it came
    // The clock must already be running, or finding it unchanged during the pause would prove
    // nothing.
    ASSERT_TRUE(game.StepUntil([&] { return hud->isTimeRunning && engine::Time::TimeScale() == 1.0f; }, 8));
    game.StepSeconds(1.0f);
    engine::AudioSource* music = SoundController::Instance ? SoundController::Instance->musicSource.Get() : nullptr;
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->IsPlaying()) << "the factory plays its music";

    PressEscape(game);
    ASSERT_TRUE(PauseMenu::Instance->IsPaused());
    EXPECT_TRUE(music->IsPaused());
    // Take works from the world's HideNSeek level and interface; this test found its own by
    // casting to the factory types, so it gathers positions from those.
    auto positions = [&] {
        std::vector<engine::Vector3> all;
        for (auto& h : level->ListHumans)
            if (h) all.push_back(h->transform().Position());
        for (auto& b : level->ListBruteMaulers)
            if (b) all.push_back(b->transform().Position());
        return all;
    };
    const float gameTime = engine::Time::GameTime();
    const float clockLeft = hud->totalMiliseconds;
    const std::vector<engine::Vector3> before = positions();
    game.StepSeconds(3.0f);
    EXPECT_EQ(engine::Time::GameTime(), gameTime);
    EXPECT_EQ(hud->totalMiliseconds, clockLeft);
    // Comparing the vectors checks their length as well, so a character lost during the pause
    // fails too.
    EXPECT_EQ(positions(), before);

    PressEscape(game);
    EXPECT_FALSE(PauseMenu::Instance->IsPaused());
    EXPECT_TRUE(music->IsPlaying());
    game.StepSeconds(0.5f);
    // Only the direction is checked here; the rate is measured in the hide and seek cases.
    EXPECT_LT(hud->totalMiliseconds, clockLeft);
}

}  // namespace

namespace {

TEST(PauseScenario, ALostFocusLetsGoOfTheStick) {
    ScenarioWorld game(1, 30, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return level->IsLevelReady; }, 5));
    HyperCharacter* player = level->Player.Get();
    ASSERT_NE(player, nullptr);
    // The finger holds the stick up; then the window loses the focus and the finger lifts unseen.
    const engine::Vector3 start = player->transform().Position();
    // The stick is fed anew each frame and no zero is ever sent afterwards, just as when the
    // finger's lift goes unseen.
    for (int i = 0; i < 30; ++i) {
        level->HandleJoystickControl({0.0f, 1.0f});
        game.world.Frames(1);
    }
    // Without this, a human who never moved would pass the final check.
    ASSERT_GT(glm::length(player->transform().Position() - start), 1.0f) << "the stick walks the human";
    Input().InjectFocus(false);
    game.world.Frames(1);
    ASSERT_TRUE(PauseMenu::Instance->IsPaused());
    Input().InjectFocus(true);
    TapCardButton(game, "Resume");
    // Measured after the resume, so the walk before the pause does not count. The 0.3 allowed over
    // the next second is far below the more than 1 unit covered in 30 frames of held stick.
    const engine::Vector3 resumed = player->transform().Position();
    game.StepSeconds(1.0f);
    EXPECT_LT(glm::length(player->transform().Position() - resumed), 0.3f) << "the human walked on by itself";
}

}  // namespace
