// Recast builds the mesh, Detour answers the queries.
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

// Turns world triangles into a single-tile Detour mesh and answers position and path queries on
// it. Build runs the Recast stages in a fixed order, each feeding on the one before: voxels,
// filters, erosion, regions, contours, polygons, height detail, then Detour's packed data. The
// finished mesh and its query object reach Impl only when all of that has succeeded, so until then
// queries find nothing. The stored settings outlive the build: RandomPointInCircle and
// CalculatePath size their search boxes by its agent.
constexpr unsigned short kWalkFlag = 1;
// Bounds both the polygon and the corner buffer of CalculatePath; a route through more polygons is
// cut off and reported as partial.
constexpr int kMaxPathPolys = 512;

// Recast reports through a context; its errors go to the engine console.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    // Build returns false without a message of its own after several stages, and relies on this to
    // report their errors.
    void doLog(const rcLogCategory category, const char* message, const int) override {
        if (category == RC_LOG_ERROR) Log::Error("navigation mesh: {}", message);
    }
};

// Scope owner for a Recast object, released through Free on each of Build's many early returns.
// Copying is deleted because two owners would free the same object twice.
template <typename T, void (*Free)(T*)>
struct Freed {
    T* value;
    explicit Freed(T* v) : value(v) {}
    ~Freed() { Free(value); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return value; }
    T& operator*() const { return *value; }
};

// Detour expects random numbers below 1, so the top of the range is clamped.
float RandomUnit() { return std::min(Random::Value(), 0.99999f); }

// Recast rounds walkable heights up to the next cell boundary, so a floor would float up to one
// cell height above itself. Shifting the grid so that the main floor (the largest flat walkable
// triangle) lies just under a boundary keeps that floor at its true height.
void AlignFloor(const NavMeshGeometry& geometry, rcConfig& config) {
    float bestArea = 0.0f, floorY = 0.0f;
    for (int t = 0; t < geometry.TriangleCount(); ++t) {
        if (!geometry.walkable[t]) continue;
        const Vector3& a = geometry.vertices[geometry.indices[t * 3]];
        const Vector3& b = geometry.vertices[geometry.indices[t * 3 + 1]];
        const Vector3& c = geometry.vertices[geometry.indices[t * 3 + 2]];
        const Vector3 normal = glm::cross(b - a, c - a);
        const float area = glm::length(normal) * 0.5f;
        // Keeps the largest triangle within about 2.6 degrees of level (cosine 0.999). Downward
        // faces fail the same test through their negative y, and degenerate ones through their
        // zero area.
        if (area <= bestArea || normal.y < 0.999f * glm::length(normal)) continue;
        bestArea = area;
        floorY = (a.y + b.y + c.y) / 3.0f;
    }
    if (bestArea <= 0.0f) return;
    // With the floor and bmin both at 0 and cells of 0.1, cells is 1 and bmin becomes -0.0999. The
    // floor then lies 0.999 cells up and rounds to 1, a height of 0.0001. The extra cell makes the
    // shift go downward, so the lowest geometry stays inside the grid.
    const float cells = std::ceil((floorY - config.bmin[1]) / config.ch) + 1.0f;
    config.bmin[1] = floorY - cells * config.ch + 1e-3f * config.ch;
}

}  // namespace

float NavPath::Length() const {
    float length = 0.0f;
    // Starting at 1 makes an empty path or a single corner measure 0.
    for (size_t i = 1; i < corners.size(); ++i) length += glm::length(corners[i] - corners[i - 1]);
    return length;
}

