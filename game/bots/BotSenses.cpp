/*
 * Answers the bots' questions about a level from the navigation mesh, the physics scene and the
 * level's floor pieces. FlatDistance underlies the path checks and the merging of patrol points,
 * so height differences don't count there. Failure comes back as false, an infinite distance or an
 * empty list. Between calls only the sight mask and one scratch path are kept.
 */
#include "game/bots/BotSenses.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RunState.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "game/characters/HyperCharacter.h"
#include "game/levels/SingleLevel.h"

namespace BotSenses {

float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool ClearLine(const engine::Vector3& a, const engine::Vector3& b) {
    // Built on the first call and then kept. Clearing the Victim bit lets the line pass through
    // colliders on that layer.
    static const uint32_t mask = [] {
        const uint32_t victim = engine::LayerMask::Of(engine::LayerMask::NameToLayer("Victim"));
        return engine::LayerMask::Everything & ~victim;
    }();
    // Both ends get the same height, so the line is level and the y of a and b is ignored.
    const engine::Vector3 from{a.x, EyeHeight, a.z};
    const engine::Vector3 to{b.x, EyeHeight, b.z};
    return !engine::Physics::Linecast(from, to, mask, engine::QueryTriggers::Ignore);
}

bool PathTo(const engine::Vector3& from, const engine::Vector3& to, engine::NavPath& path, float slack) {
    if (!engine::Navigation::CalculatePath(from, to, path) || path.corners.empty()) return false;
    if (path.status == engine::NavPathStatus::Invalid) return false;
    // A path that stops short still counts within slack: by default an end 0.5 m away passes and
    // one 0.7 m away fails.
    return FlatDistance(path.corners.back(), to) <= slack;
}

namespace {
struct PathScratch {
    engine::NavPath path;
};
}  // namespace

float WalkDistance(const engine::Vector3& from, const engine::Vector3& to) {
    // One path for every query of the run (the bots run on the main thread): its corners keep
    // their room.
    engine::NavPath& path = engine::RunState::Get<PathScratch>().path;
    // Infinity loses every "nearer than" comparison, so callers need no separate test for a
    // missing walk.
    if (!PathTo(from, to, path)) return Unreachable;
    return path.Length();
}

float DistanceToPath(const engine::NavPath& path, const engine::Vector3& p) {
    if (path.corners.empty()) return Unreachable;
    // Starting from the first corner covers a path of one corner, where the loop never runs.
    float best = FlatDistance(path.corners.front(), p);
    const engine::Vector2 q{p.x, p.z};
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const engine::Vector2 a{path.corners[i - 1].x, path.corners[i - 1].z};
        const engine::Vector2 b{path.corners[i].x, path.corners[i].z};
        const engine::Vector2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // Clamping t keeps the nearest point on the segment: for a (0,0), b (4,0) and q (6,3), t
        // is 24/16, cut to 1, so the distance is taken to b. Corners that coincide would divide by
        // zero, so they use a.
        const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    return best;
}

bool RandomWalkablePoint(engine::Vector3& point) { return engine::Navigation::RandomPoint(point); }

bool RandomWalkablePointNear(const engine::Vector3& centre, float radius, engine::Vector3& point) {
    return engine::Navigation::RandomPointInCircle(centre, radius, point);
}

std::vector<engine::Vector3> RoomCentres(const SingleLevel& level) {
    std::vector<engine::Vector3> rooms;
    if (level.Definition) {
        for (const LevelPiece& floor : level.Definition->Floor) {
            engine::Vector3 onMesh;
            if (engine::Navigation::ClosestPoint({floor.Position.x, 0, floor.Position.z}, onMesh))
                rooms.push_back(onMesh);
        }
    }
    if (rooms.empty()) {
        // Also reached when no floor piece found a mesh point. The list can still end up empty if
        // this lookup fails.
        const engine::Vector4& b = level.Bounds;
        engine::Vector3 onMesh;
        if (engine::Navigation::ClosestPoint({(b.x + b.z) * 0.5f, 0, (b.y + b.w) * 0.5f}, onMesh))
            rooms.push_back(onMesh);
    }
    return rooms;
}

std::vector<engine::Vector3> PatrolPoints(const SingleLevel& level, float spacing) {
    if (!level.Definition || spacing <= 0.0f) return RoomCentres(level);
    std::vector<engine::Vector3> points;
    for (const LevelPiece& floor : level.Definition->Floor) {
        // The small subtraction keeps rounding from adding a cell: 12 m at spacing 6 gives 2
        // columns, 13 m gives 3. At least one cell remains, so the divisions below are never by
        // zero.
        const int columns = std::max(1, static_cast<int>(std::ceil(floor.Size.x / spacing - 1e-3f)));
        const int rows = std::max(1, static_cast<int>(std::ceil(floor.Size.z / spacing - 1e-3f)));
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) {
                // With the piece at x 10, 12 m wide and 2 columns, the centres are 7 and 13.
                const float x = floor.Position.x - floor.Size.x * 0.5f + (c + 0.5f) * floor.Size.x / columns;
                const float z = floor.Position.z - floor.Size.z * 0.5f + (r + 0.5f) * floor.Size.z / rows;
                engine::Vector3 onMesh;
                if (!engine::Navigation::ClosestPoint({x, 0, z}, onMesh)) continue;
                // Two cells that land on the same spot (a prop over a cell) are one point.
                const bool known = std::any_of(points.begin(), points.end(),
                                               [&](const engine::Vector3& p) { return FlatDistance(p, onMesh) < 1.0f; });
                // The list spans all floor pieces, so close points of neighbouring pieces merge
                // too; the first one found stays.
                if (!known) points.push_back(onMesh);
            }
    }
    if (points.empty()) return RoomCentres(level);
    return points;
}

// A character without skins counts as shown; otherwise one enabled renderer is enough.
bool IsShown(const HyperCharacter& character) {
    if (character.skins.empty()) return true;
    for (const auto& skin : character.skins)
        if (const engine::MeshRenderer* renderer = skin.Get(); renderer && renderer->Enabled()) return true;
    return false;
}

}  // namespace BotSenses
