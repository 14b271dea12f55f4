// Whole arena rounds played headless by the bots, through the menu, the joystick and the end
// panel's restart, in both roles: lines in the program's format, the same lines for the same
// seed, and the round's coins kept in the saved data.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game/arena/ArenaAutoplay.h"
#include "game/arena/MenuHud.h"
#include "game/data/DataController.h"
#include "tests/game/arena/ArenaFixture.h"

namespace {

// What one run leaves behind: a line per round plus the closing summary. coinsSaved stays at -1
// when no DataController exists, a value no saved total is expected to match.
struct Played {
    std::vector<std::string> lines;
    int coinsSaved = -1;
};

// Builds its own world from the seed and lets the autoplay act once after each frame until it
// reports Done. The saved coins are read here, while that world is still alive.
Played PlayRounds(Game::ArenaRole role, int rounds, uint64_t seed) {
    arena_testing::ArenaWorld world(Game::ArenaSettings::Load(), seed);
    Played played;
    Game::ArenaAutoplayOptions options;
    options.Rounds = rounds;
    options.Role = role;
    Game::ArenaAutoplay autoplay(options, [&](const std::string& line) { played.lines.push_back(line); });
    // Caps the run at 180 * 60 = 10800 frames a round, so 21600 for two. Bots that get stuck then
    // fail the Done check below instead of hanging the test.
    const int maxFrames = rounds * 180 * 60;
    for (int frame = 0; frame < maxFrames && !autoplay.Done(); ++frame) {
        world.Frames(1);
        autoplay.Step();
    }
    EXPECT_TRUE(autoplay.Done());
    if (DataController* data = DataController::Instance.Get()) played.coinsSaved = data->Data.Coin;
    return played;
}

}  // namespace

TEST(ArenaScenarioTest, BotsPlayWholeRoundsInBothRoles) {
    // Groups in order: round, role, result, caught, total, time, coins. The time must have exactly
    // one decimal.
    const std::regex line(R"(arena round (\d+) role (Hide|Seek) result (win|loss) caught (\d+)/(\d+) time (\d+\.\d) coins (\d+))");
    for (Game::ArenaRole role : {Game::ArenaRole::Hide, Game::ArenaRole::Seek}) {
        const Played played = PlayRounds(role, 2, 11);
        // Two round lines and the summary. This has to stop the test on failure, because lines[0]
        // to lines[2] are indexed below.
        ASSERT_EQ(played.lines.size(), 3u);
        int lastCoins = 0;
        for (int i = 0; i < 2; ++i) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(played.lines[i], m, line)) << played.lines[i];
            EXPECT_EQ(std::stoi(m[1]), i + 1);
            EXPECT_EQ(m[2], role == Game::ArenaRole::Hide ? "Hide" : "Seek");
            EXPECT_LE(std::stoi(m[4]), std::stoi(m[5]));
            EXPECT_EQ(std::stoi(m[5]), Game::ArenaSettings::Load().Victims);
            // Printing one decimal can round the time up by as much as 0.05.
            EXPECT_LE(std::stof(m[6]), Game::ArenaSettings::Load().HuntDuration + 0.05f);
            const int coins = std::stoi(m[7]);
            EXPECT_GE(coins, lastCoins);  // the saved coins only grow
            lastCoins = coins;
            // A seeker who loses has caught no more than half: of 3 victims, 1 passes (2 <= 3) and
            // 2 would not (4 > 3). The hider is left out, since being caught loses the round
            // whatever the count.
            if (m[3] == "loss" && role == Game::ArenaRole::Seek) {
                EXPECT_LE(std::stoi(m[4]) * 2, std::stoi(m[5]));
            }
        }
        // The coins on a round's line are the running total, so the last line must equal the saved
        // data.
        EXPECT_EQ(played.coinsSaved, lastCoins);
        EXPECT_TRUE(played.lines[2].starts_with("summary: played 2 won ")) << played.lines[2];
    }
}

