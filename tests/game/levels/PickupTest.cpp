// Pick-ups and boosts: set-up, collection, and what stays visible.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/levels/BoostItem.h"
#include "game/levels/Loot.h"
#include "support/TestWorld.h"
#include "../characters/CharacterFixture.h"

namespace {

// The loot component and its visible model, kept together because the tests check both. The
// pointers do not own anything.
struct LootKit {
    Loot* loot;
    engine::GameObject* body;
};

// Builds a root with the tag, the trigger and the Loot component, and a child that carries the
// renderer. The loot's mesh is left unset on purpose, since finding it through the body is part of
// what is tested.
LootKit MakeLoot(LootType type, int value) {
    engine::GameObject* object = engine::CreateObject("LootItem");
    object->tag = "Loot";
    engine::GameObject* body = engine::CreateObject("Body", object);
    body->AddComponent<engine::MeshRenderer>();
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    trigger->SetTrigger(true);
    // The collider starts disabled, so finding it enabled later proves that SetUp, Appear or
    // SelfReset did it.
    trigger->SetEnabled(false);
    Loot* loot = nullptr;
    {
        // The fields are filled in before the batch closes at the end of this scope. Loot gets its
        // renderer through the body, which is not yet known at the moment the component is added.
        engine::BuildBatch batch;
        loot = object->AddComponent<Loot>();
        loot->Type = type;
        loot->Value = value;
        loot->col = trigger;
        loot->body = body;
    }
    return {loot, body};
}

TEST(LootTest, CollectionTurnsTheColliderOffHidesTheModelAndReportsOnce) {
    testing_support::TestWorld world;
    LootKit kit = MakeLoot(LootType::Coin, 25);
    EXPECT_TRUE(kit.loot->mesh) << "the renderer is taken from the body";
    kit.loot->SetUp();
    EXPECT_TRUE(kit.loot->col->Enabled());
    int bonus = 0;
    // The callback adds to the sum instead of setting it, so a second report would give 50 and
    // fail the check for 25.
    kit.loot->OnCollected(Action<Loot*>([total = &bonus](Loot* loot) { *total += loot->Value; }));
    EXPECT_EQ(bonus, 25);
    // No frame has run since the collection, so the collider, the model and the shadow must all
    // change within the call itself and not at the end of a tween.
    EXPECT_FALSE(kit.loot->col->Enabled());
    EXPECT_FALSE(kit.body->ActiveSelf()) << "the model disappears at once";
    EXPECT_FALSE(kit.loot->mesh->castShadows);
    world.Frames(60);  // the tweens on the hidden model run out without trouble
}

// A loot box pays out like a coin, but its model is neither hidden nor animated.
TEST(LootTest, ALootBoxStaysVisibleAndStillCounts) {
    testing_support::TestWorld world;
    LootKit kit = MakeLoot(LootType::LootBox, 40);
    kit.loot->SetUp();
    int bonus = 0;
    kit.loot->OnCollected(Action<Loot*>([total = &bonus](Loot* loot) { *total += loot->Value; }));
    EXPECT_EQ(bonus, 40);
    EXPECT_TRUE(kit.body->ActiveSelf());
    EXPECT_EQ(kit.body->transform.LocalScale(), engine::Vec3::One) << "no spin or scale pop";
}

TEST(LootTest, SelfResetMakesItCollectableAgainAtTheSavedPlacement) {
    testing_support::TestWorld world;
    LootKit kit = MakeLoot(LootType::Cash, 5);
    kit.loot->SetUp();
    // Collecting without a callback is allowed: nobody is told, but the item is still used up.
    kit.loot->OnCollected(nullptr);
    // Resetting has to undo each effect of the collection, namely the hidden model, the disabled
    // collider and the missing shadow, and also move the root to the saved position.
    kit.loot->SelfReset({"LootItemCash", {1, 0, 2}, {0, 90, 0}, {1, 1, 1}});
    EXPECT_TRUE(kit.body->ActiveSelf());
    EXPECT_TRUE(kit.loot->col->Enabled());
    EXPECT_TRUE(kit.loot->mesh->castShadows);
    EXPECT_EQ(kit.loot->transform().Position(), engine::Vector3(1, 0, 2));
}

TEST(LootTest, AppearPopsInAndEnablesTheColliderAfterAQuarterSecond) {
    testing_support::TestWorld world;
    LootKit kit = MakeLoot(LootType::Coin, 5);
    kit.loot->Appear(0);
    // The scale drops to zero within the call, before any frame, so the model is never seen at
    // full size before it pops in.
    EXPECT_EQ(kit.body->transform.LocalScale(), engine::Vec3::Zero);
    world.Frames(30);  // 0.5 s: scaled in, collider not yet on
    EXPECT_FALSE(kit.loot->col->Enabled());
    // 42 frames at 60 per second make 0.7 s in all, so the collider must come on somewhere between
    // 0.5 s and 0.7 s.
    world.Frames(12);
    EXPECT_TRUE(kit.loot->col->Enabled());
    EXPECT_NEAR(kit.body->transform.LocalScale().x, 1.0f, 1e-4f);
}

// Jump changes the position while SpinScale changes the rotation and scale, so both can run on the
// same body at once. The body starts at z = 3, goes back 4 to -1, then comes forward 2 and ends at
// 1.
TEST(LootTest, JumpAndSpinEndTwoMetresBackAtTwoThirdsOfTheScale) {
    testing_support::TestWorld world;
    LootKit kit = MakeLoot(LootType::Coin, 5);
    kit.body->transform.SetPosition({1, 0.5f, 3});
    kit.loot->Jump(kit.body, 0);
    kit.loot->SpinScale(kit.body, 0);
    world.Frames(5);  // 0.083 s: on the way back, and popping up
    EXPECT_LT(kit.body->transform.Position().z, 3.0f);
    EXPECT_GT(kit.body->transform.LocalScale().x, 1.0f);
    world.Frames(9);  // 0.233 s: past the first leg of both
    // Being below 1, the final resting place, shows that the body really goes past it on the first
    // leg.
    EXPECT_LT(kit.body->transform.Position().z, 1.0f);
    // DeltaAngle gives the shortest way round, so an angle of 350 counts as -10. The absolute
    // value accepts a spin in either direction.
    EXPECT_GT(std::fabs(engine::Mathf::DeltaAngle(0, kit.body->transform.EulerAngles().y)), 10.0f) << "spinning";
    world.Frames(40);  // 0.9 s: everything done
    EXPECT_NEAR(kit.body->transform.Position().z, 1.0f, 1e-3f) << "4 m back, then 2 m forward";
    EXPECT_NEAR(kit.body->transform.LocalScale().x, 1.0f / 1.5f, 1e-3f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, kit.body->transform.EulerAngles().y), 0.0f, 0.01f) << "two whole turns";
}

