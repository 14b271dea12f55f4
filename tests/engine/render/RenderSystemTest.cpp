/*
 * Runs the render system through whole frames of a test world with the null renderer, then reads
 * back the frame it built and its counters. A fixture supplies a world and one camera; each test
 * adds meshes, lights or interface painters, steps the world, and inspects the camera passes,
 * batches, instances and shadow data in the last frame. Changes to objects and settings show up
 * only once another frame has been built, so each check follows a step. The tests cover batching,
 * draw order, culling by view, walls and fog, level of detail, per-frame and static shadow maps,
 * the grey fade, and painters.
 */
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// The world is declared before the reference to the current render system, and members are
// initialised in that order, so the world exists by the time Current() is called. The camera
// stands 10 m up and 10 m back, pitched 45 degrees down, so its centre line meets the ground at
// the origin.
struct RenderFixture : ::testing::Test {
    testing_support::TestWorld world;
    RenderSystem& render = RenderSystem::Current();
    Camera* camera = nullptr;
    void SetUp() override {
        GameObject* cameraObject = CreateObject("Camera");
        cameraObject->transform.SetPosition({0, 10, -10});
        cameraObject->transform.SetEulerAngles({45, 0, 0});
        camera = cameraObject->AddComponent<Camera>();
    }
    // Each call makes a new object but keeps the mesh and material it was handed, so the caller
    // decides what can share a batch by passing the same pointers. The renderer returned belongs
    // to its object and is gone once that object is destroyed.
    MeshRenderer* Add(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, const Vector3& position) {
        GameObject* object = CreateObject("Thing");
        object->transform.SetPosition(position);
        return object->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }
};

// Guards the instancing key: the same mesh with materials that differ in colour alone must end up
// in a single batch.
TEST_F(RenderFixture, RepeatedMeshesAreInstancedIntoOneCall) {
    auto box = Mesh::Box();
    auto material = Material::Create(Color::Hex(0xFFEEDD));
    // Eight columns by five rows: the integer division i / 8 gives the row before the cast, so i =
    // 13 lands at x 1, z 1. The grid stays near the origin, in view, so that culling does not
    // lower the counts below.
    for (int i = 0; i < 40; ++i) Add(box, material, {static_cast<float>(i % 8) - 4, 0, static_cast<float>(i / 8)});
    // Different colours of the same mesh still share the call (the colour goes per instance).
    auto tinted = Material::Create(Color::Hex(0x3366FF));
    // Ten more at x from -2 to 2.5, one metre up, which brings the total to 50 instances.
    for (int i = 0; i < 10; ++i) Add(box, tinted, {static_cast<float>(i) * 0.5f - 2.0f, 1, 0});
    world.Frames(1);
    const RenderStats& stats = render.Stats();
    EXPECT_EQ(stats.sceneDrawCalls, 1);
    EXPECT_EQ(stats.renderersDrawn, 50);
    // A box has 12 triangles, two for each of its six faces, so 50 instances make 600.
    EXPECT_EQ(stats.triangles, 50 * 12);
    const RenderFrame& frame = render.LastFrame();
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(frame.batches[frame.cameras[0].firstBatch].instanceCount, 50u);
}

TEST_F(RenderFixture, TexturesFlagsAndTransparencySplitBatches) {
    CreateObject("Sun")->AddComponent<Light>();  // without a light, lit and unlit draw alike
    auto box = Mesh::Box();
    auto sphere = Mesh::Sphere();
    Add(box, Material::Create(Color::White()), {0, 0, 0});
    Add(sphere, Material::Create(Color::White()), {1, 0, 0});
    auto textured = Material::Create(Color::White());
    textured->texture = Texture::Create(2, 2, TextureFormat::Rgba8);
    Add(box, textured, {2, 0, 0});
    Add(box, Material::Create(Color::White(), false), {3, 0, 0});  // unlit
    auto glass = Material::CreateTransparent(Color(1, 1, 1, 0.5f));
    Add(box, glass, {0, 0, 5});
    Add(box, glass, {0, 0, 1});
    world.Frames(1);
    // The five are the plain white box, the sphere, the textured box, the unlit box, and the two
    // glass boxes together. Those last two share mesh and material, so they need one call between
    // them.
    EXPECT_EQ(render.Stats().sceneDrawCalls, 5);
    const RenderFrame& frame = render.LastFrame();
    const CameraPass& pass = frame.cameras[0];
    // Transparent objects come last, far before near.
    const DrawBatch& last = frame.batches[pass.firstBatch + pass.batchCount - 1];
    EXPECT_TRUE(last.flags & kDrawBlend);
    EXPECT_EQ(last.instanceCount, 2u);
    // Column 3 of a model matrix is the translation. The camera looks from z -10 towards +z, so
    // the larger z is further away and has to come first for blending to layer correctly.
    EXPECT_GT(frame.instances[last.firstInstance].model[3].z, frame.instances[last.firstInstance + 1].model[3].z);
}

