/*
 * Files boxes into a flat grid over x and z and finds the ones that meet a query box. Build copies
 * the extents, sizes the grid to cover them, then fills it in two passes: one counts the entries
 * of each cell, the next writes their indices into one array. Query tests the full extent of the
 * candidates WalkRegion gives it, height included, and sorts what is left. Build also resets
 * seenIn and queryNumber, the marks that Query hands to WalkRegion.
 */
#include "engine/physics/BoundsGrid.h"

#include "engine/physics/GridRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr int kMaxCells = 128;  // per side

// Lists keep room to spare, so that a slightly larger rebuild does not reach the heap.
template <typename List>
void Room(List& list, size_t needed) {
    // For 100 needed, 166 are reserved.
    if (list.capacity() < needed) list.reserve(needed + needed / 2 + 16);
}
}  // namespace

void BoundsGrid::Build(const Extent* extents, size_t count, float cellMetres) {
    Room(entries, count);
    Room(seenIn, count);
    entries.assign(extents, extents + count);
    seenIn.assign(count, 0);
    queryNumber = 0;
    if (count == 0) {
        columns = rows = 0;
        cellStart.assign(1, 0);
        items.clear();
        return;
    }
    Vector2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (const Extent& e : entries) {
        low = glm::min(low, Vector2(e.low.x, e.low.z));
        high = glm::max(high, Vector2(e.high.x, e.high.z));
    }
    const Vector2 size = high - low;
    // Cells grow until the longer side fits: 100 x 400 m with 2 m cells gives 3.125 m, so 32
    // columns and 128 rows. The smallest size keeps the divisions below from dividing by zero.
    cell = std::max({cellMetres, size.x / kMaxCells, size.y / kMaxCells, 1e-3f});
    columns = std::clamp(static_cast<int>(std::ceil(size.x / cell)), 1, kMaxCells);
    rows = std::clamp(static_cast<int>(std::ceil(size.y / cell)), 1, kMaxCells);
    origin = low;
    const size_t cells = static_cast<size_t>(columns * rows);
    auto span = [&](const Extent& e, int& x0, int& x1, int& z0, int& z1) {
        x0 = std::clamp(static_cast<int>(std::floor((e.low.x - origin.x) / cell)), 0, columns - 1);
        // A high edge on the area's border lands one cell too far (100 / 3.125 = 32) and is
        // clamped to column 31.
        x1 = std::clamp(static_cast<int>(std::floor((e.high.x - origin.x) / cell)), 0, columns - 1);
        z0 = std::clamp(static_cast<int>(std::floor((e.low.z - origin.y) / cell)), 0, rows - 1);
        z1 = std::clamp(static_cast<int>(std::floor((e.high.z - origin.y) / cell)), 0, rows - 1);
    };
    // Room for the largest grid from the first build: the area the colliders cover changes as
    // they move, and with it the number of cells.
    Room(cellStart, static_cast<size_t>(kMaxCells * kMaxCells) + 1);
    Room(fill, static_cast<size_t>(kMaxCells * kMaxCells) + 1);
    cellStart.assign(cells + 1, 0);
    for (const Extent& e : entries) {
        int x0, x1, z0, z1;
        span(e, x0, x1, z0, z1);
        // Counts go one place up, so that the running sum below turns them into starts: counts 2,
        // 0, 3 become 0, 2, 2, 5.
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++cellStart[static_cast<size_t>(z * columns + x) + 1];
    }
    for (size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
    if (items.capacity() < cellStart.back()) items.reserve(2 * cellStart.back() + 64);
    items.resize(cellStart.back());
    // A copy serves as the write positions, because cellStart must keep the starts for Query.
    fill.assign(cellStart.begin(), cellStart.end() - 1);
    for (size_t i = 0; i < count; ++i) {
        int x0, x1, z0, z1;
        span(entries[i], x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) items[fill[static_cast<size_t>(z * columns + x)]++] = static_cast<uint32_t>(i);
    }
}

void BoundsGrid::Query(const Vector3& low, const Vector3& high, std::vector<uint32_t>& found) const {
    found.clear();
    if (entries.empty()) return;
    WalkRegion({origin, cell, columns, rows, &cellStart, &items}, low, high, seenIn, queryNumber, [&](uint32_t i) {
        // Sharing a cell does not mean touching, and the grid knows nothing of y.
        const Extent& e = entries[i];
        if (e.low.x > high.x || e.high.x < low.x || e.low.y > high.y || e.high.y < low.y || e.low.z > high.z ||
            e.high.z < low.z)
            return;
        found.push_back(i);
    });
    // Few entries: insertion sort, so that the answer does not depend on the cells' order.
    for (size_t a = 1; a < found.size(); ++a) {
        const uint32_t v = found[a];
        size_t b = a;
        for (; b > 0 && found[b - 1] > v; --b) found[b] = found[b - 1];
        found[b] = v;
    }
}

}  // namespace engine
