#pragma once
// A headless arena for the tests: its own saved store (GameTestWorld), the game's layers, the
// "Arena" scene built with the given settings, and helpers to step frames and to steer the
// player's joystick with a finger, as a player does.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"
#include "game/arena/ArenaController.h"
#include "game/arena/ArenaScene.h"
#include "game/arena/EnemyController.h"
#include "game/arena/GameHud.h"
#include "game/arena/GameView.h"
#include "game/arena/PlayerController.h"
#include "game/arena/UnitView.h"
#include "game/bots/BotFinger.h"
#include "game/flow/GameScenes.h"
#include "tests/game/flow/GameTestWorld.h"

namespace arena_testing {

// Small, quick rounds: a short time to hide and hunt, few units.
inline Game::ArenaSettings QuickSettings() {
    Game::ArenaSettings settings;
    settings.HuntDuration = 8;
    settings.Victims = 3;
    settings.Seekers = 1;
    settings.Coins = 4;
    settings.EndPanelDelay = 0.2f;
    return settings;
}

class ArenaWorld {
public:
    explicit ArenaWorld(Game::ArenaSettings settings = QuickSettings(), uint64_t seed = 5) {
        engine::Random::Seed(seed);
        GameScenes::RegisterLayers(world.Engine());
        world.Engine().System<engine::RenderSystem>().SetDrawing(false);
        world.Engine().Scenes().Register("Arena", [settings](engine::Scene&) { Game::ArenaScene::Build(settings); });
        world.Engine().LoadSceneNow("Arena");
        world.Frames(2);
    }
    ~ArenaWorld() { engine::Time::SetTimeScale(1.0f); }

    Game::ArenaController& Arena() { return *Game::ArenaController::Instance.Get(); }
    Game::GameManager& Manager() { return Arena().Manager(); }
    engine::Engine& Engine() { return world.Engine(); }
    void Frames(int n) { world.Frames(n); }
    void Seconds(float seconds) { world.Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    bool StepUntil(const std::function<bool()>& condition, float maxSeconds) {
        return world.Engine().RunUntil(condition, static_cast<int>(maxSeconds * 60.0f));
    }
    // Starts a round and steps into its hunt.
    void StartHunt(Game::ArenaRole role) {
        Arena().StartRound(role);
        ASSERT_TRUE(StepUntil([this] { return Arena().Phase() == Game::ArenaPhase::Hunt; }, 20.0f));
    }

    // The joystick held with the stick at `stick` (x right, y up; length up to 1): pressed in
    // the lower part of the screen, then dragged.
    void HoldStick(const engine::Vector2& stick) {
        engine::UiSystem* ui = engine::UiSystem::Current();
        ASSERT_NE(ui, nullptr);
        const engine::Vector2 screen = ui->ScreenSize();
        const engine::Vector2 at{screen.x * 0.5f, screen.y * 0.3f};
        if (!finger.IsDown()) {
            finger.Press(at);
            Frames(1);
        }
        Game::GameHud* hud = Arena().View->GameHud.Get();
        ASSERT_NE(hud, nullptr);
        engine::FloatingJoystick* joystick = hud->Joystick.Get();
        ASSERT_NE(joystick, nullptr);
        // Find how many pixels a full push is: drag far and read the input back.
        finger.MoveTo(at + engine::Vector2(0, 1) * 2000.0f);
        Frames(1);
        finger.MoveTo(at + stick * Travel(*joystick, at));
        Frames(1);
    }
    void ReleaseStick() {
        finger.Lift();
        Frames(1);
    }

    game_testing::GameTestWorld world;
    BotFinger finger{1};

private:
    // Pixels from the press point at which the handle is at full travel.
    float Travel(engine::FloatingJoystick& joystick, const engine::Vector2& at) {
        float low = 1, high = 4000;
        for (int i = 0; i < 24; ++i) {
            const float mid = (low + high) * 0.5f;
            finger.MoveTo(at + engine::Vector2(0, mid));
            Frames(1);
            if (joystick.Input().y >= 0.999f) high = mid;
            else low = mid;
        }
        return high;
    }
};

}  // namespace arena_testing