TEST_F(RenderFixture, AGroundQueueDrawsAfterTheOpaqueThingsThatStandOnIt) {
    // Created first and nearest to the camera, the floor would otherwise sort anywhere among
    // the opaque batches; its later queue puts it after the walls and characters, before glass.
    auto floor = Material::Create(Color::Hex(0xCDEFD9));
    floor->renderQueue = 1;
    Add(Mesh::Plane(20, 20), floor, {0, 0, -2});
    Add(Mesh::Box(), Material::Create(Color::White()), {0, 1, 3});
    Add(Mesh::Sphere(), Material::Create(Color::White()), {1, 1, 3});
    Add(Mesh::Box(), Material::CreateTransparent(Color(1, 1, 1, 0.5f)), {0, 1, 1});
    world.Frames(1);
    const RenderFrame& frame = render.LastFrame();
    const CameraPass& pass = frame.cameras[0];
    ASSERT_EQ(pass.batchCount, 4u);
    std::vector<int> queues;
    for (uint32_t i = 0; i < pass.batchCount; ++i) {
        const DrawBatch& batch = frame.batches[pass.firstBatch + i];
        // Sorts each batch into a class: 2 is blended, 1 is the floor, recognised by being a plane
        // of two triangles, and 0 is any other opaque batch. The box and the sphere may come in
        // either order, since both count as 0.
        queues.push_back(batch.flags & kDrawBlend ? 2 : batch.mesh->TriangleCount() == 2 ? 1 : 0);
    }
    EXPECT_EQ(queues, (std::vector<int>{0, 0, 1, 2}));
}

// Seven boxes share one mesh and material, and six of them have a different reason each to be left
// out. The hidden, disabled, inactive and other-layer ones stand beside the visible one, so it is
// their state and not their position that excludes them.
TEST_F(RenderFixture, CullingSkipsWhatTheCameraCannotSeeAndHiddenOrDisabledRenderers) {
    auto box = Mesh::Box();
    auto material = Material::Create();
    MeshRenderer* seen = Add(box, material, {0, 0, 0});
    Add(box, material, {0, 0, -40});  // behind the camera
    Add(box, material, {500, 0, 0});  // far to the side
    MeshRenderer* hidden = Add(box, material, {1, 0, 0});
    hidden->visible = false;
    MeshRenderer* disabled = Add(box, material, {2, 0, 0});
    disabled->SetEnabled(false);
    MeshRenderer* inactive = Add(box, material, {3, 0, 0});
    inactive->gameObject().SetActive(false);
    MeshRenderer* otherLayer = Add(box, material, {-1, 0, 0});
    otherLayer->gameObject().layer = 5;
    // Clears bit 5 and leaves the other 31 set, so layer 5 alone is dropped by this camera.
    camera->cullingMask = ~(1u << 5);
    world.Frames(1);
    EXPECT_EQ(render.Stats().renderersDrawn, 1);
    // Removing the last visible renderer checks the empty case: a frame with nothing to draw must
    // report zero calls, not the figures of the frame before.
    Destroy(&seen->gameObject());
    world.Frames(1);
    EXPECT_EQ(render.Stats().renderersDrawn, 0);
    EXPECT_EQ(render.Stats().sceneDrawCalls, 0);
}

// The cameras are created in the order main, overlay, map but given depths 1, 5 and -2, so a pass
// order that merely followed creation would fail here.
TEST_F(RenderFixture, CamerasDrawInDepthOrderAndShadowCastersAreBatched) {
    GameObject* second = CreateObject("Overlay Camera");
    Camera* overlay = second->AddComponent<Camera>();
    overlay->depth = 5.0f;
    overlay->clear = CameraClear::DepthOnly;
    camera->depth = 1.0f;
    render.settings.staticShadows = false;  // every caster, each frame
    GameObject* mapObject = CreateObject("Map");
    mapObject->transform.SetPosition({0, 30, 0});
    mapObject->transform.SetEulerAngles({90, 0, 0});
    Camera* map = mapObject->AddComponent<Camera>();
    map->depth = -2.0f;
    map->orthographic = true;
    map->targetTexture = Texture::CreateRenderTarget(128, 128);
    GameObject* sun = CreateObject("Sun");
    sun->transform.SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    auto box = Mesh::Box();
    auto casts = Material::Create();
    auto noShadow = Material::Create();
    noShadow->castShadows = false;
    for (int i = 0; i < 6; ++i) Add(box, casts, {static_cast<float>(i), 0.5f, 0});
    Add(Mesh::Plane(), noShadow, {0, 0, 0});
    world.Frames(1);
    const RenderFrame& frame = render.LastFrame();
    // Sorted by depth, pass 0 is the map camera at -2, pass 1 the main camera at 1 and pass 2 the
    // overlay at 5. The size is asserted first because the lines below index all three.
    ASSERT_EQ(frame.cameras.size(), 3u);
    EXPECT_EQ(frame.cameras[0].target, map->targetTexture.get());
    // The viewport of a camera with a target texture follows that texture, here 128 wide, and not
    // the screen.
    EXPECT_EQ(frame.cameras[0].viewportWidth, 128);
    EXPECT_EQ(frame.cameras[1].target, nullptr);
    EXPECT_EQ(frame.cameras[2].clear, static_cast<uint8_t>(CameraClear::DepthOnly));
    EXPECT_TRUE(frame.shadows);
    // The six boxes share a mesh and a casting material, so they fit one shadow batch; the plane's
    // material has casting turned off and adds none.
    ASSERT_EQ(frame.shadowBatchCount, 1u);
    EXPECT_EQ(frame.batches[frame.firstShadowBatch].instanceCount, 6u);
    EXPECT_EQ(render.Stats().shadowDrawCalls, 1);
    EXPECT_TRUE(frame.batches[frame.cameras[1].firstBatch].flags & kDrawReceiveShadows);
    // The light's box holds what the main camera sees.
    Vector4 p = frame.shadowViewProjection * Vector4(0, 0, 0, 1);
    // After the divide by w, a point inside the light's box has x and y between -1 and 1. The
    // world origin is used because the main camera looks straight at it.
    EXPECT_LT(std::fabs(p.x / p.w), 1.0f);
    EXPECT_LT(std::fabs(p.y / p.w), 1.0f);
}

