#pragma once
// How a killer-mode level looks: its palette (fog, ambient, tints), its lamps (colour, reach,
// flicker, the share of red warning lights), the player's torch, the surfaces' textures and
// how many signs and stains mark it. Looks are named entries of assets/looks.json; a level
// names one with its "Look" key (docs/levels.md). Every number is held to a range on reading.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/storage/Json.h"
#include "game/levels/FactoryTextures.h"

// One look as the table writes it (colours "#RRGGBB", distances in metres).
struct LookEntry {
    std::string Name;
    int32_t Seed = 1;  // picks the textures' grain, the lamps' flicker and where signs and stains go
    std::string Fog = "#14151B";
    float FogStart = 9;
    float FogEnd = 30;
    std::string AmbientSky = "#4A5064";
    std::string AmbientGround = "#2E2A28";
    float Daylight = 0.3f;  // the directional light's intensity (the halls' dim skylights)
    std::string FloorTint = "#FFFFFF";
    std::string WallTint = "#FFFFFF";
    std::string PropTint = "#FFFFFF";
    std::string FloorTexture = "grate";
    std::string WallTexture = "concrete";
    std::string LampColor = "#FFC56B";
    float LampIntensity = 1.4f;
    float LampRange = 8;
    float Flicker = 0.35f;     // how deep a lamp's flicker dips (0 steady, 1 to black)
    float FlickerRate = 7;     // changes a second
    std::string AlarmColor = "#FF2A1F";
    float AlarmShare = 0.25f;  // share of the lamps that are red warning beacons
    std::string TorchColor = "#FFE3B5";
    float TorchIntensity = 1.6f;
    float TorchRange = 11;
    float TorchAngle = 70;     // degrees, the whole cone
    std::string PipeColor = "#8A5A3C";
    int32_t Signs = 6;
    int32_t Stains = 6;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        using engine::Json::Count;
        using engine::Json::Range;
        visit("Name", self.Name, Count(64));
        visit("Seed", self.Seed, Range(0, 1000000));
        visit("Fog", self.Fog, Count(7));
        visit("FogStart", self.FogStart, Range(0, 100));
        visit("FogEnd", self.FogEnd, Range(1, 200));
        visit("AmbientSky", self.AmbientSky, Count(7));
        visit("AmbientGround", self.AmbientGround, Count(7));
        visit("Daylight", self.Daylight, Range(0, 2));
        visit("FloorTint", self.FloorTint, Count(7));
        visit("WallTint", self.WallTint, Count(7));
        visit("PropTint", self.PropTint, Count(7));
        visit("FloorTexture", self.FloorTexture, Count(16));
        visit("WallTexture", self.WallTexture, Count(16));
        visit("LampColor", self.LampColor, Count(7));
        visit("LampIntensity", self.LampIntensity, Range(0, 4));
        visit("LampRange", self.LampRange, Range(1, 30));
        visit("Flicker", self.Flicker, Range(0, 1));
        visit("FlickerRate", self.FlickerRate, Range(0, 30));
        visit("AlarmColor", self.AlarmColor, Count(7));
        visit("AlarmShare", self.AlarmShare, Range(0, 1));
        visit("TorchColor", self.TorchColor, Count(7));
        visit("TorchIntensity", self.TorchIntensity, Range(0, 4));
        visit("TorchRange", self.TorchRange, Range(1, 40));
        visit("TorchAngle", self.TorchAngle, Range(10, 170));
        visit("PipeColor", self.PipeColor, Count(7));
        visit("Signs", self.Signs, Range(0, 32));
        visit("Stains", self.Stains, Range(0, 32));
    }
};

struct LookTable {
    std::vector<LookEntry> Looks;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Looks", self.Looks, engine::Json::Count(64));
    }
};

// A look ready to build from: colours parsed, textures named by kind.
struct FactoryLook {
    std::string Name;
    uint32_t Seed = 1;
    engine::Color Fog, AmbientSky, AmbientGround, FloorTint, WallTint, PropTint, LampColor, AlarmColor, TorchColor,
        PipeColor;
    float FogStart = 9, FogEnd = 30, Daylight = 0.3f;
    FactoryTextures::Kind FloorTexture = FactoryTextures::Kind::Grate;
    FactoryTextures::Kind WallTexture = FactoryTextures::Kind::Concrete;
    float LampIntensity = 1.4f, LampRange = 8, Flicker = 0.35f, FlickerRate = 7, AlarmShare = 0.25f;
    float TorchIntensity = 1.6f, TorchRange = 11, TorchAngle = 70;
    int Signs = 6, Stains = 6;
};

namespace FactoryLooks {

// Reads a look table; problems are "Looks[i].Field: reason" texts. A colour, texture name or
// fog range that cannot be used keeps the field's default; an entry with a number out of its
// range or a value of the wrong type, without a name, or with a name seen before is left out.
// Empty when the text is not a table at all.
std::vector<FactoryLook> Parse(std::string_view text, std::vector<std::string>& problems);

// The table of assets/looks.json, read once (its problems logged then); at least one look: a
// missing or unreadable table leaves the built-in default.
const std::vector<FactoryLook>& Table();
// The problems of assets/looks.json (for --check-levels).
const std::vector<std::string>& TableProblems();

// The look a level gets: the one it names, or when it names none, one picked by its title (the
// same title always gets the same look). Null for a name the table lacks (the level check
// reports it; the game then uses the table's first look).
const FactoryLook* Find(const std::vector<FactoryLook>& table, std::string_view name, std::string_view title);

// A lamp's light at `seconds` as a share of its full intensity, in [1 - depth, 1]: a steady
// buzz with now and then a stutter, decided by the seed and the lamp's index alone. A depth of
// 0 or a rate of 0 gives 1.
float Flicker(uint32_t seed, int lamp, double seconds, float depth, float rate);
// A warning beacon's light at `seconds`, in [0.12, 1]: a turning beam's sweep.
float Beacon(uint32_t seed, int lamp, double seconds);
// Whether lamp `lamp` of `lampCount` is a red warning beacon: `share` of them, rounded, and at
// least one when the share is above 0; which ones the seed decides.
bool IsBeacon(uint32_t seed, int lamp, int lampCount, float share);
// A number in [0, 1) drawn from the seed and two keys alone (where a sign or a stain goes).
float Draw(uint32_t seed, uint32_t a, uint32_t b);

}  // namespace FactoryLooks
