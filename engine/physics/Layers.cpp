/*
 * Holds the layer names and a collision matrix with one 32-bit row per layer, where bit b of row a
 * says that the two meet. Lookups and masks are built on these two arrays, and the LayerMask
 * functions forward to the current physics world's table.
 */
#include "engine/physics/Layers.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
// Name returns a reference, so the out-of-range case needs a string that outlives the call.
const std::string kNoName;
bool InRange(int layer) { return layer >= 0 && layer < kLayerCount; }
}  // namespace

LayerTable::LayerTable() {
    matrix.fill(LayerMask::Everything);
    names[0] = "Default";
}

void LayerTable::SetName(int layer, std::string_view name) {
    if (!InRange(layer) || name.empty()) {
        Log::Error("layer {} cannot be named \"{}\"", layer, name);
        return;
    }
    // Clearing the previous holder first keeps a name on one layer: giving layer 3 a name held by
    // layer 5 leaves 5 unnamed.
    for (auto& existing : names)
        if (existing == name) existing.clear();
    names[layer] = std::string(name);
}

const std::string& LayerTable::Name(int layer) const { return InRange(layer) ? names[layer] : kNoName; }

int LayerTable::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

uint32_t LayerTable::GetMask(std::initializer_list<std::string_view> list) const {
    uint32_t mask = 0;
    for (std::string_view name : list) {
        int layer = NameToLayer(name);
        if (layer < 0)
            Log::Warning("layer \"{}\" is not defined", name);
        else
            mask |= LayerMask::Of(layer);
    }
    return mask;
}

uint32_t LayerTable::GetMask(const std::vector<std::string>& list) const {
    uint32_t mask = 0;
    for (const std::string& name : list) mask |= GetMask({std::string_view(name)});
    return mask;
}

bool LayerTable::Collides(int a, int b) const {
    return InRange(a) && InRange(b) && (matrix[a] & (1u << b)) != 0;
}

void LayerTable::SetCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) {
        Log::Error("layer pair ({}, {}) is out of range", a, b);
        return;
    }
    // Counts calls with a valid pair, even when the bits already had the requested value.
    ++version;
    if (collide) {
        // Both rows change together to keep the matrix symmetric: the pair (2, 5) sets bit 5 of
        // row 2 and bit 2 of row 5.
        matrix[a] |= 1u << b;
        matrix[b] |= 1u << a;
    } else {
        matrix[a] &= ~(1u << b);
        matrix[b] &= ~(1u << a);
    }
}

uint32_t LayerTable::CollisionMask(int layer) const { return InRange(layer) ? matrix[layer] : 0u; }

namespace LayerMask {
uint32_t GetMask(std::initializer_list<std::string_view> names) { return PhysicsWorld::Current().Layers().GetMask(names); }
uint32_t GetMask(const std::vector<std::string>& names) { return PhysicsWorld::Current().Layers().GetMask(names); }
int NameToLayer(std::string_view name) { return PhysicsWorld::Current().Layers().NameToLayer(name); }
std::string LayerToName(int layer) { return PhysicsWorld::Current().Layers().Name(layer); }
}  // namespace LayerMask

}  // namespace engine
