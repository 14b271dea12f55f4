#include "engine/render/RenderSystem.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PointLight.h"
#include "engine/time/Time.h"

namespace engine {

struct DrawItem {
    const Mesh* mesh;
    const Texture* texture;
    uint32_t flags;
    int queue;
    float distance;
    InstanceData instance;
    Vector4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};
};

namespace {

bool UvLess(const Vector4& a, const Vector4& b) {
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i]) return a[i] < b[i];
    return false;
}

struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        // Rows of the view-projection matrix (glm is column-major: m[col][row]).
        auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
        planes[0] = row(3) + row(0);
        planes[1] = row(3) - row(0);
        planes[2] = row(3) + row(1);
        planes[3] = row(3) - row(1);
        planes[4] = row(3) + row(2);
        planes[5] = row(3) - row(2);
        for (auto& p : planes) p /= std::max(glm::length(Vector3(p)), 1e-12f);
    }
    bool Visible(const Bounds& bounds) const {
        for (const auto& p : planes) {
            float r = std::fabs(p.x) * bounds.extents.x + std::fabs(p.y) * bounds.extents.y +
                      std::fabs(p.z) * bounds.extents.z;
            if (glm::dot(Vector3(p), bounds.center) + p.w < -r) return false;
        }
        return true;
    }
};

// Pixels per metre at clip w = 1 under a projection, for a target `pixelsHigh` tall.
float PixelsPerMetre(const Matrix4& projection, int pixelsHigh) {
    return std::fabs(projection[1][1]) * 0.5f * static_cast<float>(pixelsHigh);
}

// The level of detail of `mesh` drawn at `model` whose world bounds are centred on `center`,
// under viewProjection (`pixelsPerMetre` at clip w = 1), with outlines allowed to stray by
// `tolerance` pixels. The object's size is the middle one of the mesh's three sizes along its
// own (scaled) axes, as seen at the centre's depth: turning an object does not change it.
const Mesh* PickDetail(const Mesh* mesh, const Matrix4& model, const Vector3& center,
                       const Matrix4& viewProjection, float pixelsPerMetre, float tolerance) {
    if (!mesh->coarser) return mesh;
    const Vector3& c = center;
    float w = viewProjection[0][3] * c.x + viewProjection[1][3] * c.y + viewProjection[2][3] * c.z +
              viewProjection[3][3];
    if (w <= 1e-3f) return mesh;  // at or behind the eye: the finest
    const Vector3& local = mesh->GetBounds().extents;
    const Vector3 e(local.x * glm::length(Vector3(model[0])), local.y * glm::length(Vector3(model[1])),
                    local.z * glm::length(Vector3(model[2])));
    float middle = e.x + e.y + e.z - std::max({e.x, e.y, e.z}) - std::min({e.x, e.y, e.z});
    return &mesh->DetailFor(2.0f * middle * pixelsPerMetre / w, tolerance);
}

// Whether a shadow-map texel of `texelMetres` covers at most `tolerance` pixels of a camera
// (`projection`, `pixelsHigh` tall, at `position`) wherever a shadow can fall in its view. The
// light comes from above (`lightDirection` pointing down), so shadows fall below the highest
// caster: a point there is at least the camera's height above that top away from the eye, and
// its depth at least that distance times the cosine of the half diagonal field of view.
bool ShadowTexelsAreSmall(const Matrix4& projection, int pixelsHigh, const Vector3& position, float texelMetres,
                          float castersTop, const Vector3& lightDirection, float tolerance) {
    if (tolerance <= 0.0f || texelMetres <= 0.0f || lightDirection.y > -0.05f) return false;
    // On a floor a texel stretches along the light's way by 1 / sin(elevation).
    const float footprint = texelMetres / std::max(-lightDirection.y, 0.3f);
    float pixelsPerMetre = PixelsPerMetre(projection, pixelsHigh);
    const bool orthographic = projection[2][3] == 0.0f;
    if (!orthographic) {
        const float height = position.y - castersTop;
        if (height <= 0.0f) return false;  // among the casters (first person): close shadows
        const float tanX = 1.0f / std::fabs(projection[0][0]), tanY = 1.0f / std::fabs(projection[1][1]);
        const float cosDiagonal = 1.0f / std::sqrt(1.0f + tanX * tanX + tanY * tanY);
        pixelsPerMetre /= height * cosDiagonal;
    }
    return footprint * pixelsPerMetre <= tolerance;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

template <typename T>
void RemoveAt(std::vector<T*>& list, T& item) {
    int index = item.registryIndex;
    if (index < 0 || index >= static_cast<int>(list.size()) || list[index] != &item) return;
    list[index] = list.back();
    list[index]->registryIndex = index;
    list.pop_back();
    item.registryIndex = -1;
}

template <typename T>
void Append(std::vector<T*>& list, T& item) {
    if (item.registryIndex >= 0) return;
    item.registryIndex = static_cast<int>(list.size());
    list.push_back(&item);
}

}  // namespace

