// Characters on a level: walking on the navigation mesh, arrival and wandering, the joystick and
// view control, boosts, set-up messages and handlers that a second set-up must not double.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "tests/game/characters/CharacterFixture.h"

using engine::Vector3;

namespace {

class CharacterMovementTest : public ::testing::Test, public CharacterFixture {};

TEST_F(CharacterMovementTest, AMonsterWalksToAPointAndThenWandersOn) {
    Brute* brute = MakeMonster({-6, 0, -6});
    // Off the mesh the agent could not walk, and the later distance check would fail without
    // showing why.
    ASSERT_TRUE(brute->agent->IsOnNavMesh());
    brute->StartMoving();
    EXPECT_EQ(brute->CurrentState, CharacterState::Move);
    const Vector3 start = brute->transform().Position();
    Seconds(2);
    EXPECT_GT(engine::Vec3::Distance(start, brute->transform().Position()), 2.0f) << "the agent walked";
    int arrivals = 0;
    CharacterState last = brute->CurrentState;
    // 1500 frames are 30 s. An arrival is counted on the change from Move to Idle between two
    // frames, so a pause of many frames counts once.
    for (int i = 0; i < 1500; ++i) {
        Frames(1);
        if (last == CharacterState::Move && brute->CurrentState == CharacterState::Idle) ++arrivals;
        last = brute->CurrentState;
    }
    EXPECT_GE(arrivals, 2) << "arrival, pause, a new random point, again";
    const Vector3 p = brute->transform().Position();
    // The inner faces of the walls are at 11.5, so this proves that the monster never ended up
    // inside or beyond one.
    EXPECT_LT(std::abs(p.x), 11.5f);
    EXPECT_LT(std::abs(p.z), 11.5f);
}

TEST_F(CharacterMovementTest, AnAiHumanRunsOffToHideAndKeepsWandering) {
    Human* human = MakeHuman({0, 0, 0});
    human->StartMoving();
    EXPECT_EQ(human->CurrentState, CharacterState::Move);
    EXPECT_EQ(sound.Count("footstep"), 1) << "the step sound of the start";
    Seconds(12);
    EXPECT_GT(engine::Vec3::Distance(human->transform().Position(), Vector3(0.0f)), 1.0f);
    // By now, 12 s on, the first arrival is past and its handler must have removed itself; a
    // leftover would run again at later stops.
    EXPECT_EQ(human->OnMoveComplete.Count(), 0) << "Hide is held only until the first arrival";
}

TEST_F(CharacterMovementTest, BoostDoublesTheAgentSpeedAndEndsAfterItsDuration) {
    Human* human = MakeHuman({0, 0, 0});
    human->SpeedUp(1.0f, 0.1f);  // a first boost that the next one replaces
    // Switched on by hand, so the last check proves that the end of the boost turns the effect
    // off.
    human->eSpeedUp->SetActive(true);
    human->SpeedUp(2.0f, 3.0f);
    // The ratio applies to MoveSpeed, not to the current agent speed, so successive boosts replace
    // each other instead of multiplying.
    EXPECT_FLOAT_EQ(human->agent->speed, human->MoveSpeed * 2.0f);
    EXPECT_FLOAT_EQ(human->anim->Animator()->Speed(), 2.0f);
    // The first boost would have ended after 0.1 s. At 2.9 s the second still has 0.1 s to run,
    // and the next 0.2 s carry the clock past its end.
    Seconds(2.9f);
    EXPECT_FLOAT_EQ(human->speedUpRatio, 2.0f) << "the replaced boost's timer does not end the new one";
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(human->speedUpRatio, 1.0f);
    EXPECT_FLOAT_EQ(human->agent->speed, human->MoveSpeed);
    EXPECT_FLOAT_EQ(human->anim->Animator()->Speed(), 1.0f);
    EXPECT_FALSE(human->eSpeedUp->ActiveSelf());
}

TEST_F(CharacterMovementTest, ViewPitchStaysAtItsLimitWhileTheDragGoesPast) {
    Human* human = MakeHuman({0, 0, 0});
    human->Type = CharacterType::Player;
    const float max = human->viewAngleLimit.Max;
    struct Step {
        float drag;         // vertical drag
        float viewY;        // viewAngle.y after it (ratio 0.2)
        float pitch;        // applied pitch, degrees (Vision's local x is minus it)
    } steps[] = {{1000, 200, max}, {-500, 100, max}, {-300, 40, 40}, {-400, -40, -30}};
    for (const Step& s : steps) {
        human->HandleViewControl({0, s.drag});
        EXPECT_FLOAT_EQ(human->viewAngle.y, s.viewY);
        engine::Vector3 euler = human->Vision->transform.LocalEulerAngles();
        // Euler angles may come back as 0 to 360, so 320 is read as -40 before the sign is turned
        // for the comparison.
        float x = euler.x > 180 ? euler.x - 360 : euler.x;
        EXPECT_NEAR(-x, s.pitch, 0.01f) << "after a drag of " << s.drag;
    }
}

TEST_F(CharacterMovementTest, JoystickStartsRunOnceAndReleaseOnlyWhileMoving) {
    Human* human = MakeHuman({0, 0, 0});
    human->Type = CharacterType::Player;
    // A release without a run before it must leave Idle as it is.
    human->OnRelease();
    EXPECT_EQ(human->CurrentState, CharacterState::Idle);
    human->HandleControl({0, 1});
    // The number of steps at the start is left open; what matters is that the three calls below
    // add none.
    const int firstCall = sound.Count("footstep");
    EXPECT_GE(firstCall, 1);
    for (int i = 0; i < 3; ++i) human->HandleControl({0, 1});
    EXPECT_EQ(human->CurrentState, CharacterState::Move);
    EXPECT_EQ(sound.Count("footstep"), firstCall) << "only the first call after Idle makes the step sound";
    human->OnRelease();
    EXPECT_EQ(human->CurrentState, CharacterState::Idle);
    EXPECT_FLOAT_EQ(human->agent->speed, 0.0f);
    // Set directly, without a catch, so that the state alone is shown to block the joystick.
    human->CurrentState = CharacterState::Stunned;
    human->HandleControl({1, 0});
    EXPECT_EQ(human->CurrentState, CharacterState::Stunned) << "a caught character ignores the joystick";
}

TEST_F(CharacterMovementTest, APlayersFirstPushStartsNoRunOfItsOwn) {
    // The AI's start (a human's run to a hiding spot) must not drag the player off the stick.
    Human* human = MakeHuman({0, 0, 0});
    human->Type = CharacterType::Player;
    human->MoveMode = ::MoveMode::None;
    // MakeHuman has already run SetUp once, before the type and mode were changed. This second run
    // applies them as a player with no move mode.
    human->SetUp(false);
    Frames(2);
    human->HandleControl({0, 1});
    Frames(30);
    ASSERT_TRUE(human->agent);
    // The joystick moves the player without a path, so a path here could only come from the AI's
    // start. Thirty frames leave time for one to appear.
    EXPECT_FALSE(human->agent->HasPath()) << "the player's agent was sent somewhere by itself";
    EXPECT_EQ(human->CurrentState, CharacterState::Move);
}

struct MoveModeCase {
    MoveMode mode;
    bool removeAgent;
    bool removeController;
    const char* message;
};

// Test is already part of TestWithParam, so only the fixture is added, and each case gets a room
// of its own.
class MoveModeMessageTest : public ::testing::TestWithParam<MoveModeCase>, public CharacterFixture {};

TEST_P(MoveModeMessageTest, AMissingComponentIsReportedAndTheRestOfSetUpSkipped) {
    const MoveModeCase& c = GetParam();
    engine::GameObject* object = engine::CreateObject("Human", root);
    Human* human = CharacterTemplates::BuildHuman(*object);
    if (c.removeAgent) {
        engine::Destroy(human->agent.Get());
        // The reference is cleared as well as the object destroyed, so SetUp finds no agent
        // whenever the engine actually removes it.
        human->agent = nullptr;
    }
    human->MoveMode = c.mode;
    // Must exist before SetUp, since it can only catch what is logged during its lifetime.
    engine::LogCapture log;
    human->SetUp(false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message)) << c.message;
    // A completed SetUp leaves one handler here, as the second set-up test shows, so zero means
    // that it returned early.
    EXPECT_EQ(human->Box->OnHit.Count(), 0) << "no hit-box handlers after the message";
    EXPECT_EQ(human->CurrentState, CharacterState::Idle);
}

