#pragma once
// The live level as the stage flow drives it: the behaviour on the root of a level, which the
// level loader finds and keeps, the stage sets up and starts, and the result line describes.
// game/levels' SingleLevel (through the characters' CharacterLevel) is one.
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

class StageLevel : public engine::Behaviour {
public:
    // The level's set-up once it is placed (its lists, bounds and screen).
    virtual void SetUp() {}
    // The player has a role: the level starts.
    virtual void StartLevel() {}
    // The result line's words: the mode ("HideNSeek", "BloodyFactory"...) and the player's role
    // ("hider", "seeker", "killer" or "no role").
    virtual const char* ModeName() const { return "?"; }
    virtual const char* PlayerRoleName() const { return "no role"; }
};

// Where the level loader's templates come from ("StageLevel/Level_7"): game/levels sets it in
// the run's registry (LevelTemplates::UseAsLevelSource()). Without it no level loads.
struct LevelSource {
    // The template of a level resource; empty when it cannot be used (the source logs why).
    std::function<engine::Template(const std::string& resourcePath)> load;
    std::function<bool(const std::string& resourcePath)> exists;
};
