#pragma once
// The factory's surfaces, drawn in code: concrete, brick, riveted panels, floor grates, tread
// plate, rust, lockers, crates, hazard stripes, warning signs and stains. The pixels depend on
// the kind, the seed and the size alone (integer hashing, no library random numbers), so that a
// level looks the same on every machine and in every run.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
}

namespace FactoryTextures {

enum class Kind : uint8_t {
    Concrete,  // walls: poured concrete with rust streaks and a grimy foot
    Brick,     // walls: soot-dark brick courses
    Panel,     // walls: riveted steel panels above a hazard-striped kick strip
    Grate,     // floors: steel grating over dark gaps
    Slab,      // floors: concrete slabs with seams and oil marks
    Tread,     // conveyor belts, walkways: diamond tread plate
    Rust,      // machines, pipes: rusted plate with rivets
    Locker,    // lockers: doors with vent slits
    Crate,     // crates: planks and a cross brace
    Hazard,    // pillars: concrete over a yellow and black striped base
    Sign,      // red warning sign: a white triangle with a mark on red
    Stain,     // a blotch (alpha), for stains on the floor
};
inline constexpr int KindCount = 12;

// The kind's name as level looks write it ("concrete", "grate", ...) and back; false when the
// name is none of them.
std::string_view Name(Kind kind);
[[nodiscard]] bool Parse(std::string_view name, Kind& kind);

// Metres one copy of the texture covers on a face (world-laid, engine::Texture::worldMetres);
// the sign and the stain are laid by their own quads' coordinates (0).
float WorldMetres(Kind kind);

// The side in pixels the game makes the kind at: finest for walls and floors.
int SizeOf(Kind kind);

// RGBA pixels, rows from the top, `size` x `size` (size brought into 8..512). Colours are near
// white where the surface shows its own colour: the material's colour tints them.
std::vector<uint8_t> Pixels(Kind kind, uint32_t seed, int size);

// The texture of the kind for a seed: repeating, with smaller copies, world-laid where the kind
// is; made once per kind and seed and shared while anything holds it (the last seed's are kept
// until another seed is asked for).
std::shared_ptr<engine::Texture> Get(Kind kind, uint32_t seed);

}  // namespace FactoryTextures
