// The factory's textures: the same kind and seed always give the same pixels, another seed
// another grain, and the surfaces that repeat over a wall or a floor meet themselves without a
// seam at the edges they wrap across.
#include "game/levels/FactoryTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/Texture.h"

namespace {

using FactoryTextures::Kind;

struct KindCase {
    Kind kind;
    bool wrapsAcross;  // left edge meets right edge (every surface laid in world units)
    bool wrapsUp;      // bottom meets top (floors and all-over surfaces; walls have a foot)
};

constexpr KindCase kKinds[] = {
    {Kind::Concrete, true, false}, {Kind::Brick, true, true},  {Kind::Panel, true, false},
    {Kind::Grate, true, true},     {Kind::Slab, true, true},   {Kind::Tread, true, true},
    {Kind::Rust, true, true},      {Kind::Locker, true, false}, {Kind::Crate, true, true},
    {Kind::Hazard, true, false},   {Kind::Sign, false, false}, {Kind::Stain, false, false},
};

int Channel(const std::vector<uint8_t>& p, int size, int x, int y, int c) {
    return p[(static_cast<size_t>(y) * size + x) * 4 + c];
}

// How many pixels along two neighbouring columns (or rows) differ by a jump in colour.
int Jumps(const std::vector<uint8_t>& p, int size, bool columns, int a, int b) {
    int jumps = 0;
    for (int i = 0; i < size; ++i) {
        int step = 0;
        for (int c = 0; c < 3; ++c)
            step += std::abs(columns ? Channel(p, size, a, i, c) - Channel(p, size, b, i, c)
                                     : Channel(p, size, i, a, c) - Channel(p, size, i, b, c));
        jumps += step > 3 * 64 ? 1 : 0;
    }
    return jumps;
}

class FactoryTexturesTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(FactoryTexturesTest, SameSeedSamePixelsOtherSeedOtherGrain) {
    const Kind kind = GetParam().kind;
    const auto a = FactoryTextures::Pixels(kind, 7, 64);
    ASSERT_EQ(a.size(), 64u * 64u * 4u);
    EXPECT_EQ(a, FactoryTextures::Pixels(kind, 7, 64));
    EXPECT_NE(a, FactoryTextures::Pixels(kind, 8, 64));
    // Not one flat colour (or, for a stain, one flat coverage): a pattern a player can read.
    int widest = 0;
    for (int c = 0; c < 4; ++c) {
        int lo = 255, hi = 0;
        for (size_t i = c; i < a.size(); i += 4) lo = std::min<int>(lo, a[i]), hi = std::max<int>(hi, a[i]);
        widest = std::max(widest, hi - lo);
    }
    EXPECT_GT(widest, 60) << FactoryTextures::Name(kind);
}

TEST_P(FactoryTexturesTest, RepeatsWithoutASeam) {
    const KindCase k = GetParam();
    const int size = 128;
    const auto p = FactoryTextures::Pixels(k.kind, 3, size);
    // Across the wrap the picture may change no more sharply than between two neighbouring
    // columns (rows) inside it usually do: a seam shows as a line of jumps (the odd drawn line
    // inside, a panel's seam, is what the median leaves out).
    auto check = [&](bool columns) {
        const int across = Jumps(p, size, columns, size - 1, 0);
        std::vector<int> inside;
        for (int i = 0; i + 1 < size; ++i) inside.push_back(Jumps(p, size, columns, i, i + 1));
        std::sort(inside.begin(), inside.end());
        EXPECT_LE(across, 2 * inside[inside.size() / 2] + 3)
            << FactoryTextures::Name(k.kind) << (columns ? " left/right" : " top/bottom");
    };
    if (k.wrapsAcross) check(true);
    if (k.wrapsUp) check(false);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FactoryTexturesTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(FactoryTextures::Name(info.param.kind)); });

TEST(FactoryTextures, NamesAndSizes) {
    for (const KindCase& k : kKinds) {
        Kind parsed = Kind::Stain;
        ASSERT_TRUE(FactoryTextures::Parse(FactoryTextures::Name(k.kind), parsed));
        EXPECT_EQ(parsed, k.kind);
        // Laid over the world exactly when the surface repeats.
        EXPECT_EQ(FactoryTextures::WorldMetres(k.kind) > 0.0f, k.wrapsAcross) << FactoryTextures::Name(k.kind);
    }
    Kind untouched = Kind::Brick;
    EXPECT_FALSE(FactoryTextures::Parse("marble", untouched));
    EXPECT_FALSE(FactoryTextures::Parse("", untouched));
    EXPECT_EQ(untouched, Kind::Brick);
    // Sizes out of reason are brought into 8..512.
    EXPECT_EQ(FactoryTextures::Pixels(Kind::Grate, 1, 0).size(), 8u * 8u * 4u);
    EXPECT_EQ(FactoryTextures::Pixels(Kind::Grate, 1, -5).size(), 8u * 8u * 4u);
    EXPECT_EQ(FactoryTextures::Pixels(Kind::Grate, 1, 100000).size(), 512u * 512u * 4u);
}

TEST(FactoryTextures, SharedTexturesRepeatWithSmallerCopiesInWorldUnits) {
    auto wall = FactoryTextures::Get(Kind::Concrete, 5);
    EXPECT_EQ(wall, FactoryTextures::Get(Kind::Concrete, 5)) << "made once while held";
    EXPECT_NE(wall, FactoryTextures::Get(Kind::Concrete, 6));
    EXPECT_TRUE(wall->repeat);
    EXPECT_TRUE(wall->mipmaps);
    EXPECT_FLOAT_EQ(wall->worldMetres, FactoryTextures::WorldMetres(Kind::Concrete));
    EXPECT_EQ(wall->Pixels(), FactoryTextures::Pixels(Kind::Concrete, 5, wall->Width()));
    auto sign = FactoryTextures::Get(Kind::Sign, 5);
    EXPECT_FALSE(sign->repeat);
    EXPECT_EQ(sign->worldMetres, 0.0f);
}

}  // namespace