TEST_F(RenderFixture, SmallRoundShapesDrawCoarserOnScreenAndInTheShadowMap) {
    render.settings.staticShadows = false;  // the per-frame map picks detail by its texels
    GameObject* sun = CreateObject("Sun");
    sun->transform.SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    auto sphere = Mesh::Sphere(0.5f, 20, 14);
    auto material = Material::Create();
    // One ball right under the camera, one far down the view: the same mesh, two sizes on screen.
    Add(sphere, material, {0, 9, -9});
    // About 40 m from the camera at (0, 10, -10), against roughly 1.4 m for the ball above, and
    // both are inside the view.
    Add(sphere, material, {0, -10, 25});
    auto drawnMeshes = [&](uint32_t first, uint32_t count) {
        std::vector<const Mesh*> meshes;
        const RenderFrame& frame = render.LastFrame();
        for (uint32_t i = first; i < first + count; ++i) meshes.push_back(frame.batches[i].mesh);
        return meshes;
    };
    world.Frames(1);
    const RenderFrame& frame = render.LastFrame();
    const CameraPass& pass = frame.cameras[0];
    std::vector<const Mesh*> seen = drawnMeshes(pass.firstBatch, pass.batchCount);
    ASSERT_EQ(seen.size(), 2u);  // two levels: two calls
    EXPECT_NE(std::find(seen.begin(), seen.end(), sphere.get()), seen.end());
    // With exactly two batches, whichever one is not the full sphere must be the far ball's, so
    // the test does not depend on the order of the batches.
    const Mesh* farMesh = seen[0] == sphere.get() ? seen[1] : seen[0];
    bool inChain = false;
    // Follows the chain of coarser meshes from the full sphere down to its end. The far ball may
    // use any level in it, so the test does not pin down which one.
    for (const Mesh* m = sphere->coarser.get(); m; m = m->coarser.get()) inChain |= m == farMesh;
    EXPECT_TRUE(inChain);
    EXPECT_LT(render.Stats().triangles, 2 * sphere->TriangleCount());

    // A tighter tolerance keeps detail further away; with none the far ball is fine as well.
    render.settings.detailTolerance = 0.0f;
    world.Frames(1);
    // At zero tolerance no coarser level is acceptable, so both balls are drawn with the full mesh
    // and the total is exact.
    EXPECT_EQ(render.Stats().triangles, 2 * sphere->TriangleCount());
    render.settings.detailTolerance = 1.0f;
    // The shadow pass picks by shadow-map texels: on a small map both casters are coarse.
    render.settings.shadowMapSize = 256;
    world.Frames(1);
    EXPECT_GT(render.Stats().shadowTriangles, 0);
    // Holds when both casters use the first coarser level or one below it.
    EXPECT_LE(render.Stats().shadowTriangles, 2 * sphere->coarser->TriangleCount());
    render.settings.shadowMapSize = 4096;
    world.Frames(1);
    // With 4096 texels the sum passes that of two first-level meshes, which is possible only if at
    // least one ball casts with its full mesh.
    EXPECT_GT(render.Stats().shadowTriangles, 2 * sphere->coarser->TriangleCount());
}

