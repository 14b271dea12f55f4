#include "game/bots/PlayerBot.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/bots/BotSenses.h"
#include "game/camera/CameraController.h"
#include "game/characters/HyperCharacter.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/TouchPad.h"
#include "game/ui/UIBloodyFactory.h"
#include "game/ui/UISingleLevel.h"

namespace {
// A 2D direction turned by an angle (radians) the way a yaw turns x/z: positive is clockwise
// seen from above, like the character's yaw.
engine::Vector2 RotateCommand(const engine::Vector2& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}
constexpr float kRepathSeconds = 0.5f;
constexpr float kStuckSeconds = 1.2f;
constexpr float kStuckMetres = 0.35f;
// A walk that comes no nearer its destination for this long is stuck too (a character pushing
// back and forth against a door post moves, but gets nowhere).
constexpr float kNoNearerSeconds = 3.0f;
constexpr float kNearerMetres = 0.3f;
// A new drag only when the wanted direction turned by more than this (radians), or to refresh.
constexpr float kTurnToResend = 0.06f;
constexpr float kResendSeconds = 0.5f;
// First person: the view counts as facing a heading within this (degrees); at most this much
// turn is asked per frame (degrees).
constexpr float kLookTolerance = 6.0f;
constexpr float kLookStepDegrees = 9.0f;
}  // namespace

SingleLevel* PlayerBot::Level() const {
    if (SingleLevel* l = level.Get()) return l;
    if (LevelController* loader = LevelController::Instance()) return dynamic_cast<SingleLevel*>(loader->Level.Get());
    return nullptr;
}

HyperCharacter* PlayerBot::Player() const {
    SingleLevel* l = Level();
    return l ? l->Player.Get() : nullptr;
}

UISingleLevel* PlayerBot::Interface() {
    SingleLevel* l = Level();
    if (!l) return nullptr;
    if (UISingleLevel* found = ui.Get(); found && found->theGame.Get() == l) return found;
    for (UISingleLevel* candidate : engine::FindObjectsOfType<UISingleLevel>(true))
        if (candidate->theGame.Get() == l) {
            ui = candidate;
            return candidate;
        }
    return nullptr;
}

bool PlayerBot::CanMove(const SingleLevel& l, const HyperCharacter& player) const {
    if (!l.IsLevelReady) return false;
    if (StageController* stage = StageController::Instance.Get(); stage && stage->IsOver) return false;
    if (engine::Time::TimeScale() <= 0.0f) return false;  // an offer has stopped the game
    const CharacterState s = player.CurrentState;
    return s != CharacterState::Stunned && s != CharacterState::Die && s != CharacterState::Win;
}

void PlayerBot::OnDisable() {
    Release();
    ReleaseLook();
}

bool PlayerBot::FirstPerson() const {
    const HyperCharacter* player = Player();
    const CameraController* rig = CameraController::Instance();
    if (!player || !rig || !player->Vision) return false;
    return rig->transform().Parent() == &player->Vision->transform;
}

float PlayerBot::ViewYaw() const {
    const CameraController* rig = CameraController::Instance();
    const engine::Camera* camera = rig ? rig->GameCamera.Get() : nullptr;
    if (!camera) return 0.0f;
    const engine::Vector3 forward = camera->transform().Forward();
    return std::atan2(forward.x, forward.z);
}

