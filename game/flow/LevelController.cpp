/*
 * Picks and builds the level that the stage flow plays. LoadLevel runs first and leaves either a
 * live level in Level or a template in LoadedLevel; SetUpLevel then instantiates the template
 * under this object, and does nothing when a level is live already. When both end up empty the
 * scene has no level, which callers notice by testing Level.
 */
#include "game/flow/LevelController.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace {
std::shared_ptr<const LevelSource> Source() { return engine::Registry::Find<LevelSource>(); }
}  // namespace

int32_t LevelController::WrapLevel(int32_t level, int32_t levelLimit) {
    // A zero limit turns wrapping off and avoids a division by zero. With a limit of 10, level 10
    // stays 10, 11 gives 1 and 20 gives 10.
    if (levelLimit == 0) return level;
    int32_t t = level % levelLimit;
    return t == 0 ? levelLimit : t;
}

int32_t LevelController::LoadLevel(int32_t level, int32_t levelLimit, bool forcedChange) {
    Level = gameObject().GetComponentInChildren<StageLevel>();
    if (Level) {
        if (!forcedChange) {
            const std::string& levelName = Level->gameObject().name;
            size_t first = levelName.find('_');
            size_t second = first == std::string::npos ? std::string::npos : levelName.find('_', first + 1);
            // Without a second underscore the length is a huge value that substr cuts at the end
            // of the name, so "Level_7" and "Level_7_b" both give "7".
            std::string_view piece = first == std::string::npos
                                         ? std::string_view()
                                         : std::string_view(levelName).substr(first + 1, second - first - 1);
            int32_t number = 0;
            auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
            if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) {
                engine::Log::Error("placed level \"{}\" is not named Level_<number>; it cannot be used", levelName);
                Level.Reset();
                LoadedLevel = {};
                return level;
            }
            CurrentLevel = number;
            LoadedLevel = {};
            return number;
        }
        engine::Destroy(&Level->gameObject());
        Level.Reset();
    }
    int32_t t = WrapLevel(level, levelLimit);
    std::shared_ptr<const LevelSource> source = Source();
    if (source && source->load) {
        LoadedLevel = source->load(levelTemplatePath + levelPrefix + std::to_string(t));
    } else {
        engine::Log::Error("no level source is set: level {} cannot be loaded", t);
        LoadedLevel = {};
    }
    // The unwrapped number is kept: level 13 with a limit of 10 plays Level_3 but still counts as
    // 13.
    CurrentLevel = level;
    return level;
}

void LevelController::SetUpLevel() {
    if (!LoadedLevel || Level) return;
    engine::GameObject* instance = engine::Instantiate(LoadedLevel, &gameObject());
    Level = instance ? instance->GetComponent<StageLevel>() : nullptr;
}

int32_t LevelController::GetLevelsCount() const {
    std::shared_ptr<const LevelSource> source = Source();
    if (!source || !source->exists) return 0;
    int32_t count = 0;
    while (source->exists(levelTemplatePath + levelPrefix + std::to_string(count + 1))) ++count;
    return count;
}
