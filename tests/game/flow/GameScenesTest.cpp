// The parts added to the game's scenes are the run's wiring: a test's context starts from its
// enclosing context's parts, and what it adds is gone when it ends.
#include "game/flow/GameScenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/scene/Scene.h"
#include "support/TestWorld.h"

namespace {

// Builds the splash scene in a new engine and returns what its added parts wrote.
std::vector<std::string> PartsRun(std::vector<std::string>& journal) {
    journal.clear();
    testing_support::TestWorld world;
    GameScenes::Register(world.engine);
    world.engine.LoadSceneNow("Splash");
    return journal;
}

TEST(GameScenesTest, PartsAddedInAContextAreGoneWhenItEnds) {
    std::vector<std::string> journal;
    GameScenes::AddToSplash([&](engine::Scene&) { journal.push_back("outer splash"); });
    GameScenes::AddToApp([&](engine::GameObject&) { journal.push_back("outer app"); });
    EXPECT_EQ(PartsRun(journal), (std::vector<std::string>{"outer app", "outer splash"}));
    {
        engine::Context::Scope fresh;
        GameScenes::AddToSplash([&](engine::Scene&) { journal.push_back("inner splash"); });
        EXPECT_EQ(PartsRun(journal), (std::vector<std::string>{"outer app", "outer splash", "inner splash"}))
            << "the enclosing context's parts hold, then this one's";
        GameScenes::ClearParts();
        EXPECT_EQ(PartsRun(journal), std::vector<std::string>{});
    }
    EXPECT_EQ(PartsRun(journal), (std::vector<std::string>{"outer app", "outer splash"}));
}

}  // namespace
