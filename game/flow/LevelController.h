#pragma once
// Turns a level number into a live level: chooses the template (numbers beyond the level limit
// wrap around), and instantiates it under its own scene object. A level already placed under
// the controller (an object named "Level_<n>") is used instead. The templates come from the
// run's LevelSource (engine/core/Registry.h).
#include <cstdint>
#include <string>

#include "engine/scene/Scene.h"
#include "game/core/Singleton.h"
#include "game/flow/StageLevel.h"

class LevelController : public Singleton<LevelController> {
public:
    std::string levelTemplatePath = "StageLevel/";
    std::string levelTemplateBasePath = "Base/";
    std::string templatePath = "assets/levels/";
    static constexpr const char* levelPrefix = "Level_";
    int32_t CurrentLevel = 0;                // the level being played, not wrapped
    engine::Template LoadedLevel;            // the template to instantiate (empty: none)
    engine::Ref<StageLevel> Level;           // the live level of the scene

    // Chooses the template for `level` and returns the level number in effect: `level`, or the
    // number of a level placed under the controller (unless forcedChange destroys it).
    int32_t LoadLevel(int32_t level, int32_t levelLimit, bool forcedChange);
    // Instantiates the chosen template unless a level is already live.
    void SetUpLevel();
    // Number of level templates Level_1, Level_2, ... found without a gap.
    int32_t GetLevelsCount() const;
    // The template number a level number plays: level mod levelLimit, 0 read as levelLimit.
    static int32_t WrapLevel(int32_t level, int32_t levelLimit);
};