// The texts are compared as they stand, so they have to match the logged wording letter for
// letter.
INSTANTIATE_TEST_SUITE_P(Modes, MoveModeMessageTest,
                         ::testing::Values(MoveModeCase{MoveMode::NavMeshAgent, true, false,
                                                        "MoveMode is set to NavMeshAgent but agent is nulll."},
                                           MoveModeCase{MoveMode::CharacterController, false, true,
                                                        "MoveMode is set to CharacterController but controller is null."}));

TEST_F(CharacterMovementTest, ASecondSetUpHoldsEachHandlerOnce) {
    Human* player = MakeHuman({0, 0, 0});
    Brute* brute = MakeMonster({5, 0, 5});
    // The Make helpers have already set both up, so these are the second runs. A handler added
    // without removing the earlier one would bring the counts below to 2.
    player->SetUp(false);
    brute->SetUp(false);
    EXPECT_EQ(player->Box->OnHit.Count(), 1);
    EXPECT_EQ(player->Box->OnExit.Count(), 1);
    EXPECT_EQ(level->OnSoundPlay.Count(), 1) << "the monster hears each step once";
    // One contact with a mud trap plays its splash once, not once per set-up.
    engine::GameObject* mud = Box(root, "Mud", {0, 0.1f, 0}, {2, 0.2f, 2});
    mud->GetComponent<engine::BoxCollider>()->SetTrigger(true);
    mud->tag = "Trap";
    // Lets the contact begin while the player stands in the mud; the move away then ends it, and
    // the three frames after it let the exit be handled.
    Frames(2);
    player->transform().SetPosition({6, 0, -6});
    Frames(3);
    EXPECT_EQ(sound.Count("mud_splash"), 1);
    // An uncaged character does get footprints on leaving, the opposite of the caged case.
    EXPECT_GT(player->footprints.size(), 0u);
}

}  // namespace