// The items, values and durations are parallel lists indexed by the boost type: 0 is the
// skateboard and 1 the shield. The models array must have room for two pointers. SetUp is left to
// the caller, so a test can still change the lists first.
BoostItem* MakeBoost(BoostType type, engine::GameObject** models) {
    engine::GameObject* object = engine::CreateObject("Boost");
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    trigger->SetTrigger(true);
    BoostItem* boost = object->AddComponent<BoostItem>();
    boost->Type = type;
    boost->col = trigger;
    for (int i = 0; i < 2; ++i) {
        models[i] = engine::CreateObject(i == 0 ? "Skateboard" : "Shield", object);
        boost->items.emplace_back(models[i]);
    }
    boost->glowEffect = engine::CreateObject("Glow", object);
    boost->BoostValues = {1.5f, 1.0f};
    boost->BoostDurations = {5.0f, 3.0f};
    return boost;
}

TEST(BoostItemTest, SetUpShowsTheModelOfItsTypeAndTakesItsValues) {
    testing_support::TestWorld world;
    engine::GameObject* models[2];
    BoostItem* boost = MakeBoost(BoostType::Shield, models);
    boost->SetUp();
    // Shield is index 1, so the second model, the value 1.0 and the duration 3.0 are expected, and
    // the first model must be hidden.
    EXPECT_FALSE(models[0]->ActiveSelf());
    EXPECT_TRUE(models[1]->ActiveSelf());
    EXPECT_EQ(boost->item.Get(), models[1]);
    EXPECT_FLOAT_EQ(boost->BoostValue, 1.0f);
    EXPECT_FLOAT_EQ(boost->BoostDuration, 3.0f);
    boost->OnCollect();
    EXPECT_FALSE(boost->col->Enabled());
    EXPECT_FALSE(models[1]->ActiveSelf());
    EXPECT_FALSE(boost->glowEffect->ActiveSelf());
}

