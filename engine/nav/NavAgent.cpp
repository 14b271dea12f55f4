// Agent side of the crowd (DetourCrowd): requests, arrival, and the transform it drives.
#include "engine/nav/NavAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Steers one object as a member of the shared Detour crowd. A destination is snapped to the mesh
// and handed over as a move request; BeforeCrowdStep then pushes the tunables and any outside
// movement into the crowd, and AfterCrowdStep reads the result back, brakes onto the goal and
// writes the transform. All of this hangs on crowdIndex, which is negative while the agent has no
// crowd slot. Requests are answered later, so requestPending stays set from RequestTarget until a
// crowd step has left the waiting states or ResetPath drops the request.
constexpr float kArrived = 1e-3f;       // metres from the goal that count as there
constexpr int kMaxStraightCorners = 64;

bool Waiting(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Looked up on each call rather than kept in the agent; RequestTarget and Unplace also allow for a
// null crowd.
dtCrowd* CrowdOf() { return static_cast<dtCrowd*>(NavMeshSystem::Current().NativeCrowd()); }

Vector3 ToVector(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

void NavAgent::OnEnable() { NavMeshSystem::Current().AddAgent(*this); }

void NavAgent::OnDisable() {
    ResetPath();  // a disabled agent forgets where it was going
    NavMeshSystem::Current().RemoveAgent(*this);
}

bool NavAgent::SetDestination(const Vector3& goal) {
    NavMeshSystem::Current().Mesh();  // a pending build places the agents first
    if (!IsOnNavMesh()) {
        Log::Error("{}: SetDestination needs an enabled agent placed on a navigation mesh", gameObject().name);
        return false;
    }
    // The raw goal is kept beside the snapped one so that RequestTarget can snap it again after
    // the agent has been placed anew.
    requested = goal;
    hasDestination = true;
    arrived = false;
    return RequestTarget();
}

bool NavAgent::RequestTarget() {
    NavMesh& mesh = NavMeshSystem::Current().Mesh();
    dtCrowd* crowd = CrowdOf();
    uint64_t polygon = 0;
    Vector3 onMesh;
    if (!crowd || crowdIndex < 0 || !mesh.ClosestPoint(requested, onMesh, &polygon)) return false;
    target = onMesh;
    // The crowd reads three consecutive floats from &target.x. The pending flag is set only once
    // the request is accepted.
    if (!crowd->requestMoveTarget(crowdIndex, static_cast<dtPolyRef>(polygon), &target.x)) return false;
    requestPending = true;
    partial = false;
    return true;
}

Vector3 NavAgent::Destination() const { return hasDestination ? target : transform().Position(); }

float NavAgent::RemainingDistance() const {
    // In these states there is no corridor to measure: an arrived agent reports the value
    // AfterCrowdStep fixed, a pending one the last known length.
    if (!hasDestination || arrived || requestPending || crowdIndex < 0) return remaining;
    const uint64_t frame = Time::FrameCount();
    // One path measurement per frame serves all callers; remainingFrame starts at the largest
    // uint64 so that the first call does not match.
    if (frame == remainingFrame) return remaining;
    dtCrowd* crowd = CrowdOf();
    const dtCrowdAgent* agent = crowd->getAgent(crowdIndex);
    if (agent->targetState != DT_CROWDAGENT_TARGET_VALID) return remaining;
    float corners[kMaxStraightCorners * 3];
    int count = 0;
    const float* goal = agent->corridor.getTarget();
    crowd->getNavMeshQuery()->findStraightPath(agent->npos, goal, agent->corridor.getPath(),
                                               agent->corridor.getPathCount(), corners, nullptr, nullptr, &count,
                                               kMaxStraightCorners);
    float length = 0.0f;
    const float* from = agent->npos;
    for (int i = 0; i < count; ++i) {
        // The first corner is the agent's own position and adds nothing: corners (0,0,0), (3,0,0),
        // (3,0,4) give 0 + 3 + 4 = 7.
        length += dtVdist(from, &corners[i * 3]);
        from = &corners[i * 3];
    }
    // A full buffer may end short of the goal, so the rest is added as a straight line; if the
    // last corner is the goal, this adds 0.
    if (count == kMaxStraightCorners) length += dtVdist(from, goal);
    remaining = count > 0 ? length : dtVdist(agent->npos, goal);
    remainingFrame = frame;
    return remaining;
}

bool NavAgent::PathPending() const { return requestPending; }

bool NavAgent::HasPath() const {
    if (!hasDestination || requestPending || crowdIndex < 0) return false;
    // Arrival resets the crowd's move target, so the state test below would report no path for an
    // agent standing at its goal.
    if (arrived) return true;
    return CrowdOf()->getAgent(crowdIndex)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavAgent::PathPartial() const { return hasDestination && partial; }

void NavAgent::SetStopped(bool stop) {
    stopped = stop;
    if (stop && crowdIndex >= 0) {
        dtCrowdAgent* agent = CrowdOf()->getEditableAgent(crowdIndex);
        // Zeroing actual, adjusted and desired velocity stops the agent at once instead of letting
        // it coast. The move target stays, so clearing the flag resumes the walk.
        dtVset(agent->vel, 0, 0, 0);
        dtVset(agent->nvel, 0, 0, 0);
        dtVset(agent->dvel, 0, 0, 0);
    }
}

void NavAgent::ResetPath() {
    hasDestination = false;
    arrived = false;
    requestPending = false;
    partial = false;
    remaining = 0.0f;
    if (crowdIndex >= 0) CrowdOf()->resetMoveTarget(crowdIndex);
}

bool NavAgent::Warp(const Vector3& position) {
    NavMeshSystem& system = NavMeshSystem::Current();
    NavMesh& mesh = system.Mesh();
    Vector3 onMesh;
    if (!IsActiveAndEnabled() ||
        !mesh.NearestPoint(position, Vector3(std::max(2.0f, radius * 4), std::max(4.0f, height * 2), std::max(2.0f, radius * 4)),
                           onMesh, nullptr)) {
        Log::Warning("{}: cannot warp to ({}, {}, {}): not near the navigation mesh", gameObject().name, position.x,
                     position.y, position.z);
        return false;
    }
    // Nothing has changed up to here, so a refused warp leaves the agent walking. ResetPath goes
    // first because it needs the crowd slot that Unplace gives up.
    ResetPath();
    Unplace();
    transform().SetPosition(onMesh);
    return system.Place(*this, true);
}

Vector3 NavAgent::Velocity() const {
    if (crowdIndex < 0 || stopped) return Vec3::Zero;
    return ToVector(CrowdOf()->getAgent(crowdIndex)->vel);
}

void NavAgent::Unplace() {
    if (crowdIndex < 0) return;
    if (dtCrowd* crowd = CrowdOf()) crowd->removeAgent(crowdIndex);
    crowdIndex = -1;
}

void NavAgent::BeforeCrowdStep(void* crowdHandle) {
    auto* crowd = static_cast<dtCrowd*>(crowdHandle);
    // lastWritten is what the previous step left in the transform; a gap above a millimetre means
    // something else moved the object.
    if (updatePosition && glm::length(transform().Position() - lastWritten) > 1e-3f) {
        // Moved from outside: follow the transform, keeping the destination.
        const bool resume = hasDestination && !arrived;
        Unplace();
        if (!NavMeshSystem::Current().Place(*this, true)) return;
        // The old move target went with the old slot, so it is requested again; an agent that had
        // arrived is not sent off again.
        if (resume) RequestTarget();
    }
    dtCrowdAgent* agent = crowd->getEditableAgent(crowdIndex);
    dtCrowdAgentParams params = agent->params;
    params.radius = radius;
    params.height = height;
    params.maxAcceleration = acceleration;
    // A top speed of 0 holds a stopped agent while its corridor stays intact.
    params.maxSpeed = stopped ? 0.0f : speed;
    params.collisionQueryRange = radius * 12.0f;
    params.pathOptimizationRange = radius * 30.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         (avoidOthers ? DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION : 0);
    crowd->updateAgentParameters(crowdIndex, &params);
    if (stopped) {
        dtVset(agent->vel, 0, 0, 0);
        dtVset(agent->nvel, 0, 0, 0);
    }
    // Taken before the crowd moves the agent, because the braking code replaces that move with its
    // own, measured from here.
    previous = ToVector(agent->npos);
}

void NavAgent::AfterCrowdStep(void* crowdHandle, float dt) {
    auto* crowd = static_cast<dtCrowd*>(crowdHandle);
    if (crowdIndex < 0) return;
    dtCrowdAgent* agent = crowd->getEditableAgent(crowdIndex);
    if (requestPending && !Waiting(agent->targetState)) {
        requestPending = false;
        if (agent->targetState == DT_CROWDAGENT_TARGET_FAILED)
            Log::Warning("{}: no path to ({}, {}, {})", gameObject().name, requested.x, requested.y, requested.z);
    }
    if (stopped) dtVset(agent->vel, 0, 0, 0);
    partial = agent->partial;
    if (hasDestination && !arrived && !stopped && agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float* goal = agent->corridor.getTarget();
        // The straight distance to the goal equals the path length only when no corner lies in
        // between.
        const bool lastLeg = agent->ncorners == 0 || (agent->ncorners == 1 && (agent->cornerFlags[0] & DT_STRAIGHTPATH_END));
        const float left = dtVdist(&previous.x, goal) - stoppingDistance;
        // The crowd slows an agent down over its last two radii; brake like a vehicle instead:
        // full speed until the braking distance, then decelerate onto the goal.
        if (lastLeg && left < radius * 2.0f + speed * dt) {
            // From v² = 2ad: at speed 3.5 and acceleration 8 braking begins about 0.77 m out, and
            // with 0.25 m left the speed is sqrt(2 * 8 * 0.25) = 2 m/s.
            const float brakingSpeed = std::min(speed, std::sqrt(2.0f * std::max(acceleration, 0.1f) * std::max(left, 0.0f)));
            // A floor on the speed so that the last centimetres do not take forever (never above
            // the agent's own speed: an agent held at speed 0 stays where it is).
            const float step = std::min(std::max(left, 0.0f), std::max(brakingSpeed, std::min(speed, 0.2f)) * dt);
            Vector3 toward = ToVector(goal) - previous;
            const float distance = glm::length(toward);
            Vector3 next = distance > 1e-6f ? previous + toward * (step / distance) : previous;
            // Moving through the corridor keeps the position on the mesh and the corridor's first
            // polygon in step with it; writing npos alone would let the two drift apart.
            agent->corridor.movePosition(&next.x, static_cast<dtNavMeshQuery*>(NavMeshSystem::Current().Mesh().NativeQuery()), crowd->getFilter(0));
            dtVcopy(agent->npos, agent->corridor.getPos());
            // Taken from the distance really covered, so a move cut short by the mesh edge reports
            // its true speed.
            Vector3 moved = (ToVector(agent->npos) - previous) / std::max(dt, 1e-6f);
            dtVcopy(agent->vel, &moved.x);
            if (left - step <= kArrived) {
                arrived = true;
                // With a stopping distance the agent halts short, and the real gap is reported,
                // capped at that distance; without one the answer is exactly 0.
                remaining = stoppingDistance > kArrived ? std::min(dtVdist(agent->npos, goal), stoppingDistance) : 0.0f;
                dtVset(agent->vel, 0, 0, 0);
                dtVset(agent->nvel, 0, 0, 0);
                dtVset(agent->dvel, 0, 0, 0);
                crowd->resetMoveTarget(crowdIndex);
            }
        }
    }
    if (updatePosition) {
        transform().SetPosition(ToVector(agent->npos));
        // Read back rather than copied from npos, so that rounding inside the transform is not
        // mistaken for outside movement.
        lastWritten = transform().Position();
    }
    if (updateRotation && !stopped) {
        const Vector3 velocity = ToVector(agent->vel);
        // The limit is a squared speed, 0.1 m/s; below it the direction is too unsteady to turn
        // by.
        if (velocity.x * velocity.x + velocity.z * velocity.z > 0.01f) {
            // Yaw 0 faces +Z, hence x before z: a velocity of (1, 0, 0) gives 90 degrees.
            const float yaw = std::atan2(velocity.x, velocity.z) * Mathf::Rad2Deg;
            const float current = transform().EulerAngles().y;
            const float delta = Mathf::DeltaAngle(current, yaw);
            // At 120 degrees per second and a dt of 0.02 the agent turns at most 2.4 degrees in
            // this step.
            const float turn = std::clamp(delta, -angularSpeed * dt, angularSpeed * dt);
            transform().SetRotation(Quat::Euler(0.0f, current + turn, 0.0f));
        }
    }
}

}  // namespace engine
