// Building the navigation mesh and querying it: bounds, nearest and random points, paths,
// failures.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"

using namespace engine;

namespace {

Matrix4 At(const Vector3& position) { return glm::translate(Matrix4(1.0f), position); }

// A floor of the given extent, its top at y = 0.
NavMeshGeometry Floor(float sizeX, float sizeZ) {
    NavMeshGeometry geometry;
    geometry.AddBox(At({0, -0.5f, 0}), Vec3::Zero, {sizeX, 1, sizeZ}, true);
    return geometry;
}

// The same floor with walls of the given thickness standing along its edges, as levels are built.
NavMeshGeometry WalledFloor(float sizeX, float sizeZ, float thickness) {
    NavMeshGeometry geometry = Floor(sizeX, sizeZ);
    const float x = (sizeX - thickness) / 2, z = (sizeZ - thickness) / 2;
    geometry.AddBox(At({x, 1.5f, 0}), Vec3::Zero, {thickness, 3, sizeZ}, false);
    geometry.AddBox(At({-x, 1.5f, 0}), Vec3::Zero, {thickness, 3, sizeZ}, false);
    geometry.AddBox(At({0, 1.5f, z}), Vec3::Zero, {sizeX, 3, thickness}, false);
    geometry.AddBox(At({0, 1.5f, -z}), Vec3::Zero, {sizeX, 3, thickness}, false);
    return geometry;
}

struct Extent {
    Vector3 min{1e9f}, max{-1e9f};
};

Extent ExtentOf(const NavMeshTriangulation& triangulation) {
    Extent e;
    for (const Vector3& v : triangulation.vertices) {
        e.min = glm::min(e.min, v);
        e.max = glm::max(e.max, v);
    }
    return e;
}

TEST(NavMeshTest, TriangulationCoversTheWalkableFloorLessTheAgentRadius) {
    // The walkable extent is the floor inside its walls.
    struct Case { float sizeX, sizeZ, wall, radius; };
    const Case cases[] = {{10.4f, 20.4f, 0.2f, 0.4f}, {31, 51, 0.5f, 0.6f}, {8.4f, 8.4f, 0.2f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizeX << " x " << c.sizeZ << " radius " << c.radius);
        NavMesh mesh;
        NavMeshSettings settings;
        settings.agentRadius = c.radius;
        ASSERT_TRUE(mesh.Build(WalledFloor(c.sizeX, c.sizeZ, c.wall), settings));
        NavMeshTriangulation triangulation = mesh.Triangulation();
        ASSERT_FALSE(triangulation.indices.empty());
        EXPECT_EQ(triangulation.indices.size() % 3, 0u);
        for (int index : triangulation.indices) ASSERT_LT(index, static_cast<int>(triangulation.vertices.size()));
        Extent e = ExtentOf(triangulation);
        // A wall face on a cell boundary may take the cell beside it: one cell of tolerance.
        const float tolerance = settings.cellSize + 1e-3f;
        const float insideX = c.sizeX / 2 - c.wall, insideZ = c.sizeZ / 2 - c.wall;
        EXPECT_NEAR(e.min.x, -insideX + c.radius, tolerance);
        EXPECT_NEAR(e.max.x, insideX - c.radius, tolerance);
        EXPECT_NEAR(e.min.z, -insideZ + c.radius, tolerance);
        EXPECT_NEAR(e.max.z, insideZ - c.radius, tolerance);
        EXPECT_NEAR(e.min.y, 0.0f, 0.005f);
        EXPECT_NEAR(e.max.y, 0.0f, 0.005f);
    }
}

TEST(NavMeshTest, AnOpenFloorEdgeIsALedgeAndLosesOneMoreCell) {
    NavMesh mesh;
    NavMeshSettings settings;
    settings.agentRadius = 0.4f;
    ASSERT_TRUE(mesh.Build(Floor(10, 20), settings));
    Extent e = ExtentOf(mesh.Triangulation());
    EXPECT_NEAR(e.max.x, 5 - 0.4f - settings.cellSize, 0.02f);
    // The walkable surface lies on the floor itself, not a cell above it.
    for (float top : {0.0f, 0.37f, 1.23f}) {
        NavMeshGeometry raised;
        raised.AddBox(At({0, top - 0.385f, 0}), Vec3::Zero, {10, 0.77f, 10}, true);
        NavMesh other;
        ASSERT_TRUE(other.Build(raised, settings));
        Vector3 point;
        ASSERT_TRUE(other.SamplePosition({1, top + 0.5f, 1}, 1.0f, point));
        EXPECT_NEAR(point.y, top, 0.005f);
    }
}

TEST(NavMeshTest, ObstaclesCutTheMeshAndTheirTopsAreNotWalkable) {
    NavMeshGeometry geometry = Floor(20, 20);
    geometry.AddBox(At({0, 1, 0}), Vec3::Zero, {6, 2, 6}, false);  // a wide crate in the middle
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(geometry, {}));
    Vector3 found;
    EXPECT_FALSE(mesh.SamplePosition({0, 2, 0}, 0.5f, found)) << "nothing on the crate's top";
    ASSERT_TRUE(mesh.ClosestPoint({0, 0, 0}, found));
    EXPECT_NEAR(std::max(std::fabs(found.x), std::fabs(found.z)), 3.5f, 0.15f) << "the crate's side plus the radius";
    ASSERT_TRUE(mesh.SamplePosition({6, 0.3f, 6}, 1.0f, found));
    EXPECT_NEAR(found.x, 6.0f, 1e-3f);
    EXPECT_NEAR(found.z, 6.0f, 1e-3f);
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 30}, 5.0f, found)) << "too far from the mesh";
}