void RenderFrame::Clear() {
    instances.clear();
    batches.clear();
    cameras.clear();
    particleVertices.clear();
    particleBatches.clear();
    hasLight = false;
    shadows = false;
    shadowMapRedraw = true;
    firstShadowBatch = shadowBatchCount = 0;
    shadowTexelMetres = 0.0f;
    interface = nullptr;
}

RenderSystem::RenderSystem(Engine& owner) : engine(owner), renderer(CreateNullRenderer()) {
    renderers.reserve(1024);
    items.reserve(2048);
    frame.instances.reserve(4096);
    frame.batches.reserve(512);
    frame.cameras.reserve(8);
    frame.particleBatches.reserve(64);
    frame.particleVertices.reserve(8192);
}

RenderSystem::~RenderSystem() {
    // Components outlive nothing here, but their indices must not point into a dead list.
    for (auto* r : renderers) r->registryIndex = -1;
    for (auto* c : cameras) c->registryIndex = -1;
    for (auto* l : lights) l->registryIndex = -1;
    for (auto* p : particleSystems) p->registryIndex = -1;
}

RenderSystem& RenderSystem::Current() { return Engine::Current()->System<RenderSystem>(); }

void RenderSystem::SetRenderer(std::unique_ptr<Renderer> newRenderer) {
    nullRenderer = !newRenderer;
    renderer = newRenderer ? std::move(newRenderer) : CreateNullRenderer();
    staticShadowsValid = false;  // the new backend holds no map yet
    Log::Info("render: using the {} renderer", renderer->Name());
}

void RenderSystem::SetScreenSize(int width, int height) {
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}