// Five static boxes stand in a row at x -6, -3, 0, 3 and 6, and one capsule is left non-static as
// the moving character. The boxes share the fixture's mesh and material, so they form one shadow
// batch, and a change to that mesh touches them all.
struct StaticShadowFixture : RenderFixture {
    Light* sun = nullptr;
    std::shared_ptr<Mesh> box = Mesh::Box();
    std::shared_ptr<Material> material = Material::Create();
    std::vector<MeshRenderer*> walls;
    MeshRenderer* walker = nullptr;
    void SetUp() override {
        RenderFixture::SetUp();
        GameObject* sunObject = CreateObject("Sun");
        sunObject->transform.SetEulerAngles({50, 30, 0});
        sun = sunObject->AddComponent<Light>();
        for (int i = 0; i < 5; ++i) walls.push_back(AddStatic({static_cast<float>(i) * 3.0f - 6.0f, 1, 4}));
        walker = Add(Mesh::Capsule(), material, {0, 1, 0});  // a character: not static
    }
    MeshRenderer* AddStatic(const Vector3& at) {
        MeshRenderer* r = Add(box, material, at);
        r->isStatic = true;
        return r;
    }
    // Returns the growth of a running counter, so map draws made before the call do not count.
    int DrawsOver(int frames) {
        int before = render.StaticShadowMapDraws();
        world.Frames(frames);
        return render.StaticShadowMapDraws() - before;
    }
};

TEST_F(StaticShadowFixture, TheStaticMapIsDrawnOnceWithOnlyStaticCastersAndSampledEveryFrame) {
    world.Frames(1);
    const RenderFrame& first = render.LastFrame();
    EXPECT_TRUE(render.Stats().shadowMapDrawn);
    EXPECT_TRUE(first.shadows && first.shadowMapRedraw);
    EXPECT_EQ(first.shadowMapSize, render.settings.staticShadowMapSize);
    ASSERT_EQ(first.shadowBatchCount, 1u);  // the boxes; the character casts nothing
    EXPECT_EQ(first.batches[first.firstShadowBatch].mesh, box.get());
    EXPECT_EQ(first.batches[first.firstShadowBatch].instanceCount, 5u);
    // Copied by value, because first is a reference into the render system and the loop below
    // compares against this matrix after many more frames.
    const Matrix4 fitted = first.shadowViewProjection;
    // The map holds every static caster.
    for (MeshRenderer* wall : walls) {
        Vector4 p = fitted * Vector4(wall->transform().Position(), 1.0f);
        EXPECT_LT(std::fabs(p.x / p.w), 1.0f);
        EXPECT_LT(std::fabs(p.y / p.w), 1.0f);
    }

    // Steady frames, the character walking: no shadow pass, the same map sampled.
    for (int i = 0; i < 30; ++i) {
        walker->transform().SetPosition({0.1f * i, 1, 0});
        world.Frames(1);
        const RenderFrame& frame = render.LastFrame();
        ASSERT_TRUE(frame.shadows);
        // The frame still has shadows while asking for no redraw: the two flags are separate, one
        // for sampling the map and one for drawing it.
        EXPECT_FALSE(frame.shadowMapRedraw);
        EXPECT_EQ(frame.shadowBatchCount, 0u);
        EXPECT_EQ(render.Stats().shadowDrawCalls, 0);
        EXPECT_EQ(frame.shadowViewProjection, fitted);
    }
    // One draw over 31 frames, the first frame's, although the character moved from x 0 to 2.9.
    EXPECT_EQ(render.StaticShadowMapDraws(), 1);
    // The character still receives the walls' shadows.
    const RenderFrame& frame = render.LastFrame();
    // Starts false so that the test also fails if the capsule has no batch at all.
    bool capsuleReceives = false;
    for (uint32_t i = 0; i < frame.cameras[0].batchCount; ++i) {
        const DrawBatch& batch = frame.batches[frame.cameras[0].firstBatch + i];
        if (batch.mesh == walker->mesh.get()) capsuleReceives = (batch.flags & kDrawReceiveShadows) != 0;
    }
    EXPECT_TRUE(capsuleReceives);
}

