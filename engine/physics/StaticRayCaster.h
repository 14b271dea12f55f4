#pragma once
// Line casts against geometry that does not move: oriented boxes filed in a 2D grid over the
// ground plane (x and z), each cast walking the grid cells along the segment, nearest first,
// with an exact ray-box test per box and a stop at the first cell that lies beyond a hit. The
// physics world keeps one for its static box colliders (walls, furniture), so that the many
// short casts of vision skip the general-purpose convex ray test. Main thread only; no
// allocation per cast.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class StaticRayCaster {
public:
    // An oriented box: centre, unit axes (its local x, y and z in the world) and half sizes
    // along them (metres, each > 0).
    struct Box {
        Vector3 center{0.0f};
        Vector3 axes[3] = {Vec3::Right, Vec3::Up, Vec3::Forward};
        Vector3 half{0.5f};
    };
    // A candidate's id may be refused by the caller (a layer mask): true keeps it.
    using Accept = bool (*)(const void* context, uint32_t id);

    // Forgets every box.
    void Clear();
    // Room for `count` boxes, so that a rebuild with as many allocates nothing new.
    void Reserve(size_t count);
    // Files a box under `id` (any value; handed back by Cast). Takes effect at the next Build.
    void Add(const Box& box, uint32_t id);
    // Files the added boxes in cells of about `cellMetres` (at most 256 x 256 cells).
    void Build(float cellMetres = 2.0f);
    bool Empty() const { return boxes.empty(); }
    int BoxCount() const { return static_cast<int>(boxes.size()); }

    // The first box the segment from start to end enters, among those `accept` keeps (null:
    // all): its id and the fraction of the segment (0..1) at the entry point. A segment that
    // starts inside a box does not hit that box. False when the segment meets none. `normal`
    // (when given) gets the unit normal of the face entered.
    bool Cast(const Vector3& start, const Vector3& end, Accept accept, const void* context, uint32_t& id,
              float& fraction, Vector3* normal = nullptr) const;

    // The ids of the boxes whose axis-aligned extent (a millimetre larger than the box) meets
    // the box [low, high], each once, into `ids` (cleared first; no allocation once it has room
    // for every box). What an overlap query tests exactly afterwards.
    void Overlapping(const Vector3& low, const Vector3& high, std::vector<uint32_t>& ids) const;

    // The entry fraction (0..1) of the segment start + t * delta into `box`, or a negative value
    // when it misses it or starts inside it.
    static float Enter(const Box& box, const Vector3& start, const Vector3& delta);

private:
    struct Filed {
        Box box;
        uint32_t id;
    };
    // A box's axis-aligned extent (a little larger than the box), for a cheap test before the
    // exact one.
    struct Extent {
        Vector3 low, high;
    };
    std::vector<Filed> boxes;
    std::vector<Extent> extents;
    std::vector<uint32_t> cellStart;   // cell c holds items[cellStart[c] .. cellStart[c + 1])
    std::vector<uint32_t> items;
    std::vector<uint32_t> fill;  // scratch of Build (kept, so that a rebuild allocates nothing new)
    mutable std::vector<uint32_t> testedIn;  // the cast that last tested each box (tested once a cast)
    mutable uint32_t castNumber = 0;
    Vector2 origin{0.0f};  // the grid's low corner (x, z)
    float cell = 1.0f;
    int columns = 0, rows = 0;
};

}  // namespace engine
