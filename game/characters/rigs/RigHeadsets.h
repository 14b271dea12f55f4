#pragma once
// Headsets, read from assets/rigs/headsets.json: objects worn on the head (headphones, ears,
// crowns, hats ...), each a list of primitive parts. Sizes and places are in head radii from
// the top of the head (y up, z forward), so one headset fits every rig.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

struct HeadsetPartData {
    std::string Shape = "sphere";  // box, roundedBox, sphere, capsule, cylinder, cone
    engine::Vector3 Size{1.0f};
    engine::Vector3 Position{0.0f};
    engine::Vector3 Rotation{0.0f};  // degrees
    std::string Color = "#FFFFFF";
    bool Glow = false;  // unlit
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Shape", self.Shape);
        visit("Size", self.Size);
        visit("Position", self.Position);
        visit("Rotation", self.Rotation);
        visit("Color", self.Color);
        visit("Glow", self.Glow);
    }
};

struct HeadsetData {
    int32_t ID = 0;
    std::string Name;
    std::vector<HeadsetPartData> Parts;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("ID", self.ID);
        visit("Name", self.Name);
        visit("Parts", self.Parts);
    }
};

class RigHeadsets {
public:
    static const RigHeadsets& Shared();
    static RigHeadsets FromText(std::string_view text, std::string_view source);

    const std::vector<HeadsetData>& List() const { return headsets; }
    const HeadsetData* Find(int id) const;
    // Highest ID + 1 (0 when there is none).
    int IdCount() const;

    // Builds the headset under the mount (the top of a head whose radius is headRadius).
    static engine::GameObject* Build(engine::GameObject* mount, const HeadsetData& headset, float headRadius);

private:
    std::vector<HeadsetData> headsets;
};
