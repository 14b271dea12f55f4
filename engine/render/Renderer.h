#pragma once
// The drawing backend behind the render system. The render system culls, sorts and batches
// the scene into a RenderFrame; a backend only executes it. Two backends exist: OpenGL ES 3.0
// (needs a current GL context, see Window) and the null renderer for headless runs, which
// draws nothing. Both see the same frames, so draw-call figures agree.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

// Per-instance data of an instanced draw.
struct InstanceData {
    Matrix4 model{1.0f};
    Color color;
};

enum DrawFlags : uint32_t {
    kDrawLit = 1,
    kDrawReceiveShadows = 2,
    kDrawDoubleSided = 4,
    kDrawBlend = 8,      // alpha blending
    kDrawAdditive = 16,  // additive blending
    kDrawNoDepthWrite = 32,
    kDrawFog = 64,
};

// One draw call: a mesh drawn instanceCount times with the instances starting at firstInstance.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;
    uint32_t flags = 0;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    // The material's texture scale (xy) and offset (zw): uv × scale + offset.
    Vector4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};
};

// Particle quad corners are expanded toward the camera by the backend.
struct ParticleVertex {
    Vector3 center;  // world space
    Vector2 corner;  // (-1..1, -1..1) rotated and scaled: offset in metres along camera right/up
    Vector2 uv;
    Color color;
};

struct ParticleBatch {
    const Texture* texture = nullptr;  // never null (the soft dot by default)
    bool additive = false;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
};

struct CameraPass {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0.0f};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    Color clearColor;
    uint8_t clear = 0;  // CameraClear
    const Texture* target = nullptr;  // null: the screen
    int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;  // pixels
    uint32_t firstBatch = 0, batchCount = 0;               // into RenderFrame::batches
    uint32_t firstParticleBatch = 0, particleBatchCount = 0;
    bool shadows = false;  // samples the frame's shadow map
    // Reads the map with one nearest comparison instead of the 2 x 2 filter: wherever this
    // camera can see a shadow, a map texel is about a pixel or smaller, so the filter would not show.
    bool sharpShadows = false;
};

struct RenderFrame {
    int screenWidth = 1;
    int screenHeight = 1;
    std::vector<InstanceData> instances;
    std::vector<DrawBatch> batches;
    std::vector<CameraPass> cameras;
    std::vector<ParticleVertex> particleVertices;  // four per quad
    std::vector<ParticleBatch> particleBatches;
    // Light and atmosphere.
    bool hasLight = false;
    Vector3 lightDirection{0, -1, 0};  // where the light travels
    Color lightColor;
    Color ambientSky;
    Color ambientGround;
    Color fogColor;
    float fogStart = 0, fogEnd = 0;  // fogEnd <= fogStart: no fog
    // Shadow pass (depth only) into the shadow map.
    bool shadows = false;
    int shadowMapSize = 2048;
    Matrix4 shadowViewProjection{1.0f};
    float shadowStrength = 0.5f;
    float shadowBias = 0.0005f;  // in shadow-map depth units
    float shadowTexelMetres = 0.0f;  // the side of a map texel in the world
    float shadowCastersTop = 0.0f;   // the highest point of a caster drawn into the map (world y)
    bool softShadows = true;     // a wider filter (four times the samples)
    // On a software rasteriser: hand over the frame in pieces of about this many triangles
    // (RenderSettings::pieceTriangles; 0: whole).
    int pieceTriangles = 0;
    uint32_t firstShadowBatch = 0, shadowBatchCount = 0;
    // False: the map drawn by an earlier frame (same size and projection) is sampled as it is and
    // the shadow batches are empty.
    bool shadowMapRedraw = true;
    // How grey the scene is drawn: 0 in full colour, 1 wholly grey (the interface keeps its
    // colours). Above 0 the backend draws with variants that grade the colour; at 0 it pays nothing.
    float grey = 0.0f;
    // The interface pass, drawn last over the screen.
    const DrawList2D* interface = nullptr;

    void Clear();
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* Name() const = 0;
    // Draws the frame into the screen and the cameras' target textures.
    virtual void Render(const RenderFrame& frame) = 0;
    // Reads the screen's last drawn pixels, RGBA rows from the top down; false when there is nothing to read.
    [[nodiscard]] virtual bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    // Waits until everything submitted is drawn (benchmarks measure the whole frame).
    virtual void Finish() {}
    // Frees the GPU copies of meshes and textures that no longer exist.
    virtual void ReleaseUnused() {}
};

// The OpenGL ES 3.0 backend; the GL context must be current. Null (logged) when the context
// lacks what the backend needs.
std::unique_ptr<Renderer> CreateGlRenderer();
// Draws nothing; ReadScreen returns false.
std::unique_ptr<Renderer> CreateNullRenderer();

namespace RenderResources {
// Ids of meshes and textures destroyed since the last call (backends free their GPU copies).
void TakeReleased(std::vector<uint64_t>& meshIds, std::vector<uint64_t>& textureIds);
// Called by the Mesh and Texture destructors.
void ReleaseMesh(uint64_t id);
void ReleaseTexture(uint64_t id);
// A fresh id for a mesh or texture (never 0).
uint64_t NextId();
}  // namespace RenderResources

}  // namespace engine
