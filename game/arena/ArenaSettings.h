#pragma once
// What the arena's owner reads from data: the round's settings (assets/arena/arena.json) and the
// values of the tuning table (assets/arena/config.json, the table named GameConfig::Name). Every
// number is range-checked; a value outside its range is logged with the file and the field and
// the default is kept.
#include <cstdint>
#include <limits>
#include <string>

#include "game/arena/GameConfig.h"

namespace Game {

struct ArenaSettings {
    float HuntDuration = 45;     // seconds of the hunt (after the time to hide), 5..99
    int32_t Victims = 6;         // hiders in a round (the player among them when hiding), 1..11
    int32_t Seekers = 2;         // AI seekers when the player hides, 1..4 (the player seeks alone)
    float ArenaRadius = 15;      // metres from the centre to the round wall, 8..40
    int32_t Coins = 12;          // coins on the floor, 0..40
    float CameraRadius = 40;     // how far from the centre the camera may go, metres, 10..200
    float CameraHeight = 21;     // the camera's offset above its target, metres, 2..100
    float CameraBack = 13;       // the camera's offset behind (towards -z) its target, metres, 0..100
    float EndPanelDelay = 1.2f;  // seconds between the round's end and the end panel, 0..10
    float StepDistance = 1.4f;   // metres between two footsteps of a walking victim, 0.2..5
    float RescueDistance = 0.5f; // gap between two bodies at which a free victim frees a caged one, 0..3

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("HuntDuration", self.HuntDuration);
        visit("Victims", self.Victims);
        visit("Seekers", self.Seekers);
        visit("ArenaRadius", self.ArenaRadius);
        visit("Coins", self.Coins);
        visit("CameraRadius", self.CameraRadius);
        visit("CameraHeight", self.CameraHeight);
        visit("CameraBack", self.CameraBack);
        visit("EndPanelDelay", self.EndPanelDelay);
        visit("StepDistance", self.StepDistance);
        visit("RescueDistance", self.RescueDistance);
    }

    // Reads the settings text (source names it in messages) over the defaults; false when
    // anything was refused (each refusal is logged, the rest is used).
    static bool FromText(std::string_view text, std::string_view source, ArenaSettings& settings);
    // assets/arena/arena.json over the defaults (the defaults alone, logged, when it is unreadable).
    static ArenaSettings Load();
};

// Writes the table's values from the text of assets/arena/config.json: an object whose keys are
// parameter names and whose values are numbers, or text holding a number or a vector. An
// unknown key, a value of another kind or a number outside the parameter's range is logged
// (source and key) and left out. False when anything was left out.
bool ApplyConfigText(std::string_view text, std::string_view source, Config::GameConfig& config);
// A table with the defaults and assets/arena/config.json applied.
Config::GameConfig LoadGameConfig();

}  // namespace Game
