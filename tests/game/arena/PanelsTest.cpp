// The arena's screen panels and camera: time left, time to hide, coins, the unit slots, the
// camera's follow, clamp and zoom.
#include <gtest/gtest.h>

#include "engine/tween/TransformTweens.h"
#include "game/arena/CameraFollower.h"
#include "game/arena/CoinView.h"
#include "game/arena/UnitsHolderHud.h"
#include "tests/game/arena/ArenaFixture.h"

using arena_testing::ArenaWorld;

namespace {

Game::GameHud& Hud(ArenaWorld& world) { return *world.Arena().View->GameHud.Get(); }

}  // namespace

// SetTimeLeft gets the start time and the duration, works out the rest from the game clock and
// returns true once nothing is left. With 19.5 of 30 seconds gone, 10.5 remain, shown as 0:11 in
// the regular colour; with 20.5 gone, 9.5 remain, shown as 0:10 in pink.
TEST(ArenaPanelsTest, SetTimeLeftShowsRoundedUpSecondsAndSaysWhenTimeIsUp) {
    ArenaWorld world;
    Game::GameHud& hud = Hud(world);
    struct Case {
        float elapsed, duration;
        bool green;
        const char* text;
        bool up;
        bool tinted;  // green or pink rather than the regular colour
    };
    const Case cases[] = {
        {25.0f, 30, true, "0:05", false, true},
        {31.0f, 30, true, "0:00", true, true},
        {5.0f, 30, true, "0:25", false, false},
        {19.5f, 30, false, "0:11", false, false},
        {20.5f, 30, false, "0:10", false, true},
        {29.99f, 30, false, "0:01", false, true},
    };
    for (const Case& c : cases) {
        // No frame runs inside the loop, so the game clock stands still and each row gets exactly
        // its elapsed time. The start may well be negative.
        const float start = engine::Time::GameTime() - c.elapsed;
        EXPECT_EQ(hud.SetTimeLeft(start, c.duration, c.green), c.up) << c.elapsed;
        EXPECT_EQ(hud._txtTimeLeft->GetText(), c.text) << c.elapsed;
        EXPECT_TRUE(hud._txtTimeLeft->gameObject().ActiveSelf());
        const engine::Color expected = c.tinted ? (c.green ? hud._colors.green : hud._colors.pink) : hud._colors.regular;
        EXPECT_EQ(hud._txtTimeLeft->GetColor(), expected) << c.elapsed;
        // The ring or bar shows the share that is left, held at zero once the time is over: 25 of
        // 30 seconds gone gives 5/30, about 0.167, and 31 gives 0, not a negative fill.
        EXPECT_NEAR(hud._imgTimeLeft->FillAmount, std::max(c.duration - c.elapsed, 0.0f) / c.duration, 1e-3f);
    }
    // A duration of zero means there is no clock to show. The call returns false, not "time is
    // up", and hides both the text and the parent of the image.
    EXPECT_FALSE(hud.SetTimeLeft(0, 0, true));
    EXPECT_FALSE(hud._txtTimeLeft->gameObject().ActiveSelf());
    EXPECT_FALSE(hud._imgTimeLeft->transform().Parent()->gameObject().ActiveSelf());
}

