#pragma once
// What a bot may know of a level, and the questions it asks about it: is a wall or prop in the
// way between two points, which points can be walked to and how far the walk is, where the
// rooms are, and whether a character is shown on screen. Positions are world metres.
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

class SingleLevel;
class HyperCharacter;

namespace BotSenses {

inline constexpr float Unreachable = std::numeric_limits<float>::infinity();
// Height of the sight lines above the floor (a monster's eye, a crouching human), metres.
inline constexpr float EyeHeight = 0.6f;

// Floor-plane distance.
float FlatDistance(const engine::Vector3& a, const engine::Vector3& b);
// True when no wall, prop or door (any solid collider but the characters' vision layer) cuts the
// line between a and b at eye height.
bool ClearLine(const engine::Vector3& a, const engine::Vector3& b);
// The walk on the navigation mesh from `from` to `to`; false when there is none or it stops
// more than `slack` metres short of `to`.
bool PathTo(const engine::Vector3& from, const engine::Vector3& to, engine::NavPath& path, float slack = 0.6f);
// Length of that walk, Unreachable when there is none.
float WalkDistance(const engine::Vector3& from, const engine::Vector3& to);
// Shortest floor distance from p to the polyline of a path's corners.
float DistanceToPath(const engine::NavPath& path, const engine::Vector3& p);
// A point drawn from the engine's random source over the walkable area; false without a mesh.
bool RandomWalkablePoint(engine::Vector3& point);
// A walkable point within radius of centre (the nearest walkable point when none is drawn).
bool RandomWalkablePointNear(const engine::Vector3& centre, float radius, engine::Vector3& point);
// Centres of the level's rooms (its floor pieces, moved onto the mesh); the walkable bounds'
// centre when the level has no file.
std::vector<engine::Vector3> RoomCentres(const SingleLevel& level);
// Points to walk through to look over every room: each floor piece cut into cells of at most
// `spacing` metres a side, the cells' centres moved onto the mesh (a long room gets several);
// the room centres when the level has no file.
std::vector<engine::Vector3> PatrolPoints(const SingleLevel& level, float spacing);
// True when the character's body is drawn (a human hidden from the seeker is not).
bool IsShown(const HyperCharacter& character);

}  // namespace BotSenses
