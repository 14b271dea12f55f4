#pragma once
// A navigation mesh built by Recast from world geometry, queried through Detour: nearest point,
// random point, paths, triangulation. Queries on an empty mesh (not built, or a failed build)
// find nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

struct NavMeshSettings {
    float agentRadius = 0.5f;   // metres kept between the walkable area and obstacles
    float agentHeight = 2.0f;   // clearance needed above the floor, metres
    float maxClimb = 0.4f;      // highest step walked up, metres
    float maxSlope = 45.0f;     // steepest walkable slope, degrees
    float cellSize = 0.2f;      // horizontal voxel size, metres
    float cellHeight = 0.1f;    // vertical voxel size, metres
    float minRegionArea = 2.0f; // smaller isolated walkable patches are dropped, square metres
    int maxAgents = 512;        // agents the crowd can hold
    int maxGridSide = 4096;          // most cells along either side; larger geometry is not built
    double maxGridCells = 8.0e6;     // most cells in all (a 560 m square at 0.2 m)
};

// The mesh's polygons as triangles: world-space vertices and three indices per triangle.
struct NavMeshTriangulation {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
    std::vector<Vector3> corners;  // start, turning points, end
    NavPathStatus status = NavPathStatus::Invalid;
    float Length() const;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds from the geometry; on failure logs an error, leaves the mesh empty and returns false.
    [[nodiscard]] bool Build(const NavMeshGeometry& geometry, const NavMeshSettings& settings);
    void Clear();
    bool Empty() const;
    const NavMeshSettings& Settings() const { return settings; }
    int PolygonCount() const;
    // Milliseconds the last build took.
    double BuildMilliseconds() const { return buildMilliseconds; }

    NavMeshTriangulation Triangulation() const;
    // The nearest point on the mesh within maxDistance (horizontally and vertically) of point.
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& result) const;
    // The nearest point on the mesh, however far (and its polygon's id when asked).
    bool ClosestPoint(const Vector3& point, Vector3& result, uint64_t* polygon = nullptr) const;
    // The nearest point within the box of half extents around point, and its polygon's id.
    bool NearestPoint(const Vector3& point, const Vector3& halfExtents, Vector3& result, uint64_t* polygon) const;
    // A point drawn from the engine's random source, uniformly over the mesh's area.
    bool RandomPoint(Vector3& result) const;
    // A random point on the mesh within radius of center (horizontally), near the centre's polygon;
    // the nearest point to center when none is found.
    bool RandomPointInCircle(const Vector3& center, float radius, Vector3& result) const;
    // The shortest path from the nearest mesh point to `from` toward the nearest to `to`;
    // Partial when `to` cannot be reached (the path ends as close as it gets).
    bool CalculatePath(const Vector3& from, const Vector3& to, NavPath& path) const;

    // Backend handles (dtNavMesh*, dtNavMeshQuery*) for the navigation system.
    void* NativeMesh() const;
    void* NativeQuery() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    NavMeshSettings settings;
    double buildMilliseconds = 0.0;
};

}  // namespace engine