int RenderSystem::AddInterfacePainter(int order, InterfacePainter painter) {
    int id = nextPainterId++;
    painters.push_back({id, order, std::move(painter)});
    std::stable_sort(painters.begin(), painters.end(), [](const Painter& a, const Painter& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemoveInterfacePainter(int id) {
    std::erase_if(painters, [id](const Painter& p) { return p.id == id; });
}

void RenderSystem::Register(MeshRenderer& r) { Append(renderers, r); }
void RenderSystem::Unregister(MeshRenderer& r) { RemoveAt(renderers, r); }
void RenderSystem::Register(Camera& c) { Append(cameras, c); }
void RenderSystem::Unregister(Camera& c) { RemoveAt(cameras, c); }
void RenderSystem::Register(Light& l) { Append(lights, l); }
void RenderSystem::Unregister(Light& l) { RemoveAt(lights, l); }
void RenderSystem::Register(ParticleSystem& p) { Append(particleSystems, p); }
void RenderSystem::ReserveParticleSystems(int more) {
    if (more <= 0) return;
    const size_t wanted = particleSystems.size() + static_cast<size_t>(more);
    for (auto* list : {&particleSystems, &particleOrder})
        if (list->capacity() < wanted) list->reserve(wanted);
    if (particleRanges.capacity() < wanted) particleRanges.reserve(wanted);
}
void RenderSystem::Unregister(ParticleSystem& p) { RemoveAt(particleSystems, p); }
void RenderSystem::Register(PointLight& l) { Append(pointLights, l); }
void RenderSystem::Unregister(PointLight& l) { RemoveAt(pointLights, l); }

void RenderSystem::OnUpdate(Engine&) {
    const float dt = Time::DeltaTime();
    for (size_t i = 0; i < particleSystems.size(); ++i) particleSystems[i]->Simulate(dt);
    if (greyNow != greyTo) {
        greyElapsed += Time::UnscaledDeltaTime();
        float t = greyDuration > 0.0f ? Mathf::Clamp01(greyElapsed / greyDuration) : 1.0f;
        greyNow = t >= 1.0f ? greyTo : Mathf::LerpUnclamped(greyFrom, greyTo, t);
    }
}

void RenderSystem::FadeToGrey(float amount, float seconds) {
    greyFrom = greyNow;
    greyTo = Mathf::Clamp01(amount);
    greyElapsed = 0.0f;
    greyDuration = std::max(seconds, 0.0f);
    if (greyDuration == 0.0f) greyNow = greyTo;
}

void RenderSystem::OnRender(Engine&) {
    if (!drawing) {
        interface.Clear();
        return;
    }
    BuildFrame();
    renderer->ReleaseUnused();
    renderer->Render(frame);
    interface.Clear();
}

void RenderSystem::OnSceneUnload(Engine&, Scene&) {}

void RenderSystem::BuildFrame() {
    frame.Clear();
    stats = {};
    frame.screenWidth = screenWidth;
    frame.screenHeight = screenHeight;
    frame.ambientSky = settings.ambientSky;
    frame.ambientGround = settings.ambientGround;
    frame.fogColor = settings.fogColor;
    frame.fogStart = settings.fog ? settings.fogStart : 0.0f;
    frame.fogEnd = settings.fog ? settings.fogEnd : 0.0f;
    frame.shadowMapSize = std::clamp(settings.shadowMapSize, 256, 4096);
    frame.softShadows = settings.softShadows;
    frame.pieceTriangles = std::max(0, settings.pieceTriangles);
    frame.grey = greyNow;

    const Light* light = lights.empty() ? nullptr : lights.front();
    if (light) {
        frame.hasLight = true;
        frame.lightDirection = Vec3::Normalized(light->Direction());
        frame.lightColor = Color(light->color.r * light->intensity, light->color.g * light->intensity,
                                 light->color.b * light->intensity, 1.0f);
    }

    sortedCameras.assign(cameras.begin(), cameras.end());
    // std::sort with a tie-break on creation order: a stable sort would allocate every frame.
    std::sort(sortedCameras.begin(), sortedCameras.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->HandleIndex() < b->HandleIndex();
    });
    if (light && light->shadows && !sortedCameras.empty()) {
        if (settings.staticShadows) BuildStaticShadows(*light);
        else BuildShadows(*light, Camera::Main());
    }
    stats.shadowMapDrawn = frame.shadows && frame.shadowMapRedraw;

    // Particle quads are the same for every camera (the backend turns them toward each one).
    BuildParticles();
    GatherWalls();
    const uint64_t frameNumber = Time::FrameCount() + 1;  // never 0, which means "not drawn yet"
    for (Camera* camera : sortedCameras) {
        const uint64_t last = camera->lastDrawnFrame;
        if (camera->targetTexture && camera->renderInterval > 1 && last != 0 && last != frameNumber &&
            frameNumber - last < static_cast<uint64_t>(camera->renderInterval))
            continue;  // its target keeps the last picture
        camera->lastDrawnFrame = frameNumber;
        BuildCamera(*camera, light);
    }

    for (auto& painter : painters) {
        try {
            painter.paint(interface);
        } catch (const std::exception& error) {
            Log::Error("render: an interface painter failed: {}", error.what());
        }
    }
    frame.interface = &interface;

    stats.cameras = static_cast<int>(frame.cameras.size());
    stats.shadowDrawCalls = static_cast<int>(frame.shadowBatchCount);
    stats.interfaceDrawCalls = static_cast<int>(interface.Commands().size());
    stats.drawCalls = stats.shadowDrawCalls + stats.sceneDrawCalls + stats.particleDrawCalls + stats.interfaceDrawCalls;
}

void RenderSystem::GatherWalls() {
    walls.clear();
    if (!settings.occlusionCulling) return;
    for (const MeshRenderer* r : renderers) {
        const Mesh* mesh = r->mesh.get();
        const Material* material = r->material.get();
        if (!r->occluder || !r->visible || r->mergedIntoBatch || !mesh || !material || mesh->TriangleCount() == 0 ||
            material->IsTransparent() || !material->depthWrite)
            continue;
        WallPiece wall;
        if (!OcclusionBuffer::MakeOccluder(r->transform().LocalToWorldMatrix(), mesh->GetBounds(), wall.occluder)) continue;
        wall.bounds = r->WorldBounds();
        wall.layer = r->gameObject().layer;
        walls.push_back(wall);
    }
}

// Fills the occlusion buffer with the walls a perspective camera can see; false when none of
// them can hide anything from it (its eye above them all, as in a view from above).
bool RenderSystem::BeginOcclusion(const Camera& camera, const CameraPass& pass) {
    if (walls.empty() || camera.orthographic) return false;
    const Frustum frustum(pass.projection * pass.view);
    // A wall nearer the eye than the near plane (at the view's corners) is cut away there.
    const float tanX = 1.0f / std::fabs(pass.projection[0][0]), tanY = 1.0f / std::fabs(pass.projection[1][1]);
    const float cosDiagonal = 1.0f / std::sqrt(1.0f + tanX * tanX + tanY * tanY);
    occlusion.Begin(pass.position, camera.nearClip / cosDiagonal + 0.01f, settings.occlusionColumns);
    for (const WallPiece& wall : walls) {
        if (!(camera.cullingMask & (1u << (wall.layer & 31)))) continue;
        // A wall outside the view hides nothing in it (the sight lines to what is in view run inside it).
        if (!frustum.Visible(wall.bounds)) continue;
        occlusion.Add(wall.occluder);
    }
    stats.occluders += occlusion.OccluderCount();
    return occlusion.OccluderCount() > 0;
}

void RenderSystem::AddBatches(std::vector<DrawItem>& list, bool sortBackToFront) {
    if (sortBackToFront) {
        std::sort(list.begin(), list.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.distance != b.distance) return a.distance > b.distance;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            return a.flags < b.flags;
        });
    } else {
        std::sort(list.begin(), list.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.flags != b.flags) return a.flags < b.flags;
            if (a.texture != b.texture) return a.texture < b.texture;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.uvTransform != b.uvTransform) return UvLess(a.uvTransform, b.uvTransform);
            return a.distance < b.distance;  // front to back inside a batch
        });
    }
    for (const DrawItem& item : list) {
        DrawBatch* last = frame.batches.empty() ? nullptr : &frame.batches.back();
        bool joins = last && last->mesh == item.mesh && last->texture == item.texture && last->flags == item.flags &&
                     last->uvTransform == item.uvTransform && last->firstInstance + last->instanceCount == frame.instances.size();
        if (!joins) {
            frame.batches.push_back({item.mesh, item.texture, item.flags, static_cast<uint32_t>(frame.instances.size()), 0,
                                     item.uvTransform});
            last = &frame.batches.back();
        }
        frame.instances.push_back(item.instance);
        ++last->instanceCount;
    }
}

