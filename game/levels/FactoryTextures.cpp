/*
 * Paints surface images pixel by pixel from hashed noise and simple geometry, and shares the
 * finished textures within a run. A request enters at Get, which tries the run's map first; on a
 * miss Pixels walks the image, asks Shade for the colour at each pixel centre and packs it into
 * bytes. Shade builds its patterns from the small helpers above it, all pure functions of their
 * arguments. The run's cache is the one piece of mutable state, and Get alone touches it.
 */
#include "game/levels/FactoryTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/RunState.h"
#include "engine/render/Texture.h"
#include "game/levels/IntegerHash.h"

namespace FactoryTextures {

namespace {

struct Rgb {
    float r, g, b;
};
// t is not clamped here, so callers keep it within 0..1; 0 gives a and 1 gives b.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }

using IntegerHash::Unit;
uint32_t Hash(uint32_t x) { return IntegerHash::Mix(x); }
// Two lattice keys under a seed (its own constants: the textures' pixels depend on them).
uint32_t Hash(uint32_t seed, int32_t a, int32_t b) {
    // b is hashed before it meets a, so swapping the two keys gives another value. The casts to
    // unsigned make the arithmetic wrap in a defined way for negative keys too.
    return Hash(seed ^ Hash(static_cast<uint32_t>(a) * 0x9E3779B1u ^ Hash(static_cast<uint32_t>(b) + 0x632BE5ABu)));
}

// The remainder of a negative number is negative in C++, hence the second step: -1 with period 8
// becomes -1 + 8 = 7, and 8 becomes 0.
int Wrap(int i, int period) { return ((i % period) + period) % period; }
// The slope is zero at 0 and at 1, so neighbouring noise cells join without a visible crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise over a lattice of `period` cells across the texture, wrapping at its edges.
float Noise(uint32_t seed, float u, float v, int period) {
    // Blends the four hashed corners of the cell that holds the point. With period 8 and u = 0.99,
    // x is 7.92, so the right-hand corner is column 8, which wraps to column 0; that is what makes
    // opposite edges of the texture meet.
    const float x = u * period, y = v * period;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - x0), fy = Smooth(y - y0);
    auto at = [&](int i, int j) { return Unit(Hash(seed, Wrap(i, period), Wrap(j, period))); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}
// Four octaves from `period` cells up, in [0, 1].
float Fractal(uint32_t seed, float u, float v, int period) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 4; ++octave) {
        // The periods double, 8, 16, 32, 64 for a start of 8, and stay whole numbers so that each
        // octave still wraps. The seed offset keeps the octaves from repeating one pattern.
        sum += Noise(seed + static_cast<uint32_t>(octave) * 101u, u, v, period << octave) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
    }
    // The weights add up to 1.875; dividing by them keeps the sum in the range of a single noise.
    return sum / weight;
}

// 1 on a line of half-width `w` (in texture units) at every multiple of `step`, 0 away from it.
float Line(float t, float step, float w) {
    const float d = std::fabs(t / step - std::round(t / step)) * step;
    // Full strength up to w from the line, then a linear fade that ends at 2w: with w = 0.004, a
    // distance of 0.006 gives 0.5 and 0.008 gives 0. A line therefore darkens a band wider than w
    // suggests.
    return std::clamp(1.0f - (d - w) / w, 0.0f, 1.0f) * (d < 2 * w ? 1.0f : 0.0f);
}
float Fract(float t) { return t - std::floor(t); }

constexpr Rgb kRust{0.62f, 0.34f, 0.18f};
constexpr Rgb kYellow{0.98f, 0.76f, 0.12f};
constexpr Rgb kBlack{0.08f, 0.08f, 0.08f};
constexpr Rgb kRed{0.78f, 0.08f, 0.07f};

Rgb Stripes(float u, float v, float period) {  // diagonal hazard stripes
    // The stripes join across the texture's edges only if a whole number of periods fits into 1,
    // as with 1/16 and 0.125.
    return Fract((u + v) / period) < 0.5f ? kYellow : kBlack;
}

