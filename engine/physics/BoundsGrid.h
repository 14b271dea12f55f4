#pragma once
// Axis-aligned bounds filed in a 2D grid over the ground plane (x and z), so that a query for a
// small region (a short line cast's extent, a vision shape's overlap) looks at the few entries
// near it instead of every one. Rebuilt whole whenever the bounds change (the physics world does
// it at most once a step, for the colliders that move); a rebuild within the room of the last
// ones and every query allocate nothing. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class BoundsGrid {
public:
    struct Extent {
        Vector3 low{0.0f}, high{0.0f};
    };
    // Files `count` extents (entry i is extents[i]) in cells of about `cellMetres` (at most
    // 128 x 128 cells: a larger area gets larger cells).
    void Build(const Extent* extents, size_t count, float cellMetres = 2.0f);
    size_t Count() const { return entries.size(); }
    // The entries whose extent meets the box [low, high] (touching counts), each once, in
    // ascending order of their index, into `found` (cleared first).
    void Query(const Vector3& low, const Vector3& high, std::vector<uint32_t>& found) const;

private:
    std::vector<Extent> entries;
    std::vector<uint32_t> cellStart;  // cell c holds items[cellStart[c] .. cellStart[c + 1])
    std::vector<uint32_t> items;
    std::vector<uint32_t> fill;
    mutable std::vector<uint32_t> seenIn;  // the query that last found each entry
    mutable uint32_t queryNumber = 0;
    Vector2 origin{0.0f};
    float cell = 1.0f;
    int columns = 0, rows = 0;
};

}  // namespace engine
