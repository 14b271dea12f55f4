// Frame cost of a play-sized scene: 20 characters of 9 parts, 40 wall pieces, 10 particle
// systems and 5 vision-cone meshes rewritten every frame, under the directional light with
// shadows, a top-down camera and a few interface shapes.
//   Window runs (Mesa llvmpipe under Xvfb, 2 render threads): bench/run_render_bench.sh
//   Headless (null renderer, simulation and frame building only): BM_FrameHeadless
// Reported per run: median and 95th percentile of the frame time over 600 frames after a
// warm-up, draw calls per frame and heap allocations per frame in steady state.
// To see what costs what, these variables take parts out or change settings: HIDEHUNT_EMPTY,
// HIDEHUNT_NO_CHARACTERS, HIDEHUNT_NO_SHADOWS, HIDEHUNT_NO_PARTICLES, HIDEHUNT_NO_CONES,
// HIDEHUNT_NO_UI, HIDEHUNT_SOFT_SHADOWS, HIDEHUNT_SHADOW_MAP=<texels>,
// HIDEHUNT_STATIC_SHADOW_MAP=<texels>, HIDEHUNT_PIECE_TRIANGLES=<count>, HIDEHUNT_DYNAMIC_SHADOWS
// (every caster drawn into a view-fitted map each frame instead of the static map), and
// HIDEHUNT_ALTERNATE (below). HIDEHUNT_TRACE_ALLOCATIONS=1 writes the call stack of every
// allocation in a measured window frame to stderr (bench/resolve_allocation_trace.sh).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/StaticBatching.h"
#include "engine/render/Window.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 600;

// Walks a circle and swings its arms and legs.
class Walker : public Behaviour {
public:
    Vector3 center;
    float radius = 3.0f;
    float speed = 0.6f;
    float phase = 0.0f;
    Transform* limbs[4] = {};

protected:
    void Update() override {
        float t = Time::GameTime() * speed + phase;
        Vector3 position = center + Vector3(std::cos(t) * radius, 0.0f, std::sin(t) * radius);
        transform().SetPosition(position);
        transform().SetEulerAngles({0.0f, -t * Mathf::Rad2Deg, 0.0f});
        float swing = std::sin(t * 8.0f) * 35.0f;
        for (int i = 0; i < 4; ++i)
            if (limbs[i]) limbs[i]->SetLocalEulerAngles({(i % 2 ? swing : -swing), 0.0f, 0.0f});
    }
};

// A fan on the floor that sweeps left and right, rebuilt every frame like a vision cone.
class SweepingCone : public Behaviour {
public:
    std::shared_ptr<Mesh> mesh;
    float phase = 0.0f;
    static constexpr int kSegments = 32;

protected:
    void Awake() override {
        vertices.resize(kSegments + 2);
        uvs.resize(kSegments + 2);
        colors.resize(kSegments + 2);
        for (int i = 0; i < kSegments; ++i)
            triangles.insert(triangles.end(), {0u, static_cast<uint32_t>(i + 1), static_cast<uint32_t>(i + 2)});
    }
    void Update() override {
        float sweep = std::sin(Time::GameTime() + phase) * 40.0f;
        vertices[0] = Vector3(0.0f, 0.05f, 0.0f);
        colors[0] = Color(1, 1, 0.8f, 0.55f);
        for (int i = 0; i <= kSegments; ++i) {
            float angle = (sweep - 30.0f + 60.0f * i / kSegments) * Mathf::Deg2Rad;
            // Cut short here and there, as walls would.
            float range = 6.0f - 2.0f * (std::sin(angle * 7.0f + Time::GameTime()) > 0.7f ? 1.0f : 0.0f);
            vertices[i + 1] = Vector3(std::sin(angle) * range, 0.05f, std::cos(angle) * range);
            uvs[i + 1] = Vector2(static_cast<float>(i) / kSegments, 1.0f);
            colors[i + 1] = Color(1, 1, 0.8f, 0.15f);
        }
        mesh->SetVertices(vertices);
        mesh->SetUVs(uvs);
        mesh->SetColors(colors);
        mesh->SetTriangles(triangles);
    }

private:
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;
};

