#pragma once
// The level's map under the mini-map: what never moves (floors, walls, props: the renderers
// marked static) drawn once from above into a picture of the whole floor plan, laid on a
// ground-sized quad that only the mini-map camera sees. The mini-map camera then draws that
// quad and the characters' markers, never the scene itself. The picture's camera draws on the
// first frame after it is made and is switched off once it has drawn (the null renderer reports
// it drawn too, so headless runs go the same way).
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Behaviour.h"

class CameraController;

class MiniMapPicture : public engine::Behaviour {
public:
    // The camera that draws the picture (empty once the object is gone); off once it has drawn.
    engine::Ref<engine::Camera> PictureCamera;
    // The picture (never null once built).
    std::shared_ptr<engine::Texture> Picture;
    // Ground area the picture covers: x = smallest X, y = smallest Z, z = largest X, w = largest Z (metres).
    engine::Vector4 Area{0.0f};
    bool Drawn() const { return drawn; }

protected:
    void Update() override;

private:
    bool drawn = false;
};

namespace CameraRig {
// Lays the map picture of `floorPlan` (x = smallest X, y = smallest Z, z = largest X, w = largest
// Z, metres) under the rig's mini-map and makes the mini-map camera draw only the "MiniMap"
// layer (the quad and the markers). The picture has the mini-map's own pixels per metre and a
// margin of the mini-map's half size round the plan, so that the map never shows past its edge
// while its centre stays on the plan; at most `maxPixels` a side (coarser beyond). Null when the
// rig has no mini-map yet or the plan is empty; the same picture on a second call.
MiniMapPicture* BuildMiniMapPicture(CameraController& rig, const engine::Vector4& floorPlan, int maxPixels = 2048);
}  // namespace CameraRig

// Shows a live renderer on the mini-map too: a child of its object on the "MiniMap" layer that
// draws the same mesh and material (the monsters' vision, which the floor plan's picture does
// not hold). It follows the source's tint and shows only while the source is drawn.
class MiniMapMirror : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> Source;
    // The mirror's own renderer (on its object), set where the mirror is made.
    engine::Ref<engine::MeshRenderer> Own;

protected:
    void LateUpdate() override;
};

namespace CameraRig {
// Mirrors `source` on the mini-map (see MiniMapMirror); the mirror's renderer, or null when the
// game has no "MiniMap" layer.
engine::MeshRenderer* MirrorOnMiniMap(engine::MeshRenderer& source);
}  // namespace CameraRig