// Owns the two Detour objects, which are either both null or both set: Build assigns them together
// and Clear drops them together.
struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    Vector3 boundsMin{0.0f}, boundsMax{0.0f};

    Impl() {
        // Any flag bit lets a polygon through, but one with no bits at all is refused; that is how
        // polygons without kWalkFlag stay out of queries.
        filter.setIncludeFlags(0xffff);
        filter.setExcludeFlags(0);
    }
    ~Impl() { Clear(); }
    void Clear() {
        // The query refers to the mesh, so it goes first. Both calls accept null, and resetting
        // the pointers lets Clear run again from the destructor.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }
    bool Nearest(const Vector3& point, const Vector3& extents, dtPolyRef& ref, Vector3& result) const {
        if (!query) return false;
        float nearest[3];
        dtStatus status = query->findNearestPoly(&point.x, &extents.x, &filter, &ref, nearest);
        // Detour reports success with a zero reference when the box holds no polygon, so both
        // tests are needed. The result is left untouched on failure.
        if (dtStatusFailed(status) || ref == 0) return false;
        result = Vector3(nearest[0], nearest[1], nearest[2]);
        return true;
    }
};

NavMesh::NavMesh() : impl(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

void NavMesh::Clear() { impl->Clear(); }
bool NavMesh::Empty() const { return impl->mesh == nullptr; }

int NavMesh::PolygonCount() const {
    if (!impl->mesh) return 0;
    const dtNavMesh& mesh = *impl->mesh;
    int count = 0;
    // Tile slots without a header are unused and carry no polygons.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh.getTile(i); tile && tile->header) count += tile->header->polyCount;
    return count;
}

bool NavMesh::Build(const NavMeshGeometry& geometry, const NavMeshSettings& buildSettings) {
    const auto started = std::chrono::steady_clock::now();
    // Clearing first means that each failing return below leaves the mesh empty rather than
    // holding the old one.
    Clear();
    settings = buildSettings;
    if (geometry.Empty() ||
        std::find(geometry.walkable.begin(), geometry.walkable.end(), 1) == geometry.walkable.end()) {
        Log::Error("navigation mesh: no walkable geometry to build from");
        return false;
    }
    // Written as a negated comparison, the cell and height tests also refuse NaN, which a plain <=
    // 0 would let through to the divisions below.
    if (!(settings.cellSize > 0.0f) || !(settings.cellHeight > 0.0f) || settings.agentRadius < 0.0f ||
        !(settings.agentHeight > 0.0f)) {
        Log::Error("navigation mesh: cell size, cell height and agent height must be above 0");
        return false;
    }
    BuildContext context;
    // Recast takes flat float and int arrays, so this relies on Vector3 being three packed floats
    // and on indices being as wide as int.
    const float* vertices = &geometry.vertices[0].x;
    const int vertexCount = static_cast<int>(geometry.vertices.size());
    const int* triangles = reinterpret_cast<const int*>(geometry.indices.data());
    const int triangleCount = geometry.TriangleCount();

    rcConfig config{};
    config.cs = settings.cellSize;
    config.ch = settings.cellHeight;
    config.walkableSlopeAngle = settings.maxSlope;
    // Clearance rounds up and climb rounds down, so the voxel agent is never more able than the
    // real one: 2.0 m at 0.1 gives 20 cells, 0.4 m gives 4.
    config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / config.ch));
    // A radius of 0.5 at 0.2 m cells is 2.5 and becomes 3. The small subtraction keeps 0.6 at 3
    // cells should the division land a hair above it.
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs - 1e-4f));
    config.maxEdgeLen = static_cast<int>(12.0f / config.cs);
    config.maxSimplificationError = 1.3f;
    const float cellArea = config.cs * config.cs;
    // Recast counts regions in cells: at 0.2 m a cell covers 0.04 square metres, so 2 and 20
    // square metres become about 50 and 500 cells.
    config.minRegionArea = static_cast<int>(settings.minRegionArea / cellArea);
    config.mergeRegionArea = static_cast<int>(20.0f / cellArea);
    config.maxVertsPerPoly = 6;
    config.detailSampleDist = 6.0f * config.cs;
    config.detailSampleMaxError = config.ch;
    rcCalcBounds(vertices, vertexCount, config.bmin, config.bmax);
    // Recast sizes its grid in int and rasterises without further checks: bound the grid here,
    // in doubles, so that a floor of 1e30 metres (or not a number) is refused, not built.
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(config.bmin[axis]) || !std::isfinite(config.bmax[axis])) {
            Log::Error("navigation mesh: the geometry has a vertex that is not a finite number");
            return false;
        }
    }
    const double columns = std::ceil((static_cast<double>(config.bmax[0]) - config.bmin[0]) / config.cs);
    const double rows = std::ceil((static_cast<double>(config.bmax[2]) - config.bmin[2]) / config.cs);
    const double layers = std::ceil((static_cast<double>(config.bmax[1]) - config.bmin[1]) / config.ch);
    // Both limits matter: a 600 m square at 0.2 m has 3000 cells a side, under 4096, yet 9 million
    // in all, over the default 8 million.
    if (columns > settings.maxGridSide || rows > settings.maxGridSide || columns * rows > settings.maxGridCells ||
        layers > 65535) {
        Log::Error("navigation mesh: the geometry spans {:g} x {:g} cells of {} m (at most {} a side and {:g} in "
                   "all); not built",
                   columns, rows, config.cs, settings.maxGridSide, settings.maxGridCells);
        return false;
    }
    // Has to come before the height field is created, since the later stages take their origin
    // from it. Only the vertical origin moves, so the column and row counts checked above still
    // hold.
    AlignFloor(geometry, config);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

    Freed<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax, config.cs,
                             config.ch)) {
        Log::Error("navigation mesh: the height field of {} x {} cells could not be made", config.width, config.height);
        return false;
    }
    // Triangles start out unwalkable and must earn the walkable mark through both the geometry's
    // own flag and the slope test.
    std::vector<unsigned char> areas(triangleCount, RC_NULL_AREA);
    {
        // Walkable triangles are marked by slope; obstacles stay solid and unwalkable.
        std::vector<unsigned char> slopeOk(triangleCount, 0);
        rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, vertices, vertexCount, triangles, triangleCount,
                                slopeOk.data());
        for (int i = 0; i < triangleCount; ++i)
            if (geometry.walkable[i] && slopeOk[i]) areas[i] = RC_WALKABLE_AREA;
    }
    if (!rcRasterizeTriangles(&context, vertices, vertexCount, triangles, areas.data(), triangleCount, *solid,
                              config.walkableClimb)) {
        return false;
    }
    // This filter can make low steps within the climb height walkable again, so it runs before the
    // other two; run last, it could undo what they removed at ledges and under low ceilings.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);

    // The solid spans are turned into the open space above them, with links between neighbours;
    // the remaining stages work on that.
    Freed<rcCompactHeightfield, rcFreeCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact)) return false;
    // Pulls the walkable border in by the agent's radius, so that later queries can treat the
    // agent as a point. It must precede the regions, which are cut from what is left.
    if (!rcErodeWalkableArea(&context, config.walkableRadius, *compact)) return false;
    // The region builder grows its regions from these distances and cannot run without them.
    if (!rcBuildDistanceField(&context, *compact)) return false;
    if (!rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea)) return false;
    Freed<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    if (!rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours)) return false;
    // Reached without an error when filtering and erosion have removed all the ground, for example
    // in corridors narrower than the agent.
    if (contours->nconts == 0) {
        Log::Error("navigation mesh: nothing is walkable for an agent of radius {} and height {}", settings.agentRadius,
                   settings.agentHeight);
        return false;
    }
    Freed<rcPolyMesh, rcFreePolyMesh> polygons(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polygons)) return false;
    Freed<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
    // Samples heights from the compact field, so that points found on the large flat polygons
    // still follow the surface.
    if (!rcBuildPolyMeshDetail(&context, *polygons, *compact, config.detailSampleDist, config.detailSampleMaxError,
                               *detail))
        return false;
    // A polygon left at 0 would be invisible to queries, because the filter demands at least one
    // flag.
    for (int i = 0; i < polygons->npolys; ++i) polygons->flags[i] = polygons->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = polygons->verts;
    params.vertCount = polygons->nverts;
    params.polys = polygons->polys;
    params.polyAreas = polygons->areas;
    params.polyFlags = polygons->flags;
    params.polyCount = polygons->npolys;
    params.nvp = polygons->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes the agent's size in metres here, unlike the cell counts given to Recast.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.maxClimb;
    rcVcopy(params.bmin, polygons->bmin);
    rcVcopy(params.bmax, polygons->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        Log::Error("navigation mesh: Detour could not pack {} polygons", polygons->npolys);
        return false;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    // The flag hands the data to the mesh, which frees it with its tile. That transfer happens
    // only on success, so the failure branch frees the buffer itself.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        Log::Error("navigation mesh: Detour could not load the mesh");
        return false;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // The node pool bounds a path search; one that runs out returns the best route so far, which
    // CalculatePath reports as partial.
    if (dtStatusFailed(query->init(mesh, 4096))) {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        Log::Error("navigation mesh: Detour could not start its queries");
        return false;
    }
    // From here Impl owns both objects. Before this point each failure has to free them by hand.
    impl->mesh = mesh;
    impl->query = query;
    // Kept for ClosestPoint, which sizes its search box from them.
    impl->boundsMin = Vector3(polygons->bmin[0], polygons->bmin[1], polygons->bmin[2]);
    impl->boundsMax = Vector3(polygons->bmax[0], polygons->bmax[1], polygons->bmax[2]);
    buildMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return true;
}

