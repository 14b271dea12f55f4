#include "game/camera/ScrollingBg.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GlobalController.h"

float WrapTextureCoordinate(float x) {
    if (!std::isfinite(x)) return 0.0f;
    const float wrapped = x - std::floor(x);
    return wrapped >= 1.0f ? 0.0f : wrapped;  // a tiny negative x minus its floor rounds to 1 in float
}

float ScrollingBg::Advance(float x, float step, bool smooth, float offset) {
    if (!std::isfinite(step)) return x;
    x += step;
    if (smooth) return WrapTextureCoordinate(x);
    if (x >= 1.0f) x = offset - x - 1.0f;
    return x;
}

void ScrollingBg::SetSpeedByTime(float unitsPerSecond) {
    if (!(texLength > 0.0f) || !std::isfinite(texLength)) {
        engine::Log::Warning("ScrollingBg: texture length {} is not above 0; the speed stays {}", texLength, moveSpeed);
        return;
    }
    moveSpeed = engine::Time::FixedDeltaTime() * unitsPerSecond / texLength;
}

void ScrollingBg::SetNumTextures(int32_t num) {
    if (num < 1) {
        engine::Log::Warning("ScrollingBg: {} textures is fewer than one; kept {}", num, NumTextures);
        return;
    }
    NumTextures = num;
    xOffset = 1.0f / static_cast<float>(num);
}

void ScrollingBg::Start() {
    if (engine::RawImage* image = bg.Get()) {
        if (auto* rect = engine::RectTransform::Find(image->gameObject())) {
            const engine::Vector2 size = rect->Size();
            texLength = scrollingDirection == Direction::Horizontal ? size.x : size.y;
        }
    }
    if (engine::GameObject* followed = target.Get()) {
        lastTargetPos = followed->transform.Position();
        isFollowingTarget = true;
    }
    const float screenUnits = GlobalController::ScreenSize().x;
    const float resolution = GlobalController::ScreenResolution.x;
    moveRatio = resolution > 0.0f && screenUnits > 0.0f ? targetFollowRatio * (texLength / resolution) / screenUnits : 0.0f;
}

void ScrollingBg::Update() {
    engine::RawImage* image = bg.Get();
    if (!image) return;
    engine::Rect uv = image->Uv;
    if (tileSize > 0.0f) {
        if (auto* rect = engine::RectTransform::Find(image->gameObject())) {
            uv.width = rect->Size().x / tileSize;
            uv.height = rect->Size().y / tileSize;
        }
    }
    if (!isFollowingTarget) {
        uv.x = Advance(uv.x, moveSpeed, SmoothWrap, xOffset);
    } else if (engine::GameObject* followed = target.Get()) {
        const engine::Vector3 position = followed->transform.Position();
        targetGap = position - lastTargetPos;
        moveGap = scrollingDirection == Direction::Horizontal ? engine::Vector3(targetGap.x * moveRatio, 0, 0)
                                                              : engine::Vector3(0, targetGap.y * moveRatio, 0);
        uv.x += moveGap.x;
        uv.y += moveGap.y;
        if (SmoothWrap) {
            uv.x = WrapTextureCoordinate(uv.x);
            uv.y = WrapTextureCoordinate(uv.y);
        }
        lastTargetPos = position;
    }
    image->Uv = uv;
}
