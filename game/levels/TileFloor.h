#pragma once
// Decorates a floor with a random number of tiles on random free cells of a grid, each with a
// random material (Tile). Generates once, before the floor's first frame.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/core/Ranged.h"

class Tile : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> meshRenderer;
    std::vector<std::shared_ptr<engine::Material>> materials;
    float Size = 1;
    // Gives the tile one of its materials at random (none: unchanged).
    void SetUp();
};

class TileFloor : public engine::Behaviour {
public:
    // Most cells a grid may have; a larger one places no tiles (and logs why).
    static constexpr int MaxCells = 4096;
    engine::Template tileTemplate;  // its root carries a Tile
    Ranged::rint tileAmount{1, 3};         // tiles placed, Min to Max inclusive
    engine::Vector2 floorDimensions{3, 3};  // grid columns (x) and rows (y)
    float floorSize = 4;                    // side of the grid, local units
    std::vector<engine::Vector3> listPos;   // every cell generated (kept across generations)
    std::vector<engine::Vector3> ListPosFree;

    void GenerateTiles();

protected:
    void Start() override { GenerateTiles(); }
};
