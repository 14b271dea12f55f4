#pragma once
// A colour theme for the sky: picks one (camera colour, skyline colour) pair at random before
// the first frame and gives the camera its clear colour and the skyline renderer its colour.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

struct ColorPair {
    engine::Color CameraColor = engine::Color::White();
    engine::Color SkylineColor = engine::Color::White();
};

class GradientBackground : public engine::Behaviour {
public:
    // The last one created (empty when it is gone).
    static inline engine::Ref<GradientBackground> Instance;

    std::vector<ColorPair> colorPairs;
    engine::Ref<engine::Camera> bgCamera;         // may be empty
    engine::Ref<engine::MeshRenderer> skyline;    // may be empty; tinted, so its material stays shared

    // Picks one pair uniformly (no random draw when there is only one) and applies it; no pairs:
    // nothing changes.
    void ChangeColor();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
