// The base of every character: clip choice by state, headsets, the jump, the controller's
// gravity step, celebration and the animation event codes.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/game/characters/CharacterFixture.h"

using engine::Vector3;

namespace {

// GoogleTest builds a new object of this class for each test, so each one starts with its own
// room, characters and sound record, and nothing carries over between them.
class CharacterBaseTest : public ::testing::Test, public CharacterFixture {};

TEST_F(CharacterBaseTest, StatesPlayNumberedVariantsAndNoneDoesNothing) {
    Human* human = MakeHuman({0, 0, 0});
    CharAnimController* driver = human->anim.Get();
    struct Case {
        CharacterAnimationState state;
        int count;
        std::vector<std::string> allowed;
    } cases[] = {
        {CharacterAnimationState::Idle, 0, {"idle01"}},
        {CharacterAnimationState::Scare, 1, {"scare01"}},
        {CharacterAnimationState::Run, 2, {"run01", "run02"}},
    };
    for (const Case& c : cases) {
        // The variant count is set by hand. Idle with a count of 0 must still play the "01" clip,
        // while Run with 2 may play either variant.
        driver->characterAnims[static_cast<int>(c.state)].NumAnims = c.count;
        for (int i = 0; i < 8; ++i) {
            // Cleared before each try, so a clip name left from the previous round can't satisfy
            // the check when nothing was played.
            driver->CurrentAnim.clear();
            human->PlayAnimState(c.state);
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), driver->CurrentAnim), c.allowed.end())
                << driver->CurrentAnim;
        }
    }
    EXPECT_EQ(CharAnimController::ClipName(CharacterAnimationState::Run, 3), "run03");
    // A marker no state would produce: if None played or cleared anything, the marker would be
    // gone.
    driver->CurrentAnim = "kept";
    human->PlayAnimState(CharacterAnimationState::None);
    EXPECT_EQ(driver->CurrentAnim, "kept");
}

TEST_F(CharacterBaseTest, HeadsetsShowOneOrNone) {
    Human* human = MakeHuman({0, 0, 0});
    CharacterLiveAssetController* clac = human->clac.Get();
    ASSERT_GT(clac->headsets.size(), 1u);
    auto shown = [&] {
        int n = 0;
        // Slots may be null, so each is tested before use; the bool then adds 0 or 1.
        for (auto& h : clac->headsets) n += h && h->ActiveSelf();
        return n;
    };
    // Finds the first filled slot, since asking for an empty one could not show a headset. It
    // stays -1 if there is none, and the assertion below then stops the test.
    int first = -1;
    for (size_t i = 0; i < clac->headsets.size(); ++i)
        if (clac->headsets[i]) {
            first = static_cast<int>(i);
            break;
        }
    ASSERT_GE(first, 0);
    human->SetHeadset(first);
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(clac->headsets[first]->ActiveSelf());
    // One id below the range and one beyond it: with 4 slots these are -1 and 7. Both hide the
    // headset shown before, and the id is still remembered as given.
    for (int id : {-1, static_cast<int>(clac->headsets.size()) + 3}) {
        human->SetHeadset(id);
        EXPECT_EQ(shown(), 0) << id;
        EXPECT_EQ(clac->lastActiveHeadsetID, id);
    }
}

TEST_F(CharacterBaseTest, JumpAddsTheVelocityOfThreeTimesTheHeight) {
    Human* human = MakeHuman({0, 0, 0});
    human->CurrentVelocity = Vector3(0.0f);
    human->Jump(2);
    // The argument 2 times 3 times 9.81 is 58.86, whose root is about 7.67. Because the velocity
    // was zeroed first, the whole of y comes from the jump.
    EXPECT_NEAR(human->CurrentVelocity.y, std::sqrt(58.86f), 1e-3f);
}

TEST_F(CharacterBaseTest, AControllerCharacterOnTheGroundKeepsOneGravityStepOfFall) {
    // Built by hand rather than with MakeHuman, which runs SetUp at once. Here the controller and
    // the move mode have to be in place before SetUp, which reports an error when the chosen mode
    // lacks its component.
    engine::GameObject* object = engine::CreateObject("Human", root);
    object->transform.SetPosition({0, 0.05f, 0});
    Human* human = CharacterTemplates::BuildHuman(*object);
    auto* cc = object->AddComponent<engine::CharacterController>();
    // Half the height, so the controller's lower end sits at the object's origin: 0.9 - 1.8 / 2 =
    // 0.
    cc->SetCenter({0, 0.9f, 0});
    cc->SetRadius(0.3f);
    cc->SetHeight(1.8f);
    human->controller = cc;
    human->nontriggerCollider->SetEnabled(false);
    human->MoveMode = MoveMode::CharacterController;
    human->SetUp(false);
    Frames(30);
    EXPECT_TRUE(human->isOnGround);
    // Thirty frames of 0.02 s give 0.6 s to drop 0.05 and settle. The grounded fall speed is then
    // gravity's y value itself: neither zero nor a sum that grows with the frames.
    EXPECT_NEAR(human->CurrentVelocity.y, engine::Physics::Gravity().y, 1e-4f);
}

