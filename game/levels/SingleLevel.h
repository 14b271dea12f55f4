#pragma once
// Base of a playable level: the behaviour on the root of a level template. It keeps the
// level's lists (in authoring order), computes the walkable bounds at set-up, relays sounds
// to the monsters, and declares the operations through which the stage flow and the in-level
// interface drive the game mode (HideNSeek, BloodyFactory derive from it).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"
#include "game/characters/CharacterLevel.h"
#include "game/core/OneListener.h"
#include "game/levels/LevelFile.h"
#include "game/levels/LevelView.h"

class HyperCharacter;
class Human;
class Brute;
class BoostItem;
class Loot;

enum class GameMode : int32_t { HideNSeek = 0, BloodyFactory = 1, ToysInfection = 2 };

enum class WallType : int32_t {
    WallLevel1 = 0,
    WallLevel3 = 1,
    WallRoundA = 2,
    WallRoundB = 3,
    WallRoundC = 4,
    WallRoundLevel3 = 5,
    WallCornerLevel1 = 6,
    WallCornerLevel3 = 7,
};

// A saved placement a pick-up can be reset to.
struct StageTransform {
    std::string Name;
    engine::Vector3 Position{0, 0, 0};
    engine::Vector3 Rotation{0, 0, 0};  // Euler degrees
    engine::Vector3 Scale{1, 1, 1};
};

class SingleLevel : public CharacterLevel {
public:
    std::vector<engine::Ref<BoostItem>> ListBoostItems;
    std::vector<engine::Ref<Loot>> ListLootItems;
    std::vector<engine::Ref<engine::GameObject>> ListWalls;
    std::string GameTitle;
    bool IsLevelReady = false;
    std::string GameIconSprite;
    GameMode Mode = GameMode::HideNSeek;
    engine::Ref<engine::GameObject> Walls;
    bool refresh = false;
    float speedMultiplier = 1;
    // The level file the level was built from (null for a level built in code).
    std::shared_ptr<const LevelFile> Definition;
    // The mode's in-level screen (built at set-up through the run's LevelViews when empty).
    engine::Ref<LevelView> ui;

    // Bounds from the navigation mesh, then the boosts' and pick-ups' set-up in list order.
    void SetUp() override;
    void StartLevel() override {}
    // The mode's name (LevelModes::ToString) for the result line.
    const char* ModeName() const override;
    // Hide-and-seek hides the humans from a seeking player.
    bool HidesHumansFromSeeker() const override { return Mode == GameMode::HideNSeek; }
    virtual void StartGame() {}
    virtual void TimeUp() {}
    virtual void ChooseRole(int32_t /*role*/) {}
    virtual void ResetLevel() {}
    virtual void HandleJoystickControl(const engine::Vector2& /*delta*/) {}
    // The player's OnRelease.
    virtual void HandleJoystickRelease();
    // A rewarded ad; its reward calls SpeedUp(speed) while the level exists.
    virtual void WatchAdsSpeedUp(float speed);
    // A rewarded ad; its reward calls ChooseRole(role) while the level exists.
    virtual void WatchAdsChooseRole(int32_t role);
    // A rewarded ad; its reward calls Revive() while the level exists.
    virtual void WatchAdsRevive();
    // The revive offer goes, game time comes back, and the level ends lost.
    virtual void SkipRevive();

    // Rebuilds the lists from the level's active objects, depth first (the authoring step).
    void Refresh();

protected:
    virtual void SpeedUp(float speed) { speedMultiplier = speed; }
    // The player's second chance after a rewarded ad (nothing in a mode without one).
    virtual void Revive() {}

    // The mode's end, started when the level is decided: a revive offer or the result (nothing
    // in a level without rules).
    virtual engine::Routine CoOnEnd(bool win);

    // Steps both game modes share.
    // The screen of the mode from the run's LevelViews (`which` builder), unless there is one
    // already; null without a builder.
    void BuildView(LevelViews::Builder LevelViews::*which);
    // The screen shows the role offer (the end of the camera's move to the ready placement).
    void OnRoleOption();
    // Asks for a rewarded ad; its reward calls `then` with this level while the level exists.
    void WatchAdThen(std::function<void(SingleLevel&)> then);
    // Game time back from 0 to 1 after an offer: a linear ramp over 0.4 s of real time,
    // starting after 0.2 s of real time.
    void RampTimeBack();
    // A human at the level's set-up: SetUp(true), no role yet, turned to face the first monster.
    void SetUpHuman(Human& human);
    // The joystick handlers of the modes: the player's HandleControl, refused while it wins,
    // is stunned or dead; and its OnRelease.
    void SteerPlayer(const engine::Vector2& delta);
    // The view from above: the stick's screen direction turned onto the floor through the game
    // camera, so that a drag up walks up the screen whatever the camera's yaw.
    void SteerPlayerOnGround(const engine::Vector2& delta);
    // The floor direction (y = 0, unit, or zero) that the game camera shows as the screen
    // direction `screen` at `at`; without a camera the stick's up is the level's +z.
    static engine::Vector3 ScreenToGround(const engine::Vector2& screen, const engine::Vector3& at);
    void ReleasePlayer();
    // After 0.5 s of game time every human gets the Hide role, the AI humans run off to hide,
    // and a hiding player may move (IsLevelReady).
    engine::Routine CoStartHiding();
    // The camera placement of that name under the level's "Cameras" child (null when none).
    engine::GameObject* FindPlacement(const char* name);
    // A mode's placements still empty from the "Cameras" child (camReady, camStart,
    // camStartSeek), and its clock and countdown from the level file when there is one.
    void FindModePlacements(engine::Ref<engine::GameObject>& ready, engine::Ref<engine::GameObject>& start,
                            engine::Ref<engine::GameObject>& startSeek, int32_t& duration, int32_t& countdown);
    // A sound effect at pitch 1 and full volume, not heard by the monsters (no sound relay).
    static void PlayEffect(const std::string& clip);
};
