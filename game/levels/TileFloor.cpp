#include "game/levels/TileFloor.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

void Tile::SetUp() {
    if (!meshRenderer || materials.empty()) return;
    meshRenderer->material = materials[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(materials.size())))];
}

void TileFloor::GenerateTiles() {
    ListPosFree.clear();
    const float cells = floorDimensions.x * floorDimensions.y;
    if (cells > 0) {
        const int cols = static_cast<int>(floorDimensions.x);
        const int rows = static_cast<int>(floorDimensions.y);
        // One column has no spacing to divide by: its cells sit on the centre line.
        const float step = cols > 1 ? floorSize / (floorDimensions.x - 1) : 0.0f;
        const float half = floorSize * 0.5f;
        for (int i = 0; cells > static_cast<float>(i); ++i) {
            // The same step on both axes, and the row taken as i divided by the row count.
            engine::Vector3 cell{step * static_cast<float>(i % cols) - half, 0,
                                 step * static_cast<float>(rows > 0 ? i / rows : 0) - half};
            listPos.push_back(cell);
            ListPosFree.push_back(cell);
        }
    }
    int count = engine::Random::Range(tileAmount.Min, tileAmount.Max + 1);
    if (count > static_cast<int>(ListPosFree.size())) {
        engine::Log::Warning("tile floor {} asks for {} tiles but has {} free cells; placing {}", gameObject().name, count,
                             ListPosFree.size(), ListPosFree.size());
        count = static_cast<int>(ListPosFree.size());
    }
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