void PlayerBot::Look(const engine::Vector3& heading) {
    UISingleLevel* face = Interface();
    auto* factory = dynamic_cast<UIBloodyFactory*>(face);
    TouchPad* pad = factory ? factory->viewPad.Get() : nullptr;
    if (!pad || glm::length(engine::Vector2(heading.x, heading.z)) < 1e-4f) {
        ReleaseLook();
        return;
    }
    const float wanted = std::atan2(heading.x, heading.z);
    const float error = std::remainder(wanted - ViewYaw(), 2.0f * engine::Mathf::PI) * engine::Mathf::Rad2Deg;
    if (std::fabs(error) < kLookTolerance) {
        ReleaseLook();
        return;
    }
    const engine::Vector2 screen = engine::UiSystem::Current()->ScreenSize();
    // A part of the view pad away from the stick, the mini-map and the clock.
    const engine::Vector2 home{screen.x * 0.75f, screen.y * 0.45f};
    if (!lookFinger.IsDown()) {
        engine::GameObject* hit = engine::UiSystem::Current()->Raycast(home);
        if (!hit || hit != &pad->gameObject()) return;  // the pad takes no touches yet
        lookFinger.Press(home);
        lookPress = home;
        return;
    }
    // The body follows the view within a few physics steps: turn a part of the way each frame.
    const float ratio = StageController::Instance ? StageController::Instance->ViewRotateRatio : 0.2f;
    float pixels = std::clamp(error * 0.35f, -kLookStepDegrees, kLookStepDegrees) / std::max(ratio, 1e-3f);
    // The first move of a press must pass the drag threshold to become a drag.
    if (lookFinger.Position() == lookPress && std::fabs(pixels) < 12.0f) pixels = pixels < 0 ? -12.0f : 12.0f;
    engine::Vector2 to = lookFinger.Position() + engine::Vector2(pixels, 0.0f);
    if (to.x < screen.x * 0.55f || to.x > screen.x - 8.0f) {
        // Out of room on the pad: lift and press again in its middle.
        ReleaseLook();
        return;
    }
    lookFinger.MoveTo(to);
    ++lookDrags;
}

void PlayerBot::ReleaseLook() {
    if (lookFinger.IsDown()) lookFinger.Lift();
}

void PlayerBot::Update() {
    SingleLevel* l = Level();
    HyperCharacter* player = Player();
    if (!l || !player || !brain || !CanMove(*l, *player)) {
        Release();
        ReleaseLook();
        walking = false;
        return;
    }
    const bool firstPerson = FirstPerson();
    // What the screen shows: the stick's up is the view's forward.
    if (firstPerson) turn = ViewYaw();
    const float now = engine::Time::GameTime();
    const engine::Vector3 at = player->transform().Position();
    if (!firstPerson) LearnTurn(at);
    engine::Vector3 wanted;
    const bool moving = brain->Think(*this, wanted);
    engine::Vector3 lookPoint;
    const bool looksAt = firstPerson && brain->LookAt(*this, lookPoint);
    if (looksAt) Look(lookPoint - at);
    else if (firstPerson && !moving) ReleaseLook();
    if (!moving) {
        walking = false;
        Release();
        return;
    }
    if (!walking || BotSenses::FlatDistance(wanted, destination) > 0.5f || now >= repathAt) {
        if (!walking || BotSenses::FlatDistance(wanted, destination) > 0.5f) {
            nearest = BotSenses::FlatDistance(at, wanted);
            nearestSince = now;
        }
        if (!walking) {
            watchFrom = at;
            watchSince = now;
        }
        destination = wanted;
        walking = true;
        repathAt = now + kRepathSeconds;
        corner = 0;
        if (!BotSenses::PathTo(at, destination, path, 1e9f)) path.corners = {at, destination};
    }
    if (BotSenses::FlatDistance(at, destination) <= arriveDistance) {
        Release();
        return;
    }
    // No progress for a while: the brain chooses again.
    if (now - watchSince >= kStuckSeconds) {
        const bool stuck = BotSenses::FlatDistance(at, watchFrom) < kStuckMetres && dragStep == 2;
        watchFrom = at;
        watchSince = now;
        if (stuck) {
            brain->OnStuck(*this);
            repathAt = now;
        }
    }
    const float remaining = BotSenses::FlatDistance(at, destination);
    if (remaining < nearest - kNearerMetres) {
        nearest = remaining;
        nearestSince = now;
    } else if (now - nearestSince >= kNoNearerSeconds && dragStep == 2) {
        nearest = remaining;
        nearestSince = now;
        brain->OnStuck(*this);
        repathAt = now;
    }
    engine::Vector3 next = NextCorner(at);
    engine::Vector3 direction{next.x - at.x, 0, next.z - at.z};
    if (glm::length(direction) < 1e-4f) {
        Release();
        return;
    }
    if (firstPerson && !looksAt) Look(direction);
    Steer(glm::normalize(direction));
}