TEST_F(StaticShadowFixture, ShadowsAreReadSharpOnlyWhereAMapTexelIsNoBiggerThanAPixel) {
    // The walls reach 1.5 m; the static map spreads about 20 m over its texels.
    render.SetScreenSize(540, 960);
    struct Case {
        const char* what;
        Vector3 position;
        float pitch;
        bool orthographic;
        float size;  // field of view, or half the height of an orthographic view
        int mapTexels;
        bool soft;
        bool sharp;
    };
    // The screen is 960 pixels high. At 2048 texels, 20 m of map gives about 1 cm a texel. The
    // wide orthographic view shows 24 m, or 2.5 cm a pixel, so a texel is smaller and the read is
    // sharp; the close one shows 2 m, about 0.2 cm a pixel, so it is filtered. With 256 texels
    // each spans about 8 cm, too coarse even from high above. The last case would be sharp by
    // size, but the soft setting overrides that.
    const Case cases[] = {
        {"high above, looking down", {0, 30, -10}, 60, false, 55, 2048, false, true},
        {"high above with a small map", {0, 30, -10}, 60, false, 55, 256, false, false},
        {"just over the wall tops", {0, 2, -10}, 30, false, 55, 2048, false, false},
        {"among the walls (first person)", {0, 1.2f, -2}, 0, false, 70, 4096, false, false},
        {"a wide orthographic map view", {0, 20, 0}, 90, true, 12, 2048, false, true},
        {"a close orthographic view", {0, 20, 0}, 90, true, 1, 2048, false, false},
        {"the wide filter asked for", {0, 30, -10}, 60, false, 55, 2048, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->transform().SetPosition(c.position);
        camera->transform().SetEulerAngles({c.pitch, 0, 0});
        camera->orthographic = c.orthographic;
        // The same number goes into both fields, and the projection chosen by the orthographic
        // flag decides which meaning applies.
        camera->fieldOfView = c.size;
        camera->orthographicSize = c.size;
        render.settings.staticShadowMapSize = c.mapTexels;
        render.settings.softShadows = c.soft;
        world.Frames(1);
        const RenderFrame& frame = render.LastFrame();
        ASSERT_TRUE(frame.shadows);
        ASSERT_EQ(frame.cameras.size(), 1u);
        EXPECT_EQ(frame.cameras[0].sharpShadows, c.sharp);
    }
    // A light from below the horizon casts nothing a top can bound: always the filter.
    render.settings.softShadows = false;
    render.settings.staticShadowMapSize = 2048;
    camera->orthographic = false;
    camera->fieldOfView = 55;
    camera->transform().SetPosition({0, 30, -10});
    camera->transform().SetEulerAngles({60, 0, 0});
    // The settings and camera above are those of the first case, which came out sharp, so the
    // light's pitch is the one thing that differs.
    sun->transform().SetEulerAngles({-20, 30, 0});
    world.Frames(1);
    EXPECT_FALSE(render.LastFrame().cameras[0].sharpShadows);
}

// The changes are cumulative: no case is undone, and each starts from the scene the earlier ones
// left. A new row must therefore still make a difference at its place in the table; hiding a wall
// that an earlier row disabled, for instance, would not.
TEST_F(StaticShadowFixture, ChangesToStaticCastersOrTheLightDrawTheMapAgainOnce) {
    struct Case {
        const char* what;
        std::function<void(StaticShadowFixture&)> change;
        int draws;
    };
    const Case cases[] = {
        {"a character moves", [](StaticShadowFixture& f) { f.walker->transform().SetPosition({3, 1, 1}); }, 0},
        {"a character is added", [](StaticShadowFixture& f) { f.Add(f.box, f.material, {2, 1, 2}); }, 0},
        {"a static caster moves", [](StaticShadowFixture& f) { f.walls[2]->transform().SetPosition({0, 1, 6}); }, 1},
        {"a static caster turns", [](StaticShadowFixture& f) { f.walls[1]->transform().SetEulerAngles({0, 30, 0}); }, 1},
        {"a static caster is added", [](StaticShadowFixture& f) { f.walls.push_back(f.AddStatic({8, 1, 8})); }, 1},
        {"a static caster is disabled", [](StaticShadowFixture& f) { f.walls[0]->SetEnabled(false); }, 1},
        {"a static caster is hidden", [](StaticShadowFixture& f) { f.walls[3]->visible = false; }, 1},
        {"a static caster stops casting", [](StaticShadowFixture& f) { f.walls[4]->castShadows = false; }, 1},
        {"a static caster's mesh is rebuilt", [](StaticShadowFixture& f) { f.box->RecalculateNormals(); }, 1},
        {"the light turns", [](StaticShadowFixture& f) { f.sun->transform().SetEulerAngles({60, 30, 0}); }, 1},
        {"the map size changes", [](StaticShadowFixture& f) { f.render.settings.staticShadowMapSize = 1024; }, 1},
        {"it is invalidated", [](StaticShadowFixture& f) { f.render.InvalidateStaticShadows(); }, 1},
        {"the backend is replaced", [](StaticShadowFixture& f) { f.render.SetRenderer(nullptr); }, 1},
    };
    world.Frames(1);
    // The first frame draws the map once; without this baseline that draw would be charged to the
    // first case.
    ASSERT_EQ(render.StaticShadowMapDraws(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        // Five frames rather than one, so that a change which made the map redraw in every frame
        // would show as 5 and not pass as 1.
        EXPECT_EQ(DrawsOver(5), c.draws);
        EXPECT_EQ(DrawsOver(5), 0);  // and steady again
    }
}

// Static mode with nothing marked static must switch shadow sampling off, while the per-frame mode
// ignores the mark and takes the capsule too.
TEST_F(StaticShadowFixture, WithoutStaticCastersNoMapIsSampledAndTheDynamicPathDrawsEveryCaster) {
    for (MeshRenderer* wall : walls) wall->isStatic = false;
    world.Frames(2);
    EXPECT_FALSE(render.LastFrame().shadows);
    // An empty batch list counts as not receiving, which keeps the index below from reading past
    // the end.
    EXPECT_FALSE(render.LastFrame().batches.empty() ? false
                                                    : (render.LastFrame().batches[0].flags & kDrawReceiveShadows) != 0);
    render.settings.staticShadows = false;
    for (int i = 0; i < 3; ++i) {
        world.Frames(1);
        EXPECT_TRUE(render.Stats().shadowMapDrawn);
        // Checked on three frames in a row, since without the static map the shadow pass has to be
        // built anew each time.
        ASSERT_EQ(render.LastFrame().shadowBatchCount, 2u);  // boxes and the capsule
    }
}

TEST_F(RenderFixture, TurningAnObjectDoesNotChangeItsLevelOfDetail) {
    auto capsule = Mesh::Capsule(0.35f, 1.1f);
    ASSERT_TRUE(capsule->coarser);
    MeshRenderer* body = Add(capsule, Material::Create(), {0, 0, 12});
    // Find a distance where the upright capsule is just coarse: then turned about its axis (its
    // world box grows by up to 1.4 times) and tipped over, it must stay coarse.
    for (int step = 0; step < 200; ++step) {
        // The frame is drawn before the body is moved, and the break comes before the next move,
        // so the body stays at the very distance where the coarse level was seen. The search goes
        // in steps of 0.5 m; if it never finds one, the assertion after the loop stops the test.
        world.Frames(1);
        if (render.Stats().triangles < capsule->TriangleCount()) break;
        body->transform().SetPosition({0, 0, 12.0f + 0.5f * static_cast<float>(step)});
    }
    const int upright = render.Stats().triangles;
    ASSERT_LT(upright, capsule->TriangleCount());
    // A spin about the upright axis at two angles, then a tip onto the side combined with a spin.
    // Position is untouched, so a different triangle count could come only from the turn.
    for (const Vector3& euler : {Vector3(0, 45, 0), Vector3(0, 30, 0), Vector3(90, 45, 0)}) {
        body->transform().SetEulerAngles(euler);
        world.Frames(1);
        EXPECT_EQ(render.Stats().triangles, upright) << euler.x << " " << euler.y;
    }
}

TEST_F(RenderFixture, TheSceneFadesToGreyInRealTimeAndBack) {
    Add(Mesh::Box(), Material::Create(), {0, 0, 0});
    world.Frames(1);
    EXPECT_EQ(render.LastFrame().grey, 0.0f);  // full colour unless asked
    // A lost level may stop game time; the fade runs on real time all the same.
    Time::SetTimeScale(0.0f);
    render.FadeToGrey(1.0f, 0.5f);
    world.Frames(15);  // a quarter of a second at 60 frames per second
    EXPECT_NEAR(render.LastFrame().grey, 0.5f, 0.05f);
    world.Frames(15);
    // Another quarter of a second completes the half-second fade, and the end value is compared
    // exactly because it must arrive at 1 and not just near it.
    EXPECT_EQ(render.LastFrame().grey, 1.0f);
    world.Frames(30);
    EXPECT_EQ(render.LastFrame().grey, 1.0f);  // and stays
    // The scale was set through a static call and not on this fixture, so it is put back by hand.
    Time::SetTimeScale(1.0f);
    // Halfway back, then back at once; amounts beyond the range are held to it.
    render.FadeToGrey(0.0f, 1.0f);
    // Thirty frames are half of the one-second fade, so grey has gone from 1 to about 0.5.
    world.Frames(30);
    EXPECT_NEAR(render.LastFrame().grey, 0.5f, 0.05f);
    // A duration of zero takes effect by the next frame, with no division by the time left to
    // worry about in the result: -3 is held to 0 here, and 7 to 1 below.
    render.FadeToGrey(-3.0f, 0.0f);
    world.Frames(1);
    EXPECT_EQ(render.LastFrame().grey, 0.0f);
    render.FadeToGrey(7.0f, 0.0f);
    world.Frames(1);
    EXPECT_EQ(render.Grey(), 1.0f);
}

TEST_F(RenderFixture, InterfacePaintersRunInOrderEveryFrameAndTheListIsClearedAfter) {
    // The painters capture this by reference, so it must outlive each frame that runs them.
    std::vector<int> calls;
    int late = render.AddInterfacePainter(10, [&](DrawList2D& list) {
        calls.push_back(10);
        list.AddRect(Rect{0, 0, 10, 10}, Color::White());
    });
    // Registered second but with the lower order, so it has to run before the painter with order
    // 10.
    render.AddInterfacePainter(-3, [&](DrawList2D& list) {
        calls.push_back(-3);
        list.AddRoundedRect(Rect{0, 0, 100, 40}, 20, Color::Red());
    });
    world.Frames(2);
    EXPECT_EQ(calls, (std::vector<int>{-3, 10, -3, 10}));
    EXPECT_EQ(render.Stats().interfaceDrawCalls, 1);  // both untextured: one call
    EXPECT_TRUE(render.Interface().Empty());
    render.RemoveInterfacePainter(late);
    world.Frames(1);
    // Two frames of two painters make four calls; with the one of order 10 removed by its id, the
    // third frame adds a single one.
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(RenderFixture, TheNullRendererHasNoScreenToSave) {
    Log::SetQuiet(true);
    LogCapture capture;
    EXPECT_TRUE(render.IsNullRenderer());
    EXPECT_FALSE(render.SaveScreenshot("/tmp/never.png"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no screen"));
    // Quiet mode is set on the log as a whole. The checks above are EXPECT and not ASSERT, so a
    // failure still reaches this line and logging is restored.
    Log::SetQuiet(false);
}

}  // namespace

TEST_F(RenderFixture, WithDrawingOffTheRenderPhaseBuildsNothingButBuildFrameStillWorks) {
    Add(Mesh::Box(), Material::Create(Color::White()), {0, 0, 0});
    int painted = 0;
    render.AddInterfacePainter(0, [&](DrawList2D& list) {
        ++painted;
        list.AddRect(Rect{0, 0, 10, 10}, Color::White());
    });
    world.Frames(1);
    EXPECT_EQ(render.Stats().renderersDrawn, 1);
    EXPECT_EQ(painted, 1);

    // From here the frames go on stepping the world, but neither painters nor batches run until a
    // frame is asked for or drawing is turned on again.
    render.SetDrawing(false);
    render.Interface().AddRect(Rect{0, 0, 5, 5}, Color::Red());  // added by a system this frame
    world.Frames(3);
    EXPECT_EQ(painted, 1) << "no frame was built";
    EXPECT_TRUE(render.Interface().Empty()) << "the interface pass is still cleared every frame";
    // A direct call ignores the drawing switch and runs the painters once, taking the count from 1
    // to 2.
    render.BuildFrame();
    EXPECT_EQ(render.Stats().renderersDrawn, 1) << "a frame asked for is built";
    EXPECT_EQ(painted, 2);

    render.SetDrawing(true);
    world.Frames(1);
    EXPECT_EQ(painted, 3);
}

namespace {

// A first-person view among walls: the camera at eye height looking along +z.
struct OcclusionFixture : RenderFixture {
    // The base runs first because it creates the camera; its raised, tilted pose is then replaced
    // by a level one at eye height.
    void SetUp() override {
        RenderFixture::SetUp();
        camera->transform().SetPosition({0, 1.6f, 0});
        camera->transform().SetEulerAngles({0, 0, 0});
    }
    // Scales a unit box, so size is the wall's extent in metres: a height of 3 centred at 1.5
    // stands on the ground. Without a material it gets an opaque grey one of its own, so a test
    // can alter one wall without touching another.
    MeshRenderer* WallAt(const Vector3& center, const Vector3& size, std::shared_ptr<Material> material = nullptr) {
        MeshRenderer* wall = Add(Mesh::Box(), material ? material : Material::Create(Color::Hex(0xCCCCCC)), center);
        wall->transform().SetLocalScale(size);
        wall->occluder = true;
        return wall;
    }
};

}  // namespace

TEST_F(OcclusionFixture, ThingsWhollyBehindWallsAreSkippedAndTheRestDrawn) {
    WallAt({0, 1.5f, 5}, {10, 3, 0.2f});
    MeshRenderer* hidden = Add(Mesh::Sphere(), Material::Create(Color::Red()), {0, 1, 9});
    Add(Mesh::Sphere(), Material::Create(Color::Red()), {0, 1, 3});                          // in front
    Add(Mesh::Sphere(), Material::CreateTransparent(Color(1, 1, 1, 0.5f)), {1, 1, 12});  // behind, transparent
    world.Frames(1);
    // The ball at z 9 and the transparent one at z 12. Transparency keeps a thing from hiding
    // others, not from being hidden itself.
    EXPECT_EQ(render.Stats().renderersOccluded, 2);
    EXPECT_EQ(render.Stats().renderersDrawn, 2) << "the wall and the ball before it";
    EXPECT_EQ(render.Stats().occluders, 1);

    // Raised above the wall's top, the ball shows over it; the camera lifted above the wall sees all.
    hidden->transform().SetPosition({0, 4.5f, 9});
    world.Frames(1);
    EXPECT_EQ(render.Stats().renderersOccluded, 1);
    hidden->transform().SetPosition({0, 1, 9});
    camera->transform().SetPosition({0, 6, 0});
    camera->transform().SetEulerAngles({30, 0, 0});
    world.Frames(1);
    EXPECT_EQ(render.Stats().renderersOccluded, 0);
    EXPECT_EQ(render.Stats().occluders, 0);
}

// Each row alters one property of a fresh wall with a ball behind it. The plain wall is the
// control: it proves the arrangement does hide the ball, so the zeros that follow come from the
// change.
TEST_F(OcclusionFixture, OnlyWallsTheCameraDrawsSolidHideAnything) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> change;
        int occluded;
    } cases[] = {
        {"a plain wall", [](MeshRenderer&) {}, 1},
        {"not marked as a wall", [](MeshRenderer& w) { w.occluder = false; }, 0},
        {"hidden", [](MeshRenderer& w) { w.visible = false; }, 0},
        {"see-through", [](MeshRenderer& w) { w.material = Material::CreateTransparent(Color(1, 1, 1, 0.5f)); }, 0},
        {"writing no depth",
         [](MeshRenderer& w) {
             w.material = Material::Create(Color::White());
             w.material->depthWrite = false;
         },
         0},
        {"on a layer the camera leaves out", [](MeshRenderer& w) { w.gameObject().layer = 5; }, 0},
        {"tilted", [](MeshRenderer& w) { w.transform().SetEulerAngles({0, 0, 5}); }, 0},
    };
    // Set before the loop for the layer case; the walls and balls of the other rows are not on
    // layer 5 and are unaffected.
    camera->cullingMask = ~(1u << 5);
    render.settings.occlusionCulling = true;
    for (const Case& c : cases) {
        MeshRenderer* wall = WallAt({0, 1.5f, 5}, {10, 3, 0.2f});
        MeshRenderer* ball = Add(Mesh::Sphere(), Material::Create(Color::Red()), {0, 1, 9});
        c.change(*wall);
        world.Frames(1);
        EXPECT_EQ(render.Stats().renderersOccluded, c.occluded) << c.what;
        Destroy(&wall->gameObject());
        Destroy(&ball->gameObject());
        // Runs a frame after the destruction so that neither object is left to hide something or
        // be counted in the next case.
        world.Frames(1);
    }
    // Switched off, nothing is skipped.
    WallAt({0, 1.5f, 5}, {10, 3, 0.2f});
    Add(Mesh::Sphere(), Material::Create(Color::Red()), {0, 1, 9});
    render.settings.occlusionCulling = false;
    world.Frames(1);
    EXPECT_EQ(render.Stats().renderersOccluded, 0);
    EXPECT_EQ(render.Stats().renderersDrawn, 2);
}

// A thing may be skipped only if the pixels it would cover match the background exactly, so most
// rows break that match in one way and expect the far box to be drawn again.
TEST_F(RenderFixture, OpaqueThingsWhollyInTheFogAreSkippedOnlyWhereTheyWouldShowAsTheClear) {
    render.settings.fog = true;
    render.settings.fogStart = 10.0f;
    render.settings.fogEnd = 30.0f;
    render.settings.fogColor = Color::Hex(0x202428);
    camera->transform().SetPosition({0, 1.6f, 0});
    camera->transform().SetEulerAngles({0, 0, 0});
    camera->backgroundColor = render.settings.fogColor;
    Add(Mesh::Box(), Material::Create(Color::White()), {0, 1, 20});  // in the haze, still tinted
    // Has a material of its own, so switching off its fog in a case below changes this box alone.
    // It lies wholly beyond the fog's end at 30 m.
    MeshRenderer* far = Add(Mesh::Box(), Material::Create(Color::White()), {0, 1, 40});
    MeshRenderer* longWall = Add(Mesh::Box(), Material::Create(Color::White()), {0, 1, 40});
    longWall->transform().SetLocalScale({1, 1, 30});  // reaches back to 25 m
    // Past the end of the fog too, yet still drawn, as the skip applies to opaque things.
    Add(Mesh::Box(), Material::CreateTransparent(Color(1, 1, 1, 0.5f)), {0, 1, 45});
    struct Case {
        const char* what;
        // The lambdas capture by reference and act on the live camera, settings and far box, so
        // each change has to be undone after its case.
        std::function<void()> change;
        int fogged;
    } cases[] = {
        {"the clear is the fog's colour", [] {}, 1},
        {"a fogless material", [&] { far->material->fog = false; }, 0},
        {"another clear colour", [&] { camera->backgroundColor = Color::Hex(0x202429); }, 0},
        {"the scene graded grey", [&] { render.FadeToGrey(0.5f, 0.0f); }, 0},
        {"fog culling off", [&] { render.settings.fogCulling = false; }, 0},
        {"no fog", [&] { render.settings.fog = false; }, 0},
    };
    for (const Case& c : cases) {
        c.change();
        world.Frames(1);
        EXPECT_EQ(render.Stats().renderersFogged, c.fogged) << c.what;
        // Four renderers are in view; with the far box skipped, three are drawn: the hazy box, the
        // long wall and the glass.
        EXPECT_EQ(render.Stats().renderersDrawn, 4 - c.fogged) << c.what;
        // Puts back everything a case may have changed, whichever one ran, so unlike a cumulative
        // table these rows do not depend on their order.
        far->material->fog = true;
        camera->backgroundColor = render.settings.fogColor;
        render.FadeToGrey(0.0f, 0.0f);
        render.settings.fogCulling = true;
        render.settings.fog = true;
    }
}
