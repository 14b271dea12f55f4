// Navigation on the benchmark level: mesh build time at 0.2 m cells (target: at most 100 ms) and
// the crowd's update per agent for 15, 100 and 500 agents walking to random points (target: at
// most 20 us per agent at 100 agents).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_level.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/Engine.h"

namespace {

struct World {
    engine::Engine engine;
    engine::GameObject* level = nullptr;
    World() {
        engine::Log::SetQuiet(true);
        engine::Random::Seed(11);
        engine.Scenes().Register("Bench", [](engine::Scene&) {});
        engine.LoadSceneNow("Bench");
        level = bench_level::Build();
    }
};

void NavMeshBuild(benchmark::State& state) {
    World world;
    engine::NavMeshGeometry geometry;
    world.level->GetComponent<engine::NavMeshSurface>()->CollectGeometry(geometry);
    engine::NavMeshSettings settings = world.level->GetComponent<engine::NavMeshSurface>()->settings;
    engine::NavMesh mesh;
    for (auto _ : state) {
        if (!mesh.Build(geometry, settings)) state.SkipWithError("the build failed");
    }
    state.counters["polygons"] = mesh.PolygonCount();
    state.counters["triangles_in"] = geometry.TriangleCount();
}
BENCHMARK(NavMeshBuild)->Unit(benchmark::kMillisecond);

// Gathering the colliders of the level as well as building.
void NavMeshBuildFromSurface(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        if (!engine::Navigation::Rebuild()) state.SkipWithError("the build failed");
    }
}
BENCHMARK(NavMeshBuildFromSurface)->Unit(benchmark::kMillisecond);

void CrowdUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    engine::NavMeshSystem& navigation = engine::NavMeshSystem::Current();
    navigation.Mesh();
    std::vector<engine::NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        engine::Vector3 at;
        engine::Navigation::RandomPoint(at);
        engine::GameObject* object = engine::CreateObject("Agent");
        object->transform.SetPosition(at);
        auto* agent = object->AddComponent<engine::NavAgent>();
        agent->radius = 0.4f;
        engine::Vector3 to;
        engine::Navigation::RandomPoint(to);
        agent->SetDestination(to);
        agents.push_back(agent);
    }
    if (navigation.AgentsOnMesh() != count) state.SkipWithError("not every agent is on the mesh");
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 30; ++i) navigation.StepCrowd(dt);  // paths found, walking
    size_t next = 0;
    for (auto _ : state) {
        navigation.StepCrowd(dt);
        // Arrived agents (a few a frame) walk on to a new random point, as roaming monsters do.
        for (int k = 0; k < 4; ++k) {
            engine::NavAgent* agent = agents[next++ % agents.size()];
            if (!agent->PathPending() && agent->RemainingDistance() <= 0.0f) {
                engine::Vector3 to;
                engine::Navigation::RandomPoint(to);
                agent->SetDestination(to);
            }
        }
    }
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(CrowdUpdate)->Arg(15)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
