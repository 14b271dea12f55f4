/*
 * Checks a spatial grid over axis-aligned boxes by comparing its answers with a plain scan of the
 * same boxes. A grid is built from an array of low and high corners, and a query then fills the
 * caller's vector with the indices of the entries that meet a region. The comparison runs at
 * several cell sizes, and a second test covers a grid before its first build, after a rebuild and
 * after a build with no entries.
 */
#include "engine/physics/BoundsGrid.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace engine;

namespace {

// Whether two boxes meet (touching counts): what the grid's answer is held to.
bool Meets(const BoundsGrid::Extent& e, const Vector3& low, const Vector3& high) {
    // One separating axis is enough to keep two boxes apart. The strict comparisons let a shared
    // face count as meeting.
    return !(e.low.x > high.x || e.high.x < low.x || e.low.y > high.y || e.high.y < low.y || e.low.z > high.z ||
             e.high.z < low.z);
}

// Random small bounds (characters, balls), a few long ones (a corridor's trigger) and one
// over everything, queried with regions small and large, inside, on the edge and outside.
TEST(BoundsGridTest, QueriesFindWhatTestingEveryEntryFinds) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const float cellMetres : {0.5f, 2.0f, 40.0f}) {
        std::vector<BoundsGrid::Extent> extents;
        for (int i = 0; i < 150; ++i) {
            const Vector3 center(-30.0f + unit(random) * 60.0f, unit(random) * 3.0f, -20.0f + unit(random) * 40.0f);
            // Entries 0, 25, 50 and so on are the long ones, up to 16 m along x, so they can span
            // many small cells.
            const Vector3 half = i % 25 == 0 ? Vector3(8.0f * unit(random), 1.0f, 0.3f)
                                             : Vector3(0.1f + unit(random) * 0.6f, 0.9f, 0.1f + unit(random) * 0.6f);
            extents.push_back({center - half, center + half});
        }
        extents.push_back({Vector3(-40.0f, -1.0f, -40.0f), Vector3(40.0f, 0.0f, 40.0f)});
        BoundsGrid grid;
        grid.Build(extents.data(), extents.size(), cellMetres);
        ASSERT_EQ(grid.Count(), extents.size());
        std::vector<uint32_t> found;
        found.reserve(extents.size());
        int nonEmpty = 0;
        for (int q = 0; q < 2000; ++q) {
            const Vector3 center(-50.0f + unit(random) * 100.0f, -1.0f + unit(random) * 5.0f, -50.0f + unit(random) * 100.0f);
            const Vector3 half = Vector3(unit(random), unit(random), unit(random)) * (q % 10 == 0 ? 20.0f : 3.0f);
            // The vector is not cleared between queries here, so results left from the query
            // before would fail the comparison.
            grid.Query(center - half, center + half, found);
            // Filled in rising index order, so the equality below also demands sorted results
            // without duplicates from the grid.
            std::vector<uint32_t> expected;
            for (uint32_t i = 0; i < extents.size(); ++i)
                if (Meets(extents[i], center - half, center + half)) expected.push_back(i);
            ASSERT_EQ(found, expected) << "cells of " << cellMetres << " m, query " << q;
            nonEmpty += found.empty() ? 0 : 1;
        }
        EXPECT_GT(nonEmpty, 500) << "the queries meet the entries often enough to mean something";
        // An entry touching the region only at its face counts.
        grid.Query(extents[3].high, extents[3].high + Vector3(1.0f), found);
        // Only index 3 is looked for, as the region starting at its high corner may meet other
        // entries too.
        EXPECT_NE(std::find(found.begin(), found.end(), 3u), found.end());
    }
}

TEST(BoundsGridTest, RebuildsForgetTheOldEntriesAndAnEmptyGridFindsNothing) {
    BoundsGrid grid;
    std::vector<uint32_t> found;
    grid.Query(Vector3(-1.0f), Vector3(1.0f), found);
    EXPECT_TRUE(found.empty());
    const std::vector<BoundsGrid::Extent> first = {{Vector3(0.0f), Vector3(1.0f)}, {Vector3(5.0f), Vector3(6.0f)}};
    grid.Build(first.data(), first.size());
    grid.Query(Vector3(5.5f), Vector3(5.6f), found);
    EXPECT_EQ(found, std::vector<uint32_t>{1});
    const std::vector<BoundsGrid::Extent> second = {{Vector3(5.0f), Vector3(6.0f)}};
    grid.Build(second.data(), second.size());
    // The region spans both boxes of the first build, so a leftover would show beside the single
    // new index 0.
    grid.Query(Vector3(-0.5f), Vector3(5.6f), found);
    EXPECT_EQ(found, std::vector<uint32_t>{0});
    grid.Build(nullptr, 0);
    grid.Query(Vector3(-100.0f), Vector3(100.0f), found);
    EXPECT_TRUE(found.empty());
}

}  // namespace
