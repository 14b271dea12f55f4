#include "game/levels/TileFloor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

void Tile::SetUp() {
    if (!meshRenderer || materials.empty()) return;
    meshRenderer->material = materials[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(materials.size())))];
}

void TileFloor::GenerateTiles() {
    ListPosFree.clear();
    // Counted in doubles and held to MaxCells before anything is made: a grid of 30000 x 30000
    // (or 1e30) never reaches an int or an allocation.
    const double columns = std::floor(static_cast<double>(floorDimensions.x));
    const double rowCount = std::floor(static_cast<double>(floorDimensions.y));
    const double area = static_cast<double>(floorDimensions.x) * static_cast<double>(floorDimensions.y);
    if (area > 0 && !(columns >= 1 && rowCount >= 1 && columns * rowCount <= MaxCells)) {
        engine::Log::Error("tile floor {}: a grid of {} x {} cells is outside 1..{} cells; no tiles placed",
                           gameObject().name, floorDimensions.x, floorDimensions.y, MaxCells);
        return;
    }
    if (area > 0) {
        const int cols = static_cast<int>(columns);
        const int rows = static_cast<int>(rowCount);
        // One column has no spacing to divide by: its cells sit on the centre line.
        const float step = cols > 1 ? floorSize / (floorDimensions.x - 1) : 0.0f;
        const float half = floorSize * 0.5f;
        for (int i = 0; area > static_cast<double>(i) && i < MaxCells; ++i) {
            // The same step on both axes, and the row taken as i divided by the row count.
            engine::Vector3 cell{step * static_cast<float>(i % cols) - half, 0,
                                 step * static_cast<float>(rows > 0 ? i / rows : 0) - half};
            listPos.push_back(cell);
            ListPosFree.push_back(cell);
        }
    }
    // Drawn over the free cells at most, so that Max + 1 cannot wrap.
    const int free = static_cast<int>(ListPosFree.size());
    const int least = std::clamp(tileAmount.Min, 0, free);
    const int most = std::clamp(tileAmount.Max, least, free);
    if (tileAmount.Max > free || tileAmount.Min > free)
        engine::Log::Warning("tile floor {} asks for {} to {} tiles but has {} free cells; placing at most {}",
                             gameObject().name, tileAmount.Min, tileAmount.Max, free, free);
    int count = engine::Random::Range(least, most + 1);
    if (!tileTemplate) return;
    for (int n = 0; n < count; ++n) {
        engine::GameObject* tile = engine::Instantiate(tileTemplate, &gameObject());
        if (!tile) continue;
        int k = engine::Random::Range(0, static_cast<int>(ListPosFree.size()));
        tile->transform.SetLocalPosition(ListPosFree[static_cast<size_t>(k)]);
        ListPosFree.erase(ListPosFree.begin() + k);
        if (Tile* behaviour = tile->GetComponent<Tile>()) behaviour->SetUp();
    }
}