TEST(NavMeshTest, RandomPointsLieOnTheMesh) {
    Random::Seed(7);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(Floor(10, 4), {}));
    Vector3 point;
    bool spreadX = false;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(mesh.RandomPoint(point));
        EXPECT_LE(std::fabs(point.x), 4.5f + 0.11f);
        EXPECT_LE(std::fabs(point.z), 1.5f + 0.11f);
        spreadX = spreadX || point.x > 2.0f;
    }
    EXPECT_TRUE(spreadX);
    ASSERT_TRUE(mesh.RandomPointInCircle({-3, 0, 0}, 1.0f, point));
    EXPECT_LE(glm::length(point - Vector3(-3, point.y, 0)), 1.0f + 0.2f);
}

TEST(NavMeshTest, PathsGoAroundWallsAndReportWhenTheyCannotArrive) {
    NavMeshGeometry geometry = Floor(20, 20);
    geometry.AddBox(At({0, 1.5f, -2}), Vec3::Zero, {0.5f, 3, 16}, false);  // wall from z = -10 to 6
    geometry.AddBox(At({7, 1.5f, 7}), Vec3::Zero, {6.0f, 3, 0.5f}, false);
    geometry.AddBox(At({4.25f, 1.5f, 8.5f}), Vec3::Zero, {0.5f, 3, 3}, false);  // a closed room corner
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(geometry, {}));
    NavPath path;
    ASSERT_TRUE(mesh.CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_GT(path.Length(), 16.0f) << "around the wall's end, not through it";
    bool passedTheEnd = false;
    for (const Vector3& corner : path.corners) passedTheEnd = passedTheEnd || corner.z > 6.0f;
    EXPECT_TRUE(passedTheEnd);
    // Inside the closed room corner (x > 4.5, z > 7.25) from outside: partial.
    ASSERT_TRUE(mesh.CalculatePath({-5, 0, 0}, {8, 0, 9}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
}

TEST(NavMeshTest, ABuildWithoutWalkableGeometryFailsWithAnError) {
    LogCapture capture;
    NavMesh mesh;
    EXPECT_FALSE(mesh.Build(NavMeshGeometry{}, {}));
    NavMeshGeometry walls;
    walls.AddBox(At({0, 1, 0}), Vec3::Zero, {10, 2, 10}, false);
    EXPECT_FALSE(mesh.Build(walls, {}));
    NavMeshSettings bad;
    bad.cellSize = 0;
    EXPECT_FALSE(mesh.Build(Floor(5, 5), bad));
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
    EXPECT_TRUE(mesh.Empty());
    EXPECT_TRUE(mesh.Triangulation().vertices.empty());
    Vector3 point;
    EXPECT_FALSE(mesh.RandomPoint(point));
    NavPath path;
    EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {1, 0, 1}, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    // A floor too small for the agent: nothing left after the radius is taken off.
    NavMeshSettings wide;
    wide.agentRadius = 3.0f;
    EXPECT_FALSE(mesh.Build(Floor(4, 4), wide));
}

// Geometry whose grid Recast would size in int and rasterise past its memory: refused before
// the grid is made, with an error, and the mesh stays empty (a floor of 1e30 crashed it).
TEST(NavMeshTest, GeometryBeyondTheGridBoundIsRefusedBeforeRecastSeesIt) {
    struct Case {
        const char* name;
        float sizeX, sizeZ;
    };
    const Case cases[] = {
        {"1e30 metres", 1e30f, 1e30f},
        {"3000 metres", 3000, 3000},
        {"a long strip", 10000, 2},
        {"infinite", std::numeric_limits<float>::infinity(), 4},
        {"not a number", std::nanf(""), 4},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        NavMesh mesh;
        EXPECT_FALSE(mesh.Build(Floor(c.sizeX, c.sizeZ), {})) << c.name;
        EXPECT_TRUE(mesh.Empty()) << c.name;
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << c.name;
    }
    // The bound is a setting: a floor within it builds.
    NavMesh mesh;
    EXPECT_TRUE(mesh.Build(Floor(200, 200), {}));
}

}  // namespace
