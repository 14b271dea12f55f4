#include "engine/physics/StaticRayCaster.h"

#include "engine/physics/GridRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr int kMaxCells = 256;  // per side
// Boxes are filed a little larger than they are, so that an entry point on a cell's border,
// rounded either way, still finds its box in the cell being walked.
constexpr float kFileMargin = 1e-3f;
}  // namespace

void StaticRayCaster::Clear() {
    boxes.clear();
    extents.clear();
    cellStart.clear();
    items.clear();
    testedIn.clear();
    columns = rows = 0;
}

void StaticRayCaster::Reserve(size_t count) {
    if (boxes.capacity() < count) boxes.reserve(count);
    if (extents.capacity() < count) extents.reserve(count);
    if (testedIn.capacity() < count) testedIn.reserve(count);
}

void StaticRayCaster::Add(const Box& box, uint32_t id) { boxes.push_back({box, id}); }

void StaticRayCaster::Build(float cellMetres) {
    const size_t count = boxes.size();
    // Rebuilt during play (boxes come and go): the lists keep room to spare, so that a slightly
    // larger rebuild does not reach the heap.
    auto room = [](auto& list, size_t needed) {
        if (list.capacity() < needed) list.reserve(needed + needed / 2 + 16);
    };
    room(extents, count);
    room(testedIn, count);
    extents.resize(count);
    testedIn.assign(count, 0);
    castNumber = 0;
    Vector2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (size_t i = 0; i < count; ++i) {
        const Box& b = boxes[i].box;
        // The extent of an oriented box along each world axis: the sum of its half axes' reach.
        Vector3 reach(kFileMargin);
        for (int a = 0; a < 3; ++a) reach += glm::abs(b.axes[a]) * b.half[a];
        extents[i] = {b.center - reach, b.center + reach};
        low = glm::min(low, Vector2(extents[i].low.x, extents[i].low.z));
        high = glm::max(high, Vector2(extents[i].high.x, extents[i].high.z));
    }
    if (count == 0) {
        columns = rows = 0;
        cellStart.assign(1, 0);
        items.clear();
        return;
    }
    const Vector2 size = high - low;
    cell = std::max({cellMetres, size.x / kMaxCells, size.y / kMaxCells, 1e-3f});
    columns = std::clamp(static_cast<int>(std::ceil(size.x / cell)), 1, kMaxCells);
    rows = std::clamp(static_cast<int>(std::ceil(size.y / cell)), 1, kMaxCells);
    origin = low;
    auto span = [&](size_t i, int& x0, int& x1, int& z0, int& z1) {
        x0 = std::clamp(static_cast<int>(std::floor((extents[i].low.x - origin.x) / cell)), 0, columns - 1);
        x1 = std::clamp(static_cast<int>(std::floor((extents[i].high.x - origin.x) / cell)), 0, columns - 1);
        z0 = std::clamp(static_cast<int>(std::floor((extents[i].low.z - origin.y) / cell)), 0, rows - 1);
        z1 = std::clamp(static_cast<int>(std::floor((extents[i].high.z - origin.y) / cell)), 0, rows - 1);
    };
    // Two passes: count per cell, then fill (one array for every cell's list).
    room(cellStart, static_cast<size_t>(columns * rows) + 1);
    room(fill, static_cast<size_t>(columns * rows) + 1);
    cellStart.assign(static_cast<size_t>(columns * rows) + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        int x0, x1, z0, z1;
        span(i, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++cellStart[static_cast<size_t>(z * columns + x) + 1];
    }
    for (size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
    room(items, cellStart.back());
    items.resize(cellStart.back());
    fill.assign(cellStart.begin(), cellStart.end() - 1);
    for (size_t i = 0; i < count; ++i) {
        int x0, x1, z0, z1;
        span(i, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) items[fill[static_cast<size_t>(z * columns + x)]++] = static_cast<uint32_t>(i);
    }
}

namespace {
// The body of StaticRayCaster::Enter, inlined into the cast's loop.
inline float EnterBox(const StaticRayCaster::Box& box, const Vector3& start, const Vector3& delta) {
    const Vector3 offset = start - box.center;
    float near = -std::numeric_limits<float>::infinity();
    float far = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        const float o = glm::dot(offset, box.axes[a]);
        const float v = glm::dot(delta, box.axes[a]);
        const float h = box.half[a];
        if (std::fabs(v) < 1e-12f) {
            if (std::fabs(o) > h) return -1.0f;  // parallel to this slab and outside it
            continue;
        }
        const float inverse = 1.0f / v;
        float t0 = (-h - o) * inverse, t1 = (h - o) * inverse;
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return -1.0f;
    }
    // Behind the start, beyond the end, or starting inside: no entry.
    if (near < 0.0f || near > 1.0f) return -1.0f;
    return near;
}
}  // namespace

float StaticRayCaster::Enter(const Box& box, const Vector3& start, const Vector3& delta) {
    return EnterBox(box, start, delta);
}

bool StaticRayCaster::Cast(const Vector3& start, const Vector3& end, Accept accept, const void* context, uint32_t& id,
                           float& fraction, Vector3* normal) const {
    if (boxes.empty() || columns == 0) return false;
    const Vector3 delta = end - start;
    // The part of the segment over the grid (x and z).
    float enter = 0.0f, leave = 1.0f;
    const float gridLow[2] = {origin.x, origin.y};
    const float gridHigh[2] = {origin.x + cell * static_cast<float>(columns), origin.y + cell * static_cast<float>(rows)};
    const float from[2] = {start.x, start.z};
    const float along[2] = {delta.x, delta.z};
    for (int a = 0; a < 2; ++a) {
        if (std::fabs(along[a]) < 1e-12f) {
            if (from[a] < gridLow[a] || from[a] > gridHigh[a]) return false;
            continue;
        }
        float t0 = (gridLow[a] - from[a]) / along[a], t1 = (gridHigh[a] - from[a]) / along[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave) return false;
    if (++castNumber == 0) {  // the counter wrapped: forget the old marks
        std::fill(testedIn.begin(), testedIn.end(), 0u);
        castNumber = 1;
    }
    // Walk the cells the segment crosses, in order (a 2D digital differential analyser).
    int x = std::clamp(static_cast<int>(std::floor((start.x + delta.x * enter - origin.x) / cell)), 0, columns - 1);
    int z = std::clamp(static_cast<int>(std::floor((start.z + delta.z * enter - origin.y) / cell)), 0, rows - 1);
    constexpr float kNever = std::numeric_limits<float>::infinity();
    const int stepX = delta.x > 0.0f ? 1 : -1, stepZ = delta.z > 0.0f ? 1 : -1;
    const float spanX = std::fabs(delta.x) < 1e-12f ? kNever : cell / std::fabs(delta.x);
    const float spanZ = std::fabs(delta.z) < 1e-12f ? kNever : cell / std::fabs(delta.z);
    float nextX = spanX == kNever ? kNever
                                  : (origin.x + cell * static_cast<float>(x + (stepX > 0 ? 1 : 0)) - start.x) / delta.x;
    float nextZ = spanZ == kNever ? kNever
                                  : (origin.y + cell * static_cast<float>(z + (stepZ > 0 ? 1 : 0)) - start.z) / delta.z;
    // The segment's own extent: a box whose extent it misses is not tested further.
    const Vector3 segmentLow = glm::min(start, end), segmentHigh = glm::max(start, end);
    float best = 2.0f;
    uint32_t bestId = 0, bestIndex = 0;
    for (;;) {
        const size_t c = static_cast<size_t>(z * columns + x);
        for (uint32_t k = cellStart[c]; k < cellStart[c + 1]; ++k) {
            const uint32_t i = items[k];
            if (testedIn[i] == castNumber) continue;
            testedIn[i] = castNumber;
            const Extent& extent = extents[i];
            if (extent.low.x > segmentHigh.x || extent.high.x < segmentLow.x || extent.low.y > segmentHigh.y ||
                extent.high.y < segmentLow.y || extent.low.z > segmentHigh.z || extent.high.z < segmentLow.z)
                continue;
            const Filed& filed = boxes[i];
            const float t = EnterBox(filed.box, start, delta);
            // The caller's filter is asked only about a box that would be the nearest so far.
            if (t >= 0.0f && t < best && (!accept || accept(context, filed.id))) {
                best = t;
                bestId = filed.id;
                bestIndex = i;
            }
        }
        const float cellLeave = std::min({nextX, nextZ, leave});
        // Every box entered before this cell's far side is filed in a cell walked so far.
        if (best <= cellLeave || cellLeave >= leave) break;
        if (nextX < nextZ) {
            x += stepX;
            nextX += spanX;
        } else {
            z += stepZ;
            nextZ += spanZ;
        }
        if (x < 0 || x >= columns || z < 0 || z >= rows) break;
    }
    if (best > 1.0f) return false;
    id = bestId;
    fraction = best;
    if (normal) {
        // The face entered is the one whose slab the entry point sits on: the axis where the
        // point is furthest out relative to the half size.
        const Box& b = boxes[bestIndex].box;
        const Vector3 local = start + delta * best - b.center;
        int face = 0;
        float furthest = -1.0f;
        for (int a = 0; a < 3; ++a) {
            const float out = std::fabs(glm::dot(local, b.axes[a])) / b.half[a];
            if (out > furthest) {
                furthest = out;
                face = a;
            }
        }
        *normal = glm::dot(local, b.axes[face]) >= 0.0f ? b.axes[face] : -b.axes[face];
    }
    return true;
}

void StaticRayCaster::Overlapping(const Vector3& low, const Vector3& high, std::vector<uint32_t>& ids) const {
    ids.clear();
    if (boxes.empty()) return;
    WalkRegion({origin, cell, columns, rows, &cellStart, &items}, low, high, testedIn, castNumber, [&](uint32_t i) {
        const Extent& e = extents[i];
        if (e.low.x > high.x || e.high.x < low.x || e.low.y > high.y || e.high.y < low.y || e.low.z > high.z ||
            e.high.z < low.z)
            return;
        ids.push_back(boxes[i].id);
    });
}

}  // namespace engine