void RenderSystem::BuildCamera(Camera& camera, const Light* light) {
    CameraPass pass;
    pass.view = camera.ViewMatrix();
    pass.projection = camera.ProjectionMatrix();
    pass.position = camera.transform().Position();
    pass.right = camera.transform().Right();
    pass.up = camera.transform().Up();
    pass.clearColor = camera.backgroundColor;
    pass.clear = static_cast<uint8_t>(camera.clear);
    pass.target = camera.targetTexture.get();
    float fullW = pass.target ? static_cast<float>(pass.target->Width()) : static_cast<float>(screenWidth);
    float fullH = pass.target ? static_cast<float>(pass.target->Height()) : static_cast<float>(screenHeight);
    pass.viewportX = static_cast<int>(std::lround(camera.viewport.x * fullW));
    pass.viewportY = static_cast<int>(std::lround(camera.viewport.y * fullH));
    pass.viewportWidth = std::max(1, static_cast<int>(std::lround(camera.viewport.width * fullW)));
    pass.viewportHeight = std::max(1, static_cast<int>(std::lround(camera.viewport.height * fullH)));
    pass.shadows = frame.shadows;
    pass.sharpShadows = frame.shadows && !frame.softShadows &&
                        ShadowTexelsAreSmall(pass.projection, pass.viewportHeight, pass.position, frame.shadowTexelMetres,
                                             frame.shadowCastersTop, frame.lightDirection, settings.sharpShadowPixels);
    pass.firstBatch = static_cast<uint32_t>(frame.batches.size());

    const Matrix4 viewProjection = pass.projection * pass.view;
    const Frustum frustum(viewProjection);
    if (light) PickPointLights(pass, camera);
    const bool occluding = BeginOcclusion(camera, pass);
    // Beyond the fog's end a fogged surface is the fog's colour, the colour this camera clears
    // to: skipping it changes no pixel (not while the scene is graded grey, which the clear is not).
    const Color& haze = frame.fogColor;
    const bool fogCulls = settings.fogCulling && frame.fogEnd > frame.fogStart && frame.grey <= 0.0f &&
                          camera.clear == CameraClear::SolidColor && camera.backgroundColor.r == haze.r &&
                          camera.backgroundColor.g == haze.g && camera.backgroundColor.b == haze.b;
    const float fogEndSquared = frame.fogEnd * frame.fogEnd;
    const float pixelsPerMetre = PixelsPerMetre(pass.projection, pass.viewportHeight);
    const Vector3 forward = camera.transform().Forward();
    // Opaque items first, sorted into batches; then transparent ones, back to front.
    // Room for every renderer, so that a view that shows more than any before grows nothing.
    if (items.capacity() < renderers.size()) items.reserve(renderers.size() + renderers.size() / 2);
    for (int transparentPass = 0; transparentPass < 2; ++transparentPass) {
        items.clear();
        for (MeshRenderer* r : renderers) {
            const Mesh* mesh = r->mesh.get();
            const Material* material = r->material.get();
            if (!r->visible || r->mergedIntoBatch || !mesh || !material || mesh->TriangleCount() == 0) continue;
            if (camera.staticOnly && !r->isStatic) continue;
            if (material->IsTransparent() != (transparentPass == 1)) continue;
            if (!(camera.cullingMask & (1u << (r->gameObject().layer & 31)))) continue;
            Bounds bounds = r->WorldBounds();
            if (!frustum.Visible(bounds)) continue;
            if (fogCulls && material->fog && transparentPass == 0) {
                const Vector3 gap = glm::max(glm::abs(bounds.center - pass.position) - bounds.extents, Vector3(0.0f));
                if (glm::dot(gap, gap) > fogEndSquared) {
                    ++stats.renderersFogged;
                    continue;
                }
            }
            if (occluding && occlusion.Hidden(bounds)) {
                ++stats.renderersOccluded;
                continue;
            }
            mesh = PickDetail(mesh, r->transform().LocalToWorldMatrix(), bounds.center, viewProjection,
                              pixelsPerMetre, settings.detailTolerance);
            uint32_t flags = 0;
            if (material->lit && light) flags |= kDrawLit;
            if (material->receiveShadows && frame.shadows) flags |= kDrawReceiveShadows;
            if (material->doubleSided) flags |= kDrawDoubleSided;
            if (material->blend == BlendMode::Transparent) flags |= kDrawBlend;
            if (material->blend == BlendMode::Additive) flags |= kDrawAdditive;
            if (!material->depthWrite) flags |= kDrawNoDepthWrite;
            if (material->fog && frame.fogEnd > frame.fogStart) flags |= kDrawFog;
            DrawItem item{mesh, material->texture.get(), flags, material->renderQueue,
                          glm::dot(bounds.center - pass.position, forward),
                          {r->transform().LocalToWorldMatrix(), Multiply(material->color, r->tint)},
                          material->texture ? Vector4(material->textureScale, material->textureOffset)
                                            : Vector4(1.0f, 1.0f, 0.0f, 0.0f)};
            items.push_back(item);
            ++stats.renderersDrawn;
            stats.triangles += mesh->TriangleCount();
        }
        AddBatches(items, transparentPass == 1);
    }
    pass.batchCount = static_cast<uint32_t>(frame.batches.size()) - pass.firstBatch;
    stats.sceneDrawCalls += static_cast<int>(pass.batchCount);

    // Particle batches of the systems on the layers this camera draws.
    pass.firstParticleBatch = static_cast<uint32_t>(frame.particleBatches.size());
    for (size_t i = 0; i < particleRanges.size(); ++i) {
        const ParticleRange& range = particleRanges[i];
        if (!(camera.cullingMask & (1u << (range.layer & 31))) || range.quadCount == 0 || camera.staticOnly) continue;
        ParticleBatch* last = frame.particleBatches.size() > pass.firstParticleBatch ? &frame.particleBatches.back() : nullptr;
        if (last && last->texture == range.texture && last->additive == range.additive &&
            last->firstQuad + last->quadCount == range.firstQuad) {
            last->quadCount += range.quadCount;
        } else {
            frame.particleBatches.push_back({range.texture, range.additive, range.firstQuad, range.quadCount});
        }
    }
    pass.particleBatchCount = static_cast<uint32_t>(frame.particleBatches.size()) - pass.firstParticleBatch;
    stats.particleDrawCalls += static_cast<int>(pass.particleBatchCount);
    frame.cameras.push_back(pass);
}