// Rust that runs down from a few points along the top: strength at (u, v).
float Streaks(uint32_t seed, float u, float v) {
    const int columns = 24;
    // Each of the 24 columns holds at most one streak, decided by the column's hash, so all pixels
    // of a column agree on its place, width and length.
    const int c = static_cast<int>(u * columns);
    const uint32_t h = Hash(seed, c, 7);
    if (Unit(h) > 0.35f) return 0.0f;
    const float centre = (c + 0.2f + 0.6f * Unit(Hash(h))) / columns;
    const float width = 0.004f + 0.01f * Unit(Hash(h + 1));
    const float length = 0.25f + 0.6f * Unit(Hash(h + 2));
    const float across = std::clamp(1.0f - std::fabs(u - centre) / width, 0.0f, 1.0f);
    // Strength is full at the top (v = 1) and reaches 0 at `length` below it: for a length of 0.5,
    // v = 0.75 gives 0.5.
    const float down = std::clamp(1.0f - (1.0f - v) / length, 0.0f, 1.0f);
    return across * down * (0.6f + 0.4f * Noise(seed + 3, u, v, 32));
}

struct Texel {
    Rgb color;
    // Cases of Shade that return a colour alone rely on this default to be opaque.
    float alpha = 1.0f;
};

// Expects u and v inside 0..1, with v = 0 at the foot. Colours may leave 0..1, as with brightened
// rivets, and are clamped later by Byte. The size affects only the finest noise, so the layout is
// the same at every resolution.
Texel Shade(Kind kind, uint32_t seed, float u, float v, int size) {
    const float grain = Fractal(seed, u, v, 8);
    // The finest grain a few pixels across, so that a surface seen from a hand's breadth away
    // still shows its texture.
    const int finest = std::clamp(size / 3, 8, 160);
    // A third of the side gives cells about three pixels wide: 85 cells for 256 pixels, while 512
    // would give 170 and is held to 160.
    const float fine = 0.6f * Noise(seed + 17, u, v, 64) + 0.4f * Noise(seed + 19, u, v, finest);
    // Pits and specks: dark where a fine noise peaks.
    const float pits = std::clamp((Noise(seed + 31, u, v, finest) - 0.72f) * 5.0f, 0.0f, 1.0f);
    switch (kind) {
    case Kind::Concrete: {
        // With grain and fine both at 0.5 the brightness is 0.91; a full pit takes it down to
        // 0.61.
        Rgb c = Scale(Rgb{0.86f, 0.86f, 0.84f}, 0.66f + 0.3f * grain + 0.2f * fine - 0.3f * pits);
        c = Mix(c, kRust, 0.75f * Streaks(seed, u, v));
        // Formwork seams and tie holes.
        c = Scale(c, 1.0f - 0.45f * std::max(Line(u, 0.5f, 0.004f), Line(v, 0.5f, 0.004f)));
        // A four by four grid of holes, centred in its cells. The radius is about 0.063 of a cell,
        // or 0.016 of the texture.
        const float hx = Fract(u * 4.0f) - 0.5f, hy = Fract(v * 4.0f) - 0.5f;
        if (hx * hx + hy * hy < 0.004f) c = Scale(c, 0.45f);
        if (v < 0.14f) c = Scale(c, 0.55f + 0.45f * (v / 0.14f) * (0.7f + 0.3f * grain));  // grime at the foot
        return {c};
    }
    case Kind::Brick: {
        const int rows = 12, perRow = 4;
        const int row = static_cast<int>(v * rows);
        // Odd courses move by half a brick. In row 1, u = 0.9 gives 4.1, so brick 4, which wraps
        // to 0 for its shade: the brick cut by the right edge matches its other half on the left.
        const float shifted = u * perRow + (row % 2 ? 0.5f : 0.0f);
        const int brick = static_cast<int>(std::floor(shifted));
        // Both coordinates are already scaled, so the widths are fractions of a course's height
        // and of a brick's length, not of the texture.
        const float mortar = std::max(Line(v * rows, 1.0f, 0.06f), Line(shifted, 1.0f, 0.03f));
        Rgb c = Scale(Rgb{0.80f, 0.52f, 0.42f},
                      0.58f + 0.35f * Unit(Hash(seed, Wrap(brick, perRow), row)) + 0.2f * fine - 0.25f * pits);
        c = Mix(c, Rgb{0.2f, 0.19f, 0.18f}, 0.5f * std::clamp(grain * 1.6f - 0.5f, 0.0f, 1.0f));  // soot
        return {Mix(c, Rgb{0.45f, 0.44f, 0.42f}, mortar)};
    }
    case Kind::Panel: {
        // Returns early, so seams, rust and rivets stay off the strip.
        if (v < 0.11f) {  // the kick strip
            Rgb s = Stripes(u, v, 1.0f / 16);
            return {Scale(s, 0.75f + 0.25f * grain)};
        }
        Rgb c = Scale(Rgb{0.78f, 0.80f, 0.82f}, 0.66f + 0.25f * grain + 0.16f * fine - 0.2f * pits);
        c = Mix(c, kRust, 0.6f * Streaks(seed, u, v) + 0.35f * std::clamp(grain * 2.0f - 1.1f, 0.0f, 1.0f));
        // 0.445 is half of the 0.89 above the strip, which puts the seams at v = 0.11, 0.555 and
        // 1. The rivet rows below use the same numbers and must change with them.
        const float seam = std::max(Line(u, 0.5f, 0.005f), Line(v - 0.11f, 0.445f, 0.005f));
        c = Scale(c, 1.0f - 0.6f * seam);
        const float rx = Fract(u * 16.0f) - 0.5f, ry = Fract((v - 0.11f) / 0.445f) ;
        if ((ry < 0.035f || ry > 0.965f) && rx * rx < 0.02f) c = Scale(c, 1.25f);  // rivets along the seams
        if (v < 0.125f) c = Scale(c, 0.4f);  // the strip's edge
        return {c};
    }
    case Kind::Grate: {
        // Bars both ways over a dark gap; the bars catch a little rust.
        const float bars = std::max(Line(u, 1.0f / 16, 0.012f), Line(v, 1.0f / 16, 0.012f));
        const float frame = std::max(Line(u, 0.5f, 0.02f), Line(v, 0.5f, 0.02f));
        Rgb metal = Scale(Rgb{0.85f, 0.85f, 0.86f}, 0.75f + 0.25f * fine);
        metal = Mix(metal, kRust, 0.5f * std::clamp(grain * 2.0f - 0.9f, 0.0f, 1.0f));
        const Rgb gap = Scale(Rgb{0.16f, 0.15f, 0.15f}, 0.7f + 0.6f * grain);
        // Taking the larger of the two strengths keeps crossings and overlaps from counting twice.
        return {Mix(gap, metal, std::max(bars, frame))};
    }
    case Kind::Slab: {
        Rgb c = Scale(Rgb{0.84f, 0.83f, 0.80f}, 0.64f + 0.3f * grain + 0.2f * fine - 0.3f * pits);
        // Oil shows only where the noise exceeds about 0.57; at 0.7 the strength is 0.29, which
        // darkens the slab by some 16 percent.
        const float oil = std::clamp(Fractal(seed + 9, u, v, 4) * 2.2f - 1.25f, 0.0f, 1.0f);
        c = Scale(c, 1.0f - 0.55f * oil);
        c = Scale(c, 1.0f - 0.5f * std::max(Line(u, 0.5f, 0.004f), Line(v, 0.5f, 0.004f)));
        return {c};
    }
    case Kind::Tread: {
        // Raised diamonds in alternating directions.
        const float x = Fract(u * 10.0f), y = Fract(v * 10.0f);
        // Neighbouring cells alternate like a chessboard. Ten cells a side is even, so the
        // alternation also holds from one copy to the next.
        const bool flip = (static_cast<int>(u * 10.0f) + static_cast<int>(v * 10.0f)) % 2;
        // `a` is zero on the cell's diagonal and `along` is zero at its centre. The limit of 0.55
        // on `along` ends each ridge well short of the corners, where it would reach 1.
        const float a = flip ? x - y : x + y - 1.0f;
        const float along = flip ? x + y - 1.0f : x - y;
        const float ridge = std::fabs(a) < 0.09f && std::fabs(along) < 0.55f ? 1.0f : 0.0f;
        Rgb c = Scale(Rgb{0.66f, 0.67f, 0.69f}, 0.7f + 0.25f * grain);
        c = Mix(c, Rgb{0.95f, 0.95f, 0.96f}, 0.55f * ridge);
        return {Mix(c, kRust, 0.3f * std::clamp(grain * 2.0f - 1.0f, 0.0f, 1.0f))};
    }
    case Kind::Rust: {
        // Bare metal below a noise of about 0.42, solid rust above about 0.83, and a blend
        // between.
        const float patches = std::clamp(Fractal(seed + 5, u, v, 4) * 2.4f - 1.0f, 0.0f, 1.0f);
        Rgb c = Scale(Rgb{0.82f, 0.84f, 0.84f}, 0.72f + 0.22f * fine);
        c = Mix(c, Scale(kRust, 0.8f + 0.4f * grain), patches);
        c = Scale(c, 1.0f - 0.55f * std::max(Line(u, 1.0f / 3, 0.005f), Line(v, 0.5f, 0.005f)));
        const float rx = Fract(u * 12.0f) - 0.5f, ry = Fract(v * 2.0f);
        if ((ry < 0.03f || ry > 0.97f) && rx * rx < 0.03f) c = Scale(c, 1.3f);
        return {c};
    }
    case Kind::Locker: {
        // One door per half: a frame, vent slits near the top and the bottom, a handle.
        const float door = Fract(u * 2.0f);
        Rgb c = Scale(Rgb{0.88f, 0.88f, 0.88f}, 0.78f + 0.2f * grain);
        // Sixty slit periods fit the full height, so the upper band of 0.14 holds about eight and
        // the lower band of 0.10 holds six.
        const bool slits = (v > 0.78f && v < 0.92f) || (v > 0.08f && v < 0.18f);
        if (slits && door > 0.25f && door < 0.75f && Fract(v * 60.0f) < 0.45f) c = Scale(c, 0.3f);
        if (door > 0.8f && door < 0.86f && v > 0.45f && v < 0.58f) c = Scale(c, 0.4f);
        c = Scale(c, 1.0f - 0.7f * Line(door, 1.0f, 0.025f));
        c = Mix(c, kRust, 0.35f * Streaks(seed, u, v));
        return {c};
    }
    case Kind::Crate: {
        const float planks = Line(v, 1.0f / 5, 0.008f);
        const float frame = std::max(Line(u, 1.0f, 0.06f), Line(v, 1.0f, 0.06f));
        const float brace = std::max(std::fabs(u - v) < 0.05f ? 1.0f : 0.0f, std::fabs(u + v - 1.0f) < 0.05f ? 1.0f : 0.0f);
        const int plank = static_cast<int>(v * 5);
        // Four noise cells across against 64 up the texture stretch the grain along the planks.
        const float woodGrain = Noise(seed + 11, u * 0.25f, v * 4.0f + plank, 16);
        Rgb c = Scale(Rgb{0.96f, 0.86f, 0.70f}, 0.65f + 0.25f * woodGrain + 0.1f * Unit(Hash(seed, plank, 3)));
        c = Scale(c, 1.0f - 0.55f * planks);
        // Any strength above 0 counts, so the frame takes in the fade of Line and is 0.12 wide
        // with a hard edge. It replaces the colour outright, which hides the plank seams beneath
        // it.
        if (frame > 0.0f || brace > 0.0f) c = Scale(Rgb{0.98f, 0.88f, 0.72f}, 0.8f + 0.15f * woodGrain);
        return {c};
    }
    case Kind::Hazard: {
        if (v < 0.3f) return {Scale(Stripes(u, v, 0.125f), 0.8f + 0.2f * grain)};
        Rgb c = Scale(Rgb{0.86f, 0.86f, 0.84f}, 0.64f + 0.28f * grain + 0.18f * fine - 0.3f * pits);
        if (v < 0.32f) c = Scale(c, 0.4f);
        return {Mix(c, kRust, 0.5f * Streaks(seed, u, v))};
    }
    case Kind::Sign: {
        // A white triangle with a red mark inside, on red, in a dark rim.
        const float x = u - 0.5f, y = v - 0.2f;
        const bool rim = u < 0.05f || u > 0.95f || v < 0.05f || v > 0.95f;
        // The base lies at v = 0.2 with a half-width of 0.36, and the sides close at v = 0.82. At
        // the top of the mark, y = 0.45, the half-width is still about 0.1, so the mark stays
        // inside.
        const bool triangle = y > 0.0f && y < 0.62f && std::fabs(x) < (0.62f - y) * 0.58f;
        const bool mark = std::fabs(x) < 0.035f && ((y > 0.18f && y < 0.45f) || (y > 0.08f && y < 0.13f));
        Rgb c = rim ? Rgb{0.15f, 0.13f, 0.13f} : triangle ? (mark ? kRed : Rgb{0.95f, 0.93f, 0.9f}) : kRed;
        return {Scale(c, 0.85f + 0.15f * grain)};
    }
    case Kind::Stain: {
        const float dx = u - 0.5f, dy = v - 0.5f;
        // The noise moves the rim between radius 0.22 and 0.5, which gives the blotch its ragged
        // outline.
        const float edge = 0.36f + 0.14f * (Fractal(seed + 21, u, v, 4) - 0.5f) * 2.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float spots = Fractal(seed + 23, u, v, 16) > 0.7f && r < 0.48f ? 0.7f : 0.0f;
        // Opacity rises over the last 0.05 inside the rim: with the rim at 0.36, a radius of 0.335
        // is halfway. The larger value wins, so spots show outside the blotch without thinning it.
        const float alpha = std::max(std::clamp((edge - r) / 0.05f, 0.0f, 1.0f) * (0.75f + 0.25f * grain), spots);
        return {Rgb{0.35f, 0.03f, 0.03f}, alpha};
    }
    }
    return {Rgb{1, 1, 1}};
}

