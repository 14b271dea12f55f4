// Crowd side of navigation (DetourCrowd): one crowd per mesh, stepped once per frame.
#include "engine/nav/NavMeshSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

struct NavMeshSystem::Impl {
    // Null until a mesh is built, and again after Clear or a failed build; Place and StepCrowd
    // then have nothing to work on.
    dtCrowd* crowd = nullptr;
    ~Impl() { dtFreeCrowd(crowd); }
};

NavMeshSystem::NavMeshSystem(Engine&) : impl(std::make_unique<Impl>()) { agents.reserve(64); }

NavMeshSystem::~NavMeshSystem() {
    // Agents may outlive the system, so none is left with an index into a list or crowd that is
    // gone.
    for (NavAgent* agent : agents) {
        agent->crowdIndex = -1;
        agent->listIndex = -1;
    }
}

NavMeshSystem& NavMeshSystem::Current() { return Engine::Current()->System<NavMeshSystem>(); }

NavMesh& NavMeshSystem::Mesh() {
    if (buildRequested) BuildFromSurfaces();
    return mesh;
}

bool NavMeshSystem::BuildFromSurfaces() {
    // Cleared before anything can fail, so a failed build is not tried again by every later call
    // to Mesh.
    buildRequested = false;
    if (surfaces.empty()) {
        Log::Error("navigation mesh: no enabled navigation surface to build from");
        return false;
    }
    NavMeshGeometry geometry;
    for (const NavMeshSurface* surface : surfaces) surface->CollectGeometry(geometry);
    // All surfaces go into one mesh, and the settings of the first in the list apply to all of it.
    const bool built = Build(geometry, surfaces.front()->settings);
    // Build has just set the active scene here; the mesh belongs to the first surface's scene,
    // whose unloading must clear it.
    meshScene = &surfaces.front()->gameObject().GetScene();
    return built;
}

bool NavMeshSystem::Build(const NavMeshGeometry& geometry, const NavMeshSettings& settings) {
    buildRequested = false;
    std::vector<bool> resume(agents.size());
    for (size_t i = 0; i < agents.size(); ++i) {
        // Read before Unplace, so that an agent still on its way can ask for its target again on
        // the new mesh.
        resume[i] = agents[i]->hasDestination && !agents[i]->arrived;
        agents[i]->Unplace();
    }
    const bool built = mesh.Build(geometry, settings);
    meshScene = Engine::Current() ? &Engine::Current()->Scenes().ActiveScene() : nullptr;
    // The old crowd was made on the old mesh, so it goes even when the build failed.
    ResetCrowd();
    if (!built) return false;
    for (size_t i = 0; i < agents.size(); ++i) {
        NavAgent* agent = agents[i];
        agent->placementFailed = false;
        if (Place(*agent, true) && resume[i]) agent->RequestTarget();
    }
    return true;
}

void NavMeshSystem::Clear() {
    for (NavAgent* agent : agents) agent->Unplace();
    mesh.Clear();
    ResetCrowd();
    meshScene = nullptr;
}

void NavMeshSystem::ResetCrowd() {
    dtFreeCrowd(impl->crowd);
    impl->crowd = nullptr;
    if (mesh.Empty()) return;
    const NavMeshSettings& settings = mesh.Settings();
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd->init(std::max(1, settings.maxAgents), std::max(settings.agentRadius, 1.0f),
                     static_cast<dtNavMesh*>(mesh.NativeMesh()))) {
        dtFreeCrowd(crowd);
        Log::Error("navigation: the crowd for {} agents could not be made", settings.maxAgents);
        return;
    }
    // Slot 0 is the one Place selects through obstacleAvoidanceType, so these values hold for
    // every agent that avoids others.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    impl->crowd = crowd;
}

int NavMeshSystem::AgentsOnMesh() const {
    return static_cast<int>(std::count_if(agents.begin(), agents.end(), [](NavAgent* a) { return a->IsOnNavMesh(); }));
}

void* NavMeshSystem::NativeCrowd() const { return impl->crowd; }