NavMeshTriangulation NavMesh::Triangulation() const {
    NavMeshTriangulation result;
    if (!impl->mesh) return result;
    const dtNavMesh& mesh = *impl->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        // Polygon indices count from the start of their own tile, so they are shifted by the
        // vertices already collected.
        const int base = static_cast<int>(result.vertices.size());
        for (int v = 0; v < tile->header->vertCount; ++v)
            result.vertices.emplace_back(tile->verts[v * 3], tile->verts[v * 3 + 1], tile->verts[v * 3 + 2]);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Other polygons are off-mesh links, which have no surface to draw.
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            // Fans each convex polygon out from its first vertex: a quad gives (0,1,2) and
            // (0,2,3), and n vertices give n - 2 triangles.
            for (int k = 2; k < poly.vertCount; ++k) {
                result.indices.push_back(base + poly.verts[0]);
                result.indices.push_back(base + poly.verts[k - 1]);
                result.indices.push_back(base + poly.verts[k]);
            }
        }
    }
    return result;
}

bool NavMesh::SamplePosition(const Vector3& point, float maxDistance, Vector3& result) const {
    if (!(maxDistance > 0.0f)) return false;
    dtPolyRef ref = 0;
    Vector3 found;
    if (!impl->Nearest(point, Vector3(maxDistance), ref, found)) return false;
    // The search box reaches farther at its corners than along its axes, about 1.73 m for a
    // distance of 1, so the true distance is checked as well.
    if (glm::length(found - point) > maxDistance) return false;
    result = found;
    return true;
}