TEST_F(CharacterBaseTest, EventCodesReachTheCharacterThroughItsModel) {
    Human* human = MakeHuman({0, 0, 0});
    AnimationEventController* events = human->animEvents.front().Get();
    human->CurrentState = CharacterState::Attack;
    // The code goes in at the model's event controller, not at the human, so the link between the
    // two is tested as well.
    events->OnEventState(2);
    EXPECT_EQ(human->CurrentState, CharacterState::Idle) << "2: the attack is over";
    int finished = 0;
    human->OnAttackFinishEvent = Action<>(human, [&finished] { ++finished; });
    events->OnEventState(4);
    EXPECT_EQ(finished, 1);
    events->OnEventState(77);  // unknown codes do nothing
    EXPECT_EQ(human->CurrentState, CharacterState::Idle);
    events->OnEventState(5);
    EXPECT_EQ(human->CurrentState, CharacterState::Win) << "5: celebrate";
    EXPECT_EQ(human->moveDirection, Vector3(0, -1, 0));
}

TEST_F(CharacterBaseTest, DamageCountsDownAndADeadCharacterIgnoresMore) {
    Human* human = MakeHuman({0, 0, 0});
    human->CurrentHP = human->TotalHP = 2;
    // Switched on first, otherwise the last check could pass on a marker that had never been
    // visible.
    human->SetMiniMapIndicatorActive(true);
    ASSERT_TRUE(human->miniMapIndicator->gameObject().ActiveSelf());
    int hits = 0;
    human->OnHitEvent = Action<>(human, [&hits] { ++hits; });
    human->OnHit(1, false);
    EXPECT_FALSE(human->IsDead());
    human->ActivateShieldOn(1);
    // One point of health is left here, so 5 would kill if the shield let any of it through.
    human->OnHit(5, false);
    EXPECT_EQ(hits, 1) << "a shield stops damage silently";
    // 55 frames of 0.02 s, just past the shield's one second, so the next hit counts again.
    Seconds(1.1f);
    human->OnHit(1, false);
    EXPECT_TRUE(human->IsDead());
    human->OnHit(1, false);
    human->GetHit({0, 0, 1}, true);
    // The two are the first hit and the fatal one. The shielded hit and both calls after death,
    // through OnHit and GetHit alike, add nothing.
    EXPECT_EQ(hits, 2);
    EXPECT_FALSE(human->nontriggerCollider->Enabled());
    EXPECT_FALSE(human->miniMapIndicator->gameObject().ActiveSelf()) << "death hides the mini-map marker";
}

TEST_F(CharacterBaseTest, TheSeekerKeepsWalkingTowardACagedHumanWithoutCatchingAgain) {
    Brute* brute = MakeMonster({0, 0, -6});
    Human* human = MakeHuman({0, 0, -2});
    int catches = 0;
    human->OnGetCaught.Add(Action<Human*>(human, [&catches](Human*) { ++catches; }));
    Frames(10);
    // The catch comes within these 0.2 s, and the frames left over must not raise a second one
    // although the human is still ahead.
    EXPECT_EQ(catches, 1);
    EXPECT_EQ(brute->CurrentState, CharacterState::Move);
}

TEST_F(CharacterBaseTest, LeavingAMudTrapWhileCagedLeavesNoFootprints) {
    Human* human = MakeHuman({0, 0, 0});
    engine::GameObject* mud = Box(root, "Mud", {0, 0.1f, 0}, {2, 0.2f, 2});
    mud->GetComponent<engine::BoxCollider>()->SetTrigger(true);
    mud->tag = "Trap";
    // The human stands in the trigger for two frames before being caught, so the contact exists
    // and there is something to leave.
    Frames(2);
    human->GetCaught(nullptr);
    human->transform().SetPosition({6, 0, 6});
    Frames(3);
    // Those first two frames were spent uncaged in the mud, so zero also shows that entering makes
    // no splash.
    EXPECT_EQ(sound.Count("mud_splash"), 0);
    for (auto& print : human->footprints) EXPECT_FALSE(print->ActiveSelf());
}

}  // namespace
