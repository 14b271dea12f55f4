#pragma once
// The level file: one JSON object per level under assets/levels/ (format in docs/levels.md).
// Positions are metres (X right, Y up, Z forward), rotations Euler angles in degrees, sizes
// full extents in metres. Missing keys keep the values below.
#include <cstdint>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/storage/Json.h"

// What a level file may hold. The reader refuses a value outside these (the field keeps its
// default and the problem names the file and the field), and `--check-levels` reports the same,
// so that nothing is built from a floor of 1e30 metres or a countdown of 68 years.
namespace LevelLimits {
using engine::Json::Count;
using engine::Json::Range;
inline constexpr double Reach = 50;       // metres from the level's origin, each axis
inline constexpr double PieceSize = 60;   // metres, each extent of a box piece
inline constexpr double Angle = 360;      // degrees, each Euler angle
inline constexpr size_t Name = 64;        // bytes of a name, kind, colour, title or icon
inline constexpr int32_t StageSeconds = 600;
inline constexpr int32_t CountdownSeconds = 60;
inline constexpr double GridSide = 64;   // tile floor columns or rows
inline constexpr int32_t Tiles = 4096;   // tiles of one tile floor (GridSide squared)
inline constexpr int32_t LootValue = 10000;
inline constexpr double Speed = 20;      // metres per second
inline constexpr double Sight = 100;     // metres of vision or hearing
inline constexpr size_t BoostTypes = 8;  // entries of a boost's value and duration lists
inline constexpr size_t FileBytes = 1 << 20;  // a level file's largest size
// Square metres the floor, wall, prop and mud pieces may cover in all (their footprints summed;
// the largest shipped level covers 1,500): what the navigation mesh build costs grows with it.
inline constexpr double CoveredArea = 10000;
inline constexpr auto Position = Range(-Reach, Reach);
inline constexpr auto Rotation = Range(-Angle, Angle);
inline constexpr auto Size = Range(0, PieceSize);
inline constexpr auto Text = Count(Name);
}  // namespace LevelLimits

struct LevelPlacement {
    engine::Vector3 Position{0, 0, 0};
    engine::Vector3 Rotation{0, 0, 0};
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Position", self.Position, LevelLimits::Position);
        visit("Rotation", self.Rotation, LevelLimits::Rotation);
    }
};

// A box-shaped piece: floor slab, wall, furniture, mud trap.
struct LevelPiece {
    std::string Name;
    std::string Kind;  // floors: "floor"; walls: a WallType name; props: "bed", "sofa", "shelf", ...
    engine::Vector3 Position{0, 0, 0};
    engine::Vector3 Rotation{0, 0, 0};
    engine::Vector3 Size{1, 1, 1};
    std::string Color;  // "#RRGGBB"; empty: the kind's colour
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Name", self.Name, LevelLimits::Text);
        visit("Kind", self.Kind, LevelLimits::Text);
        visit("Position", self.Position, LevelLimits::Position);
        visit("Rotation", self.Rotation, LevelLimits::Rotation);
        visit("Size", self.Size, LevelLimits::Size);
        visit("Color", self.Color, LevelLimits::Text);
    }
};

struct LevelDoor {
    engine::Vector3 Position{0, 0, 0};  // the hinge end of the leaf
    float Yaw = 0;                       // closed angle, degrees
    float Width = 1.2f;                  // leaf length, metres
    float AngleOffset = 15;              // extra opening toward the pusher's side, degrees
    float LerpFactor = 6;                // swing-back speed, radians per second
    float SpeedFading = 0.9f;            // amplitude factor per physics step while swinging back
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Position", self.Position, LevelLimits::Position);
        visit("Yaw", self.Yaw, LevelLimits::Rotation);
        visit("Width", self.Width, engine::Json::Range(0, 10));
        visit("AngleOffset", self.AngleOffset, engine::Json::Range(-90, 90));
        visit("LerpFactor", self.LerpFactor, engine::Json::Range(0, 100));
        visit("SpeedFading", self.SpeedFading, engine::Json::Range(0, 1));
    }
};

struct LevelTileFloor {
    engine::Vector3 Position{0, 0, 0};  // grid centre
    float Columns = 3;
    float Rows = 3;
    float Size = 4;  // side length of the grid, metres
    int32_t MinTiles = 1;
    int32_t MaxTiles = 3;
    std::vector<std::string> Colors;  // one material per colour
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Position", self.Position, LevelLimits::Position);
        visit("Columns", self.Columns, engine::Json::Range(0, LevelLimits::GridSide));
        visit("Rows", self.Rows, engine::Json::Range(0, LevelLimits::GridSide));
        visit("Size", self.Size, LevelLimits::Size);
        visit("MinTiles", self.MinTiles, engine::Json::Range(0, LevelLimits::Tiles));
        visit("MaxTiles", self.MaxTiles, engine::Json::Range(0, LevelLimits::Tiles));
        visit("Colors", self.Colors, engine::Json::Count(16));
    }
};

