// The killer mode's rules on a factory level played headless through the real flow (the level
// is driven by direct calls, so each case needs only a few seconds of game time): the outcomes
// on deaths and at the time-out, the end a second of real time later with the music stopped,
// no revive, rescues, the tutorial pause on the first killer level, the view pad, the role choice, the first-
// person camera and the mini-map markers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/Navigation.h"

#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"
#include "game/bots/BotFinger.h"
#include "game/bots/BotSenses.h"
#include "game/bots/PlayerBot.h"
#include "game/camera/CameraController.h"
#include "game/characters/CharacterLiveAssetController.h"
#include "game/characters/FOV.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSystem.h"
#include "game/levels/BloodyFactory.h"
#include "game/ui/GameUIController.h"
#include "game/ui/TouchPad.h"
#include "game/ui/UIBloodyFactory.h"
#include "tests/scenarios/ScenarioWorld.h"

using scenario_testing::ScenarioWorld;

namespace {

class Factory {
public:
    explicit Factory(int levelNumber = 4, bool firstKillerLevel_ = false)
        : game(levelNumber, 30, 1), firstKillerLevel(firstKillerLevel_) {}

    BloodyFactory* Level() const {
        LevelController* loader = LevelController::Instance();
        return loader ? dynamic_cast<BloodyFactory*>(loader->Level.Get()) : nullptr;
    }
    UIBloodyFactory* Interface() const {
        BloodyFactory* level = Level();
        return level ? dynamic_cast<UIBloodyFactory*>(level->ui.Get()) : nullptr;
    }
    // Waits for the role offer and shortens the countdown.
    BloodyFactory* ReachRoleOffer() {
        EXPECT_TRUE(game.StepUntil([this] {
            UIBloodyFactory* ui = Interface();
            return ui && ui->canvasRoleOption && ui->canvasRoleOption->gameObject().ActiveInHierarchy();
        })) << "no role offer";
        BloodyFactory* level = Level();
        if (level) level->startCountdown = 1;
        // The tutorial comes with the first killer level only: the other cases play a later one.
        if (!firstKillerLevel) GlobalController::IsTutDone = true;
        return level;
    }
    // Chooses the role and waits until the camera sits in the player's eyes.
    BloodyFactory* Choose(CharacterRole role) {
        BloodyFactory* level = ReachRoleOffer();
        if (!level) return nullptr;
        level->ChooseRole(static_cast<int32_t>(role));
        EXPECT_TRUE(game.StepUntil([level] {
            CameraController* rig = CameraController::Instance();
            HyperCharacter* player = level->Player.Get();
            return player && rig && player->TorchLight && player->TorchLight->ActiveSelf();
        }, 3)) << "the camera did not reach the eyes";
        return level;
    }
    // Waits until the title card has faded and lets touches through to the level.
    void WaitForTitleCard() {
        EXPECT_TRUE(game.StepUntil([this] {
            UIBloodyFactory* ui = Interface();
            return ui && ui->gameCover && !ui->gameCover->BlocksRaycasts;
        }, 5)) << "the title card stays";
    }
    std::vector<Human*> AiHumans() const {
        std::vector<Human*> list;
        for (auto& ref : Level()->ListHumans)
            if (Human* h = ref.Get(); h && h->Type == CharacterType::AI) list.push_back(h);
        return list;
    }
    bool firstKillerLevel;
    // A monster's strike on the human (what the killer's animation event does).
    void Kill(Human& human) { human.GetHit({0, 0, 200}, true); }
    bool ResultShown(bool& win) {
        GameUIController* ui = GameUIController::Instance.Get();
        if (!ui || !ui->resultLabel || !ui->resultLabel->ActiveInHierarchy()) return false;
        win = ui->resultWin && ui->resultWin->gameObject().ActiveInHierarchy();
        return true;
    }
    // Steps until the stage flow learns the result; returns the real seconds it took.
    float SecondsToEnd() {
        const float from = engine::Time::UnscaledTime();
        EXPECT_TRUE(game.StepUntil([this] { return game.Stage()->IsOver; }, 5));
        return engine::Time::UnscaledTime() - from;
    }

