#pragma once
// A navigation agent: walks its object along the navigation mesh to a destination, avoiding
// the other agents, and turns it toward where it goes. A destination off the mesh (inside a wall,
// outside the level) is replaced by the nearest point on the mesh, and an unreachable one by the
// nearest reachable point. Without a mesh the agent stands and SetDestination logs an error.
// Moving the object's transform from outside moves the agent there (as Warp, keeping the path).
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class NavAgent : public Behaviour {
public:
    float speed = 3.5f;             // top speed, metres per second
    float acceleration = 8.0f;      // metres per second squared
    float angularSpeed = 120.0f;    // turning speed, degrees per second
    float stoppingDistance = 0.0f;  // arrival distance from the destination, metres
    float radius = 0.5f;            // metres kept from other agents
    float height = 2.0f;
    bool updatePosition = true;     // the agent moves the transform
    bool updateRotation = true;     // the agent turns the transform toward its motion
    bool avoidOthers = true;

    // Asks for a path to target. False (with a console error) when the agent is not on a mesh.
    bool SetDestination(const Vector3& target);
    // The destination as placed on the mesh (the agent's position when there is none).
    Vector3 Destination() const;
    // Distance left along the path, metres: 0 on arrival (or the distance within the stopping
    // distance where it stopped); the last known value while a path is pending.
    float RemainingDistance() const;
    // True from SetDestination until the path is known (at the next crowd step).
    bool PathPending() const;
    bool HasPath() const;
    // True when the path cannot reach the destination (it ends at the nearest reachable point).
    bool PathPartial() const;
    // A stopped agent keeps its path but does not move.
    bool IsStopped() const { return stopped; }
    void SetStopped(bool stop);
    // Drops the path; the agent stands.
    void ResetPath();
    // Moves the agent to the nearest mesh point of position at once and drops its path. False
    // when the point is not near the mesh.
    bool Warp(const Vector3& position);
    // Current velocity, metres per second.
    Vector3 Velocity() const;
    bool IsOnNavMesh() const { return crowdIndex >= 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshSystem;
    void BeforeCrowdStep(void* crowd);
    void AfterCrowdStep(void* crowd, float dt);
    bool RequestTarget();
    void Unplace();

    int crowdIndex = -1;
    int listIndex = -1;
    bool hasDestination = false;
    bool requestPending = false;
    bool arrived = false;
    bool stopped = false;
    bool partial = false;
    bool placementFailed = false;
    Vector3 requested{0.0f};  // what the game asked for
    Vector3 target{0.0f};     // its nearest point on the mesh
    Vector3 lastWritten{0.0f};
    Vector3 previous{0.0f};   // position before the crowd step
    mutable float remaining = 0.0f;
    mutable uint64_t remainingFrame = ~0ull;
};

}  // namespace engine
