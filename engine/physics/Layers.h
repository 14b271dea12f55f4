#pragma once
// Named physics layers (the index in GameObject::layer, 0 to 31) and the collision matrix that
// says which pairs of layers meet. Layer 0 is called "Default" until renamed; every other name
// is the game's data, given at start-up.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr int kLayerCount = 32;

class LayerTable {
public:
    LayerTable();

    // Names a layer. An index outside [0, 31] or an empty name logs an error and changes nothing;
    // a name already used by another layer moves to this one.
    void SetName(int layer, std::string_view name);
    // The layer's name; empty when unnamed or out of range.
    const std::string& Name(int layer) const;
    // The layer with this name, or -1 when no layer has it.
    int NameToLayer(std::string_view name) const;
    // Mask with the bit of each named layer; an unknown name logs a warning and adds nothing.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    uint32_t GetMask(const std::vector<std::string>& names) const;

    // Whether colliders of the two layers meet (trigger events, contacts, controller sweeps).
    // Every pair meets until told otherwise; out-of-range layers never meet.
    bool Collides(int a, int b) const;
    void SetCollision(int a, int b, bool collide);
    // The layers that `layer` meets, as a mask (0 for an out-of-range layer).
    uint32_t CollisionMask(int layer) const;
    // Grows with every change of the collision matrix.
    uint32_t Version() const { return version; }

private:
    uint32_t version = 0;
    std::array<std::string, kLayerCount> names;
    std::array<uint32_t, kLayerCount> matrix;
};

namespace LayerMask {
inline constexpr uint32_t Everything = 0xFFFFFFFFu;
inline constexpr uint32_t Nothing = 0u;
// The bit of one layer index (0 when out of range).
constexpr uint32_t Of(int layer) { return layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u; }
// The same operations on the active engine's layer table.
uint32_t GetMask(std::initializer_list<std::string_view> names);
uint32_t GetMask(const std::vector<std::string>& names);
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
}  // namespace LayerMask

}  // namespace engine
