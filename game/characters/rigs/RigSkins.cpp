/*
 * Reads the colour sets of the human and monster rigs from JSON and puts one on a rig. FromText
 * fills the two lists, Shared keeps those of the game's resource, and Find picks a skin by kind
 * and ID. Apply then recolours the rig's slots and builds the skin's pattern from extra parts,
 * sized from the rig's own definition so that one pattern fits different bodies. It hands the
 * added parts back to the caller, who needs them to undo the pattern.
 */
#include "game/characters/rigs/RigSkins.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "game/data/GameResources.h"

using engine::BipedBone;
using engine::BodySlot;
using engine::Color;
using engine::PartShape;
using engine::PartSpec;
using engine::Vector3;

namespace {

struct SkinFile {
    std::vector<SkinData> Human;
    std::vector<SkinData> Monster;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Human", self.Human);
        visit("Monster", self.Monster);
    }
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Takes exactly six digits of either case after the '#', building the value from the left:
// "#FF8000" ends as 0xFF8000, while "#FFF" or a stray letter gives the fallback. Six digits need
// 24 bits, so the value can't overflow.
Color RigSkins::ParseColor(std::string_view hex, const Color& fallback) {
    if (hex.size() != 7 || hex[0] != '#') return fallback;
    unsigned value = 0;
    for (size_t i = 1; i < 7; ++i) {
        int digit = HexDigit(hex[i]);
        if (digit < 0) return fallback;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return Color::Hex(value);
}

// IDs stay as read; where one repeats within a kind, Find returns the earlier entry.
RigSkins RigSkins::FromText(std::string_view text, std::string_view source) {
    SkinFile file;
    engine::Json::ReadResult result = engine::Json::ReadPartial(text, file);
    for (const std::string& problem : result.errors) engine::Log::Warning("skins {}: {}", source, problem);
    RigSkins skins;
    skins.human = std::move(file.Human);
    skins.monster = std::move(file.Monster);
    return skins;
}

const RigSkins& RigSkins::Shared() {
    static const RigSkins shared = [] {
        std::string text, file;
        if (!GameResources::ReadText("rigs/skins", ".json", text, file)) return RigSkins{};
        return FromText(text, file);
    }();
    return shared;
}

const SkinData* RigSkins::Find(RigKind kind, int id) const {
    for (const SkinData& skin : List(kind))
        if (skin.ID == id) return &skin;
    return nullptr;
}

// Appends to `parts` and removes nothing, so the parts of the previous skin have to be gone before
// this call. A colour that can't be parsed falls back to the rig definition's colour for that
// slot, not to the previous skin's.
void RigSkins::Apply(engine::BipedRig& rig, const SkinData& skin, std::vector<engine::GameObject*>& parts) {
    const engine::BipedDefinition& d = rig.Definition();
    rig.SetSlotColor(BodySlot::Top, ParseColor(skin.Main, d.colors[int(BodySlot::Top)]));
    rig.SetSlotColor(BodySlot::Accent, ParseColor(skin.Part, d.colors[int(BodySlot::Accent)]));
    rig.SetSlotColor(BodySlot::Skin, ParseColor(skin.Skin, d.colors[int(BodySlot::Skin)]));
    rig.SetSlotColor(BodySlot::Bottom, ParseColor(skin.Bottom, d.colors[int(BodySlot::Bottom)]));
    rig.SetSlotColor(BodySlot::Shoes, ParseColor(skin.Shoes, d.colors[int(BodySlot::Shoes)]));
    rig.SetSlotColor(BodySlot::Eyes, ParseColor(skin.Eyes, d.colors[int(BodySlot::Eyes)]));

    float w = d.torsoWidth, h = d.torsoHeight, depth = d.torsoDepth;
    // Pattern parts go into the Accent slot, the one coloured from skin.Part above. AddPart may
    // return null, and the list must hold real objects.
    auto add = [&](BipedBone bone, const char* name, const PartSpec& look) {
        if (engine::GameObject* part = rig.AddPart(bone, name, look, BodySlot::Accent)) parts.push_back(part);
    };
    // A ring around the torso: 3% wider and 5% deeper than the body, so it shows on each side
    // instead of sinking into the surface.
    auto band = [&](const char* name, float height, float thickness) {
        add(BipedBone::Spine, name, {PartShape::RoundedBox, {w * 1.03f, thickness, depth * 1.05f}, {0, height, 0}});
    };
    // A name that matches no branch, such as the default "none", leaves the body plain.
    const std::string& pattern = skin.Pattern;
    if (pattern == "stripes") {
        for (float y : {0.3f, 0.55f, 0.8f}) band("Stripe", h * y, h * 0.1f);
    } else if (pattern == "tiger") {
        for (float y : {0.22f, 0.45f, 0.68f, 0.88f}) band("Stripe", h * y, h * 0.08f);
        // Tiger ears on the head.
        for (float s : {-1.0f, 1.0f})
            add(BipedBone::Head, "TigerEar",
                {PartShape::Sphere, {d.headRadius * 0.55f, d.headRadius * 0.5f, d.headRadius * 0.25f},
                 {s * d.headRadius * 0.62f, d.headRadius * 1.75f, 0}, {0, 0, -s * 25.0f}});
    } else if (pattern == "spots") {
        // Places are fractions of the torso's width, height and depth: z of 0.5 or -0.5 lies on
        // the front or back face, x of 0.5 or -0.5 on a side.
        const Vector3 spots[] = {{-0.25f, 0.7f, 0.5f}, {0.22f, 0.45f, 0.5f}, {-0.05f, 0.22f, 0.5f},
                                 {0.3f, 0.8f, -0.5f}, {-0.2f, 0.4f, -0.5f}, {0.5f, 0.55f, 0.1f}, {-0.5f, 0.35f, -0.1f}};
        for (const Vector3& at : spots) {
            // Spots are flattened along the axis that points out of the body. The two with |x| 0.5
            // count as side spots; the widest on the front or back has 0.3.
            bool onSide = std::fabs(at.x) > 0.45f;
            Vector3 size = onSide ? Vector3(0.04f, h * 0.2f, h * 0.2f) : Vector3(h * 0.2f, h * 0.2f, 0.04f);
            add(BipedBone::Spine, "Spot", {PartShape::Sphere, size, {at.x * w, at.y * h, at.z * depth}});
        }
    } else if (pattern == "belt" || pattern == "suit" || pattern == "ninja") {
        band("Belt", h * 0.1f, h * 0.14f);
        // The belt's front lies at 0.525 of the depth (half of 1.05), so 0.53 sets the buckle just
        // proud of it.
        add(BipedBone::Spine, "Buckle", {PartShape::RoundedBox, {w * 0.22f, h * 0.14f, 0.04f}, {0, h * 0.1f, depth * 0.53f}});
        if (pattern == "suit") {
            for (float y : {0.35f, 0.55f, 0.75f})
                add(BipedBone::Spine, "Button", {PartShape::Sphere, Vector3(h * 0.08f), {0, h * y, depth * 0.52f}});
        }
        if (pattern == "ninja") {
            // A headband with its tails flying behind.
            float r = d.headRadius;
            // 2.06 radii is 3% more than the head's diameter, enough to lie outside it.
            add(BipedBone::Head, "Headband", {PartShape::Cylinder, {r * 2.06f, r * 0.3f, r * 2.06f}, {0, r * 1.45f, 0}});
            for (float s : {-1.0f, 1.0f})
                add(BipedBone::Head, "BandTail",
                    {PartShape::RoundedBox, {r * 0.18f, r * 0.14f, r * 0.8f}, {s * r * 0.2f, r * 1.3f, -r * 1.2f},
                     {20.0f, s * 20.0f, 0}});
        }
    } else if (pattern == "overalls") {
        // Spans 0.05 to 0.55 of the torso height, and the clips below sit on its upper edge.
        add(BipedBone::Spine, "Bib", {PartShape::RoundedBox, {w * 0.62f, h * 0.5f, 0.05f}, {0, h * 0.3f, depth * 0.5f}});
        for (float s : {-1.0f, 1.0f}) {
            add(BipedBone::Spine, "Strap", {PartShape::Box, {w * 0.1f, h * 0.5f, 0.04f}, {s * w * 0.26f, h * 0.7f, depth * 0.5f}});
            // Joins the front strap near the shoulder and runs front to back over the top.
            add(BipedBone::Spine, "Strap", {PartShape::Box, {w * 0.1f, 0.04f, depth * 1.02f}, {s * w * 0.26f, h * 0.97f, 0}});
            add(BipedBone::Spine, "Clip", {PartShape::Sphere, Vector3(h * 0.07f), {s * w * 0.26f, h * 0.55f, depth * 0.54f}});
        }
    } else if (pattern == "collar") {
        add(BipedBone::Spine, "Collar", {PartShape::Cylinder, {w * 0.7f, h * 0.12f, depth * 0.9f}, {0, h * 0.97f, 0}});
        for (float y : {0.3f, 0.55f, 0.8f})
            add(BipedBone::Spine, "Button", {PartShape::Sphere, Vector3(h * 0.07f), {0, h * y, depth * 0.52f}});
    } else if (pattern == "belly") {
        // Centred inside the torso: half of 0.35 added to 0.38 reaches 0.555 of the depth, so just
        // a shallow bulge shows past the front face at 0.5.
        add(BipedBone::Spine, "BellyPatch",
            {PartShape::Sphere, {w * 0.7f, h * 0.7f, depth * 0.35f}, {0, h * 0.45f, depth * 0.38f}});
    }
}
