// Line casts against the benchmark level (what a monster's vision does: short casts from eye
// height), through the engine's query and, on the same world, through Bullet's rayTest. Target:
// the engine's cast at most 1.2 x the direct call. Also the vision's quick-exit overlap tests and
// a sync after one moved character. Allocations per cast are counted (target: none).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "bench_level.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"

namespace {

using engine::Vector3;

struct Ray {
    Vector3 from, to;
};

// One engine with the level, shared by every benchmark of the run.
struct Level {
    engine::Engine engine;
    std::vector<Ray> rays;
    engine::GameObject* walker = nullptr;
    Level() {
        engine::Log::SetQuiet(true);
        engine.Scenes().Register("Bench", [](engine::Scene&) {});
        engine.LoadSceneNow("Bench");
        bench_level::Build();
        // A character standing in the level, to move between casts.
        walker = engine::CreateObject("Walker");
        walker->AddComponent<engine::CapsuleCollider>()->SetCenter({0, 1, 0});
        engine.RunFrames(10);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-14, 14), z(-24, 24), angle(0, 6.2831853f), reach(1.0f, 5.0f);
        for (int i = 0; i < 4096; ++i) {
            Vector3 from(x(random), 1.0f, z(random));
            float a = angle(random), r = reach(random);
            rays.push_back({from, from + Vector3(std::sin(a) * r, 0.0f, std::cos(a) * r)});
        }
        engine::Physics::SyncTransforms();
        // Warm up both paths, so that neither benchmark pays for first touches of the world.
        auto* world = static_cast<btCollisionWorld*>(engine::PhysicsWorld::Current().NativeWorld());
        for (int pass = 0; pass < 4; ++pass)
            for (const Ray& ray : rays) {
                engine::Physics::Linecast(ray.from, ray.to);
                const btVector3 from(ray.from.x, ray.from.y, ray.from.z), to(ray.to.x, ray.to.y, ray.to.z);
                btCollisionWorld::ClosestRayResultCallback result(from, to);
                world->rayTest(from, to, result);
            }
    }
};

Level& TheLevel() {
    static Level level;
    return level;
}

void EngineLinecast(benchmark::State& state) {
    Level& level = TheLevel();
    size_t i = 0;
    int hits = 0;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        const Ray& ray = level.rays[i++ & 4095];
        engine::RaycastHit hit;
        hits += engine::Physics::Linecast(ray.from, ray.to, hit, engine::LayerMask::Everything);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["allocs_per_cast"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(EngineLinecast);

void BulletRayTest(benchmark::State& state) {
    Level& level = TheLevel();
    auto* world = static_cast<btCollisionWorld*>(engine::PhysicsWorld::Current().NativeWorld());
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& ray = level.rays[i++ & 4095];
        const btVector3 from(ray.from.x, ray.from.y, ray.from.z), to(ray.to.x, ray.to.y, ray.to.z);
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        world->rayTest(from, to, result);
        hits += result.hasHit();
        benchmark::DoNotOptimize(result.m_hitPointWorld);
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BulletRayTest);

// Both paths in turns of 256 rays within the same iterations, so that the machine's load weighs
// on both alike; `ratio` is the engine's time over Bullet's; `hit_difference` the share of rays
// one path hits and the other does not (engine minus Bullet).
void EngineOverBullet(benchmark::State& state) {
    Level& level = TheLevel();
    auto* world = static_cast<btCollisionWorld*>(engine::PhysicsWorld::Current().NativeWorld());
    double engineSeconds = 0, bulletSeconds = 0;
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const size_t start = i;
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 256; ++k) {
            const Ray& ray = level.rays[i++ & 4095];
            engine::RaycastHit hit;
            hits += engine::Physics::Linecast(ray.from, ray.to, hit, engine::LayerMask::Everything);
            benchmark::DoNotOptimize(hit);
        }
        auto t1 = std::chrono::steady_clock::now();
        i = start;
        for (int k = 0; k < 256; ++k) {
            const Ray& ray = level.rays[i++ & 4095];
            const btVector3 from(ray.from.x, ray.from.y, ray.from.z), to(ray.to.x, ray.to.y, ray.to.z);
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            world->rayTest(from, to, result);
            hits -= result.hasHit();
            benchmark::DoNotOptimize(result.m_hitPointWorld);
        }
        auto t2 = std::chrono::steady_clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // The engine's grid answers the static boxes exactly; Bullet's convex ray test stops within
    // about a centimetre of a surface and so finds a few more grazing hits.
    state.counters["hit_difference"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * 256);
    const double casts = static_cast<double>(state.iterations()) * 256;
    state.counters["engine_ns"] = engineSeconds / casts * 1e9;
    state.counters["bullet_ns"] = bulletSeconds / casts * 1e9;
    state.counters["ratio"] = engineSeconds / bulletSeconds;
}
BENCHMARK(EngineOverBullet);

// The flat box of a vision cone's quick exit (4.5 m deep, 5 m wide), anywhere in the level.
void EngineCheckFlatBox(benchmark::State& state) {
    Level& level = TheLevel();
    size_t i = 0;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        const Ray& ray = level.rays[i++ & 4095];
        benchmark::DoNotOptimize(engine::Physics::CheckBox(ray.from, {2.5f, 0.0f, 2.25f}, engine::Quat::Euler(0, 30, 0)));
    }
    state.counters["allocs_per_test"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(EngineCheckFlatBox);

void EngineCheckSphere(benchmark::State& state) {
    Level& level = TheLevel();
    size_t i = 0;
    for (auto _ : state) {
        const Ray& ray = level.rays[i++ & 4095];
        benchmark::DoNotOptimize(engine::Physics::CheckSphere(ray.from, 3.0f));
    }
}
BENCHMARK(EngineCheckSphere);

// A character moved, then a cast: the cast first brings the world up to date.
void EngineLinecastAfterAMove(benchmark::State& state) {
    Level& level = TheLevel();
    size_t i = 0;
    for (auto _ : state) {
        const Ray& ray = level.rays[i++ & 4095];
        level.walker->transform.SetPosition({ray.to.x, 0.0f, ray.to.z});
        benchmark::DoNotOptimize(engine::Physics::Linecast(ray.from, ray.to));
    }
}
BENCHMARK(EngineLinecastAfterAMove);

// Something moved that has no collider: the sync only checks every collider's transform.
void EngineSyncWhenNoColliderMoved(benchmark::State& state) {
    Level& level = TheLevel();
    engine::GameObject* marker = engine::CreateObject("Marker");
    float x = 0;
    for (auto _ : state) {
        marker->transform.SetPosition({x += 0.01f, 0, 0});
        engine::Physics::SyncTransforms();
    }
    state.counters["colliders"] = engine::PhysicsWorld::Current().ColliderCount();
    (void)level;
}
BENCHMARK(EngineSyncWhenNoColliderMoved);

// A character stepping 5 cm, then a cast (a frame of a walking monster).
void EngineLinecastAfterAStep(benchmark::State& state) {
    Level& level = TheLevel();
    size_t i = 0;
    float x = 0;
    for (auto _ : state) {
        const Ray& ray = level.rays[i++ & 4095];
        x = x > 5.0f ? 0.0f : x + 0.05f;
        level.walker->transform.SetPosition({x, 0.0f, 0.0f});
        benchmark::DoNotOptimize(engine::Physics::Linecast(ray.from, ray.to));
    }
}
BENCHMARK(EngineLinecastAfterAStep);

}  // namespace

BENCHMARK_MAIN();