TEST(BoostItemTest, ATypeWithoutValuesIsReportedInsteadOfReadingPastTheList) {
    testing_support::TestWorld world;
    engine::GameObject* models[2];
    BoostItem* boost = MakeBoost(BoostType::Shield, models);
    // Leaves one duration, so index 1 lies past the end of this list but not of the values. The
    // value 1.0 is still taken, the duration becomes 0 and an error is logged.
    boost->BoostDurations = {5.0f};
    engine::LogCapture capture;
    boost->SetUp();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Boost"));
    EXPECT_FLOAT_EQ(boost->BoostValue, 1.0f);
    EXPECT_FLOAT_EQ(boost->BoostDuration, 0.0f);
}

// The player's character collects what its hit box touches (the boost's effect lands on it);
// an AI character's hit box collects nothing.
TEST(PickupTest, ThePlayersHitBoxCollectsBoostsAndCoins) {
    CharacterFixture room;
    Human* player = room.MakeHuman({0, 0, 0});
    // Only this character is made the player. The bystander keeps the type that MakeHuman gives
    // it, and is expected to collect nothing.
    player->Type = CharacterType::Player;
    Human* bystander = room.MakeHuman({3, 0, 0});
    engine::GameObject* shieldModels[2];
    engine::GameObject* boardModels[2];
    BoostItem* shield = MakeBoost(BoostType::Shield, shieldModels);
    BoostItem* board = MakeBoost(BoostType::Skateboard, boardModels);
    for (BoostItem* boost : {shield, board}) {
        // MakeLoot tags its own object, but MakeBoost does not, so the tag is added here.
        boost->gameObject().tag = "Boost";
        boost->SetUp();
    }
    LootKit coins = MakeLoot(LootType::Coin, 25);
    coins.loot->SetUp();
    ASSERT_TRUE(player->Box && bystander->Box && player->shield && player->eSpeedUp);
    // Raises the hit box's event directly, with the character and the touched object as arguments.
    // No physics step is involved, so the distances between the objects do not matter.
    auto touch = [](HyperCharacter& character, engine::GameObject& thing) {
        character.Box->OnHit.Invoke(&character.gameObject(), &thing);
    };

    // The bystander goes first, while all three objects are still collectable. The same objects
    // then serve for the player, which shows that they could have been collected.
    for (engine::GameObject* thing : {&shield->gameObject(), &board->gameObject(), &coins.loot->gameObject()})
        touch(*bystander, *thing);
    EXPECT_TRUE(shield->col->Enabled());
    EXPECT_TRUE(board->col->Enabled());
    EXPECT_TRUE(coins.loot->col->Enabled());
    EXPECT_FALSE(bystander->shield->ActiveSelf());

    touch(*player, shield->gameObject());
    EXPECT_FALSE(shield->col->Enabled());
    EXPECT_TRUE(player->shield->ActiveSelf());
    // The shield must not switch on the speed effect as well; that one waits for the skateboard
    // below.
    EXPECT_FALSE(player->eSpeedUp->ActiveSelf());
    touch(*player, board->gameObject());
    EXPECT_FALSE(board->col->Enabled());
    EXPECT_TRUE(player->eSpeedUp->ActiveSelf());
    touch(*player, coins.loot->gameObject());
    EXPECT_FALSE(coins.loot->col->Enabled()) << "collected";
}

}  // namespace