bool NavMeshSystem::Place(NavAgent& agent, bool logFailure) {
    dtCrowd* crowd = impl->crowd;
    if (!crowd || agent.crowdIndex >= 0) return agent.crowdIndex >= 0;
    const Vector3 position = agent.transform().Position();
    // Small agents keep a minimum reach: radius 0.5 and height 2 search 2, 4, 2, while radius 1
    // and height 3 search 4, 6, 4.
    const Vector3 reach(std::max(2.0f, agent.radius * 4), std::max(4.0f, agent.height * 2), std::max(2.0f, agent.radius * 4));
    Vector3 onMesh;
    if (!mesh.NearestPoint(position, reach, onMesh, nullptr)) {
        // Logged once, not on each attempt: placementFailed stays set here until a placement
        // succeeds or a new mesh is built.
        if (logFailure && !agent.placementFailed)
            Log::Error("{}: the navigation agent is not close enough to the navigation mesh", agent.gameObject().name);
        agent.placementFailed = true;
        return false;
    }
    dtCrowdAgentParams params{};
    params.radius = agent.radius;
    params.height = agent.height;
    params.maxAcceleration = agent.acceleration;
    params.maxSpeed = agent.stopped ? 0.0f : agent.speed;
    params.collisionQueryRange = agent.radius * 12.0f;
    params.pathOptimizationRange = agent.radius * 30.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         (agent.avoidOthers ? DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION : 0);
    params.obstacleAvoidanceType = 0;
    params.separationWeight = 2.0f;
    params.userData = &agent;
    const int index = crowd->addAgent(&onMesh.x, &params);
    if (index < 0) {
        Log::Error("{}: the crowd is full ({} agents)", agent.gameObject().name, mesh.Settings().maxAgents);
        return false;
    }
    agent.crowdIndex = index;
    agent.placementFailed = false;
    agent.lastWritten = position;
    agent.previous = onMesh;
    return true;
}

void NavMeshSystem::AddAgent(NavAgent& agent) {
    if (agent.listIndex >= 0) return;
    agent.listIndex = static_cast<int>(agents.size());
    // The agent must be in the list before Mesh is called, since a build places only the agents it
    // finds there.
    agents.push_back(&agent);
    Mesh();  // a pending build places every agent
    // Needed when no build was pending, or when one could not place the agent; in that case
    // placementFailed keeps the too-far error from appearing twice.
    if (!agent.IsOnNavMesh() && !mesh.Empty()) Place(agent, true);
}

void NavMeshSystem::RemoveAgent(NavAgent& agent) {
    agent.Unplace();
    if (agent.listIndex < 0) return;
    const int slot = agent.listIndex;
    // The last agent fills the gap: removing A from A, B, C leaves C, B. If the agent is itself
    // the last, the next line gives it its own slot back, which is why its index is cleared at the
    // very end.
    agents[slot] = agents.back();
    agents[slot]->listIndex = slot;
    agents.pop_back();
    agent.listIndex = -1;
}

void NavMeshSystem::AddSurface(NavMeshSurface& surface) {
    if (std::find(surfaces.begin(), surfaces.end(), &surface) == surfaces.end()) surfaces.push_back(&surface);
    buildRequested = true;
}

void NavMeshSystem::RemoveSurface(NavMeshSurface& surface) { std::erase(surfaces, &surface); }

void NavMeshSystem::OnUpdate(Engine& engine) {
    // Outside the time check, so a requested build also happens while the game time stands still.
    if (buildRequested) BuildFromSurfaces();
    const float dt = engine.GetClock().deltaTime;
    if (dt > 0.0f) StepCrowd(dt);
}

void NavMeshSystem::StepCrowd(float dt) {
    dtCrowd* crowd = impl->crowd;
    if (!crowd) return;
    for (size_t i = 0; i < agents.size(); ++i)
        if (agents[i]->crowdIndex >= 0) agents[i]->BeforeCrowdStep(crowd);
    crowd->update(dt, nullptr);
    for (size_t i = 0; i < agents.size(); ++i)
        if (agents[i]->crowdIndex >= 0) agents[i]->AfterCrowdStep(crowd, dt);
}

void NavMeshSystem::OnSceneUnload(Engine&, Scene& scene) {
    // Surfaces of the scene leave the list first, so no later build reads objects that are gone.
    std::erase_if(surfaces, [&](NavMeshSurface* s) { return &s->gameObject().GetScene() == &scene; });
    if (meshScene == &scene) {
        Clear();
        buildRequested = false;
    }
}

}  // namespace engine