GameObject* Part(GameObject* parent, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                 const Vector3& position, const Vector3& scale = Vec3::One) {
    GameObject* object = CreateObject("Part", parent);
    object->transform.SetLocalPosition(position);
    object->transform.SetLocalScale(scale);
    object->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return object;
}

void BuildScene() {
    Random::Seed(11);
    if (std::getenv("HIDEHUNT_EMPTY")) {
        CreateObject("Main Camera")->AddComponent<Camera>();
        return;
    }
    // Three rooms with their own floor colour.
    const Color floors[] = {Color::Hex(0xCDEFD9), Color::Hex(0xFBE3CF), Color::Hex(0xD6E9FA)};
    GameObject* level = CreateObject("Level");
    auto plane = Mesh::Plane(20.0f, 10.0f);
    for (int room = 0; room < 3; ++room) {
        GameObject* floor = CreateObject("Floor", level);
        floor->transform.SetPosition({0.0f, 0.0f, -10.0f + 10.0f * room});
        auto material = Material::Create(floors[room]);
        material->castShadows = false;
        material->renderQueue = 1;  // drawn after what stands on it
        floor->AddComponent<MeshRenderer>(plane, material)->isStatic = true;
    }
    // 40 wall pieces: the outline and two inner walls with door gaps.
    auto box = Mesh::Box();
    auto wallMaterial = Material::Create(Color::Hex(0xFFF4E0));
    auto trimMaterial = Material::Create(Color::Hex(0xF0D9C0));
    int walls = 0;
    auto wall = [&](const Vector3& position, const Vector3& size) {
        GameObject* object = CreateObject("Wall", level);
        object->transform.SetPosition(position);
        object->transform.SetLocalScale(size);
        object->AddComponent<MeshRenderer>(box, walls % 4 == 3 ? trimMaterial : wallMaterial)->isStatic = true;
        ++walls;
    };
    for (int i = 0; i < 8; ++i) {
        wall({-8.75f + 2.5f * i, 1.25f, -15.0f}, {2.5f, 2.5f, 0.3f});
        wall({-8.75f + 2.5f * i, 1.25f, 15.0f}, {2.5f, 2.5f, 0.3f});
    }
    for (int i = 0; i < 6; ++i) {
        wall({-10.0f, 1.25f, -12.5f + 5.0f * i}, {0.3f, 2.5f, 5.0f});
        wall({10.0f, 1.25f, -12.5f + 5.0f * i}, {0.3f, 2.5f, 5.0f});
    }
    for (int i = 0; i < 6; ++i) {
        if (i == 2 || i == 3) continue;  // door gaps
        wall({-8.33f + 3.33f * i, 1.25f, -5.0f}, {3.3f, 2.5f, 0.3f});
        wall({-8.33f + 3.33f * i, 1.25f, 5.0f}, {3.3f, 2.5f, 0.3f});
    }
    // Furniture.
    auto sofa = Mesh::RoundedBox({2.5f, 0.9f, 1.1f}, 0.2f);
    auto crate = Mesh::Box({1.2f, 1.2f, 1.2f});
    auto furniture = Material::Create(Color::Hex(0x6FA8DC));
    auto crates = Material::Create(Color::Hex(0xF2A65A));
    for (int i = 0; i < 6; ++i) {
        Part(level, sofa, furniture, {-6.0f + 2.4f * i, 0.45f, -12.0f + 9.0f * (i % 3)})
            ->GetComponent<MeshRenderer>()->isStatic = true;
        Part(level, crate, crates, {7.0f - 2.8f * i, 0.6f, 12.0f - 8.0f * (i % 3)})
            ->GetComponent<MeshRenderer>()->isStatic = true;
    }
    // The level's fixed geometry merged as a level load would do it.
    StaticBatching::Combine(*level);

    // 20 characters of 9 parts: body, head, two eyes, a cap, two arms, two legs.
    const bool low = std::getenv("HIDEHUNT_LOW_POLY") != nullptr;
    auto body = low ? Mesh::Capsule(0.35f, 1.1f, 6, 1) : Mesh::Capsule(0.35f, 1.1f);
    auto head = low ? Mesh::Sphere(0.3f, 6, 3) : Mesh::Sphere(0.3f);
    auto eye = Mesh::Sphere(0.06f, 6, 3);
    auto limb = Mesh::Capsule(0.1f, 0.7f, 6, 1);
    auto cap = Mesh::Cylinder(0.28f, 0.15f, low ? 6 : 12);
    auto skin = Material::Create(Color::Hex(0xFFD1A8));
    auto dark = Material::Create(Color::Hex(0x202030));
    // The soft blob shadow under each character, shared by all of them as the game does it
    // (characters cast nothing into the static shadow map).
    auto blob = Mesh::SoftDisc(0.5f, 20);
    auto blobMaterial = Material::CreateTransparent(Color::Hex(0x1E1A2E, 0.55f));
    blobMaterial->receiveShadows = false;
    blobMaterial->renderQueue = -10;
    const int characters = std::getenv("HIDEHUNT_NO_CHARACTERS") ? 0 : 20;
    for (int i = 0; i < characters; ++i) {
        bool monster = i % 5 == 0;
        GameObject* root = CreateObject(monster ? "Monster" : "Human");
        float hue = static_cast<float>(i) / 20.0f;
        auto clothes = Material::Create(monster ? Color::Hex(0x7A1FA2)
                                                : Color(0.3f + 0.7f * hue, 0.8f - 0.5f * hue, 1.0f - hue));
        float scale = monster ? 1.5f : 1.0f;
        GameObject* model = CreateObject("Model", root);
        model->transform.SetLocalScale(Vector3(scale));
        Part(model, body, clothes, {0, 0.75f, 0});
        Part(model, head, skin, {0, 1.55f, 0});
        Part(model, eye, dark, {-0.1f, 1.6f, 0.26f});
        Part(model, eye, dark, {0.1f, 1.6f, 0.26f});
        Part(model, cap, clothes, {0, 1.82f, 0});
        Part(root, blob, blobMaterial, {0, 0.02f, 0}, Vector3(0.35f * (monster ? 3.6f : 3.2f), 1.0f, 0.35f * (monster ? 3.6f : 3.2f)))
            ->GetComponent<MeshRenderer>()->castShadows = false;
        auto* walker = root->AddComponent<Walker>();
        const Vector3 armsAndLegs[4] = {{-0.45f, 1.0f, 0}, {0.45f, 1.0f, 0}, {-0.15f, 0.35f, 0}, {0.15f, 0.35f, 0}};
        for (int k = 0; k < 4; ++k) {
            GameObject* joint = CreateObject("Joint", model);
            joint->transform.SetLocalPosition(armsAndLegs[k]);
            Part(joint, limb, k < 2 ? clothes : dark, {0, -0.25f, 0});
            walker->limbs[k] = &joint->transform;
        }
        walker->center = {-6.0f + 4.0f * (i % 4), 0.0f, -11.0f + 5.5f * (i / 4)};
        walker->radius = 1.0f + 0.2f * (i % 3);
        walker->phase = 0.7f * i;
    }

    // 10 particle systems: dust, sparkles and footprint puffs.
    for (int i = 0; i < (std::getenv("HIDEHUNT_NO_PARTICLES") ? 0 : 10); ++i) {
        ParticleSettings settings;
        settings.loop = true;
        settings.duration = 2.0f;
        settings.rateOverTime = 25.0f;
        settings.startLifetime = {0.8f, 1.2f};
        settings.startSpeed = {1.0f, 2.5f};
        settings.startSize = {0.15f, 0.3f};
        settings.gravityModifier = 0.3f;
        settings.shape = ParticleShape::Cone;
        settings.startColor = i % 2 ? Color::Hex(0xFFE066) : Color::Hex(0xFFFFFF, 0.8f);
        settings.colorOverLifetimeEnd = Color(1, 1, 1, 0);
        settings.blend = i % 3 == 0 ? BlendMode::Additive : BlendMode::Transparent;
        settings.simulationSpace = ParticleSpace::World;
        GameObject* effect = CreateObject("Effect");
        effect->transform.SetPosition({-8.0f + 1.8f * i, 0.3f, (i % 2 ? 3.0f : -8.0f)});
        effect->AddComponent<ParticleSystem>(settings);
    }

    // 5 vision cones rebuilt every frame.
    for (int i = 0; i < (std::getenv("HIDEHUNT_NO_CONES") ? 0 : 5); ++i) {
        GameObject* cone = CreateObject("Vision Cone");
        cone->transform.SetPosition({-8.0f + 4.0f * i, 0.0f, -2.0f + 2.0f * (i % 2)});
        auto mesh = Mesh::Create();
        mesh->dynamic = true;
        auto material = Material::CreateTransparent(Color::White());
        material->doubleSided = true;
        cone->AddComponent<MeshRenderer>(mesh, material);
        cone->AddComponent<SweepingCone>()->mesh = mesh;
        cone->GetComponent<SweepingCone>()->phase = 1.3f * i;
    }

    GameObject* sun = CreateObject("Sun");
    sun->transform.SetEulerAngles({50.0f, -35.0f, 0.0f});
    sun->AddComponent<Light>()->shadows = std::getenv("HIDEHUNT_NO_SHADOWS") == nullptr;
    GameObject* cameraObject = CreateObject("Main Camera");
    cameraObject->transform.SetPosition({0.0f, 26.0f, -21.0f});
    cameraObject->transform.SetEulerAngles({55.0f, 0.0f, 0.0f});
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->isMain = true;
    camera->fieldOfView = 55.0f;

    // The in-play interface: clock, catch dots and the joystick.
    if (!std::getenv("HIDEHUNT_NO_UI")) RenderSystem::Current().AddInterfacePainter(0, [](DrawList2D& list) {
        auto& render = RenderSystem::Current();
        float w = static_cast<float>(render.ScreenWidth()), h = static_cast<float>(render.ScreenHeight());
        list.AddRoundedRect({w * 0.35f, h * 0.9f, w * 0.3f, h * 0.05f}, h * 0.025f, Color(0, 0, 0, 0.35f), 2.0f);
        for (int i = 0; i < 5; ++i)
            list.AddRoundedRect({w * (0.36f + 0.06f * i), h * 0.86f, w * 0.04f, w * 0.04f}, w * 0.02f,
                                Color::Hex(i < 2 ? 0xFF5050 : 0xFFFFFF), 1.5f);
        list.AddRoundedRect({w * 0.3f, h * 0.1f, w * 0.4f, w * 0.4f}, w * 0.2f, Color(1, 1, 1, 0.25f), 2.0f);
        list.AddRoundedRect({w * 0.43f, h * 0.1f + w * 0.13f, w * 0.14f, w * 0.14f}, w * 0.07f, Color(1, 1, 1, 0.8f), 2.0f);
    });
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

void Report(benchmark::State& state, const std::vector<double>& frameMs, long long allocs) {
    const RenderStats& stats = RenderSystem::Current().Stats();
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p95_ms"] = Percentile(frameMs, 0.95);
    state.counters["median_fps"] = 1000.0 / Percentile(frameMs, 0.5);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["shadow_calls"] = stats.shadowDrawCalls;
    state.counters["scene_calls"] = stats.sceneDrawCalls;
    state.counters["renderers"] = stats.renderersDrawn;
    state.counters["triangles"] = stats.triangles;
    state.counters["shadow_triangles"] = stats.shadowTriangles;
    state.counters["particles"] = stats.particles;
    int sharp = 0;
    for (const CameraPass& pass : RenderSystem::Current().LastFrame().cameras) sharp += pass.sharpShadows ? 1 : 0;
    state.counters["sharp_shadow_passes"] = sharp;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frameMs.size());
}

