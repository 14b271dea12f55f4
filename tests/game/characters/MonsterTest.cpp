// A monster's hearing, its choice between a sound and a sighting, and the killer's strike.
#include <gtest/gtest.h>

#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "tests/game/characters/CharacterFixture.h"

using engine::Vector3;

namespace {

// Steps monsters through hearing, sighting, chasing and striking, and reads their state, target
// and agent destination. Seekers take in a sound or a footprint and walk to it on a later frame;
// killers attack a human within reach, and run at one farther off only when given a pursuit range.
// Positions are picked so that one rule decides each outcome, such as a distance just over the
// reach. The waiting loops are bounded, so an event that never comes fails the test. The last
// suite repeats the strike for the player's killer, once for either arm.
class MonsterTest : public ::testing::Test, public CharacterFixture {};

TEST_F(MonsterTest, HearsAHidingHumansStepAtFifteenButNotAtTwentyFive) {
    struct Case {
        Vector3 human;
        bool heard;
    } cases[] = {{{-0.3f, 0, -0.3f}, true}, {{6.78f, 0, 6.78f}, false}};  // 15 and 25 away
    // The monster stands in a corner, so the offsets are equal on both axes: 10.6 each gives about
    // 15, 17.68 each gives about 25. Both characters are destroyed after a case and a frame is
    // run, so that the next case starts with one monster and one human.
    for (const Case& c : cases) {
        Brute* brute = MakeMonster({-10.9f, 0, -10.9f}, CharacterRole::Seek);
        brute->transform().SetEulerAngles({0, 225, 0});  // looking into the corner
        Human* human = MakeHuman(c.human);
        const float distance = engine::Vec3::Distance(brute->transform().Position(), human->transform().Position());
        human->MoveToPos(c.human + Vector3(1, 0, 0));  // the start of a walk makes the step sound
        EXPECT_EQ(brute->heardSomething, c.heard) << "at " << distance;
        Frames(1);
        if (c.heard) {
            EXPECT_EQ(brute->CurrentState, CharacterState::Move) << "walks there at its next step";
            EXPECT_NEAR(engine::Vec3::Distance(brute->agent->Destination(), c.human), 0.0f, 0.3f);
            // Acting on the sound clears the remembered distance to a large value, so that the
            // next sound is not measured against the old one.
            EXPECT_GT(brute->LastHearDistance(), 1000.0f) << "memory reset";
        } else {
            EXPECT_EQ(brute->CurrentState, CharacterState::Idle);
        }
        engine::Destroy(&brute->gameObject());
        engine::Destroy(&human->gameObject());
        Frames(1);
    }
}

TEST_F(MonsterTest, WalksToTheNearerOfAFootprintAndASound) {
    Brute* brute = MakeMonster({0, 0, 0}, CharacterRole::Seek);
    Human* far = MakeHuman({0, 0, -8});
    // The sound is 8 behind the monster and is stored before any frame runs; the footprint then
    // appears 4 in front, so both are known when the monster chooses.
    brute->OnSoundPlay(far);
    ASSERT_TRUE(brute->heardSomething);
    engine::GameObject* print = Pillar({0, 0, 4}, 0.15f, "FootPrint");
    Frames(1);
    EXPECT_FALSE(brute->heardSomething) << "the farther sound is forgotten";
    EXPECT_NEAR(engine::Vec3::Distance(brute->agent->Destination(), print->transform.Position()), 0.0f, 0.3f);
}

TEST_F(MonsterTest, ASecondFartherSoundIsIgnoredUntilTheFirstIsActedOn) {
    Brute* brute = MakeMonster({0, 0, 0}, CharacterRole::None);
    Human* nearHuman = MakeHuman({5, 0, 0});
    Human* farHuman = MakeHuman({-9, 0, 0});
    brute->OnSoundPlay(nearHuman);
    // No frame runs between the two sounds, so the first is still waiting. It is 5 away and the
    // second 9, so the stored place stays at x = 5.
    brute->OnSoundPlay(farHuman);
    EXPECT_NEAR(brute->lastHeardPos.x, 5.0f, 1e-4f);
    nearHuman->Role = CharacterRole::None;
    // At 2 away this human is nearer than the remembered 5, so distance would let its sound in;
    // its role alone keeps it out.
    Human* unheard = MakeHuman({2, 0, 0}, CharacterRole::None);
    brute->OnSoundPlay(unheard);
    EXPECT_NEAR(brute->lastHeardPos.x, 5.0f, 1e-4f) << "only hiding humans are heard";
}

TEST_F(MonsterTest, AKillerStrikesWithinReachAndTossesTheBody) {
    Brute* killer = MakeMonster({0, 0, -6}, CharacterRole::Killer);
    Human* victim = MakeHuman({0, 0, -3.2f});  // 2.8 away, reach 1 + 2
    int deaths = 0;
    // Counting the calls, rather than noting that one came, also shows that a single strike
    // reports the death once.
    victim->OnDeath.Add(Action<HyperCharacter*>(victim, [&deaths](HyperCharacter*) { ++deaths; }));
    Frames(2);
    EXPECT_EQ(killer->CurrentState, CharacterState::Attack);
    EXPECT_EQ(killer->target.Get(), victim);
    bool sawDeath = false;
    // The attack state begins before the blow lands: the death comes from an event inside the
    // clip, so the test steps on until it shows.
    for (int i = 0; i < 200 && !sawDeath; ++i) {
        Frames(1);
        sawDeath = victim->IsDead();
    }
    ASSERT_TRUE(sawDeath) << "the attack clip's strike event";
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(victim->gameObject().layer, engine::LayerMask::NameToLayer("DeathGround"));
    EXPECT_GE(sound.Count("lose"), 2) << "the death sound plays twice";
    Seconds(0.15f);
    EXPECT_GT(glm::length(victim->RigidRagdoll->Velocity()), 1.0f) << "the body was tossed";
    // The clip runs on after its strike, so the attack state outlasts the victim's death.
    for (int i = 0; i < 200 && killer->CurrentState == CharacterState::Attack; ++i) Frames(1);
    EXPECT_NE(killer->CurrentState, CharacterState::Attack) << "the attack ends";
}

TEST_F(MonsterTest, AKillerDoesNotStrikeOutOfReachNorAShieldedHuman) {
    Brute* killer = MakeMonster({0, 0, -6}, CharacterRole::Killer);
    killer->agent->SetEnabled(false);  // keep it where it stands
    Human* beyond = MakeHuman({0, 0, -2.6f});  // 3.4 away
    Frames(4);
    EXPECT_NE(killer->CurrentState, CharacterState::Attack);
    EXPECT_FALSE(beyond->IsDead());
    // The shield goes on before the human is moved to 2 away, well inside the reach of 3. In the
    // other order the killer could strike an unshielded human. With the distance no longer an
    // obstacle, the shield is what stops the attack.
    beyond->ActivateShieldOn(5);
    beyond->transform().SetPosition({0, 0, -4});
    Frames(4);
    EXPECT_NE(killer->CurrentState, CharacterState::Attack);
    EXPECT_FALSE(killer->seenSomething) << "a shielded human is not remembered";
}

// A killer and a human standing 4 m ahead in its cone (reach 3): today the killer keeps its place
// and the human lives; given a pursuit range that covers the distance, the killer runs at it and
// strikes; a range short of the distance changes nothing; the player's killer is never driven.
TEST_F(MonsterTest, AKillerWithAPursuitRangeChasesASeenHumanItCouldNotReach) {
    // The human stands 4 away with a reach of 3. A range of 6 covers that and 3.5 does not, while
    // the last row repeats the range of 6 with the type changed to Player.
    struct Case {
        const char* name;
        float pursuitRange;
        float pursuitSpeed;
        CharacterType type;
        bool killed;
    } cases[] = {
        {"no range (the default)", 0, 0, CharacterType::AI, false},
        {"range covering the human", 6, 0, CharacterType::AI, true},
        {"range covering it, a faster run", 6, 5, CharacterType::AI, true},
        {"range short of the human", 3.5f, 0, CharacterType::AI, false},
        {"the player's killer", 6, 0, CharacterType::Player, false},
    };
    for (const Case& c : cases) {
        Brute* killer = MakeMonster({0, 0, -6}, CharacterRole::Killer);
        killer->pursuitRange = c.pursuitRange;
        killer->pursuitSpeed = c.pursuitSpeed;
        killer->Type = c.type;
        Human* human = MakeHuman({0, 0, -2});
        human->Type = CharacterType::Player;  // stands where it is put (no AI flight)
        // Two frames are enough to start the run but not to close the gap, so the human must still
        // be alive here and the chase itself can be checked before the kill.
        Frames(2);
        ASSERT_FALSE(human->IsDead()) << c.name;
        if (c.killed) {
            EXPECT_TRUE(killer->Pursuing()) << c.name;
            EXPECT_NEAR(engine::Vec3::Distance(killer->agent->Destination(), human->transform().Position()), 0.0f, 0.3f)
                << c.name << ": runs at the human";
            // A pursuit speed of 0 names no speed to compare with, so only the row that sets one
            // is checked.
            if (c.pursuitSpeed > 0) EXPECT_FLOAT_EQ(killer->agent->speed, c.pursuitSpeed) << c.name;
        }
        Seconds(3);
        EXPECT_EQ(human->IsDead(), c.killed) << c.name;
        if (!c.killed)
            EXPECT_LT(engine::Vec3::Distance(killer->transform().Position(), {0, 0, -6}), 0.3f) << c.name << ": stays";
        engine::Destroy(&killer->gameObject());
        engine::Destroy(&human->gameObject());
        Frames(1);
    }
}

// A chased human that gets out of sight: the killer runs on to where it saw it last (at the chase's
// speed), and once there pauses and roams again at its walking speed.
TEST_F(MonsterTest, AChasingKillerThatLosesSightRunsOnToThePlaceLastSeen) {
    Brute* killer = MakeMonster({0, 0, -8}, CharacterRole::Killer);
    killer->pursuitRange = 8;
    killer->pursuitSpeed = 4.5f;
    // Read before the chase begins, as the speed the killer must return to. The check below it
    // makes sure the two speeds differ, or the later comparisons would prove nothing.
    const float walking = killer->EffectiveSpeed();
    ASSERT_LT(walking, 4.5f);
    Human* human = MakeHuman({0, 0, -4});
    human->Type = CharacterType::Player;
    Frames(2);
    ASSERT_TRUE(killer->Pursuing());
    // Out of sight: far behind the killer, out of its cone and its circle.
    const Vector3 lastSeen = human->transform().Position();
    human->transform().SetPosition({9, 0, -10.5f});
    Frames(2);
    EXPECT_TRUE(killer->Pursuing()) << "the run goes on";
    EXPECT_NEAR(engine::Vec3::Distance(killer->agent->Destination(), lastSeen), 0.0f, 0.3f);
    EXPECT_FLOAT_EQ(killer->agent->speed, 4.5f);
    bool roamed = false;
    // Both conditions are needed: during the pause on arrival the chase is over but the killer is
    // not yet moving, and during the chase it moves while still pursuing.
    for (int i = 0; i < 400 && !roamed; ++i) {
        Frames(1);
        roamed = !killer->Pursuing() && killer->CurrentState == CharacterState::Move;
    }
    ASSERT_TRUE(roamed) << "it arrives, pauses and roams";
    EXPECT_FLOAT_EQ(killer->agent->speed, walking);
    EXPECT_FALSE(human->IsDead());
}

}  // namespace

