#pragma once
// The player unit alive: on every TICK of the timer it kills the victims it sees (as a seeker)
// and steps along the joystick (GameView's GameHud):
//  - not touched: Idle; touched: Walk, turning towards the stick's direction (0 degrees is +z,
//    positive towards +x) by AngleLerpFactor x frame time x m^2 of the way (m: the stick's
//    length), and moving along the new facing by (1 - turn) x Speed x m x frame time, where
//    turn = |angle to the stick| / 90 clamped to 1: 90 degrees or more off, it turns on the spot.
// Frame time is the engine's; the unit stays on the arena's navigation mesh when there is one.
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/arena/UnitStates.h"
#include "game/core/Inject.h"

namespace Game {

namespace Core {
class Timer;
}
namespace Config {
class GameConfig;
}
class GameView;
class GameManager;
class PlayerController;

class PlayerLiveState final : public PlayerState {
public:
    void Initialize() override;
    void Dispose() override;
    // One step (the TICK handler).
    void Step();

protected:
    void DescribeInjection(Injection::FieldList& fields) override;

private:
    Inject<Core::Timer> _timer;
    Inject<GameView> _view;
    Inject<PlayerController> _playerController;
    Inject<Config::GameConfig> _config;
    Inject<GameManager> _gameManager;
    engine::Ref<engine::FloatingJoystick> _joystick;
    engine::Ref<engine::GameObject> _transform;  // the player unit's object
    bool subscribed = false;
};

}  // namespace Game