TEST(ArenaPanelsTest, TimeToHidePulsesOncePerRoundedSecondAndFadesItsZero) {
    ArenaWorld world;
    Game::GameHud& hud = Hud(world);
    engine::Transform& number = hud._txtTimeToHide->transform();
    hud.SetTimeToHide(2.3f);
    EXPECT_EQ(hud._txtTimeToHide->GetText(), "3");
    EXPECT_TRUE(engine::Tweens::IsTweening(number));
    world.Seconds(0.1f);
    // The scale in the middle of the pulse is kept so that the next call can be compared with it.
    // A restarted pulse would put the scale back to 1 and fail the equality below.
    const float grown = number.LocalScale().x;
    EXPECT_GT(grown, 1.0f);
    hud.SetTimeToHide(2.1f);  // still 3 rounded up: the pulse goes on
    EXPECT_FLOAT_EQ(number.LocalScale().x, grown);
    // Together with the 0.1 seconds above this is long enough for the pulse to end, which must
    // leave the scale at 1 and no tween behind.
    world.Seconds(0.5f);
    EXPECT_NEAR(number.LocalScale().x, 1.0f, 1e-3f);
    EXPECT_FALSE(engine::Tweens::IsTweening(number));
    hud.SetTimeToHide(1.5f);  // a new number: a new pulse from scale 1
    EXPECT_EQ(hud._txtTimeToHide->GetText(), "2");
    EXPECT_FLOAT_EQ(number.LocalScale().x, 1.0f);
    EXPECT_TRUE(engine::Tweens::IsTweening(number));
    EXPECT_FLOAT_EQ(hud._txtTimeToHide->GetAlpha(), 1.0f);

    // Rounding -0.5 up gives negative zero in floating point, and the text must still be a plain
    // "0".
    hud.SetTimeToHide(-0.5f);  // rounds up to 0: shown, then faded out
    EXPECT_EQ(hud._txtTimeToHide->GetText(), "0");
    EXPECT_TRUE(hud._txtTimeToHide->gameObject().ActiveSelf());
    world.Seconds(1.1f);
    EXPECT_NEAR(hud._txtTimeToHide->GetAlpha(), 0.0f, 1e-3f);
    EXPECT_NEAR(hud._txtTimeToHideLabel->GetAlpha(), 0.0f, 1e-3f);
    // Fading only changes the alpha. The object stays active until a value that rounds up to less
    // than zero, such as -1, switches off the number and its label.
    EXPECT_TRUE(hud._txtTimeToHide->gameObject().ActiveSelf());
    hud.SetTimeToHide(-1.0f);
    EXPECT_FALSE(hud._txtTimeToHide->gameObject().ActiveSelf());
    EXPECT_FALSE(hud._txtTimeToHideLabel->gameObject().ActiveSelf());
}

TEST(ArenaPanelsTest, CoinsShowTheValueAndPulseAboveZero) {
    ArenaWorld world;
    Game::GameHud& hud = Hud(world);
    // The pulse runs on the parent of the text, so that is the transform to watch; the text's own
    // scale would not show it.
    engine::Transform& badge = *hud._txtCoins->transform().Parent();
    hud.SetCoins(0);
    EXPECT_EQ(hud._txtCoins->GetText(), "0");
    EXPECT_FALSE(engine::Tweens::IsTweening(badge));
    hud.SetCoins(7);
    EXPECT_EQ(hud.Coins(), 7);
    EXPECT_EQ(hud._txtCoins->GetText(), "7");
    EXPECT_TRUE(engine::Tweens::IsTweening(badge));
    world.Seconds(0.2f);
    EXPECT_GT(badge.LocalScale().x, 1.0f);
    // This call comes while the first pulse is still running. Without the reset to scale 1, quick
    // pickups would start each pulse from an already enlarged badge.
    hud.SetCoins(8);  // restarts from scale 1
    EXPECT_FLOAT_EQ(badge.LocalScale().x, 1.0f);
}

TEST(ArenaPanelsTest, UnitSlotsFillTheirColourAndSayWhenOnlyOneIsLeft) {
    ArenaWorld world;
    Game::UnitsHolderHud& slots = *world.Arena().View->UnitsHolderHud.Get();
    // Counts the filled marks: ActiveSelf is a bool, so each active one adds 1.
    auto shown = [](const std::vector<engine::Ref<engine::GameObject>>& list) {
        int n = 0;
        for (const auto& slot : list) n += slot->ActiveSelf();
        return n;
    };
    // Switching the mode sets the number of slots and starts with none filled. A slot is the
    // parent object and its mark is the child, so an empty slot has an active parent.
    slots.SwitchToMode(true, 3);
    EXPECT_EQ(slots.Count(), 0);
    EXPECT_TRUE(slots._greenHolders[2]->transform.Parent()->gameObject().ActiveSelf());
    // Two of three filled leaves one, which brings up the message; at a count of 1 two are left
    // and it goes away again. A lower count also empties marks that were filled.
    slots.SetCount(2);
    EXPECT_TRUE(slots._txtOnlyOneLeft->ActiveSelf());
    EXPECT_EQ(shown(slots._greenHolders), 2);
    EXPECT_EQ(shown(slots._yellowHolders), 0);
    slots.SetCount(1);
    EXPECT_FALSE(slots._txtOnlyOneLeft->ActiveSelf());
    EXPECT_EQ(shown(slots._greenHolders), 1);

    slots.SwitchToMode(false, 2);  // yellow: the green marks are emptied, never "only one left"
    EXPECT_EQ(shown(slots._greenHolders), 0);
    EXPECT_FALSE(slots._greenHolders[2]->transform.Parent()->gameObject().ActiveSelf());
    // One of two filled also leaves one, so this is the case where green would show the message
    // and yellow must not.
    slots.SetCount(1);
    EXPECT_EQ(shown(slots._yellowHolders), 1);
    EXPECT_FALSE(slots._txtOnlyOneLeft->ActiveSelf());
}

