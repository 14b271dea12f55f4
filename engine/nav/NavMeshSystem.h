#pragma once
// The navigation system of an engine: the navigation mesh in use and the crowd that moves the
// navigation agents on it (DetourCrowd: paths, steering, mutual avoidance). The mesh is built
// from the enabled NavMeshSurface components when one asks (at the first need) or from geometry
// given to Build; the crowd steps once per frame with the frame's game time (so not while the
// time scale is 0), after the behaviours' Update. A scene being unloaded takes its mesh along.
#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/scene/Engine.h"

namespace engine {

class NavAgent;
class NavMeshSurface;

class NavMeshSystem final : public EngineSystem {
public:
    explicit NavMeshSystem(Engine& engine);
    ~NavMeshSystem() override;

    // The navigation system of the active engine (created on first use).
    static NavMeshSystem& Current();

    int Order() const override { return -50; }
    void OnUpdate(Engine& engine) override;
    void OnSceneUnload(Engine& engine, Scene& scene) override;

    // The mesh in use, built first when a build was asked for (may be empty).
    NavMesh& Mesh();
    // Replaces the mesh by one built from the geometry and puts every enabled agent on it.
    // On failure the mesh is empty, agents stand, and a console error says why.
    bool Build(const NavMeshGeometry& geometry, const NavMeshSettings& settings);
    // Builds from every enabled surface now.
    bool BuildFromSurfaces();
    // Asks for a build from the surfaces at the next need.
    void RequestBuild() { buildRequested = true; }
    void Clear();
    // Agents enabled / standing on the mesh.
    int AgentCount() const { return static_cast<int>(agents.size()); }
    int AgentsOnMesh() const;
    // Steps the crowd by dt seconds now (benchmarks and tools; the frame does it by itself).
    void StepCrowd(float dt);

    // Called by the components.
    void AddSurface(NavMeshSurface& surface);
    void RemoveSurface(NavMeshSurface& surface);
    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    // Puts an enabled agent on the crowd (false when there is no mesh or it is too far from it).
    bool Place(NavAgent& agent, bool logFailure);
    // The crowd (a dtCrowd*), null without a mesh.
    void* NativeCrowd() const;

private:
    void ResetCrowd();

    struct Impl;
    std::unique_ptr<Impl> impl;
    NavMesh mesh;
    std::vector<NavAgent*> agents;
    std::vector<NavMeshSurface*> surfaces;
    Scene* meshScene = nullptr;
    bool buildRequested = false;
};

}  // namespace engine
