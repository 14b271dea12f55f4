#pragma once
// What a camera standing among tall walls cannot see. Around the eye on the ground plane, the
// buffer keeps for each sliver of bearing (a column) how far away every sight line in it is
// sure to have entered a wall, and that wall's height span. A box whose whole footprint lies
// farther than that in every column it spans, and whose height the walls cover as seen from
// the eye, is hidden: no pixel of it could pass the depth test. The answer errs only toward
// "visible" (columns a wall covers in part count as open).
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class OcclusionBuffer {
public:
    // A wall: an upright box, its footprint a rectangle on the ground plane (x, z) and its
    // height from `bottom` to `top` (world y). It blocks sight only for an eye between the two.
    struct Occluder {
        Vector2 center{0.0f};   // footprint centre (x, z)
        Vector2 axis{1, 0};     // unit direction of the footprint's first side (x, z)
        Vector2 half{0.0f};     // half lengths along `axis` and across it (metres, >= 0)
        float bottom = 0.0f;
        float top = 0.0f;
    };

    // The box of `localBounds` under `model` as a wall: false when the box does not stand
    // upright (its local y not along the world's, within a small tolerance) or is flat.
    static bool MakeOccluder(const Matrix4& model, const Bounds& localBounds, Occluder& out);

    // Starts an empty buffer around `eye` with `columns` slivers of bearing (clamped to 64 to
    // 8192; the storage is kept, so a steady column count allocates nothing). Walls nearer the
    // eye than `minimumDistance` (metres on the ground) are left out: a camera's near plane
    // would cut them away where they should hide something.
    void Begin(const Vector3& eye, float minimumDistance = 0.0f, int columns = 2048);
    // Adds a wall (ignored when the eye is not strictly between its bottom and top, or nearer
    // its footprint than the minimum distance). Returns whether it was taken.
    bool Add(const Occluder& occluder);
    // Whether every point of `bounds` (world axis-aligned) is hidden behind the walls added.
    bool Hidden(const Bounds& bounds) const;

    int OccluderCount() const { return occluders; }
    const Vector3& Eye() const { return eye; }

private:
    // A wall covering a column in part: from the column's start up to `edge` (a head), or
    // from `edge` to its end (a tail), in column widths from its start.
    struct Part {
        float edge;
        float distance;
        float bottom;
        float top;
    };
    struct Column {
        // Every sight line in the column has entered a wall by this far (metres; infinity: not
        // known to be blocked), within that wall's height span.
        float distance = std::numeric_limits<float>::infinity();
        float bottom = 0.0f;
        float top = 0.0f;
        Part head{-1.0f, 0.0f, 0.0f, 0.0f};  // the partial cover reaching furthest from the start
        Part tail{2.0f, 0.0f, 0.0f, 0.0f};   // the one reaching furthest back from the end
    };
    int ColumnOf(float bearing) const;
    float BearingOf(int boundary) const;
    static float Entry(const Occluder& o, const Vector2& eye, const Vector2& direction);

    Vector3 eye{0.0f};
    float minimum = 0.0f;
    int count = 0;
    float width = 0.0f;  // radians per column
    int occluders = 0;
    std::vector<Column> columns;
    std::vector<float> entries;  // scratch: entry distances at column boundaries
};

}  // namespace engine