// Clamping comes before the cast, so 1.25 becomes 255 instead of wrapping; 0.5 rounds to 128.
uint8_t Byte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// Name and Parse both search this table, so one entry serves both directions. More entries than
// KindCount do not compile.
constexpr std::array<std::pair<Kind, std::string_view>, KindCount> kNames{{
    {Kind::Concrete, "concrete"},
    {Kind::Brick, "brick"},
    {Kind::Panel, "panel"},
    {Kind::Grate, "grate"},
    {Kind::Slab, "slab"},
    {Kind::Tread, "tread"},
    {Kind::Rust, "rust"},
    {Kind::Locker, "locker"},
    {Kind::Crate, "crate"},
    {Kind::Hazard, "hazard"},
    {Kind::Sign, "sign"},
    {Kind::Stain, "stain"},
}};

}  // namespace

std::string_view Name(Kind kind) {
    for (const auto& [k, name] : kNames)
        if (k == kind) return name;
    return "?";
}

// The match is exact, including case; on failure `kind` keeps its former value.
bool Parse(std::string_view name, Kind& kind) {
    for (const auto& [k, text] : kNames)
        if (text == name) {
            kind = k;
            return true;
        }
    return false;
}

// Keep results within 8..512: Get passes this number to the texture as it is, while Pixels clamps
// its own copy, and a larger value would leave the buffer too small for the image.
int SizeOf(Kind kind) {
    switch (kind) {
    case Kind::Sign:
    case Kind::Stain: return 64;
    case Kind::Rust:
    case Kind::Locker:
    case Kind::Crate:
    case Kind::Tread: return 256;
    default: return 512;  // walls and floors: what a player's eyes can be pressed against
    }
}

