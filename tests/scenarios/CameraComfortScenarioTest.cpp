// What the camera shows a player, played headless through the real flow: the seeker's monster is
// framed in the lower middle with the ground ahead of and behind it (where its cone reaches) on
// screen above the banner; the hider is warned at the screen's edge of every hunting monster that
// is close but off screen, and only then.
#include <gtest/gtest.h>

#include "ScenarioWorld.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/camera/CameraController.h"
#include "game/characters/FOV.h"
#include "game/ui/ThreatIndicator.h"

using scenario_testing::ScenarioWorld;

namespace {

engine::Camera& GameCamera() { return *CameraController::Instance()->GameCamera; }

// The ground direction the camera looks along.
engine::Vector3 GroundForward() {
    engine::Vector3 f = GameCamera().transform().Forward();
    f.y = 0.0f;
    return glm::normalize(f);
}

class SeekerFraming : public ::testing::TestWithParam<int> {};

TEST_P(SeekerFraming, TheMonsterSitsLowerMiddleWithItsConeOnScreenAboveTheBanner) {
    ScenarioWorld game(GetParam(), 30, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Seek);
    ASSERT_NE(level, nullptr);
    game.StepSeconds(1.5f);  // the glide to the hunt's view and the framing's own
    Brute* monster = level->ListBruteMaulers[0].Get();
    ASSERT_EQ(level->Player.Get(), monster);
    const engine::Vector3 at = monster->transform().Position();
    const engine::Vector3 seen = GameCamera().WorldToViewportPoint(at);
    EXPECT_NEAR(seen.x, 0.5f, 0.06f) << "level " << GetParam();
    EXPECT_NEAR(seen.y, HideNSeek::SeekerViewportY, 0.06f) << "level " << GetParam();
    // Where the cone reaches ahead of the monster and behind it along the view: on the screen,
    // above the banner's strip at the bottom.
    const float reach = monster->fov ? monster->fov->_size.y : 4.5f;
    for (float side : {1.0f, -1.0f}) {
        const engine::Vector3 tip = GameCamera().WorldToViewportPoint(at + GroundForward() * reach * side);
        EXPECT_GT(tip.y, 0.1f) << "level " << GetParam() << ", side " << side;
        EXPECT_LT(tip.y, 0.98f) << "level " << GetParam() << ", side " << side;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SeekerFraming, ::testing::Values(1, 20, 9));

TEST(ThreatIndicatorScenario, TheHiderIsWarnedOfACloseMonsterOffScreenOnly) {
    ScenarioWorld game(1, 30, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    game.StepSeconds(1.5f);
    Brute* monster = level->ListBruteMaulers[0].Get();
    ASSERT_NE(monster, nullptr);
    ASSERT_TRUE(monster->osi) << "the monster has its warning";
    ThreatIndicator* threat = monster->osi->GetComponent<ThreatIndicator>();
    ASSERT_NE(threat, nullptr);
    engine::GameObject* art = monster->osi->Visual.Get();
    ASSERT_NE(art, nullptr);

    // Hold the world still and put the monster where each case says, in the player's reach or not.
    engine::Time::SetPaused(true);
    const engine::Vector3 player = level->Player->transform().Position();
    struct Case {
        const char* where;
        engine::Vector3 offset;  // from the player, metres (the view looks along GroundForward)
        bool warned;
    };
    const engine::Vector3 ahead = GroundForward();
    const engine::Vector3 right = glm::normalize(glm::cross(ahead, engine::Vector3(0, 1, 0))) * -1.0f;
    const Case cases[] = {
        {"behind, close", -ahead * 9.0f, true},
        {"to the side, close", right * 10.0f, true},
        {"beside the player, on screen", right * 1.0f, false},
        {"far behind", -ahead * 40.0f, false},
    };
    for (const Case& c : cases) {
        monster->transform().SetPosition(player + c.offset);
        game.world.Frames(2);
        EXPECT_EQ(art->ActiveInHierarchy(), c.warned) << c.where;
        if (!c.warned) continue;
        EXPECT_FALSE(monster->osi->IsTargetOnScreen()) << c.where;
        // On the screen's edge, inside the window.
        const engine::RectTransform& rect = engine::RectTransform::Of(monster->osi->gameObject());
        const engine::Vector2 canvas = rect.GetCanvas()->Size();
        const engine::Vector2 centre = rect.CanvasBounds().Center();
        EXPECT_TRUE(centre.x > 0 && centre.x < canvas.x && centre.y > 0 && centre.y < canvas.y) << c.where;
        const float edge = std::min({centre.x, canvas.x - centre.x, centre.y, canvas.y - centre.y});
        EXPECT_LT(edge, 150.0f) << c.where << ": not at the edge";
    }
    engine::Time::SetPaused(false);

    // Caught, the hider is warned of nothing any more.
    monster->transform().SetPosition(player - ahead * 9.0f);
    static_cast<Human*>(level->Player.Get())->GetCaught(monster);
    game.world.Frames(2);
    EXPECT_FALSE(art->ActiveInHierarchy());
}

TEST(ThreatIndicatorScenario, TheSeekerAndTheOfferShowNoWarning) {
    ScenarioWorld game(1, 30, 1);
    HideNSeek* level = game.ReachRoleOffer();
    ASSERT_NE(level, nullptr);
    game.world.Frames(2);
    for (auto& b : level->ListBruteMaulers)
        if (b && b->osi) EXPECT_FALSE(b->osi->Visual->ActiveInHierarchy()) << "at the role offer";
    level->ChooseRole(static_cast<int32_t>(CharacterRole::Seek));
    game.StepSeconds(2.5f);
    for (auto& b : level->ListBruteMaulers)
        if (b && b->osi) EXPECT_FALSE(b->osi->Visual->ActiveInHierarchy()) << "while seeking";
}

}  // namespace
