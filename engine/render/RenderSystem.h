#pragma once
// The render engine system: keeps the enabled cameras, renderers, lights and particle
// systems, simulates particles after the frame hooks, and in the render phase builds one
// RenderFrame (culling, instancing, shadow casters, particles, the interface pass) that its
// Renderer draws. Headless runs use the null renderer: the same frame is built, nothing drawn.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/render/OcclusionBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class PointLight;
class ParticleSystem;
struct DrawItem;  // the render system's own sorting record

// Atmosphere of the scene: hemisphere ambient (sky above, ground below) and linear fog.
struct RenderSettings {
    Color ambientSky = Color::Hex(0x9CA8BE);     // cool fill from above
    Color ambientGround = Color::Hex(0x857C74);  // warm bounce from below
    bool fog = true;
    Color fogColor = Color::Hex(0xDCE6F0);
    float fogStart = 35.0f;  // metres from the camera
    float fogEnd = 120.0f;
    // Static shadows (the default): only renderers marked isStatic cast, into a map fitted to
    // all of them that is drawn again only when one of them is added, removed, moved or changed,
    // or the light turns; a steady frame runs no shadow pass. Moving things cast nothing into it
    // (characters carry a soft blob under them instead, Mesh::SoftDisc). Off: every caster is
    // drawn each frame into a map of shadowMapSize texels fitted to the view.
    bool staticShadows = true;
    // Side of the static shadow map in texels (a 40 m level gets about 2 cm a texel).
    int staticShadowMapSize = 2048;
    // Side of the square per-frame shadow map in texels. The map is fitted to what the main camera sees, so
    // on a phone-sized screen 768 texels give about one texel to a pixel of floor; 1024 costs the
    // software rasteriser some 2 ms more a frame for little that shows.
    int shadowMapSize = 768;
    // A wider shadow filter (4 x 4 texels instead of 2 x 2): softer edges, four times the
    // shadow samples per pixel. Off by default: on a phone-sized screen a shadow-map texel is
    // already smaller than a pixel, so the 2 x 2 filter looks soft and costs a quarter.
    bool softShadows = false;
    // Where a shadow-map texel covers at most this many pixels of everything a camera can see in
    // shadow, the map is read with one nearest comparison instead of the 2 x 2 filter: a quarter
    // of the texel reads, and no visible difference (0: always the filter).
    float sharpShadowPixels = 1.5f;
    // On a software rasteriser (Mesa's llvmpipe) the backend hands the frame to the rasteriser's
    // threads in pieces of about this many triangles, so that they fill the pixels of one piece
    // while the next is still being submitted and its vertices shaded; a graphics chip (a tiling
    // one above all) takes the frame whole. 0: always whole.
    int pieceTriangles = 1000;
    // How far (in pixels) a coarser level of detail may move an object's outline on screen. Two
    // pixels do not show on the small characters of the top-down view (outlines lit per vertex,
    // no edges drawn) and halve their triangles; in the shadow map one texel is allowed.
    float detailTolerance = 2.0f;
    // How many point lights (lamps, torches) a camera takes, the nearest to it that can light
    // what it sees (0 to kMaxPassLights). They cost every lit pixel: on the software rasteriser
    // each one roughly a tenth of the killer mode's frame (bench/README.md); frames without a
    // point light in reach pay nothing. One by default: the nearest (a first-person torch).
    int pointLightsPerCamera = 1;
    // Metres over which a light fades out as a nearer one is about to take its place.
    float pointLightFade = 3.0f;
    // A perspective camera whose eye stands among walls (renderers marked `occluder`, its eye
    // between their bottom and top: a first-person view) skips renderers that lie wholly
    // behind them, as seen on the ground plane in slivers of bearing (OcclusionBuffer).
    // The picture is the same: such renderers would fail the depth test everywhere.
    bool occlusionCulling = true;
    int occlusionColumns = 2048;  // slivers of bearing round the eye (64 to 8192)
    // A camera that clears to the fog's colour skips opaque fogged renderers lying wholly beyond
    // fogEnd: every vertex of theirs would be drawn in that colour, over the same colour.
    bool fogCulling = true;
};

