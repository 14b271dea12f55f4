#pragma once
// Skins of the character rigs, read from assets/rigs/skins.json: per rig kind (human,
// monster) a list of colour sets by ID, each with a pattern (stripes, spots, belt, overalls,
// collar, tiger, ninja, suit; belly for monsters) built from extra parts on the torso.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/BipedRig.h"

struct SkinData {
    int32_t ID = 0;
    std::string Name;
    std::string Main = "#3C8DDE";    // top of the body
    std::string Part = "#FFD23F";    // pattern and accents
    std::string Skin = "#F2C29B";    // head and hands
    std::string Bottom = "#2F4A7A";  // hips and legs
    std::string Shoes = "#FFFFFF";
    std::string Eyes = "#1E1E28";
    std::string Pattern = "none";
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("ID", self.ID);
        visit("Name", self.Name);
        visit("Main", self.Main);
        visit("Part", self.Part);
        visit("Skin", self.Skin);
        visit("Bottom", self.Bottom);
        visit("Shoes", self.Shoes);
        visit("Eyes", self.Eyes);
        visit("Pattern", self.Pattern);
    }
};

enum class RigKind { Human = 0, Monster = 1 };

class RigSkins {
public:
    // The skins of the assets folder (read once; a bad file is logged and leaves the defaults).
    static const RigSkins& Shared();
    // Reads a skins file's text; problems are logged with `source` and the field.
    static RigSkins FromText(std::string_view text, std::string_view source);

    const std::vector<SkinData>& List(RigKind kind) const { return kind == RigKind::Human ? human : monster; }
    // The skin with the ID, or null.
    const SkinData* Find(RigKind kind, int id) const;

    // Colours the rig's slots and adds the pattern's parts (returned in `parts` so that the
    // next skin can remove them).
    static void Apply(engine::BipedRig& rig, const SkinData& skin, std::vector<engine::GameObject*>& parts);
    // "#RRGGBB" as a colour; anything else gives the fallback.
    static engine::Color ParseColor(std::string_view hex, const engine::Color& fallback = engine::Color::White());

private:
    std::vector<SkinData> human;
    std::vector<SkinData> monster;
};
