#include "game/camera/GradientBackground.h"

#include "engine/core/Random.h"

void GradientBackground::Awake() { Instance = this; }

void GradientBackground::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void GradientBackground::Start() { ChangeColor(); }

void GradientBackground::ChangeColor() {
    if (colorPairs.empty()) return;
    // One pair is taken without a draw (see PlaneBackground).
    const size_t index =
        colorPairs.size() == 1 ? 0 : static_cast<size_t>(engine::Random::Range(0, static_cast<int>(colorPairs.size())));
    const ColorPair& pair = colorPairs[index];
    if (engine::Camera* camera = bgCamera.Get()) camera->backgroundColor = pair.CameraColor;
    if (engine::MeshRenderer* band = skyline.Get()) band->tint = pair.SkylineColor;
}
