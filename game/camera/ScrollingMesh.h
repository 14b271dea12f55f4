#pragma once
// Slides a mesh's texture (its material's texture offset) with a target's movement. The
// material is the renderer's shared one, so every object that uses it scrolls together.
// SmoothWrap keeps the offset in [0, 1), which a repeating texture shows the same.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/camera/Direction.h"

class ScrollingMesh : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> meshRenderer;  // may be empty: nothing scrolls
    Direction scrollingDirection = Direction::Horizontal;
    engine::Ref<engine::GameObject> target;  // followed when set before the first frame
    float targetFollowRatio = 1.0f;
    bool SmoothWrap = true;

    engine::Vector3 lastTargetPos{0.0f};
    bool isFollowingTarget = false;
    engine::Vector3 targetGap{0.0f};
    engine::Vector3 moveGap{0.0f};
    float moveRatio = 0.0f;
    std::shared_ptr<engine::Material> meshMat;  // the renderer's shared material
    std::string texName;                         // "_MainTex" when the material has a texture
    engine::Vector2 textureOffset{0.0f};

protected:
    void Start() override;
    void Update() override;
};
