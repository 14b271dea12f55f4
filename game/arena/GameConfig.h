#pragma once
// The arena's tuning table: a map from GameParam to a loosely typed value (an integer, a float,
// a vector, or text holding one of these), filled with the defaults when the table is made and
// read as floats or vectors at every use, so that a change takes effect at the next read.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Math.h"

namespace Game::Config {

enum class GameParam : int32_t {
    Speed = 0,                   // the player's speed, metres per second
    AngleLerpFactor = 1,         // the player's turning rate (interpolation factor per second)
    UnitRotateSpeed = 2,         // AI units' turning speed, degrees per second
    EnemySpeed = 3,              // AI units' speed, metres per second
    GameStartDelayDuration = 4,  // seconds the victims have to hide before the seekers start
    CoinRadius = 5,              // metres between a coin and the player's body at which it is picked up
    CameraGameZoom = 6,          // field of view (degrees) while the player hides
    CameraMenuZoom = 7,          // field of view on the menu and the end panel
    CameraSeekZoom = 8,          // field of view while the player seeks
    CoinsByRescue = 9,           // coins the player earns for freeing a caged victim
    AudibilityRadius = 10,       // metres within which a seeker hears a victim's footsteps
    MinDistanceToEnemy = 11,     // metres every victim starts from the nearest seeker at least
    RescueReloadDuration = 12,   // seconds before a victim who freed someone can free again
};
inline constexpr int32_t GameParamCount = 13;

// The parameter's name ("Speed", ...); "GameParam(<n>)" for a value outside the enumeration.
std::string ToString(GameParam param);
// The parameter with this name; false when there is none.
bool TryParseGameParam(std::string_view name, GameParam& param);

class GameConfig {
public:
    using Value = std::variant<int32_t, float, engine::Vector3, std::string>;
    // The name of the table ("config"; assets/arena/config.json holds its values).
    static constexpr const char* Name = "config";

    // Public so that an owner may replace or add values.
    std::map<GameParam, Value> ParamsMap;

    // Fills ParamsMap with the defaults.
    GameConfig();

    // The value as a float: integers and floats by value, text parsed as a number. A missing
    // entry throws std::out_of_range whose message is the parameter's name; a vector, or text
    // that is not a number, throws std::invalid_argument naming the parameter.
    float GetValue(GameParam param) const;
    // The value as a vector. Text is parsed with TryParseVector3 and the vector then replaces
    // it. A missing entry throws std::out_of_range (the name); anything else that is not a
    // vector throws std::invalid_argument naming the parameter.
    engine::Vector3 GetV3Value(GameParam param);

    // Parses "{x:1.5,y:0,z:-2}" (member names ignored, quotes allowed, order x y z) or
    // "(1.5, 0, -2)". The vector is always written: parsed components in order, the rest 0 after
    // the first failure; (0, 0, 0) when the text has fewer than three pieces or a piece has no
    // ':'. True only when all three parsed.
    static bool TryParseVector3(std::string_view value, engine::Vector3& vector);
};

}  // namespace Game::Config
