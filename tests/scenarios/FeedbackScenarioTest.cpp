// The game's feedback on the big moments of a level, seen through the real flow: a catch shakes
// the view and drops the cage with its puff, a rescue plays the sparkle and the freed human hops, a win shoots every
// colour of the confetti, a loss shakes the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ScenarioWorld.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera/CameraController.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/FOV.h"
#include "engine/render/Material.h"
#include "game/ui/GameUIController.h"

using scenario_testing::ScenarioWorld;

namespace {

bool Shaking() {
    CameraController* rig = CameraController::Instance();
    engine::Animator* anim = rig ? rig->anim.Get() : nullptr;
    return anim && anim->GetCurrentStateInfo(0).IsName("Shake");
}

// Every confetti system under the win effect's group.
std::vector<engine::ParticleSystem*> Confetti() {
    std::vector<engine::ParticleSystem*> systems;
    GameUIController* ui = GameUIController::Instance.Get();
    engine::ParticleSystem* first = ui ? ui->eVictory.Get() : nullptr;
    if (first && first->transform().Parent()) first->transform().Parent()->gameObject().GetComponentsInChildren(systems);
    return systems;
}

Human* FirstAiHuman(HideNSeek& level) {
    for (auto& ref : level.ListHumans)
        if (Human* h = ref.Get(); h && h->Type == CharacterType::AI) return h;
    return nullptr;
}

}  // namespace

TEST(FeedbackScenario, ACatchShakesAndCagesARescueSparklesAndAWinShootsEveryConfettiColour) {
    ScenarioWorld game(1, 3, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(Confetti().size(), 4u) << "four colours of confetti in front of the camera";
    for (engine::ParticleSystem* colour : Confetti()) EXPECT_FALSE(colour->IsPlaying());
    EXPECT_FALSE(Shaking());

    Human* human = FirstAiHuman(*level);
    ASSERT_NE(human, nullptr);
    human->GetCaught(level->ListBruteMaulers[0].Get());
    EXPECT_TRUE(Shaking()) << "a catch shakes the view";
    ASSERT_NE(human->eCageSmoke.Get(), nullptr);
    EXPECT_TRUE(human->eCageSmoke->IsPlaying()) << "the cage lands with a puff";
    ASSERT_NE(human->anim.Get(), nullptr);
    engine::Transform& body = human->anim->transform();
    const float rest = body.LocalPosition().y;
    human->GetRescued();
    ASSERT_NE(human->eRescue.Get(), nullptr);
    EXPECT_TRUE(human->eRescue->IsPlaying()) << "the freed human sparkles";
    float highest = rest;
    game.StepUntil([&] {
        highest = std::max(highest, body.LocalPosition().y);
        return false;
    }, 0.5f);
    EXPECT_GT(highest, rest + 0.3f) << "the freed human hops";
    EXPECT_NEAR(body.LocalPosition().y, rest, 1e-3f) << "and lands where it stood";

    // The hider who is still free when the clock runs out wins: the confetti flies.
    ASSERT_TRUE(game.StepUntil([] {
        GameUIController* ui = GameUIController::Instance.Get();
        return ui && ui->resultLabel && ui->resultLabel->ActiveInHierarchy();
    }, 15));
    for (engine::ParticleSystem* colour : Confetti()) EXPECT_TRUE(colour->IsPlaying()) << colour->gameObject().name;
}

TEST(FeedbackScenario, ALostLevelShakesTheView) {
    ScenarioWorld game(1, 3, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.StepUntil([] { return !Shaking(); }, 3));
    GameUIController* ui = GameUIController::Instance.Get();
    ASSERT_NE(ui, nullptr);
    ui->ShowGameEnd(false);
    EXPECT_TRUE(Shaking());
    for (engine::ParticleSystem* colour : Confetti()) EXPECT_FALSE(colour->IsPlaying()) << "no confetti for a loss";
}

// The fanfare of a win is played once (by the stage flow), not once more by the result screen.
TEST(FeedbackScenario, AWinPlaysItsFanfareOnce) {
    ScenarioWorld game(1, 2, 1);
    HideNSeek* level = game.StartPlaying(CharacterRole::Hide);
    ASSERT_NE(level, nullptr);
    auto fanfares = [&game] {
        int playing = 0;
        for (engine::AudioSource* source : game.world.Engine().System<engine::AudioSystem>().Sources())
            if (source && source->IsPlaying() && source->Clip() && source->Clip()->Name().find("win") != std::string::npos)
                ++playing;
        return playing;
    };
    int most = 0;
    ASSERT_TRUE(game.StepUntil([&] {
        most = std::max(most, fanfares());
        GameUIController* ui = GameUIController::Instance.Get();
        return ui && ui->resultWin && ui->resultWin->gameObject().ActiveInHierarchy() && game.Stage()->earning > 0;
    }, 15));
    game.StepSeconds(0.2f);
    most = std::max(most, fanfares());
    EXPECT_EQ(most, 1);
}

// Level 14 sends three monsters: each cone keeps its own hue and draws its rim, so that where
// they overlap the player still reads three cones rather than one blob.
TEST(FeedbackScenario, EveryMonsterOfLevelSixHasItsOwnConeHueAndRim) {
    ScenarioWorld game(14, 30, 1);
    HideNSeek* level = game.ReachRoleOffer();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->ListBruteMaulers.size(), 3u);
    std::vector<engine::Color> fills;
    for (auto& ref : level->ListBruteMaulers) {
        FOV* cone = ref->fov.Get();
        ASSERT_NE(cone, nullptr);
        ASSERT_TRUE(cone->_outlineRenderer && cone->_outlineRenderer->IsActiveAndEnabled()) << "a cone without its rim";
        EXPECT_FALSE(cone->OutlineVertices().empty());
        const engine::Color fill = cone->_meshRenderer->material->color;
        for (const engine::Color& other : fills) EXPECT_NE(fill, other) << "two cones share a colour";
        fills.push_back(fill);
        EXPECT_EQ(cone->_outlineRenderer->material->color, CharacterTemplates::ConeRimColor(fill));
    }
}
