#include "game/camera/MiniMapPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/camera/CameraController.h"
#include "game/camera/TransformFollow.h"

void MiniMapPicture::Update() {
    if (drawn) return;
    engine::Camera* camera = PictureCamera.Get();
    if (!camera || camera->lastDrawnFrame == 0) return;
    drawn = true;
    camera->SetEnabled(false);
    SetEnabled(false);  // nothing more to watch: no call on every later frame
}

namespace CameraRig {

MiniMapPicture* BuildMiniMapPicture(CameraController& rig, const engine::Vector4& floorPlan, int maxPixels) {
    TransformFollow* follow = rig.miniMapCamFollow.Get();
    engine::Camera* live = follow ? follow->GetComponent<engine::Camera>() : nullptr;
    if (!live || !live->targetTexture) return nullptr;
    if (auto* existing = live->GetComponent<MiniMapPicture>()) return existing;
    const float planWidth = floorPlan.z - floorPlan.x, planDepth = floorPlan.w - floorPlan.y;
    if (!(planWidth > 0.0f) || !(planDepth > 0.0f)) return nullptr;

    const float halfSize = live->orthographicSize;
    const float perMetre = static_cast<float>(live->targetTexture->Height()) / (2.0f * halfSize);
    const float wantWidth = planWidth + 2.0f * halfSize, wantDepth = planDepth + 2.0f * halfSize;
    // Whole pixels at the mini-map's density, fewer per metre when that would pass maxPixels.
    const float density = std::min({perMetre, static_cast<float>(maxPixels) / wantWidth, static_cast<float>(maxPixels) / wantDepth});
    const int pixelsX = std::max(16, static_cast<int>(std::ceil(wantWidth * density)));
    const int pixelsZ = std::max(16, static_cast<int>(std::ceil(wantDepth * density)));
    const float width = pixelsX / density, depth = pixelsZ / density;
    const engine::Vector3 centre((floorPlan.x + floorPlan.z) * 0.5f, 0.0f, (floorPlan.y + floorPlan.w) * 0.5f);
    const float height = live->transform().Position().y;
    const int mapLayer = engine::LayerMask::NameToLayer("MiniMap");

    // The quad, under the markers, seen by the mini-map camera only.
    engine::GameObject* ground = engine::CreateObject("MiniMapPicture");
    ground->layer = mapLayer >= 0 ? mapLayer : 0;
    ground->transform.SetPosition(centre);
    auto* picture = live->gameObject().AddComponent<MiniMapPicture>();
    picture->Picture = engine::Texture::CreateRenderTarget(pixelsX, pixelsZ);
    picture->Area = {centre.x - width * 0.5f, centre.z - depth * 0.5f, centre.x + width * 0.5f, centre.z + depth * 0.5f};
    auto material = engine::Material::Create(engine::Color::White(), false);
    material->texture = picture->Picture;
    material->castShadows = false;
    material->receiveShadows = false;
    material->fog = false;
    auto* renderer = ground->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane(width, depth, 1), material);
    renderer->castShadows = false;

    // The camera that draws it once: the live mini-map's view, widened to the whole plan.
    engine::GameObject* eye = engine::CreateObject("MiniMapPictureCamera", ground);
    eye->transform.SetPosition({centre.x, height, centre.z});
    eye->transform.SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = depth * 0.5f;
    camera->nearClip = live->nearClip;
    camera->farClip = live->farClip;
    camera->depth = live->depth - 1.0f;
    camera->backgroundColor = live->backgroundColor;
    camera->staticOnly = true;
    if (mapLayer >= 0) camera->cullingMask &= ~engine::LayerMask::Of(mapLayer);
    camera->targetTexture = picture->Picture;
    picture->PictureCamera = camera;

    // From now on the mini-map draws the picture and the markers only.
    live->cullingMask = mapLayer >= 0 ? engine::LayerMask::Of(mapLayer) : 0u;
    return picture;
}

}  // namespace CameraRig

void MiniMapMirror::LateUpdate() {
    engine::MeshRenderer* own = Own.Get();
    const engine::MeshRenderer* source = Source.Get();
    if (!own) return;
    if (!source) {
        own->visible = false;
        return;
    }
    // Shared pointers are copied only when the source changed them (most frames it has not).
    if (own->mesh != source->mesh) own->mesh = source->mesh;
    if (own->material != source->material) own->material = source->material;
    own->tint = source->tint;
    own->visible = source->visible && source->Enabled();
}

namespace CameraRig {

engine::MeshRenderer* MirrorOnMiniMap(engine::MeshRenderer& source) {
    const int mapLayer = engine::LayerMask::NameToLayer("MiniMap");
    if (mapLayer < 0) return nullptr;
    engine::GameObject* object = engine::CreateObject("MiniMapMirror", &source.gameObject());
    object->layer = mapLayer;
    auto* renderer = object->AddComponent<engine::MeshRenderer>(source.mesh, source.material);
    renderer->castShadows = false;
    renderer->tint = source.tint;
    renderer->visible = source.visible && source.Enabled();
    auto* mirror = object->AddComponent<MiniMapMirror>();
    mirror->Source = &source;
    mirror->Own = renderer;
    return renderer;
}

}  // namespace CameraRig
