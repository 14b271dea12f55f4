#pragma once
// Plays the player's character of a level with the level's own joystick: a brain (HiderBot or
// SeekerBot) says where to go, the bot walks there along the navigation mesh and turns each
// step into a finger drag on the level's touch area (pointer events through the interface
// system, so the floating joystick and the level's HandleJoystickControl run as for a finger).
// Without a touch area (a level built without its interface) it calls the level's joystick
// handlers itself. It never moves the character directly.
// In first person (the killer mode) the stick is turned by the view, as the screen shows it:
// the bot turns its command by the view's yaw, and with a second finger it drags on the view
// pad to look where it walks (or where its brain wants to look).
#include <memory>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Behaviour.h"
#include "game/bots/BotFinger.h"

class SingleLevel;
class HyperCharacter;
class UISingleLevel;
class PlayerBot;

// A bot's decisions for one role.
class BotBrain {
public:
    virtual ~BotBrain() = default;
    // Called every frame while the player may move; sets where the player should walk to (on
    // the floor) and returns true, or returns false to stand still.
    virtual bool Think(PlayerBot& bot, engine::Vector3& destination) = 0;
    // The walk to the destination is blocked (no progress for a while).
    virtual void OnStuck(PlayerBot& /*bot*/) {}
    // In first person: a point to turn the view to (true), or false to look where it walks.
    virtual bool LookAt(PlayerBot& /*bot*/, engine::Vector3& /*point*/) { return false; }
};

class PlayerBot : public engine::Behaviour {
public:
    // The level whose player this bot plays (found as the live level when empty).
    engine::Ref<SingleLevel> level;
    // Metres from the destination at which the walk counts as arrived.
    float arriveDistance = 0.5f;
    // Finger travel from the press point, screen pixels (beyond the joystick's range).
    float dragPixels = 220.0f;

    void SetBrain(std::unique_ptr<BotBrain> next) { brain = std::move(next); }
    BotBrain* Brain() const { return brain.get(); }
    // The player's character (null before the role is chosen).
    HyperCharacter* Player() const;
    SingleLevel* Level() const;
    // Whether the bot is walking and where to.
    bool IsWalking() const { return walking; }
    const engine::Vector3& Destination() const { return destination; }
    // Touch-area drags sent and joystick directions given (tests, reports).
    int Drags() const { return drags; }
    // The turn between a joystick direction and the way the character then walks, as the bot
    // has learnt it by watching (radians; 0 when the stick's up is the level's +z).
    float LearntTurn() const { return turn; }
    // True when the level is seen through the player's eyes (the camera sits in them).
    bool FirstPerson() const;
    // View-pad drags sent (tests, reports).
    int LookDrags() const { return lookDrags; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    UISingleLevel* Interface();
    void Steer(const engine::Vector3& worldDirection);
    void Release();
    // First person: drags the view pad toward `heading` (a floor direction); lifts when it faces it.
    void Look(const engine::Vector3& heading);
    void ReleaseLook();
    // The yaw the screen shows (radians, clockwise from +z seen from above).
    float ViewYaw() const;
    engine::Vector3 NextCorner(const engine::Vector3& from);
    bool CanMove(const SingleLevel& level, const HyperCharacter& player) const;

    std::unique_ptr<BotBrain> brain;
    BotFinger finger{1};
    BotFinger lookFinger{4};
    engine::Vector2 lookPress{0.0f};
    int lookDrags = 0;
    engine::Ref<UISingleLevel> ui;
    bool uiLooked = false;
    bool walking = false;
    bool directSteering = false;  // the level has no touch area: its handlers are called
    engine::Vector3 destination{0.0f};
    engine::NavPath path;
    size_t corner = 0;
    float repathAt = 0;
    engine::Vector2 pressPoint{0.0f};
    int dragStep = 0;  // 0 up, 1 pressed, 2 dragging
    engine::Vector2 lastCommand{0.0f};
    float commandAt = 0;
    // Progress watch: where the player was when the watch started, and since when.
    engine::Vector3 watchFrom{0.0f};
    float watchSince = 0;
    // The nearest the walk came to its destination, and since when.
    float nearest = 0;
    float nearestSince = 0;
    int drags = 0;
    // Learning the stick's turn: the last position seen, and frames the command stayed the same.
    float turn = 0;
    engine::Vector3 lastSeen{0.0f};
    int steadyFrames = 0;
    void LearnTurn(const engine::Vector3& at);
};