// The point lights nearest to the camera whose reach touches its view. When more could light it
// than the pass carries, each one's weight falls to 0 as it comes within `pointLightFade` of the
// first light left out, so that a light leaving the set (or entering it) does so unseen.
void RenderSystem::PickPointLights(CameraPass& pass, const Camera& camera) {
    pass.lightCount = 0;
    const int wanted = std::clamp(settings.pointLightsPerCamera, 0, kMaxPassLights);
    if (wanted == 0 || pointLights.empty()) return;
    const Frustum frustum(pass.projection * pass.view);
    struct Candidate {
        const PointLight* light;
        float distance;
    };
    Candidate best[kMaxPassLights + 1];
    int count = 0;
    for (const PointLight* l : pointLights) {
        if (!(l->intensity > 0.0f)) continue;
        if (!(camera.cullingMask & (1u << (l->gameObject().layer & 31)))) continue;
        const float range = std::max(l->range, 0.1f);
        const Vector3 position = l->transform().Position();
        if (!frustum.Visible(Bounds{position, Vector3(range)})) continue;
        const float distance = glm::length(position - pass.position);
        if (count == wanted + 1 && !(distance < best[wanted].distance)) continue;
        if (count < wanted + 1) ++count;
        int i = count - 1;
        for (; i > 0 && best[i - 1].distance > distance; --i) best[i] = best[i - 1];
        best[i] = {l, distance};
    }
    const bool crowded = count > wanted;
    const float fade = std::max(settings.pointLightFade, 1e-3f);
    // Only the first light a pass carries is drawn as a spot (the backends spend a cone on one
    // light alone): the nearest spot goes first, any other shines all around.
    int spot = -1;
    for (int i = 0; i < std::min(count, wanted) && spot < 0; ++i)
        if (best[i].light->SpotOuterCosine() > -1.0f) spot = i;
    if (spot > 0) std::rotate(best, best + spot, best + spot + 1);
    for (int i = 0; i < std::min(count, wanted); ++i) {
        const PointLight& l = *best[i].light;
        const float weight = crowded ? std::clamp((best[wanted].distance - best[i].distance) / fade, 0.0f, 1.0f) : 1.0f;
        if (weight <= 0.0f) continue;
        const bool isSpot = i == 0 && spot >= 0;
        PassLight& out = pass.lights[pass.lightCount++];
        const float range = std::max(l.range, 0.1f);
        out.position = l.transform().Position();
        out.inverseRangeSquared = 1.0f / (range * range);
        const float k = l.intensity * weight;
        out.color = Color(l.color.r * k, l.color.g * k, l.color.b * k, 1.0f);
        out.direction = Vec3::Normalized(l.transform().Forward());
        out.outerCosine = isSpot ? l.SpotOuterCosine() : -2.0f;
        out.innerCosine = isSpot ? l.SpotInnerCosine() : -1.0f;
    }
    stats.pointLights += pass.lightCount;
}