// Zero also turns repetition off in Get.
float WorldMetres(Kind kind) {
    switch (kind) {
    case Kind::Concrete: return 3.0f;
    case Kind::Brick: return 3.0f;
    case Kind::Panel: return 3.0f;
    case Kind::Grate: return 2.0f;
    case Kind::Slab: return 3.0f;
    case Kind::Tread: return 1.5f;
    case Kind::Rust: return 2.0f;
    case Kind::Locker: return 1.2f;
    case Kind::Crate: return 1.2f;
    case Kind::Hazard: return 3.0f;
    case Kind::Sign: return 0.0f;
    case Kind::Stain: return 0.0f;
    }
    return 0.0f;
}

std::vector<uint8_t> Pixels(Kind kind, uint32_t seed, int size) {
    size = std::clamp(size, 8, 512);
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    // Mixing in the kind gives each surface its own pattern under one level seed. The factor 31 is
    // larger than the number of kinds, so small seeds do not overlap: seed 0 with kind 11 gives
    // 12, seed 1 with kind 0 gives 32.
    const uint32_t kindSeed = Hash(seed * 31u + static_cast<uint32_t>(kind) + 1u);
    for (int y = 0; y < size; ++y) {
        // Sampling at pixel centres keeps u and v strictly between 0 and 1, so Shade's row and
        // column numbers stay in range: twelve brick courses give rows 0 to 11.
        const float v = 1.0f - (y + 0.5f) / size;  // rows from the top; v = 0 at the bottom
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size;
            const Texel t = Shade(kind, kindSeed, u, v, size);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = Byte(t.color.r), p[1] = Byte(t.color.g), p[2] = Byte(t.color.b), p[3] = Byte(t.alpha);
        }
    }
    return pixels;
}

