#pragma once
// Slides an interface image's texture (its uv rectangle) at a constant rate, or with a target's
// movement. With a repeating texture, SmoothWrap keeps the uv position in [0, 1) without the
// picture moving (a whole texture width further shows the same picture), where the other wrap
// (x becomes xOffset - x - 1 once x reaches 1) makes the picture jump.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "game/camera/Direction.h"

// A texture coordinate brought into [0, 1), the same place on a repeating texture (0 for a value
// that is not finite).
float WrapTextureCoordinate(float x);

class ScrollingBg : public engine::Behaviour {
public:
    // Uv step per frame (not per second) without a target; a value that is not finite is ignored.
    float moveSpeed = 128.0f;
    // Replaced before the first frame by the image's width (horizontal) or height (vertical),
    // interface units.
    float texLength = 1280.0f;
    // Used by the jumping wrap; SetNumTextures sets it.
    float xOffset = 0.0f;
    engine::Ref<engine::RawImage> bg;  // the scrolled image (may be empty: nothing scrolls)
    Direction scrollingDirection = Direction::Horizontal;
    engine::Ref<engine::GameObject> target;  // followed when set before the first frame
    float targetFollowRatio = 1.0f;
    int32_t NumTextures = 1;
    // Wrap the uv position into [0, 1) (the picture does not move); false: the jumping wrap.
    bool SmoothWrap = true;
    // When above 0, the uv rectangle's size follows the image's: one texture repeat per
    // tileSize interface units each way (a pattern that keeps its size on any screen).
    float tileSize = 0.0f;

    engine::Vector3 lastTargetPos{0.0f};  // target position at the previous frame
    bool isFollowingTarget = false;
    engine::Vector3 targetGap{0.0f};  // last target movement
    engine::Vector3 moveGap{0.0f};    // the uv shift it gave
    float moveRatio = 0.0f;            // uv shift per world unit of target movement

    // moveSpeed = fixed step (seconds) × unitsPerSecond ÷ texLength; ignored (warning) while
    // texLength is not above 0.
    void SetSpeedByTime(float unitsPerSecond);
    // NumTextures = num, xOffset = 1 ÷ num; num below 1 is refused (warning, nothing changes).
    void SetNumTextures(int32_t num);

    // One frame's scroll of a uv x (the constant scroll's step and wrap), for a given step.
    static float Advance(float x, float step, bool smooth, float xOffset);

protected:
    void Start() override;
    void Update() override;
};