void RenderSystem::BuildShadows(const Light& light, const Camera* mainCamera) {
    if (!mainCamera) mainCamera = sortedCameras.front();
    // Fit the light's box around the main camera's view out to the shadow distance.
    const float distance = std::min(light.shadowDistance, mainCamera->farClip);
    Vector3 corners[8];
    int n = 0;
    for (float z : {mainCamera->nearClip, distance})
        for (float y : {0.0f, 1.0f})
            for (float x : {0.0f, 1.0f}) corners[n++] = mainCamera->ViewportToWorldPoint({x, y, z});
    Vector3 dir = Vec3::Normalized(light.Direction());
    if (glm::length(dir) < 0.5f) dir = Vec3::Down;
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vec3::Forward : Vec3::Up;
    Matrix4 lightView = glm::lookAt(Vector3(0.0f), dir, up);
    Vector3 lo(1e30f), hi(-1e30f);
    for (const Vector3& c : corners) {
        Vector3 p = Vector3(lightView * Vector4(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Tighten the box to what is seen and can receive shadows, so that the map's texels are
    // spent where they show.
    {
        const Frustum view(mainCamera->ProjectionMatrix() * mainCamera->ViewMatrix());
        Vector3 seenLo(1e30f), seenHi(-1e30f);
        for (MeshRenderer* r : renderers) {
            const Material* material = r->material.get();
            if (!r->visible || r->mergedIntoBatch || !r->mesh || !material || !material->receiveShadows) continue;
            Bounds bounds = r->WorldBounds();
            if (!view.Visible(bounds)) continue;
            for (int k = 0; k < 8; ++k) {
                Vector3 corner = bounds.center + bounds.extents * Vector3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
                Vector3 p = Vector3(lightView * Vector4(corner, 1.0f));
                seenLo = glm::min(seenLo, p);
                seenHi = glm::max(seenHi, p);
            }
        }
        if (seenLo.x <= seenHi.x) {
            lo = glm::max(lo, seenLo);
            hi = glm::min(hi, seenHi);
            if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return;  // nothing seen receives shadows
        }
    }
    // Snap to whole texels so that shadow edges do not crawl as the camera moves.
    float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    float texel = extent / static_cast<float>(frame.shadowMapSize);
    Vector2 center((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    if (texel > 0.0f) center = glm::floor(center / texel) * texel;
    float half = extent * 0.5f + texel;
    // Casters up to 60 m toward the light are included (tall walls beside the view).
    float zNear = -hi.z - 60.0f, zFar = -lo.z + 5.0f;
    Matrix4 projection = glm::ortho(center.x - half, center.x + half, center.y - half, center.y + half, zNear, zFar);
    const float texelsPerMetre = PixelsPerMetre(projection, frame.shadowMapSize);
    frame.shadowViewProjection = projection * lightView;
    frame.shadows = true;
    frame.shadowStrength = Mathf::Clamp01(light.shadowStrength);
    frame.shadowBias = light.shadowBias / std::max(zFar - zNear, 1e-3f);
    frame.shadowTexelMetres = 2.0f * half / static_cast<float>(frame.shadowMapSize);

    AddShadowCasters(frame.shadowViewProjection, false, texelsPerMetre);
}

namespace {

bool IsShadowCaster(const MeshRenderer& r) {
    const Mesh* mesh = r.mesh.get();
    const Material* material = r.material.get();
    return r.visible && !r.mergedIntoBatch && mesh && material && mesh->TriangleCount() > 0 && r.castShadows &&
           material->castShadows && !material->IsTransparent();
}

// FNV-1a over raw bytes.
uint64_t Hash(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

}  // namespace

void RenderSystem::AddShadowCasters(const Matrix4& viewProjection, bool staticOnly, float texelsPerMetre) {
    const Frustum frustum(viewProjection);
    frame.firstShadowBatch = static_cast<uint32_t>(frame.batches.size());
    frame.shadowCastersTop = -1e30f;
    items.clear();
    for (MeshRenderer* r : renderers) {
        if (!IsShadowCaster(*r) || (staticOnly && !r->isStatic)) continue;
        Bounds bounds = r->WorldBounds();
        if (!frustum.Visible(bounds)) continue;
        // The static map is drawn once: at full detail.
        const Mesh* mesh = staticOnly ? r->mesh.get()
                                      : PickDetail(r->mesh.get(), r->transform().LocalToWorldMatrix(), bounds.center,
                                                   viewProjection, texelsPerMetre, 1.0f);
        uint32_t flags = r->material->doubleSided ? kDrawDoubleSided : 0u;
        items.push_back({mesh, nullptr, flags, 0, 0.0f, {r->transform().LocalToWorldMatrix(), Color::White()}});
        frame.shadowCastersTop = std::max(frame.shadowCastersTop, bounds.center.y + bounds.extents.y);
        stats.shadowTriangles += mesh->TriangleCount();
    }
    AddBatches(items, false);
    frame.shadowBatchCount = static_cast<uint32_t>(frame.batches.size()) - frame.firstShadowBatch;
}

uint64_t RenderSystem::StaticCasterSignature(const Light& light) const {
    // Each caster's hash is summed, so that the order of the registry (which changes when any
    // renderer is removed) does not matter.
    uint64_t sum = 0, count = 0;
    for (const MeshRenderer* r : renderers) {
        if (!r->isStatic || !IsShadowCaster(*r)) continue;
        const Mesh* mesh = r->mesh.get();
        uint64_t h = 14695981039346656037ull;
        h = Hash(h, &mesh, sizeof(mesh));
        const uint32_t version = mesh->Version();
        h = Hash(h, &version, sizeof(version));
        const bool doubleSided = r->material->doubleSided;
        h = Hash(h, &doubleSided, sizeof(doubleSided));
        h = Hash(h, &r->transform().LocalToWorldMatrix()[0][0], sizeof(Matrix4));
        sum += h;
        ++count;
    }
    uint64_t h = Hash(14695981039346656037ull, &sum, sizeof(sum));
    h = Hash(h, &count, sizeof(count));
    const Vector3 direction = light.Direction();
    h = Hash(h, &direction, sizeof(direction));
    h = Hash(h, &light.shadowBias, sizeof(light.shadowBias));
    h = Hash(h, &frame.shadowMapSize, sizeof(frame.shadowMapSize));
    return h;
}

void RenderSystem::BuildStaticShadows(const Light& light) {
    frame.shadowMapSize = std::clamp(settings.staticShadowMapSize, 256, 4096);
    frame.shadowStrength = Mathf::Clamp01(light.shadowStrength);
    const uint64_t signature = StaticCasterSignature(light);
    if (staticShadowsValid && signature == staticSignature) {
        // Sample the map as drawn: no shadow pass this frame.
        frame.shadows = !staticShadowsEmpty;
        frame.shadowMapRedraw = false;
        frame.shadowViewProjection = staticViewProjection;
        frame.shadowBias = light.shadowBias / staticDepthRange;
        frame.shadowTexelMetres = staticTexelMetres;
        frame.shadowCastersTop = staticCastersTop;
        return;
    }
    staticSignature = signature;
    staticShadowsValid = true;

    Vector3 dir = Vec3::Normalized(light.Direction());
    if (glm::length(dir) < 0.5f) dir = Vec3::Down;
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vec3::Forward : Vec3::Up;
    const Matrix4 lightView = glm::lookAt(Vector3(0.0f), dir, up);
    // The light's box around every static caster.
    Vector3 lo(1e30f), hi(-1e30f);
    for (const MeshRenderer* r : renderers) {
        if (!r->isStatic || !IsShadowCaster(*r)) continue;
        Bounds bounds = r->WorldBounds();
        for (int k = 0; k < 8; ++k) {
            Vector3 corner = bounds.center + bounds.extents * Vector3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
            Vector3 p = Vector3(lightView * Vector4(corner, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    staticShadowsEmpty = lo.x > hi.x;
    if (staticShadowsEmpty) return;  // nothing casts: no map, nothing samples one
    // A texel of margin round the casters; receivers up to 10 m beyond them (a floor below,
    // something thrown up toward the light) still compare against the map's depth range.
    const float margin = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(frame.shadowMapSize) + 0.01f;
    const float zNear = -hi.z - 10.0f, zFar = -lo.z + 10.0f;
    const Matrix4 projection =
        glm::ortho(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin, zNear, zFar);
    staticViewProjection = projection * lightView;
    staticDepthRange = std::max(zFar - zNear, 1e-3f);
    frame.shadows = true;
    frame.shadowMapRedraw = true;
    frame.shadowViewProjection = staticViewProjection;
    frame.shadowBias = light.shadowBias / staticDepthRange;
    frame.shadowTexelMetres = staticTexelMetres =
        (std::max(hi.x - lo.x, hi.y - lo.y) + 2.0f * margin) / static_cast<float>(frame.shadowMapSize);
    AddShadowCasters(staticViewProjection, true, 0.0f);
    staticCastersTop = frame.shadowCastersTop;
    ++staticShadowDraws;
}

void RenderSystem::BuildParticles() {
    particleRanges.clear();
    if (particleSystems.empty()) return;
    if (!softDot) softDot = Texture::SoftDot(64);
    // Systems that share a texture and blend come out next to each other, so that one call draws them.
    particleOrder.assign(particleSystems.begin(), particleSystems.end());
    std::sort(particleOrder.begin(), particleOrder.end(), [](const ParticleSystem* a, const ParticleSystem* b) {
        const Texture* ta = a->settings.texture.get();
        const Texture* tb = b->settings.texture.get();
        if (ta != tb) return ta < tb;
        return a->settings.blend < b->settings.blend;
    });
    for (ParticleSystem* system : particleOrder) {
        const auto& particles = system->Particles();
        if (particles.empty()) continue;
        ParticleRange range;
        range.texture = system->settings.texture ? system->settings.texture.get() : softDot.get();
        range.additive = system->settings.blend == BlendMode::Additive;
        range.layer = system->gameObject().layer;
        range.firstQuad = static_cast<uint32_t>(frame.particleVertices.size() / 4);
        const bool local = system->settings.simulationSpace == ParticleSpace::Local;
        const Matrix4& toWorld = system->transform().LocalToWorldMatrix();
        const auto& s = system->settings;
        for (const Particle& p : particles) {
            float t = p.lifetime > 0.0f ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
            Color c = Multiply(p.color, Lerp(s.colorOverLifetimeStart, s.colorOverLifetimeEnd, t));
            float size = p.size * Mathf::LerpUnclamped(s.sizeOverLifetimeStart, s.sizeOverLifetimeEnd, t) * 0.5f;
            Vector3 center = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
            float radians = p.rotation * Mathf::Deg2Rad;
            float cs = std::cos(radians) * size, sn = std::sin(radians) * size;
            const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const Vector2& k : corners) {
                Vector2 offset(k.x * cs - k.y * sn, k.x * sn + k.y * cs);
                frame.particleVertices.push_back({center, offset, {k.x * 0.5f + 0.5f, k.y * 0.5f + 0.5f}, c});
            }
        }
        range.quadCount = static_cast<uint32_t>(particles.size());
        stats.particles += static_cast<int>(particles.size());
        particleRanges.push_back(range);
    }
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!renderer->ReadScreen(width, height, pixels) || width <= 0 || height <= 0) {
        Log::Error("render: no screen to save (the {} renderer draws nothing)", renderer->Name());
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        Log::Error("render: cannot write the screenshot \"{}\"", path);
        return false;
    }
    Log::Info("render: screenshot {} x {} written to {} ({} renderers drawn, {} behind walls and {} in the fog skipped)",
              width, height, path, stats.renderersDrawn, stats.renderersOccluded, stats.renderersFogged);
    return true;
}

}  // namespace engine