bool NavMesh::ClosestPoint(const Vector3& point, Vector3& result, uint64_t* polygon) const {
    if (!impl->mesh) return false;
    // A box that holds the whole mesh from wherever the point is.
    const Vector3 reach = glm::max(glm::abs(point - impl->boundsMin), glm::abs(point - impl->boundsMax)) + 1.0f;
    return NearestPoint(point, reach, result, polygon);
}

bool NavMesh::NearestPoint(const Vector3& point, const Vector3& halfExtents, Vector3& result, uint64_t* polygon) const {
    dtPolyRef ref = 0;
    if (!impl->Nearest(point, halfExtents, ref, result)) return false;
    if (polygon) *polygon = ref;
    return true;
}

bool NavMesh::RandomPoint(Vector3& result) const {
    if (!impl->query) return false;
    dtPolyRef ref = 0;
    float point[3];
    if (dtStatusFailed(impl->query->findRandomPoint(&impl->filter, RandomUnit, &ref, point))) return false;
    result = Vector3(point[0], point[1], point[2]);
    return true;
}

bool NavMesh::RandomPointInCircle(const Vector3& center, float radius, Vector3& result) const {
    dtPolyRef start = 0;
    Vector3 from;
    // At least two agent radii, so that a tiny circle whose centre lies just off the mesh still
    // finds a starting polygon.
    const float reach = std::max(radius, settings.agentRadius * 2);
    if (!impl->Nearest(center, Vector3(reach, settings.agentHeight, reach), start, from)) return false;
    radius = std::max(radius, 0.0f);
    // Detour picks a polygon near the circle and a point in it; a big polygon reaches out of the
    // circle, so draw again until the point is inside.
    for (int attempt = 0; attempt < 16; ++attempt) {
        dtPolyRef ref = 0;
        float point[3];
        if (dtStatusFailed(impl->query->findRandomPointAroundCircle(start, &from.x, radius, &impl->filter, RandomUnit,
                                                                    &ref, point)))
            break;
        // Measured from the centre asked for, not the snapped one, and without height, so on
        // slopes the circle is horizontal.
        const float dx = point[0] - center.x, dz = point[2] - center.z;
        if (dx * dx + dz * dz <= radius * radius) {
            result = Vector3(point[0], point[1], point[2]);
            return true;
        }
    }
    // After 16 misses or a failed draw the snapped centre stands in, so the call succeeds whenever
    // a starting polygon was found.
    result = from;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavPath& path) const {
    // Reset before the first test, so a failed search leaves an empty, invalid path and not the
    // previous answer.
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    if (!impl->query) return false;
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    // The start must lie close to the mesh, within 3 m sideways and 2 m vertically for the default
    // agent, whereas the goal may be any distance away.
    const Vector3 near(settings.agentRadius * 4 + 1.0f, settings.agentHeight, settings.agentRadius * 4 + 1.0f);
    if (!impl->Nearest(from, near, startRef, start)) return false;
    if (!ClosestPoint(to, end)) return false;
    // ClosestPoint was asked for the position alone; this small box around it finds the polygon
    // too. If it finds none, endRef stays 0 and findPath refuses it.
    impl->Nearest(end, Vector3(0.1f), endRef, end);
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    dtStatus status = impl->query->findPath(startRef, endRef, &start.x, &end.x, &impl->filter, polys, &polyCount,
                                            kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;
    Vector3 goal = end;
    // When the goal cannot be reached, findPath ends at the polygon nearest to it, so the path is
    // aimed at the closest point of that last polygon.
    bool partial = polys[polyCount - 1] != endRef;
    if (partial) impl->query->closestPointOnPoly(polys[polyCount - 1], &end.x, &goal.x, nullptr);
    float corners[kMaxPathPolys * 3];
    int cornerCount = 0;
    // Pulls the route tight through the polygons, leaving the start, the turning points and the
    // goal.
    impl->query->findStraightPath(&start.x, &goal.x, polys, polyCount, corners, nullptr, nullptr, &cornerCount,
                                  kMaxPathPolys);
    // A path takes room for the longest answer once, so that later searches into it allocate nothing.
    if (path.corners.capacity() < static_cast<size_t>(kMaxPathPolys)) path.corners.reserve(kMaxPathPolys);
    for (int i = 0; i < cornerCount; ++i) path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path.status = partial || dtStatusDetail(status, DT_PARTIAL_RESULT) ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

// Both handles stay owned by Impl and become invalid at the next Build or Clear, so callers must
// fetch them again after either.
void* NavMesh::NativeMesh() const { return impl->mesh; }
void* NavMesh::NativeQuery() const { return impl->query; }

}  // namespace engine
