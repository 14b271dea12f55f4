/*
 * Turns JSON text into a checked list of headsets and builds one of them from primitive parts.
 * FromText reads into a temporary file struct, drops entries with a bad or repeated ID and keeps
 * the rest; Shared does this once for the game's own resource. Build works from a single entry and
 * scales it by the radius of the head it sits on.
 */
#include "game/characters/rigs/RigHeadsets.h"

#include <algorithm>

#include "engine/anim/ModelPart.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Json.h"
#include "game/characters/rigs/RigSkins.h"
#include "game/data/GameResources.h"

namespace {

struct HeadsetFile {
    std::vector<HeadsetData> Headsets;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Headsets", self.Headsets);
    }
};

// Names are matched exactly, case included. On an unknown name `shape` stays untouched, so the
// caller must set its own fallback.
bool ShapeFromName(std::string_view name, engine::PartShape& shape) {
    using engine::PartShape;
    if (name == "box") shape = PartShape::Box;
    else if (name == "roundedBox") shape = PartShape::RoundedBox;
    else if (name == "sphere") shape = PartShape::Sphere;
    else if (name == "capsule") shape = PartShape::Capsule;
    else if (name == "cylinder") shape = PartShape::Cylinder;
    else if (name == "cone") shape = PartShape::Cone;
    else return false;
    return true;
}

}  // namespace

RigHeadsets RigHeadsets::FromText(std::string_view text, std::string_view source) {
    HeadsetFile file;
    engine::Json::ReadResult result = engine::Json::ReadPartial(text, file);
    for (const std::string& problem : result.errors) engine::Log::Warning("headsets {}: {}", source, problem);
    RigHeadsets headsets;
    for (size_t i = 0; i < file.Headsets.size(); ++i) {
        HeadsetData& headset = file.Headsets[i];
        // The upper bound also keeps IdCount at 1000 or less, so one huge ID can't inflate it.
        bool usable = headset.ID >= 0 && headset.ID < 1000;
        if (!usable) engine::Log::Warning("headsets {}: Headsets[{}].ID {} is out of range", source, i, headset.ID);
        for (size_t p = 0; p < headset.Parts.size() && usable; ++p) {
            engine::PartShape shape;
            if (!ShapeFromName(headset.Parts[p].Shape, shape)) {
                engine::Log::Warning("headsets {}: Headsets[{}].Parts[{}].Shape \"{}\" is unknown", source, i, p,
                                     headset.Parts[p].Shape);
                // A misspelt shape costs the part its look, not the headset its place in the list.
                headset.Parts[p].Shape = "sphere";
            }
        }
        // Looks among the entries kept so far, so the first of two equal IDs wins. Must run before
        // the move below empties the entry.
        if (usable && headsets.Find(headset.ID)) {
            engine::Log::Warning("headsets {}: Headsets[{}].ID {} repeats an earlier one", source, i, headset.ID);
            usable = false;
        }
        if (usable) headsets.headsets.push_back(std::move(headset));
    }
    return headsets;
}

const RigHeadsets& RigHeadsets::Shared() {
    static const RigHeadsets shared = [] {
        std::string text, file;
        // The empty result is kept as well: a failed read is not tried again.
        if (!GameResources::ReadText("rigs/headsets", ".json", text, file)) return RigHeadsets{};
        return FromText(text, file);
    }();
    return shared;
}

const HeadsetData* RigHeadsets::Find(int id) const {
    for (const HeadsetData& headset : headsets)
        if (headset.ID == id) return &headset;
    return nullptr;
}

// Not the number of entries: IDs 0, 2 and 5 give 6, and Find returns null for the gaps.
int RigHeadsets::IdCount() const {
    int count = 0;
    for (const HeadsetData& headset : headsets) count = std::max(count, headset.ID + 1);
    return count;
}

engine::GameObject* RigHeadsets::Build(engine::GameObject* mount, const HeadsetData& headset, float headRadius) {
    engine::GameObject* root = engine::CreateObject("Headset " + headset.Name, mount);
    for (const HeadsetPartData& part : headset.Parts) {
        engine::PartSpec look;
        if (!ShapeFromName(part.Shape, look.shape)) look.shape = engine::PartShape::Sphere;
        look.size = part.Size * headRadius;
        look.position = part.Position * headRadius;
        look.euler = part.Rotation;
        look.color = RigSkins::ParseColor(part.Color);
        look.lit = !part.Glow;
        engine::ModelPart::Add(root, headset.Name, look);
    }
    return root;
}