void BM_FrameHeadless(benchmark::State& state) {
    Log::SetQuiet(true);
    EngineSettings settings;
    settings.headless = true;
    Engine engine(settings);
    engine.Scenes().Register("Bench", [](Scene&) { BuildScene(); });
    engine.LoadSceneNow("Bench");
    engine.RunFrames(kWarmUpFrames);
    std::vector<double> frameMs;
    frameMs.reserve(kMeasuredFrames);
    const long long before = bench::Allocations();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine.Step(settings.frameInterval);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    Report(state, frameMs, bench::Allocations() - before);
}
BENCHMARK(BM_FrameHeadless)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);

void BM_FrameWindow(benchmark::State& state) {
    Log::SetQuiet(true);
    setenv("LP_NUM_THREADS", "2", 0);  // Mesa's software rasteriser: 2 threads unless told otherwise
    EngineSettings settings;
    settings.headless = false;
    Engine engine(settings);
    Window window;
    WindowSettings windowSettings;
    windowSettings.width = static_cast<int>(state.range(0));
    windowSettings.height = static_cast<int>(state.range(1));
    windowSettings.resizable = false;
    if (!window.Open(windowSettings)) {
        state.SkipWithError("no display: run under xvfb-run (bench/run_render_bench.sh)");
        return;
    }
    auto& render = engine.System<RenderSystem>();
    render.SetRenderer(CreateGlRenderer());
    render.SetScreenSize(window.PixelWidth(), window.PixelHeight());
    window.SetSwapInterval(0);
    if (const char* size = std::getenv("HIDEHUNT_SHADOW_MAP")) render.settings.shadowMapSize = std::atoi(size);
    if (std::getenv("HIDEHUNT_SOFT_SHADOWS")) render.settings.softShadows = true;
    if (std::getenv("HIDEHUNT_DYNAMIC_SHADOWS")) render.settings.staticShadows = false;
    if (const char* size = std::getenv("HIDEHUNT_STATIC_SHADOW_MAP")) render.settings.staticShadowMapSize = std::atoi(size);
    if (const char* count = std::getenv("HIDEHUNT_PIECE_TRIANGLES")) render.settings.pieceTriangles = std::atoi(count);
    engine.Scenes().Register("Bench", [](Scene&) { BuildScene(); });
    engine.LoadSceneNow("Bench");
    for (int i = 0; i < kWarmUpFrames; ++i) {
        engine.Step(settings.frameInterval);
        render.GetRenderer().Finish();
        window.Present();
    }
    // HIDEHUNT_ALTERNATE=<setting>: even frames draw with an older choice of the setting, odd
    // frames with the default (reported as median_b_ms and p95_b_ms), so that the two are timed
    // under the same machine load: sharp (the shadow map always read through the 2 x 2 filter),
    // detail (levels of detail that move outlines by at most 1 pixel), pieces (the frame handed
    // to the rasteriser whole).
    const char* alternate = std::getenv("HIDEHUNT_ALTERNATE");
    const RenderSettings defaults = render.settings;
    RenderSettings older = defaults;
    if (alternate && std::string(alternate) == "sharp") older.sharpShadowPixels = 0.0f;
    if (alternate && std::string(alternate) == "detail") older.detailTolerance = 1.0f;
    if (alternate && std::string(alternate) == "pieces") older.pieceTriangles = 0;
    std::vector<double> frameMs, changedMs;
    frameMs.reserve(kMeasuredFrames);
    changedMs.reserve(kMeasuredFrames);
    const long long before = bench::Allocations();
    const bool trace = std::getenv("HIDEHUNT_TRACE_ALLOCATIONS") != nullptr;
    int frame = 0;
    for (auto _ : state) {
        const bool odd = alternate && (frame++ % 2 == 1);
        if (alternate) render.settings = odd ? defaults : older;
        auto start = std::chrono::steady_clock::now();
        if (trace) bench::TraceAllocations(true);
        engine.Step(settings.frameInterval);
        render.GetRenderer().Finish();  // count the rasteriser's work, not just the submission
        window.Present();
        if (trace) bench::TraceAllocations(false);
        (odd ? changedMs : frameMs)
            .push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    Report(state, frameMs, bench::Allocations() - before);
    if (!changedMs.empty()) {
        state.counters["median_b_ms"] = Percentile(changedMs, 0.5);
        state.counters["p95_b_ms"] = Percentile(changedMs, 0.95);
    }
    if (const char* path = std::getenv("HIDEHUNT_FRAME_TIMES")) {  // one line per frame, in ms
        if (FILE* file = std::fopen(path, "w")) {
            for (double ms : frameMs) std::fprintf(file, "%.3f\n", ms);
            std::fclose(file);
        }
    }
    state.counters["width"] = window.PixelWidth();
    state.counters["height"] = window.PixelHeight();
    render.SetRenderer(nullptr);
}
BENCHMARK(BM_FrameWindow)
    ->Args({270, 480})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