TEST(ArenaScenarioTest, TheSameSeedPlaysTheSameRounds) {
    const Played first = PlayRounds(Game::ArenaRole::Hide, 2, 4);
    const Played second = PlayRounds(Game::ArenaRole::Hide, 2, 4);
    // Compares the full text, so a drift in catches, time or coins shows up as well as a changed
    // result.
    EXPECT_EQ(first.lines, second.lines);
}

TEST(ArenaScenarioTest, ACaughtHiderLosesAtOnceAndACompleteHuntWins) {
    using arena_testing::ArenaWorld;
    {
        ArenaWorld world;
        world.StartHunt(Game::ArenaRole::Hide);
        world.Manager().Kill(world.Arena().PlayerUnit());
        // The kill alone is not relied on to end the round; a frame runs before the phase is read.
        world.Frames(1);
        EXPECT_EQ(world.Arena().Phase(), Game::ArenaPhase::End);
        EXPECT_FALSE(world.Arena().Result().Won);
        // The player counts among the caught.
        EXPECT_EQ(world.Arena().Result().Caught, 1);
        ASSERT_TRUE(world.StepUntil([&] { return world.Arena().EndPanelShown(); }, 2.0f));
        EXPECT_EQ(world.Arena().View->EndGameHud->TxtRestartLabel->GetText(), "TRY AGAIN");
    }
    {
        ArenaWorld world;
        world.StartHunt(Game::ArenaRole::Seek);
        std::vector<Game::UnitView*> victims;
        // The views are gathered first, so the killing loop does not walk Enemies() itself.
        for (const auto& enemy : world.Manager().Enemies()) victims.push_back(enemy->View());
        ASSERT_EQ(victims.size(), 3u);
        for (Game::UnitView* victim : victims) world.Manager().Kill(victim);
        world.Frames(1);
        EXPECT_EQ(world.Arena().Phase(), Game::ArenaPhase::End);
        EXPECT_TRUE(world.Arena().Result().Won);
        EXPECT_EQ(world.Arena().Result().Caught, 3);
        EXPECT_EQ(world.Arena().Cages().CageCount(), 3);
    }
}

TEST(ArenaScenarioTest, AFreeVictimFreesACagedOneAndThePlayerEarnsForIt) {
    arena_testing::ArenaWorld world;
    world.StartHunt(Game::ArenaRole::Hide);
    Game::UnitView* player = world.Arena().PlayerUnit();
    Game::UnitView* caged = world.Arena().Hiders[1].Get();
    world.Manager().Kill(caged);
    EXPECT_EQ(world.Arena().CaughtCount(), 1);
    // Read after the catch, so the difference below holds only what the rescue brings in.
    const int coinsBefore = world.Arena().RoundCoins();
    // The player walks up to the cage.
    player->SetPosition(caged->Position() + engine::Vector2(player->Radius() + caged->Radius() + 0.2f, 0));
    world.Frames(2);
    EXPECT_EQ(world.Arena().CaughtCount(), 0);
    EXPECT_FALSE(caged->IsDied());
    EXPECT_EQ(world.Arena().RoundCoins() - coinsBefore,
              static_cast<int>(world.Arena().GameConfigTable().GetValue(Game::Config::GameParam::CoinsByRescue)));
    // Not again before the reload: caught again next to the player, it stays caged.
    world.Manager().Kill(caged);
    world.Frames(2);
    EXPECT_EQ(world.Arena().CaughtCount(), 1);
    // Waits 0.1 s past the reload, then puts the player back 0.2 beyond the two radii, so the
    // second rescue does not depend on where either has ended up.
    world.Seconds(world.Arena().GameConfigTable().GetValue(Game::Config::GameParam::RescueReloadDuration) + 0.1f);
    player->SetPosition(caged->Position() + engine::Vector2(player->Radius() + caged->Radius() + 0.2f, 0));
    world.Frames(2);
    EXPECT_EQ(world.Arena().CaughtCount(), 0);
}