engine::Vector3 PlayerBot::NextCorner(const engine::Vector3& from) {
    // The first corner further than a step, skipping the start.
    while (corner < path.corners.size() && BotSenses::FlatDistance(path.corners[corner], from) < 0.35f) ++corner;
    if (corner >= path.corners.size()) return destination;
    return path.corners[corner];
}

void PlayerBot::LearnTurn(const engine::Vector3& at) {
    const engine::Vector2 moved{at.x - lastSeen.x, at.z - lastSeen.z};
    lastSeen = at;
    // Only a steady stick, a real step and not a step blocked sideways by a wall teach.
    if (dragStep != 2 || steadyFrames < 4 || glm::length(lastCommand) < 0.5f) return;
    const float length = glm::length(moved);
    if (length < 0.01f || length > 1.0f) return;
    const float measured = std::atan2(moved.x, moved.y) - std::atan2(lastCommand.x, lastCommand.y);
    const float error = std::remainder(measured - turn, 2.0f * engine::Mathf::PI);
    turn = std::remainder(turn + 0.35f * error, 2.0f * engine::Mathf::PI);
}

void PlayerBot::Steer(const engine::Vector3& worldDirection) {
    SingleLevel* l = Level();
    if (!l) return;
    // The joystick's up is the level's forward (+z), its right the level's +x; the learnt turn
    // between the stick and the walk is taken off.
    const engine::Vector2 wantedWay{worldDirection.x, worldDirection.z};
    const engine::Vector2 command = RotateCommand(wantedWay, -turn);
    ++steadyFrames;
    const float now = engine::Time::GameTime();
    UISingleLevel* face = Interface();
    engine::Image* pad = face ? face->touchPad.Get() : nullptr;
    if (!pad || !face->joystick) {
        directSteering = true;
        l->HandleJoystickControl(command);
        if (glm::length(command - lastCommand) > kTurnToResend) steadyFrames = 0;
        lastCommand = command;
        ++drags;
        return;
    }
    directSteering = false;
    if (dragStep == 2 && !face->isLevelStarted) {
        // The press came before the level was ready: lift and press again.
        Release();
        return;
    }
    if (dragStep == 0) {
        // Press in the lower middle of the touch area, where no button sits.
        const engine::RectTransform* rect = engine::RectTransform::Find(pad->gameObject());
        engine::Vector2 centre;
        if (!rect || !BotFinger::ScreenCentre(pad->gameObject(), centre)) return;
        const engine::Vector2 screen = engine::UiSystem::Current()->ScreenSize();
        pressPoint = {centre.x, screen.y * 0.3f};
        engine::GameObject* hit = engine::UiSystem::Current()->Raycast(pressPoint);
        bool onPad = false;
        for (engine::Transform* t = hit ? &hit->transform : nullptr; t; t = t->Parent())
            if (&t->gameObject() == &pad->gameObject()) onPad = true;
        if (!onPad) return;  // the pad does not take touches yet (an offer is over it)
        finger.Press(pressPoint);
        dragStep = 1;
        return;
    }
    if (dragStep == 1) {
        // A short first move starts the drag (the joystick's base settles where it begins).
        finger.MoveTo(pressPoint + glm::normalize(command) * 14.0f);
        dragStep = 2;
        lastCommand = engine::Vector2(0.0f);
        return;
    }
    if (glm::length(command - lastCommand) < kTurnToResend && now - commandAt < kResendSeconds) return;
    steadyFrames = 0;
    // Alternate a pixel sideways so that a repeated direction is still a move the joystick sees.
    const engine::Vector2 wobble{(drags & 1) ? 1.0f : 0.0f, 0.0f};
    finger.MoveTo(pressPoint + command * dragPixels + wobble);
    lastCommand = command;
    commandAt = now;
    ++drags;
}

void PlayerBot::Release() {
    if (directSteering) {
        directSteering = false;
        if (SingleLevel* l = Level()) l->HandleJoystickRelease();
    }
    if (finger.IsDown()) finger.Lift();
    dragStep = 0;
    lastCommand = engine::Vector2(0.0f);
}