namespace {

// One placement of the human and the arm that must answer it.
struct ArmCase {
    float x;  // the human's side of the view
    bool left;
};

class PlayerKillerArmTest : public ::testing::TestWithParam<ArmCase>, public CharacterFixture {};

// The human is 2 ahead and 0.5 to one side, about 2.06 away and within the reach of 3, so the
// attack starts without a chase. The killer gets a main camera under its Vision object, which
// gives it a view with a left and a right. Only the arm on the human's side may play the attack
// clip, and that clip's events must deliver both the kill and the return to idle.
TEST_P(PlayerKillerArmTest, ThePlayersKillerStrikesWithTheArmOnTheTargetsSide) {
    Brute* killer = MakeMonster({0, 0, -6}, CharacterRole::Killer);
    killer->Type = CharacterType::Player;
    killer->SetArmsActive(true);
    engine::GameObject* eye = engine::CreateObject("Eye", &killer->Vision->transform.gameObject());
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->isMain = true;
    Human* victim = MakeHuman({GetParam().x, 0, -4});
    Frames(2);
    ASSERT_EQ(killer->CurrentState, CharacterState::Attack);
    engine::Animator* striking = GetParam().left ? killer->armL.Get() : killer->armR.Get();
    engine::Animator* other = GetParam().left ? killer->armR.Get() : killer->armL.Get();
    Frames(1);
    EXPECT_TRUE(striking->GetCurrentStateInfo(0).IsName("killer_arm_attack"));
    EXPECT_FALSE(other->GetCurrentStateInfo(0).IsName("killer_arm_attack"));
    for (int i = 0; i < 200 && !victim->IsDead(); ++i) Frames(1);
    EXPECT_TRUE(victim->IsDead()) << "the arm clip's strike event";
    // The strike event has already killed the human; the attack state lasts until the later event
    // in the same clip.
    for (int i = 0; i < 200 && killer->CurrentState == CharacterState::Attack; ++i) Frames(1);
    EXPECT_EQ(killer->CurrentState, CharacterState::Idle) << "event 2 ends the attack";
}

// Mirrored places, so an arm chosen regardless of the side fails one of the two.
INSTANTIATE_TEST_SUITE_P(Sides, PlayerKillerArmTest, ::testing::Values(ArmCase{-0.5f, true}, ArmCase{0.5f, false}));

}  // namespace
