/*
 * Drives the player's unit from the timer's tick. Initialize() finds the joystick and the unit,
 * switches the unit's agent off and subscribes Step(), which kills a seen victim first and then
 * turns and moves the unit; Dispose() unsubscribes it. A missing dependency makes the affected
 * part do nothing.
 */
#include "game/arena/PlayerLiveState.h"

#include <cmath>

#include "engine/nav/Navigation.h"
#include "engine/time/Time.h"
#include "game/arena/GameConfig.h"
#include "game/arena/GameHud.h"
#include "game/arena/GameManager.h"
#include "game/arena/GameView.h"
#include "game/arena/PlayerController.h"
#include "game/arena/UnitView.h"
#include "game/core/Timer.h"

namespace Game {

using Config::GameParam;

void PlayerLiveState::DescribeInjection(Injection::FieldList& fields) {
    PlayerState::DescribeInjection(fields);
    fields.Add(&PlayerLiveState::_timer);
    fields.Add(&PlayerLiveState::_view);
    fields.Add(&PlayerLiveState::_playerController);
    fields.Add(&PlayerLiveState::_config);
    fields.Add(&PlayerLiveState::_gameManager);
}

void PlayerLiveState::Initialize() {
    Game::GameHud* hud = _view ? _view->GameHud.Get() : nullptr;
    _joystick = hud ? hud->Joystick : engine::Ref<engine::FloatingJoystick>();
    UnitView* unit = _playerController ? _playerController->View() : nullptr;
    _transform = unit ? &unit->gameObject() : nullptr;
    // The player's unit is steered, not walked by the crowd.
    if (unit)
        if (engine::NavAgent* agent = unit->MeshAgent.Get()) agent->SetEnabled(false);
    // The flag keeps a repeated Initialize() from adding a second handler, which would run two
    // steps per tick.
    if (_timer && !subscribed) {
        _timer->TICK().Add(Action<>(this, &PlayerLiveState::Step));
        subscribed = true;
    }
}

void PlayerLiveState::Dispose() {
    if (_timer && subscribed) _timer->TICK().Remove(Action<>(this, &PlayerLiveState::Step));
    subscribed = false;
}

void PlayerLiveState::Step() {
    UnitView* unit = _playerController ? _playerController->View() : nullptr;
    if (!unit || !_config) return;
    if (engine::Collider* seen = unit->GetSeenVictim())
        if (UnitView* victim = seen->gameObject().GetComponentInParent<UnitView>(); victim && _gameManager)
            _gameManager->Kill(victim);
    if (_playerController->IsDied()) return;  // a victim seen by nobody, but killed meanwhile

    engine::FloatingJoystick* stick = _joystick.Get();
    if (!stick || !stick->IsHeld()) {
        unit->Idle();
        return;
    }
    unit->Walk();
    const engine::Vector2 input = stick->Input();
    const float h = input.x, v = input.y;
    const float m = std::sqrt(h * h + v * v);
    // A stick held at its centre leaves the unit playing Walk without turning or moving.
    if (m <= 0.0f) return;
    const float dt = engine::Time::DeltaTime();
    const float target = std::atan2(h, v) * engine::Mathf::Rad2Deg;
    const float heading = unit->Rotation();
    // Measured before this step's rotation. With heading 0, a stick at 45 degrees gives 0.5, so
    // half the speed; at 90 degrees it gives 1 and the unit only turns.
    const float turn = engine::Mathf::Clamp01(std::fabs(engine::Mathf::DeltaAngle(heading, target)) / 90.0f);
    // The share of the remaining angle to turn now: a factor of 10, a 0.02 s frame and m = 0.5
    // give 0.05, or 5 percent. The clamp below keeps a long frame from turning past the target.
    const float factor = _config->GetValue(GameParam::AngleLerpFactor) * dt * m * m;
    const float newHeading = heading + engine::Mathf::DeltaAngle(heading, target) * engine::Mathf::Clamp01(factor);
    unit->SetRotation(newHeading);

    const float distance = (1.0f - turn) * _config->GetValue(GameParam::Speed) * m * dt;
    if (distance <= 0.0f) return;
    const float radians = newHeading * engine::Mathf::Deg2Rad;
    const engine::Vector2 from = unit->Position();
    // Sine goes to x and cosine to z because heading 0 points along +z.
    engine::Vector2 to = from + engine::Vector2(std::sin(radians), std::cos(radians)) * distance;
    // Walls and props are cut out of the navigation mesh: the nearest walkable point slides the
    // unit along them. Without a mesh (a bare test arena) the unit walks freely.
    engine::Vector3 onMesh;
    if (engine::Navigation::ClosestPoint({to.x, 0.0f, to.y}, onMesh)) to = {onMesh.x, onMesh.z};
    unit->SetPosition(to);
}

}  // namespace Game
