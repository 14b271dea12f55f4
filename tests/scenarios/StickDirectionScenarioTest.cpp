// The stick as the player sees it: a push up, down, left or right walks the player's character
// that way on the screen, as the hider and the seeker seen from above, and as the hider and the
// killer in first person (up is the view's forward). The pushes go through the level's joystick
// handler, the way the touch area hands them on.
#include <gtest/gtest.h>

#include <string>

#include "ScenarioWorld.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraController.h"
#include "game/levels/BloodyFactory.h"
#include "game/ui/UIBloodyFactory.h"

using scenario_testing::ScenarioWorld;

namespace {

struct StickCase {
    const char* name;
    int level;
    CharacterRole role;
};

// The screen way (viewport units, x as long as y) of a walk `moved` seen at a floor point `at`.
engine::Vector2 ScreenWay(const engine::Camera& camera, const engine::Vector3& at, const engine::Vector3& moved) {
    const engine::Vector3 a = camera.WorldToViewportPoint(at);
    const engine::Vector3 b = camera.WorldToViewportPoint(at + moved);
    return {(b.x - a.x) * camera.Aspect(), b.y - a.y};
}

class StickDirection : public ::testing::TestWithParam<StickCase> {};

TEST_P(StickDirection, APushWalksTheCharacterThatWayOnTheScreen) {
    const StickCase& c = GetParam();
    ScenarioWorld game(c.level, 60, 1);
    SingleLevel* level = nullptr;
    ASSERT_TRUE(game.StepUntil([&] {
        LevelController* loader = LevelController::Instance();
        level = loader ? dynamic_cast<SingleLevel*>(loader->Level.Get()) : nullptr;
        auto* hud = level ? level->GetComponentInChildren<UISingleLevel>() : nullptr;
        return hud && hud->canvasRoleOption && hud->canvasRoleOption->BlocksRaycasts;
    }, 30)) << "no role offer";
    const bool firstPerson = dynamic_cast<BloodyFactory*>(level) != nullptr;
    if (auto* factory = dynamic_cast<BloodyFactory*>(level)) {
        factory->startCountdown = 1;
        factory->stageDuration = 60;
    } else if (auto* hideNSeek = dynamic_cast<HideNSeek*>(level)) {
        hideNSeek->startCountdown = 1;
        hideNSeek->stageDuration = 60;
    }
    level->ChooseRole(static_cast<int32_t>(c.role));
    // A tutorial overlay (the first killer level) goes with the first touch.
    if (auto* hud = level->GetComponentInChildren<UISingleLevel>()) hud->HideTuts();
    ASSERT_TRUE(game.StepUntil([&] { return level->IsLevelReady && engine::Time::TimeScale() == 1.0f; }, 10));
    HyperCharacter* player = level->Player.Get();
    ASSERT_NE(player, nullptr);
    player->ActivateShieldOn(30.0f);  // nobody catches or strikes it meanwhile
    game.StepSeconds(1.2f);           // the camera has settled behind or in the character
    engine::Camera* camera = CameraController::Instance()->GameCamera.Get();
    ASSERT_NE(camera, nullptr);

    const struct {
        const char* way;
        engine::Vector2 stick;
    } pushes[] = {{"up", {0, 1}}, {"down", {0, -1}}, {"right", {1, 0}}, {"left", {-1, 0}}};
    for (const auto& push : pushes) {
        SCOPED_TRACE(push.way);
        const engine::Vector3 from = player->transform().Position();
        for (int frame = 0; frame < 24; ++frame) {
            level->HandleJoystickControl(push.stick);
            game.StepSeconds(1.0f / 60.0f);
        }
        level->HandleJoystickRelease();
        game.StepSeconds(0.1f);
        engine::Vector3 moved = player->transform().Position() - from;
        moved.y = 0.0f;
        ASSERT_GT(glm::length(moved), 0.4f) << "the character hardly moved";
        // Seen from above: where the character itself is on the screen. In first person: a
        // floor point ahead of the eyes, as the view shows the walk.
        engine::Vector3 at = from;
        if (firstPerson) {
            engine::Vector3 ahead = camera->transform().Forward();
            ahead.y = 0.0f;
            at = from + glm::normalize(ahead) * 5.0f;
        }
        const engine::Vector2 way = ScreenWay(*camera, at, moved);
        ASSERT_GT(glm::length(way), 1e-4f);
        EXPECT_GT(glm::dot(glm::normalize(way), push.stick), 0.8f)
            << "pushed " << push.way << ", walked (" << way.x << ", " << way.y << ") on the screen";
    }
}

INSTANTIATE_TEST_SUITE_P(Roles, StickDirection,
                         ::testing::Values(StickCase{"Hider", 1, CharacterRole::Hide},
                                           StickCase{"Seeker", 1, CharacterRole::Seek},
                                           StickCase{"FirstPersonHider", 4, CharacterRole::Hide},
                                           StickCase{"FirstPersonKiller", 4, CharacterRole::Killer}),
                         [](const ::testing::TestParamInfo<StickCase>& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
