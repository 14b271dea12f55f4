#include "game/camera/PlaneBackground.h"

#include "engine/core/Random.h"
#include "engine/render/Material.h"

namespace {

// A single pair is taken without a draw, so that adding a one-theme background to a level
// leaves the rest of the level's random choices as they were.
size_t PickIndex(size_t count) {
    return count == 1 ? 0 : static_cast<size_t>(engine::Random::Range(0, static_cast<int>(count)));
}

// The renderer's material, first made its own (a copy) unless it is already the copy made here.
engine::Material& OwnMaterial(engine::MeshRenderer& renderer, std::shared_ptr<engine::Material>& own) {
    if (!renderer.material || renderer.material != own) {
        own = renderer.material ? std::make_shared<engine::Material>(*renderer.material) : engine::Material::Create();
        renderer.material = own;
    }
    return *own;
}

}  // namespace

void PlaneBackground::Awake() { Instance = this; }

void PlaneBackground::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void PlaneBackground::Start() {
    if (autoStart) ChangeColor();
}

void PlaneBackground::ChangeColor() {
    if (colorSpritePairs.empty()) return;
    const BackgroundColorSpritePair& pair = colorSpritePairs[PickIndex(colorSpritePairs.size())];
    engine::MeshRenderer* plane = planeMesh.Get();
    if (plane) OwnMaterial(*plane, ownPlaneMaterial).color = pair.PlaneColor;
    if (engine::MeshRenderer* shown = background.Get())
        OwnMaterial(*shown, shown == plane ? ownPlaneMaterial : ownBackgroundMaterial).texture = pair.Sprite;
    if (plane)
        for (const engine::Ref<engine::MeshRenderer>& piece : planePieces)
            if (engine::MeshRenderer* r = piece.Get()) r->material = ownPlaneMaterial;
}