    ScenarioWorld game;
};

enum class Ending { KillAll, KillThenTimeUp, PlayerKilled };

struct OutcomeCase {
    const char* name;
    CharacterRole role;
    Ending ending;
    int kills;  // AI humans struck down before the ending (KillThenTimeUp, PlayerKilled)
    bool win;
};

class FactoryOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(FactoryOutcomes, ReachTheStageFlowASecondLaterWithTheMusicStoppedAndNoRevive) {
    const OutcomeCase& c = GetParam();
    Factory factory;
    BloodyFactory* level = factory.Choose(c.role);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->ListHumans.size(), 6u);
    EXPECT_TRUE(level->isRevived) << "the set-up rules out the revive offer";
    // The monsters are out and the clock runs.
    ASSERT_TRUE(factory.game.StepUntil([&] { return factory.Interface()->isTimeRunning; }, 4));
    ASSERT_NE(level->asBgm.Get(), nullptr);
    EXPECT_TRUE(level->asBgm->IsPlaying());

    std::vector<Human*> humans = factory.AiHumans();
    const int kills = c.ending == Ending::KillAll ? static_cast<int>(humans.size()) : c.kills;
    for (int i = 0; i < kills; ++i) factory.Kill(*humans[i]);
    if (c.ending == Ending::KillAll && c.role == CharacterRole::Killer) {
        // Killing the last one decides at once, while the clock still runs.
        EXPECT_EQ(level->numHumansCaught, 6);
        EXPECT_TRUE(factory.Interface()->isTimeRunning);
    } else if (c.ending == Ending::PlayerKilled) {
        factory.Kill(*static_cast<Human*>(level->Player.Get()));
    } else {
        level->TimeUp();
    }
    EXPECT_EQ(level->numHumansCaught, kills + (c.ending == Ending::PlayerKilled ? 1 : 0));
    EXPECT_NEAR(factory.SecondsToEnd(), 1.0f, 0.05f) << "one second of real time to the stage flow";
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "no revive offer stops the game";
    EXPECT_FALSE(factory.Interface()->canvasRevive->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(factory.Interface()->timer->ActiveSelf()) << "the clock goes with the touch controls";
    factory.game.StepSeconds(0.6f);
    EXPECT_FALSE(level->asBgm->IsPlaying()) << "the music stops at the end, won or lost";
    bool win = false;
    ASSERT_TRUE(factory.game.StepUntil([&] { return factory.ResultShown(win); }, 3));
    EXPECT_EQ(win, c.win);
    if (c.win) {
        EXPECT_EQ(level->Player->CurrentState, CharacterState::Win) << "the player celebrates";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SixHumans, FactoryOutcomes,
    ::testing::Values(OutcomeCase{"KillerKillsAll", CharacterRole::Killer, Ending::KillAll, 0, true},
                      OutcomeCase{"KillerFourAtTimeOut", CharacterRole::Killer, Ending::KillThenTimeUp, 4, true},
                      OutcomeCase{"KillerThreeAtTimeOut", CharacterRole::Killer, Ending::KillThenTimeUp, 3, false},
                      OutcomeCase{"HiderKilled", CharacterRole::Hide, Ending::PlayerKilled, 2, false},
                      OutcomeCase{"HiderAliveAtTimeOut", CharacterRole::Hide, Ending::KillThenTimeUp, 5, true}),
    [](const ::testing::TestParamInfo<OutcomeCase>& paramInfo) { return std::string(paramInfo.param.name); });

TEST(BloodyFactory, AtTheKillersTimeOutTheOtherKillersStopSoNoDeathFollowsTheDecision) {
    Factory factory(10);  // two monsters: the player's and an AI partner
    BloodyFactory* level = factory.Choose(CharacterRole::Killer);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(factory.game.StepUntil([&] { return factory.Interface()->isTimeRunning; }, 4));
    Brute* partner = level->ListBruteMaulers[1].Get();
    ASSERT_EQ(partner->Type, CharacterType::AI);
    level->TimeUp();
    EXPECT_EQ(partner->CurrentState, CharacterState::Stunned);
    // A human walking into the partner's reach is not struck any more.
    std::vector<Human*> humans = factory.AiHumans();
    humans[0]->transform().SetPosition(partner->transform().Position() + partner->transform().Forward() * 1.5f);
    factory.game.StepSeconds(1.2f);
    EXPECT_EQ(level->numHumansCaught, 0);
    EXPECT_TRUE(factory.game.Stage()->IsOver);
}

// In the killer's own eyes its vision cone is not drawn on the floor ahead, neither its fill
// nor its rim (it still sees).
TEST(BloodyFactory, TheKillersOwnConeAndRimAreNotDrawnInFirstPerson) {
    Factory factory;
    BloodyFactory* level = factory.Choose(CharacterRole::Killer);
    ASSERT_NE(level, nullptr);
    auto* killer = dynamic_cast<Brute*>(level->Player.Get());
    ASSERT_NE(killer, nullptr);
    FOV* cone = killer->fov.Get();
    ASSERT_NE(cone, nullptr);
    EXPECT_FALSE(cone->_meshRenderer->Enabled());
    ASSERT_TRUE(cone->_outlineRenderer);
    EXPECT_FALSE(cone->_outlineRenderer->Enabled()) << "the rim of its own cone lies over the view";
    // The other monsters' cones stay drawn.
    for (auto& ref : level->ListBruteMaulers)
        if (Brute* other = ref.Get(); other && other != killer && other->fov)
            EXPECT_TRUE(other->fov->_outlineRenderer->Enabled());
}

// Each killer level is seen in its own look: the haze, the fill and the torch take the look's
// colours and reach, and the torch lights the first-person view (the one spot among the lights
// the game camera takes), for the hider and the killer alike.
struct LookCase {
    int level;
    CharacterRole role;
};
class FactoryLookInPlay : public ::testing::TestWithParam<LookCase> {};

TEST_P(FactoryLookInPlay, TheHazeFillAndTorchComeFromTheLevelsLook) {
    Factory factory(GetParam().level);
    BloodyFactory* level = factory.Choose(GetParam().role);
    ASSERT_NE(level, nullptr);
    const FactoryLook* look = FactoryLooks::Find(FactoryLooks::Table(), level->Definition->Look, level->Definition->Title);
    ASSERT_NE(look, nullptr);
    const engine::RenderSettings& settings = engine::RenderSystem::Current().settings;
    EXPECT_EQ(settings.fogColor, look->Fog);
    EXPECT_FLOAT_EQ(settings.fogStart, look->FogStart);
    EXPECT_FLOAT_EQ(settings.fogEnd, look->FogEnd);
    EXPECT_EQ(settings.ambientSky, look->AmbientSky);
    auto* torch = level->Player->TorchLight->GetComponentInChildren<engine::PointLight>();
    ASSERT_NE(torch, nullptr);
    EXPECT_TRUE(torch->Enabled() && torch->gameObject().ActiveInHierarchy());
    EXPECT_EQ(torch->color, look->TorchColor);
    EXPECT_FLOAT_EQ(torch->range, look->TorchRange);
    EXPECT_FLOAT_EQ(torch->spotAngle, look->TorchAngle);
    engine::RenderSystem::Current().BuildFrame();
    CameraController* rig = CameraController::Instance();
    ASSERT_TRUE(rig && rig->GameCamera);
    const engine::RenderFrame& frame = engine::RenderSystem::Current().LastFrame();
    bool torchInView = false;
    for (const engine::CameraPass& pass : frame.cameras) {
        if (pass.target) continue;  // the mini-map
        for (int i = 0; i < pass.lightCount; ++i) torchInView = torchInView || pass.lights[i].outerCosine > -1.0f;
    }
    EXPECT_TRUE(torchInView);
}

INSTANTIATE_TEST_SUITE_P(Levels, FactoryLookInPlay,
                         ::testing::Values(LookCase{4, CharacterRole::Hide}, LookCase{10, CharacterRole::Killer}));

// A lost level is seen from outside the eyes, so that the result reads: the first-person arms
// go, and the camera rises out of the eyes (no monster's striking arm or body against it).
struct LossViewCase {
    const char* name;
    CharacterRole role;
};
class FactoryLossView : public ::testing::TestWithParam<LossViewCase> {};

TEST_P(FactoryLossView, TheArmsGoAndTheCameraRisesOutOfTheEyes) {
    Factory factory;
    BloodyFactory* level = factory.Choose(GetParam().role);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(factory.game.StepUntil([&] { return factory.Interface()->isTimeRunning; }, 4));
    HyperCharacter* player = level->Player.Get();
    // The killer has first-person arms; the hider's human has none.
    const bool hasArms = static_cast<bool>(player->arms);
    EXPECT_EQ(hasArms, GetParam().role == CharacterRole::Killer);
    if (hasArms) EXPECT_TRUE(player->arms->ActiveSelf()) << "the arms are in view while playing";
    if (GetParam().role == CharacterRole::Hide) {
        // The nearest monster strikes the player's human down at arm's length.
        Brute* monster = level->ListBruteMaulers[0].Get();
        monster->transform().SetPosition(player->transform().Position() + player->transform().Forward() * 0.8f);
        factory.Kill(*static_cast<Human*>(player));
    } else {
        factory.Interface()->StartClock(0);  // the killer's clock runs out with nobody struck
    }
    bool win = true;
    ASSERT_TRUE(factory.game.StepUntil([&] { return factory.ResultShown(win); }, 4));
    EXPECT_FALSE(win);
    factory.game.StepSeconds(0.7f);
    if (hasArms) EXPECT_FALSE(player->arms->ActiveSelf()) << "the arms are gone under the result";
    CameraController* rig = CameraController::Instance();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->transform().Parent(), nullptr) << "the camera left the eyes";
    const engine::Vector3 eye = rig->GameCamera->transform().Position();
    EXPECT_GT(eye.y - player->transform().Position().y, 2.5f) << "the camera looks down from above";
    for (auto& ref : level->ListBruteMaulers)
        if (Brute* monster = ref.Get(); monster && monster != player)
            EXPECT_GT(glm::length(monster->transform().Position() + engine::Vector3(0, 1.5f, 0) - eye), 1.5f)
                << "a monster fills the view";
}
INSTANTIATE_TEST_SUITE_P(Roles, FactoryLossView,
                         ::testing::Values(LossViewCase{"KilledHider", CharacterRole::Hide},
                                           LossViewCase{"KillerOutOfTime", CharacterRole::Killer}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(BloodyFactory, ARescueTakesADeathBackOffTheCount) {
    Factory factory;
    BloodyFactory* level = factory.Choose(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    std::vector<Human*> humans = factory.AiHumans();
    factory.Kill(*humans[0]);
    factory.Kill(*humans[1]);
    EXPECT_EQ(level->numHumansCaught, 2);
    EXPECT_TRUE(factory.Interface()->humanCaughtDots[1]->ActiveSelf());
    humans[1]->GetRescued();
    EXPECT_EQ(level->numHumansCaught, 1);
    EXPECT_FALSE(factory.Interface()->humanCaughtDots[1]->ActiveSelf());
    EXPECT_TRUE(factory.Interface()->humanCaughtDots[0]->ActiveSelf());
}

TEST(BloodyFactory, ARoleOtherThanHideOrKillerLeavesThePlayerEmpty) {
    Factory factory;
    BloodyFactory* level = factory.ReachRoleOffer();
    ASSERT_NE(level, nullptr);
    level->ChooseRole(static_cast<int32_t>(CharacterRole::Seek));
    EXPECT_FALSE(level->Player);
    EXPECT_EQ(factory.game.Stage()->CurrentStage, StageScreen::Home) << "the level does not start without a player";
    level->ChooseRole(static_cast<int32_t>(CharacterRole::Killer));
    EXPECT_EQ(level->Player.Get(), level->ListBruteMaulers[0].Get());
}

struct MarkerCase {
    CharacterRole role;
    engine::Color humans, monsters;
};
class FactoryMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(FactoryMarkers, ThePlayerIsGreenItsEnemiesRedItsAlliesWhite) {
    const MarkerCase& c = GetParam();
    Factory factory(10);
    BloodyFactory* level = factory.Choose(c.role);
    ASSERT_NE(level, nullptr);
    HyperCharacter* player = level->Player.Get();
    EXPECT_EQ(player->miniMapIndicator->tint, BloodyFactory::PlayerMarker);
    for (auto& h : level->ListHumans)
        if (h.Get() != player) {
            EXPECT_EQ(h->miniMapIndicator->tint, c.humans);
        }
    for (auto& m : level->ListBruteMaulers)
        if (m.Get() != player) {
            EXPECT_EQ(m->miniMapIndicator->tint, c.monsters);
        }
    // The mini-map camera slides over the player and follows it; its picture is on screen.
    CameraController* rig = CameraController::Instance();
    ASSERT_NE(rig->miniMapCamFollow.Get(), nullptr);
    EXPECT_EQ(rig->miniMapCamFollow->Target(), &player->transform());
    ASSERT_NE(factory.Interface()->miniMap->Texture, nullptr);
    EXPECT_TRUE(factory.Interface()->miniMapFrame->ActiveInHierarchy());
    // First person: the camera in the eyes, the body hidden, the torch on, the killer's arms.
    EXPECT_EQ(rig->transform().Parent(), &player->Vision->transform);
    EXPECT_FALSE(BotSenses::IsShown(*player));
    EXPECT_EQ(player->arms && player->arms->ActiveSelf(), c.role == CharacterRole::Killer);
    // The factory's killers wear no headset (no bunny ears on a killer); the humans keep theirs.
    for (auto& m : level->ListBruteMaulers) {
        ASSERT_NE(m->clac, nullptr);
        EXPECT_EQ(m->clac->lastActiveHeadsetID, -1);
        for (auto& headset : m->clac->headsets) EXPECT_FALSE(headset && headset->ActiveSelf());
    }
    int wearing = 0;
    for (auto& h : level->ListHumans)
        if (h->clac && h->clac->lastActiveHeadsetID >= 0) ++wearing;
    EXPECT_EQ(wearing, static_cast<int>(level->ListHumans.size()));
}

INSTANTIATE_TEST_SUITE_P(Roles, FactoryMarkers,
                         ::testing::Values(MarkerCase{CharacterRole::Killer, BloodyFactory::EnemyMarker,
                                                      BloodyFactory::AllyMarker},
                                           MarkerCase{CharacterRole::Hide, BloodyFactory::AllyMarker,
                                                      BloodyFactory::EnemyMarker}));

TEST(BloodyFactory, OnTheFirstKillerLevelTheCountdownWaitsForTheTouchThatDismissesTheTutorial) {
    Factory factory(4, true);
    BloodyFactory* level = factory.ReachRoleOffer();
    ASSERT_NE(level, nullptr);
    factory.WaitForTitleCard();
    ASSERT_NE(LevelController::Instance()->CurrentLevel, 1) << "the game's first level is not a killer one";
    EXPECT_FALSE(GlobalController::IsTutDone) << "a fresh device has not seen it";
    level->ChooseRole(static_cast<int32_t>(CharacterRole::Hide));
    UIBloodyFactory* ui = factory.Interface();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // Remembered at once: it is not shown again on this device.
    EXPECT_TRUE(GlobalController::IsTutDone);
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt("TutDone", 0), 1);
    EXPECT_FALSE(engine::KeyValueStore::Current().HasPendingChanges());
    const int countdown = ui->countdown;
    factory.game.StepSeconds(2.5f);
    EXPECT_EQ(ui->countdown, countdown) << "the countdown stands still";
    EXPECT_FALSE(level->IsLevelReady);
    EXPECT_NE(level->ListBruteMaulers[0]->Role, CharacterRole::Killer);
    // A touch on the view pad dismisses the overlay; game time runs again after its fade.
    engine::Vector2 at;
    ASSERT_TRUE(BotFinger::ScreenCentre(ui->viewPad->gameObject(), at));
    at.x = engine::UiSystem::Current()->ScreenSize().x * 0.75f;
    engine::UiSystem::Current()->QueuePointer(engine::PointerPhase::Down, 3, at);
    engine::UiSystem::Current()->QueuePointer(engine::PointerPhase::Up, 3, at);
    ASSERT_TRUE(factory.game.StepUntil([] { return engine::Time::TimeScale() == 1.0f; }, 1));
    EXPECT_TRUE(ui->isTutsHidden);
    ASSERT_TRUE(factory.game.StepUntil([&] { return level->ListBruteMaulers[0]->Role == CharacterRole::Killer; }, 3));
}

TEST(BloodyFactory, AKillerLevelAfterTheTutorialWasSeenStartsItsCountdownAtOnce) {
    Factory factory(10);
    BloodyFactory* level = factory.ReachRoleOffer();
    ASSERT_NE(level, nullptr);
    factory.WaitForTitleCard();
    level->ChooseRole(static_cast<int32_t>(CharacterRole::Hide));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    UIBloodyFactory* ui = factory.Interface();
    EXPECT_FALSE(ui->tutCanvas->gameObject().ActiveSelf());
    ASSERT_TRUE(factory.game.StepUntil([&] { return level->ListBruteMaulers[0]->Role == CharacterRole::Killer; }, 3));
}

TEST(BloodyFactory, ViewDragsTurnTheViewOnlyWhileThePlayerCanAct) {
    Factory factory;
    factory.ReachRoleOffer();
    factory.WaitForTitleCard();
    BloodyFactory* level = factory.Choose(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    HyperCharacter* player = level->Player.Get();
    TouchPad* pad = factory.Interface()->viewPad.Get();
    ASSERT_NE(pad, nullptr);
    engine::UiSystem* ui = engine::UiSystem::Current();
    const engine::Vector2 screen = ui->ScreenSize();
    auto drag = [&](float pixels) {
        const engine::Vector2 from{screen.x * 0.7f, screen.y * 0.5f};
        ui->QueuePointer(engine::PointerPhase::Down, 3, from);
        factory.game.world.Frames(1);
        ui->QueuePointer(engine::PointerPhase::Move, 3, from + engine::Vector2(pixels * 0.5f, 0));
        factory.game.world.Frames(1);
        ui->QueuePointer(engine::PointerPhase::Move, 3, from + engine::Vector2(pixels, 0));
        factory.game.world.Frames(1);
        ui->QueuePointer(engine::PointerPhase::Up, 3, from + engine::Vector2(pixels, 0));
        factory.game.world.Frames(1);
    };
    const float ratio = factory.game.Stage()->ViewRotateRatio;
    float yaw = player->viewAngle.x;
    drag(100.0f);
    EXPECT_NEAR(player->viewAngle.x - yaw, 100.0f * ratio, 0.01f) << "a drag to the right turns right";
    // The joystick's area is not the view pad: a drag there does not turn the view.
    yaw = player->viewAngle.x;
    ui->QueuePointer(engine::PointerPhase::Down, 5, {screen.x * 0.2f, screen.y * 0.2f});
    factory.game.world.Frames(1);
    ui->QueuePointer(engine::PointerPhase::Move, 5, {screen.x * 0.2f + 60.0f, screen.y * 0.2f});
    factory.game.world.Frames(1);
    ui->QueuePointer(engine::PointerPhase::Up, 5, {screen.x * 0.2f + 60.0f, screen.y * 0.2f});
    factory.game.world.Frames(1);
    EXPECT_EQ(player->viewAngle.x, yaw);
    // Stunned: refused.
    player->CurrentState = CharacterState::Stunned;
    drag(100.0f);
    EXPECT_EQ(player->viewAngle.x, yaw);
    player->CurrentState = CharacterState::Idle;
    // The stage over: refused.
    factory.game.Stage()->End(false);
    drag(100.0f);
    EXPECT_EQ(player->viewAngle.x, yaw);
}

}  // namespace

namespace {

// Walks to one point and looks nowhere in particular.
class WalkTo : public BotBrain {
public:
    explicit WalkTo(const engine::Vector3& to_) : to(to_) {}
    bool Think(PlayerBot&, engine::Vector3& destination) override {
        destination = to;
        return true;
    }
    engine::Vector3 to;
};

TEST(BloodyFactory, TheBotsStickIsTurnedByTheViewAndItsSecondFingerTurnsTheView) {
    Factory factory;
    factory.ReachRoleOffer();
    factory.WaitForTitleCard();
    BloodyFactory* level = factory.Choose(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    HyperCharacter* player = level->Player.Get();
    ASSERT_TRUE(factory.game.StepUntil([level] { return level->IsLevelReady; }, 2));
    // A point behind and to the side of where the player looks: reached only if the stick's
    // command is turned by the view.
    const engine::Vector3 start = player->transform().Position();
    const engine::Vector3 forward = player->transform().Forward();
    const engine::Vector3 right = player->transform().Right();
    engine::Vector3 goal;
    ASSERT_TRUE(engine::Navigation::ClosestPoint(start - forward * 2.5f + right * 2.0f, goal));
    const float yawBefore = player->viewAngle.x;
    PlayerBot* bot = level->gameObject().AddComponent<PlayerBot>();
    bot->level = level;
    bot->SetBrain(std::make_unique<WalkTo>(goal));
    ASSERT_TRUE(factory.game.StepUntil([&] { return BotSenses::FlatDistance(player->transform().Position(), goal) < 0.7f; }, 4))
        << "the bot did not get there";
    EXPECT_TRUE(bot->FirstPerson());
    EXPECT_GT(bot->Drags(), 0);
    EXPECT_GT(bot->LookDrags(), 0);
    EXPECT_GT(std::fabs(std::remainder(player->viewAngle.x - yawBefore, 360.0f)), 60.0f)
        << "it turned round to look where it walked";
    EXPECT_NEAR(bot->LearntTurn(), std::atan2(player->transform().Forward().x, player->transform().Forward().z), 0.05f);
}

}  // namespace
