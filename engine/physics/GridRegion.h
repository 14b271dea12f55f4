#pragma once
// The walk over a uniform grid's cells that a box [low, high] covers (x and z), shared by the grids
// of bounds: each entry filed in those cells is visited once per walk (marked with the walk's
// number), and `visit(i)` is called for it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GridLayout {
    Vector2 origin;  // x and z of the grid's low corner
    float cell = 1;
    int columns = 0, rows = 0;
    const std::vector<uint32_t>* cellStart = nullptr;  // cell c holds items[cellStart[c] .. cellStart[c + 1])
    const std::vector<uint32_t>* items = nullptr;
};

template <typename Visit>
void WalkRegion(const GridLayout& grid, const Vector3& low, const Vector3& high, std::vector<uint32_t>& marks,
                uint32_t& walkNumber, Visit&& visit) {
    if (grid.columns == 0) return;
    const float highX = grid.origin.x + grid.cell * static_cast<float>(grid.columns);
    const float highZ = grid.origin.y + grid.cell * static_cast<float>(grid.rows);
    if (low.x > highX || high.x < grid.origin.x || low.z > highZ || high.z < grid.origin.y) return;
    if (++walkNumber == 0) {  // the counter wrapped: forget the old marks
        std::fill(marks.begin(), marks.end(), 0u);
        walkNumber = 1;
    }
    auto column = [&](float v, float o, int n) { return std::clamp(static_cast<int>(std::floor((v - o) / grid.cell)), 0, n - 1); };
    const int x0 = column(low.x, grid.origin.x, grid.columns), x1 = column(high.x, grid.origin.x, grid.columns);
    const int z0 = column(low.z, grid.origin.y, grid.rows), z1 = column(high.z, grid.origin.y, grid.rows);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t c = static_cast<size_t>(z * grid.columns + x);
            for (uint32_t k = (*grid.cellStart)[c]; k < (*grid.cellStart)[c + 1]; ++k) {
                const uint32_t i = (*grid.items)[k];
                if (marks[i] == walkNumber) continue;
                marks[i] = walkNumber;
                visit(i);
            }
        }
}

}  // namespace engine
