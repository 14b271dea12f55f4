// A human's hiding: invisibility on the first arrival when the player seeks, and flight from a
// monster that nears its destination.
#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "tests/game/characters/CharacterFixture.h"

using engine::Vector3;

namespace {

// Checks when an AI human vanishes from view and when it gives up its destination because of a
// monster. The fixture supplies the level, the sound counter and the makers of characters. The
// hiding tests set the level's player and mode before StartMoving, then wait in RunToFirstArrival.
// The flight test skips the walk and writes the human's own distance and time fields, so that one
// condition at a time decides.
class HumanTest : public ::testing::Test, public CharacterFixture {
protected:
    bool Visible(Human* human) {
        for (auto& r : human->skins)
            if (r && r->Enabled()) return true;
        return false;
    }
    // Arrival shows as the move callback being used up, so call this after StartMoving: with no
    // callback waiting it passes at once. The frame limit turns a human that never arrives into a
    // failure instead of a hang.
    void RunToFirstArrival(Human* human) {
        for (int i = 0; i < 1500 && human->OnMoveComplete.Count() > 0; ++i) Frames(1);
        ASSERT_EQ(human->OnMoveComplete.Count(), 0) << "arrived";
    }
};

TEST_F(HumanTest, WithThePlayerSeekingAHumanTurnsInvisibleAtItsFirstSpotOnly) {
    Brute* seeker = MakeMonster({10, 0, 10}, CharacterRole::None);
    seeker->Type = CharacterType::Player;
    level->Player = seeker;
    level->Mode = GameMode::HideNSeek;
    Human* human = MakeHuman({-8, 0, -8});
    human->StartMoving();
    RunToFirstArrival(human);
    EXPECT_FALSE(Visible(human));
    // Shown again by hand, so that a second hiding at a later arrival would be noticed.
    human->SetVisibility(true);
    Seconds(6);  // later arrivals
    EXPECT_TRUE(Visible(human)) << "only the first arrival hides";
    human->GetCaught(seeker);
    EXPECT_TRUE(Visible(human));
    EXPECT_EQ(sound.Count("catch"), 1) << "the player's monster's catch sound";
}

TEST_F(HumanTest, WithThePlayerHidingNoAiHumanTurnsInvisible) {
    Human* player = MakeHuman({8, 0, 8});
    player->Type = CharacterType::Player;
    level->Player = player;
    level->Mode = GameMode::HideNSeek;
    Human* human = MakeHuman({-8, 0, -8});
    human->StartMoving();
    RunToFirstArrival(human);
    EXPECT_TRUE(Visible(human));
}

TEST_F(HumanTest, FleesOnlyWhenTheMonsterNearsItsDestination) {
    MakeMonster({0, 0, 0}, CharacterRole::None);
    Human* human = MakeHuman({-8, 0, 0});
    human->minDistanceToBrute = 4;
    human->movePos = {3, 0, 0};  // 3 from the monster
    human->previousDistanceToBrute = 3;  // not nearer than at the test before
    // Long enough ago that the refresh interval has passed and only the distance test can hold the
    // human back.
    human->lastAIRefreshTime = -10;
    Frames(1);
    EXPECT_EQ(human->movePos, Vector3(3, 0, 0)) << "the distance did not shrink";
    human->previousDistanceToBrute = 5;
    Frames(1);
    EXPECT_NE(human->movePos, Vector3(3, 0, 0)) << "nearer and nearer: a new spot";
    const float refreshed = human->lastAIRefreshTime;
    EXPECT_NEAR(refreshed, engine::Time::GameTime(), 0.03f);
    const Vector3 fled = human->movePos;
    human->movePos = {3, 0, 0};
    // The distance shrinks from 5 to 3 again, so only the interval since the last refresh can keep
    // the destination.
    human->previousDistanceToBrute = 5;
    Frames(5);  // 0.1 s: the drawn interval (0.2 to 0.4 s) has not passed
    EXPECT_EQ(human->movePos, Vector3(3, 0, 0));
    (void)fled;
}

}  // namespace
