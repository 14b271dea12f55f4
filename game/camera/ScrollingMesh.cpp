#include "game/camera/ScrollingMesh.h"

#include <cmath>

#include "game/camera/ScrollingBg.h"
#include "game/flow/GlobalController.h"


void ScrollingMesh::Start() {
    engine::GameObject* followed = target.Get();
    if (!followed) return;
    lastTargetPos = followed->transform.Position();
    isFollowingTarget = true;
    engine::MeshRenderer* renderer = meshRenderer.Get();
    meshMat = renderer ? renderer->material : nullptr;
    texName = meshMat && meshMat->texture ? "_MainTex" : "";
    const float scaleX = renderer ? renderer->transform().LocalScale().x : 0.0f;
    const float screenUnits = GlobalController::ScreenSize().x;
    const float resolution = GlobalController::ScreenResolution.x;
    moveRatio = resolution > 0.0f && screenUnits > 0.0f ? targetFollowRatio * (scaleX / resolution) / screenUnits : 0.0f;
    textureOffset = meshMat ? meshMat->textureOffset : engine::Vector2(0.0f);
}

void ScrollingMesh::Update() {
    if (!isFollowingTarget) return;
    engine::GameObject* followed = target.Get();
    if (!followed) return;
    const engine::Vector3 position = followed->transform.Position();
    targetGap = position - lastTargetPos;
    moveGap = scrollingDirection == Direction::Horizontal ? engine::Vector3(targetGap.x * moveRatio, 0, 0)
                                                          : engine::Vector3(0, targetGap.y * moveRatio, 0);
    textureOffset += engine::Vector2(moveGap.x, moveGap.y);
    if (SmoothWrap) textureOffset = {WrapTextureCoordinate(textureOffset.x), WrapTextureCoordinate(textureOffset.y)};
    if (meshMat && !texName.empty()) meshMat->textureOffset = textureOffset;
    lastTargetPos = position;
}