struct LevelCharacter {
    std::string Name;
    engine::Vector3 Position{0, 0, 0};
    float Yaw = 0;
    float Speed = 0;        // metres per second; 0: the character template's speed
    float VisionRange = 0;  // monsters: metres; 0: the template's
    float VisionAngle = 0;  // monsters: degrees; 0: the template's
    float HearRange = 0;    // monsters: metres a hiding human's step is heard from; 0: the template's
    // Killers (AI): metres within which one runs at a living human it sees instead of keeping to
    // its own way; 0 (the default) never: it walks to where it saw the human once it lost sight.
    float PursuitRange = 0;
    float PursuitSpeed = 0;  // killers (AI): metres per second of that run; 0: its walking speed
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Name", self.Name, LevelLimits::Text);
        visit("Position", self.Position, LevelLimits::Position);
        visit("Yaw", self.Yaw, LevelLimits::Rotation);
        visit("Speed", self.Speed, engine::Json::Range(0, LevelLimits::Speed));
        visit("VisionRange", self.VisionRange, engine::Json::Range(0, LevelLimits::Sight));
        visit("VisionAngle", self.VisionAngle, engine::Json::Range(0, 360));
        visit("HearRange", self.HearRange, engine::Json::Range(0, LevelLimits::Sight));
        visit("PursuitRange", self.PursuitRange, engine::Json::Range(0, LevelLimits::Sight));
        visit("PursuitSpeed", self.PursuitSpeed, engine::Json::Range(0, LevelLimits::Speed));
    }
};

struct LevelLoot {
    std::string Type = "Coin";  // Coin, Cash, CoinChest, Key, LootBox
    int32_t Value = 10;
    engine::Vector3 Position{0, 0, 0};
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Type", self.Type, LevelLimits::Text);
        visit("Value", self.Value, engine::Json::Range(0, LevelLimits::LootValue));
        visit("Position", self.Position, LevelLimits::Position);
    }
};

struct LevelBoost {
    std::string Type = "Skateboard";  // Skateboard or Shield
    engine::Vector3 Position{0, 0, 0};
    std::vector<float> Values{1.5f, 1.0f};     // per boost type (Skateboard: speed factor)
    std::vector<float> Durations{5.0f, 5.0f};  // per boost type, seconds
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Type", self.Type, LevelLimits::Text);
        visit("Position", self.Position, LevelLimits::Position);
        visit("Values", self.Values, engine::Json::Range(0, 10).Count(LevelLimits::BoostTypes));
        visit("Durations", self.Durations, engine::Json::Range(0, 60).Count(LevelLimits::BoostTypes));
    }
};

struct LevelCameras {
    LevelPlacement Ready;
    LevelPlacement Start;
    LevelPlacement StartSeek;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Ready", self.Ready);
        visit("Start", self.Start);
        visit("StartSeek", self.StartSeek);
    }
};

struct LevelFile {
    std::string Mode = "HideNSeek";  // HideNSeek or BloodyFactory
    std::string Title;
    std::string Icon;
    std::string Theme;  // a theme of assets/themes.json; empty: the table's default
    int32_t StageDuration = 60;  // seconds of the level clock
    int32_t StartCountdown = 5;  // seconds of the hiding countdown
    float SpeedUpOffer = 1.5f;   // speed the speed-up offer gives
    LevelCameras Cameras;
    std::vector<LevelPiece> Floor;
    std::vector<LevelPiece> Walls;
    std::vector<LevelPiece> Props;
    std::vector<LevelDoor> Doors;
    std::vector<LevelPiece> MudTraps;
    std::vector<LevelTileFloor> TileFloors;
    std::vector<LevelCharacter> Humans;    // authoring order: the first is the hider's character
    std::vector<LevelCharacter> Monsters;  // authoring order: the first is the seeker's character
    std::vector<LevelLoot> Loot;
    std::vector<LevelBoost> Boosts;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Mode", self.Mode, LevelLimits::Text);
        visit("Title", self.Title, LevelLimits::Text);
        visit("Icon", self.Icon, LevelLimits::Text);
        visit("Theme", self.Theme, LevelLimits::Text);
        visit("StageDuration", self.StageDuration, engine::Json::Range(1, LevelLimits::StageSeconds));
        visit("StartCountdown", self.StartCountdown, engine::Json::Range(0, LevelLimits::CountdownSeconds));
        visit("SpeedUpOffer", self.SpeedUpOffer, engine::Json::Range(0, 10));
        visit("Cameras", self.Cameras);
        visit("Floor", self.Floor, engine::Json::Count(64));
        visit("Walls", self.Walls, engine::Json::Count(256));
        visit("Props", self.Props, engine::Json::Count(256));
        visit("Doors", self.Doors, engine::Json::Count(32));
        visit("MudTraps", self.MudTraps, engine::Json::Count(32));
        visit("TileFloors", self.TileFloors, engine::Json::Count(8));
        visit("Humans", self.Humans, engine::Json::Count(16));
        visit("Monsters", self.Monsters, engine::Json::Count(8));
        visit("Loot", self.Loot, engine::Json::Count(64));
        visit("Boosts", self.Boosts, engine::Json::Count(16));
    }
};

namespace LevelTemplates {

// Reads and checks a level file's format and the limits of every value (LevelLimits); problems
// are "field: reason" texts (keys that name no field among them). A value out of its limits
// keeps its default. Null when the text cannot be used at all (larger than
// LevelLimits::FileBytes, not JSON, not an object).
std::shared_ptr<const LevelFile> Parse(std::string_view text, std::vector<std::string>& problems);
// Square metres the level's box pieces cover, their footprints summed.
double CoveredArea(const LevelFile& file);
// Why a parsed level cannot be played ("field: reason"), or empty: pieces covering more than
// LevelLimits::CoveredArea, no floor, no human for the hider or no monster for the seeker.
std::string Unplayable(const LevelFile& file);

}  // namespace LevelTemplates
