#pragma once
// The level file: one JSON object per level under assets/levels/ (format in docs/levels.md).
// Positions are metres (X right, Y up, Z forward), rotations Euler angles in degrees, sizes
// full extents in metres. Missing keys keep the values below.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct LevelPlacement {
    engine::Vector3 Position{0, 0, 0};
    engine::Vector3 Rotation{0, 0, 0};
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Position", self.Position);
        visit("Rotation", self.Rotation);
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
        visit("Name", self.Name);
        visit("Kind", self.Kind);
        visit("Position", self.Position);
        visit("Rotation", self.Rotation);
        visit("Size", self.Size);
        visit("Color", self.Color);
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
        visit("Position", self.Position);
        visit("Yaw", self.Yaw);
        visit("Width", self.Width);
        visit("AngleOffset", self.AngleOffset);
        visit("LerpFactor", self.LerpFactor);
        visit("SpeedFading", self.SpeedFading);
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
        visit("Position", self.Position);
        visit("Columns", self.Columns);
        visit("Rows", self.Rows);
        visit("Size", self.Size);
        visit("MinTiles", self.MinTiles);
        visit("MaxTiles", self.MaxTiles);
        visit("Colors", self.Colors);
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
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Name", self.Name);
        visit("Position", self.Position);
        visit("Yaw", self.Yaw);
        visit("Speed", self.Speed);
        visit("VisionRange", self.VisionRange);
        visit("VisionAngle", self.VisionAngle);
        visit("HearRange", self.HearRange);
    }
};

struct LevelLoot {
    std::string Type = "Coin";  // Coin, Cash, CoinChest, Key, LootBox
    int32_t Value = 10;
    engine::Vector3 Position{0, 0, 0};
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Type", self.Type);
        visit("Value", self.Value);
        visit("Position", self.Position);
    }
};

struct LevelBoost {
    std::string Type = "Skateboard";  // Skateboard or Shield
    engine::Vector3 Position{0, 0, 0};
    std::vector<float> Values{1.5f, 1.0f};     // per boost type (Skateboard: speed factor)
    std::vector<float> Durations{5.0f, 5.0f};  // per boost type, seconds
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Type", self.Type);
        visit("Position", self.Position);
        visit("Values", self.Values);
        visit("Durations", self.Durations);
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
        visit("Mode", self.Mode);
        visit("Title", self.Title);
        visit("Icon", self.Icon);
        visit("StageDuration", self.StageDuration);
        visit("StartCountdown", self.StartCountdown);
        visit("SpeedUpOffer", self.SpeedUpOffer);
        visit("Cameras", self.Cameras);
        visit("Floor", self.Floor);
        visit("Walls", self.Walls);
        visit("Props", self.Props);
        visit("Doors", self.Doors);
        visit("MudTraps", self.MudTraps);
        visit("TileFloors", self.TileFloors);
        visit("Humans", self.Humans);
        visit("Monsters", self.Monsters);
        visit("Loot", self.Loot);
        visit("Boosts", self.Boosts);
    }
};