struct RenderStats {
    int drawCalls = 0;           // every call: shadow, camera, particles, interface
    int shadowDrawCalls = 0;
    int sceneDrawCalls = 0;      // mesh batches of every camera
    int particleDrawCalls = 0;
    int interfaceDrawCalls = 0;
    int renderersDrawn = 0;      // mesh renderers that passed culling (summed over cameras)
    int renderersOccluded = 0;   // in a camera's view but wholly behind walls, so skipped (summed)
    int occluders = 0;           // walls that hid something or could (summed over cameras)
    int renderersFogged = 0;     // in view but wholly beyond the fog's end, so skipped (summed)
    int triangles = 0;           // scene triangles drawn (instances included, shadows excluded)
    int shadowTriangles = 0;     // triangles drawn into the shadow map
    bool shadowMapDrawn = false;  // the shadow map was drawn this frame (not kept from an earlier one)
    int particles = 0;
    int cameras = 0;
    int pointLights = 0;         // point lights sent to the renderer (summed over cameras)
};

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // Runs after every other system's render hook, so they can fill the interface first.
    int Order() const override { return 2000; }
    void OnUpdate(Engine& engine) override;
    void OnRender(Engine& engine) override;
    void OnSceneUnload(Engine& engine, Scene& scene) override;

    // The render system of the active engine (created on first use).
    static RenderSystem& Current();

    // Replaces the backend (null restores the null renderer).
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    Renderer& GetRenderer() { return *renderer; }
    bool IsNullRenderer() const { return nullRenderer; }

    // Screen size in pixels (the window's drawable size; 540 x 960 headless unless set).
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }

    RenderSettings settings;

    // Turns the scene (not the interface) toward grey: `amount` 0 is full colour, 1 wholly grey,
    // reached in `seconds` of real time (0: at once) from the current amount. A lost level turns
    // it to 1 and the next one back to 0.
    void FadeToGrey(float amount, float seconds);
    float Grey() const { return greyNow; }

    // Figures of the last frame built.
    const RenderStats& Stats() const { return stats; }
    const RenderFrame& LastFrame() const { return frame; }

    // The interface pass: drawn over the screen after every camera, then cleared.
    DrawList2D& Interface() { return interface; }
    // Painters are called in ascending order during the render phase to fill the interface pass.
    using InterfacePainter = std::function<void(DrawList2D&)>;
    int AddInterfacePainter(int order, InterfacePainter painter);
    void RemoveInterfacePainter(int id);

    // Writes the last drawn screen as a PNG; false (logged) when the renderer has nothing to
    // read or the file cannot be written.
    [[nodiscard]] bool SaveScreenshot(const std::string& path);

    // Registration (called by the components' enable and disable hooks).
    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Light& light);
    void Unregister(Light& light);
    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);
    // Room for `more` particle systems beyond those registered now (a level's, enabled later
    // during play), so that their first frame allocates nothing.
    void ReserveParticleSystems(int more);
    void Register(PointLight& light);
    void Unregister(PointLight& light);
    const std::vector<PointLight*>& PointLights() const { return pointLights; }
    const std::vector<Camera*>& Cameras() const { return cameras; }
    const std::vector<Light*>& Lights() const { return lights; }
    const std::vector<MeshRenderer*>& Renderers() const { return renderers; }

    // Makes the next frame draw the static shadow map again (changes the signature check cannot
    // see, such as a mesh's vertices rewritten in place without a new version).
    void InvalidateStaticShadows() { staticShadowsValid = false; }
    // How many times the static shadow map has been drawn since the render system started.
    int StaticShadowMapDraws() const { return staticShadowDraws; }

    // Builds the frame without drawing it (tests, benchmarks).
    void BuildFrame();
    // Off: the render phase neither builds nor draws a frame (headless runs that look at no
    // frame, such as whole-level tests); BuildFrame still works when called. On by default.
    void SetDrawing(bool on) { drawing = on; }

private:
    bool drawing = true;
    struct Painter {
        int id;
        int order;
        InterfacePainter paint;
    };
    void BuildCamera(Camera& camera, const Light* light);
    void BuildShadows(const Light& light, const Camera* mainCamera);
    void BuildStaticShadows(const Light& light);
    uint64_t StaticCasterSignature(const Light& light) const;
    void AddShadowCasters(const Matrix4& viewProjection, bool staticOnly, float texelsPerMetre);
    void BuildParticles();
    void PickPointLights(CameraPass& pass, const Camera& camera);
    void AddBatches(std::vector<DrawItem>& items, bool sortBackToFront);
    void GatherWalls();
    bool BeginOcclusion(const Camera& camera, const CameraPass& pass);

    Engine& engine;
    std::unique_ptr<Renderer> renderer;
    bool nullRenderer = true;
    int screenWidth = 540;
    int screenHeight = 960;
    std::vector<MeshRenderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<PointLight*> pointLights;
    std::vector<Painter> painters;
    int nextPainterId = 1;
    DrawList2D interface;
    RenderFrame frame;
    RenderStats stats;
    std::vector<DrawItem> items;
    // The frame's walls (renderers marked occluder), gathered once a frame for every camera.
    struct WallPiece {
        OcclusionBuffer::Occluder occluder;
        Bounds bounds;
        int layer;
    };
    std::vector<WallPiece> walls;
    OcclusionBuffer occlusion;
    std::vector<Camera*> sortedCameras;
    struct ParticleRange {
        const Texture* texture;
        bool additive;
        int layer;
        uint32_t firstQuad;
        uint32_t quadCount;
    };
    std::vector<ParticleRange> particleRanges;
    std::vector<ParticleSystem*> particleOrder;
    std::shared_ptr<Texture> softDot;
    // The static shadow map as last drawn: valid while the casters' signature stays the same.
    bool staticShadowsValid = false;
    bool staticShadowsEmpty = false;  // no static caster: the frame samples no map
    uint64_t staticSignature = 0;
    Matrix4 staticViewProjection{1.0f};
    float staticDepthRange = 1.0f;
    float staticTexelMetres = 0.0f;
    float staticCastersTop = 0.0f;
    int staticShadowDraws = 0;
    float greyNow = 0.0f, greyFrom = 0.0f, greyTo = 0.0f, greyElapsed = 0.0f, greyDuration = 0.0f;
};

}  // namespace engine
