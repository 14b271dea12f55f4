// The player bot plays through the level's touch area (the joystick and the level's handlers
// run as for a finger), the hider prefers spots behind walls and away from the monsters, and
// the seeker walks to what it hears.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/bots/BotSenses.h"
#include "game/bots/HiderBot.h"
#include "game/bots/PlayerBot.h"
#include "game/bots/SeekerBot.h"
#include "../characters/CharacterFixture.h"
#include "game/ui/UISingleLevel.h"

namespace {

// A level that records the joystick input its interface hands it, and moves nobody.
class SteeredLevel : public SingleLevel {
public:
    std::vector<engine::Vector2> steering;
    int releases = 0;
    void HandleJoystickControl(const engine::Vector2& delta) override { steering.push_back(delta); }
    void HandleJoystickRelease() override { ++releases; }
};

// Always wants the same point.
class FixedBrain : public BotBrain {
public:
    explicit FixedBrain(engine::Vector3 to_) : to(to_) {}
    bool Think(PlayerBot&, engine::Vector3& destination) override {
        destination = to;
        return true;
    }
    engine::Vector3 to;
};

class BotRoom : public CharacterFixture {
public:
    BotRoom() {
        // The fixture's level is replaced by one that records the joystick.
        engine::Destroy(level);
        world.Frames(1);
        steered = root->AddComponent<SteeredLevel>();
        steered->Bounds = {-11, -11, 11, 11};
        level = steered;
    }
    SteeredLevel* steered = nullptr;
};

TEST(PlayerBot, SteersThroughTheTouchAreaTowardItsDestination) {
    BotRoom room;
    Human* player = room.MakeHuman({-5, 0, -5});
    room.level->Player = player;
    room.level->ListHumans.push_back(player);
    UIHideNSeek* ui = LevelScreens::BuildHideNSeek(*room.level, 1, 1.5f);
    room.Frames(2);
    ui->OnRoleSelected(3);  // opens the touch area
    room.Frames(20);

    auto* bot = room.root->AddComponent<PlayerBot>();
    bot->level = room.level;
    bot->SetBrain(std::make_unique<FixedBrain>(engine::Vector3{5, 0, -5}));
    room.Frames(30);
    EXPECT_TRUE(room.steered->steering.empty()) << "the level is not ready: a drag does not steer";

    room.level->IsLevelReady = true;
    room.Frames(30);
    ASSERT_FALSE(room.steered->steering.empty());
    EXPECT_TRUE(ui->isLevelStarted);
    EXPECT_TRUE(ui->joystick->IsHeld());
    const engine::Vector2 last = room.steered->steering.back();
    EXPECT_NEAR(last.x, 1.0f, 0.05f);
    EXPECT_NEAR(last.y, 0.0f, 0.1f);

    // Standing still lifts the finger: the level hears the release.
    bot->SetBrain(nullptr);
    room.Frames(3);
    EXPECT_FALSE(ui->joystick->IsHeld());
    EXPECT_GE(room.steered->releases, 1);
}

TEST(PlayerBot, WithoutAnInterfaceCallsTheLevelsJoystickHandlers) {
    BotRoom room;
    Human* player = room.MakeHuman({0, 0, 0});
    room.level->Player = player;
    room.level->IsLevelReady = true;
    auto* bot = room.root->AddComponent<PlayerBot>();
    bot->level = room.level;
    bot->SetBrain(std::make_unique<FixedBrain>(engine::Vector3{0, 0, -8}));
    room.Frames(5);
    ASSERT_FALSE(room.steered->steering.empty());
    EXPECT_NEAR(room.steered->steering.back().y, -1.0f, 0.05f);
    // The character itself was not moved by the bot: the recording level ignores the input.
    EXPECT_NEAR(BotSenses::FlatDistance(player->transform().Position(), {0, 0, 0}), 0.0f, 0.05f);
}

TEST(HiderBot, PrefersSpotsBehindWallsAndAwayFromMonsters) {
    BotRoom room;
    Brute* monster = room.MakeMonster({0, 0, 0});
    room.level->ListBruteMaulers.push_back(monster);
    // A wall east of the monster.
    room.Box(room.walls, "Screen", {3, 1.5f, 0}, {0.4f, 3, 6});
    room.Frames(2);
    HiderBot hider;
    engine::Vector3 ignored;
    PlayerBot* bot = room.root->AddComponent<PlayerBot>();
    bot->level = room.level;
    hider.Think(*bot, ignored);  // reads the monsters
    struct Case {
        engine::Vector3 better, worse;
        const char* why;
    } cases[] = {
        {{6, 0, 0}, {-6, 0, 0}, "the same distance, behind the wall"},
        {{-9, 0, -9}, {-4, 0, -4}, "further away in the open"},
    };
    for (const Case& c : cases) EXPECT_GT(hider.Score(c.better, 0), hider.Score(c.worse, 0)) << c.why;
}

TEST(HiderBot, NeverPlansAWayPastAMonsterWaitingToBeLetOut) {
    BotRoom room;
    // The monster waits (no role yet) between the hider and the far corners, which lie furthest
    // from it: the straight way there passes 2.5 m from it.
    Brute* monster = room.MakeMonster({-3, 0, 0}, CharacterRole::None);
    room.level->ListBruteMaulers.push_back(monster);
    Human* player = room.MakeHuman({-8, 0, 0});
    room.level->Player = player;
    room.level->ListHumans.push_back(player);
    room.Frames(2);
    PlayerBot* bot = room.root->AddComponent<PlayerBot>();
    bot->level = room.level;
    engine::NavPath path;
    for (int seed = 1; seed <= 12; ++seed) {
        engine::Random::Seed(static_cast<uint64_t>(seed));
        HiderBot hider;
        engine::Vector3 destination;
        ASSERT_TRUE(hider.Think(*bot, destination)) << "seed " << seed;
        ASSERT_TRUE(BotSenses::PathTo(player->transform().Position(), destination, path)) << "seed " << seed;
        EXPECT_GE(BotSenses::DistanceToPath(path, monster->transform().Position()), 4.0f)
            << "seed " << seed << ": the way to (" << destination.x << ", " << destination.z << ")";
    }
}

TEST(SeekerBot, WalksToTheSoundOfAHidingHuman) {
    BotRoom room;
    Brute* me = room.MakeMonster({-8, 0, -8});
    Human* hider = room.MakeHuman({6, 0, 6}, CharacterRole::Hide);
    room.level->Player = me;
    room.level->ListBruteMaulers.push_back(me);
    room.level->ListHumans.push_back(hider);
    room.Frames(2);
    hider->SetVisibility(false);
    SeekerBot seeker;
    PlayerBot* bot = room.root->AddComponent<PlayerBot>();
    bot->level = room.level;
    engine::Vector3 to;
    ASSERT_TRUE(seeker.Think(*bot, to));  // patrols: no sound yet
    room.level->PlaySound("", hider);
    ASSERT_TRUE(seeker.Think(*bot, to));
    EXPECT_EQ(seeker.SoundsHeard(), 1);
    EXPECT_LT(BotSenses::FlatDistance(to, {6, 0, 6}), 0.5f);
    // A shown human nearby wins over the sound.
    Human* shown = room.MakeHuman({-5, 0, -8}, CharacterRole::Hide);
    room.level->ListHumans.push_back(shown);
    ASSERT_TRUE(seeker.Think(*bot, to));
    EXPECT_LT(BotSenses::FlatDistance(to, {-5, 0, -8}), 0.5f);
}

}  // namespace