namespace {
// Kept in the run's context (main thread only). Held while anything uses them; the last look's
// are kept besides, so that a level played again (a replay, the next round of the same level)
// does not draw them again.
struct Made {
    // Weak pointers let a texture go once its last user drops it; the expired entry remains and is
    // filled again on the next request.
    std::map<std::pair<int, uint32_t>, std::weak_ptr<engine::Texture>> textures;
    std::vector<std::shared_ptr<engine::Texture>> lastLook;
    uint32_t lastSeed = 0;
};
}  // namespace

std::shared_ptr<engine::Texture> Get(Kind kind, uint32_t seed) {
    Made& state = engine::RunState::Get<Made>();
    auto& made = state.textures;
    auto& lastLook = state.lastLook;
    uint32_t& lastSeed = state.lastSeed;
    // Creates an empty entry on the first request, whose lock gives null just as an expired one
    // does. The reference stays valid until it is assigned below, as map entries do not move.
    auto& slot = made[{static_cast<int>(kind), seed}];
    std::shared_ptr<engine::Texture> texture = slot.lock();
    if (!texture) {
        const int size = SizeOf(kind);
        const std::vector<uint8_t> pixels = Pixels(kind, seed, size);
        texture = engine::Texture::Create(size, size, engine::TextureFormat::Rgba8, pixels.data());
        texture->repeat = WorldMetres(kind) > 0.0f;
        texture->mipmaps = true;
        texture->worldMetres = WorldMetres(kind);
        slot = texture;
    }
    // The local pointer already holds the requested texture, so clearing cannot destroy it.
    // Textures of the former seed survive only where something else holds them.
    if (seed != lastSeed) lastLook.clear();
    lastSeed = seed;
    // The search keeps repeated requests from growing the list, which holds at most one texture
    // per kind.
    if (std::find(lastLook.begin(), lastLook.end(), texture) == lastLook.end()) lastLook.push_back(texture);
    return texture;
}

}  // namespace FactoryTextures
