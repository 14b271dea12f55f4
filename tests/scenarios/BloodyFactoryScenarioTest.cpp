// Whole factory levels played by the bots through the real flow, on a short clock: the hider and
// the killer play in first person through the joystick and the view pad, and each level ends in
// one result line of the usual format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioWorld.h"
#include "game/bots/AutoPlay.h"
#include "game/bots/PlayerBot.h"
#include "game/characters/Brute.h"
#include "game/levels/BloodyFactory.h"
#include "game/ui/UIBloodyFactory.h"

using scenario_testing::ScenarioWorld;

namespace {

struct BotCase {
    CharacterRole role;
    const char* line;  // how the result line starts
};

class FactoryBots : public ::testing::TestWithParam<BotCase> {};

TEST_P(FactoryBots, PlayInFirstPersonWithTheStickAndTheViewPad) {
    const BotCase& c = GetParam();
    ScenarioWorld game(4);
    std::vector<std::string> lines;
    AutoPlayOptions options;
    options.Levels = 1;
    options.Role = c.role;
    AutoPlay* play = AutoPlay::Start(options, [&lines](const std::string& line) { lines.push_back(line); });
    BloodyFactory* level = nullptr;
    ASSERT_TRUE(game.StepUntil([&] {
        LevelController* loader = LevelController::Instance();
        level = loader ? dynamic_cast<BloodyFactory*>(loader->Level.Get()) : nullptr;
        return level && level->ui;
    }));
    level->stageDuration = 3;
    level->startCountdown = 1;
    // The title card's few seconds pass quickly (nothing moves before the role is chosen).
    game.FastForward(4.0f);
    ASSERT_TRUE(game.StepUntil([&] { return static_cast<bool>(level->Player); }, 12));
    game.FastForward(1.0f);
    PlayerBot* bot = nullptr;
    ASSERT_TRUE(game.StepUntil([&] {
        bot = level->GetComponent<PlayerBot>();
        return bot && level->IsLevelReady && engine::Time::TimeScale() == 1.0f;
    }, 12));
    EXPECT_EQ(level->Player->Role, c.role);
    // In first person while it plays (until the end routine: a lost level is seen from above).
    // The first-person arms are the player's killer's, in every frame: no monster's arms show in
    // a hider's view, nor another killer's in the player's.
    bool firstPerson = true;
    int strayArms = 0, ownArms = 0, frames = 0;
    ASSERT_TRUE(game.StepUntil([&] {
        if (!level->isRevivalPending) {
            firstPerson = firstPerson && bot->FirstPerson();
            ++frames;
            for (auto& ref : level->ListBruteMaulers) {
                const Brute* brute = ref.Get();
                if (!brute || !brute->arms || !brute->arms->ActiveInHierarchy()) continue;
                ++(brute == level->Player.Get() && c.role == CharacterRole::Killer ? ownArms : strayArms);
            }
        }
        return game.Stage()->IsOver;
    }, 12));
    EXPECT_TRUE(firstPerson);
    EXPECT_EQ(strayArms, 0) << "frames with arms that are not the player's killer's";
    EXPECT_EQ(ownArms, c.role == CharacterRole::Killer ? frames : 0) << "the killer's own arms, in all " << frames << " frames";
    EXPECT_GT(bot->Drags(), 0) << "it walked with the joystick";
    EXPECT_GT(bot->LookDrags(), 0) << "it turned its view with the view pad";
    // The result and reward screens' waits pass quickly too.
    game.FastForward(4.0f);
    ASSERT_TRUE(game.StepUntil([play] { return play->Done(); }, 15));
    game.FastForward(1.0f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" caught "), std::string::npos);
    EXPECT_NE(lines[0].find("/6 time "), std::string::npos) << "six humans on level 4";
    EXPECT_EQ(lines[1].rfind("summary: played 1 won ", 0), 0u) << lines[1];
}

INSTANTIATE_TEST_SUITE_P(Roles, FactoryBots,
                         ::testing::Values(BotCase{CharacterRole::Hide, "level 4 mode BloodyFactory role Hide result "},
                                           BotCase{CharacterRole::Killer,
                                                   "level 4 mode BloodyFactory role Killer result "}));

}  // namespace