TEST(ArenaPanelsTest, TheCameraFollowsAtItsOffsetButNoFartherThanItsRadius) {
    ArenaWorld world;
    Game::CameraFollower& camera = *world.Arena().View->CameraFollower.Get();
    engine::GameObject* target = engine::CreateObject("Target");
    target->transform.SetPosition({2, 0, -3});
    // Setting a target places the camera at once, before any frame has run: the position is the
    // target's plus DefaultPosition.
    camera.SetTarget(target);
    EXPECT_TRUE(camera.Enabled());
    EXPECT_EQ(camera.transform().Position(), engine::Vector3(2, 0, -3) + camera.DefaultPosition());
    // With the target at rest, the follow step must not make the camera drift.
    world.Frames(3);
    EXPECT_NEAR(glm::length(camera.transform().Position() - (engine::Vector3(2, 0, -3) + camera.DefaultPosition())), 0.0f, 1e-3f);

    target->transform.SetPosition({200, 0, 0});
    world.Seconds(3.0f);
    // The limit applies to the camera's own distance from the world origin, height included, and
    // not to its distance from the target.
    EXPECT_LE(glm::length(camera.transform().Position()), camera.Radius + 1e-3f);
    EXPECT_GT(camera.transform().Position().x, 10.0f);  // it went towards the target as far as allowed

    camera.SetTarget(nullptr);
    EXPECT_FALSE(camera.Enabled());
    camera.ResetToDefaultPosition();
    // DefaultPosition serves twice: as the offset from a target and as the resting place without
    // one.
    EXPECT_EQ(camera.transform().Position(), camera.DefaultPosition());
}

TEST(ArenaPanelsTest, ZoomToSetsTheFieldOfViewAtOnceOrOverItsDuration) {
    ArenaWorld world;
    Game::CameraFollower& camera = *world.Arena().View->CameraFollower.Get();
    camera.ZoomTo(50, 0);
    EXPECT_FLOAT_EQ(camera.Zoom(), 50.0f);
    camera.ZoomDuration = 0.5f;
    // The second argument multiplies ZoomDuration: 2 times 0.5 gives one second, so half a second
    // later the zoom is still under way. The loose bounds leave the easing curve free.
    camera.ZoomTo(30, 2);  // one second
    world.Seconds(0.5f);
    EXPECT_GT(camera.Zoom(), 30.5f);
    EXPECT_LT(camera.Zoom(), 49.5f);
    // Had the earlier zoom kept running, the second that follows would have carried the field of
    // view to 30.
    camera.ZoomTo(70, 0);  // stops the running zoom
    world.Seconds(1.0f);
    EXPECT_FLOAT_EQ(camera.Zoom(), 70.0f);
}

TEST(ArenaPanelsTest, ACollectedCoinStopsSpinningAndShrinksAway) {
    ArenaWorld world;
    ASSERT_FALSE(world.Arena().Coins.empty());
    Game::CoinView& coin = *world.Arena().Coins[0].Get();
    const engine::Quaternion before = coin.transform().LocalRotation();
    world.Frames(2);
    EXPECT_NE(coin.transform().LocalRotation(), before);
    coin.Collect();
    // The rotation is taken after Collect, because the coin was still turning until then.
    const engine::Quaternion held = coin.transform().LocalRotation();
    world.Seconds(0.5f);
    EXPECT_EQ(coin.transform().LocalRotation(), held);
    // The shake and the shrink run one after the other, so the wait covers both durations; the
    // half second already spent is slack.
    world.Seconds(coin._shakeScaleDuration + coin._hideScaleDuration);
    EXPECT_NEAR(coin.transform().LocalScale().x, 0.0f, 1e-3f);
}
