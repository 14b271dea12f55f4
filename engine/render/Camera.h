#pragma once
// A camera looks along its object's +Z with +Y up. Cameras draw in ascending depth; each
// clears its target first as its clear mode says. Screen points are in pixels with the
// origin at the bottom-left of the screen (or of its target texture); viewport points go
// from (0, 0) bottom-left to (1, 1) top-right; z of a viewport or screen point is the
// distance in front of the camera in metres.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/core/Rect.h"
#include "engine/render/Texture.h"
#include "engine/scene/Behaviour.h"

namespace engine {

enum class CameraClear : uint8_t {
    SolidColor,  // colour and depth
    DepthOnly,   // draws over the cameras before it
    Nothing,
};

class Camera : public Behaviour {
public:
    ~Camera() override;

    bool orthographic = false;
    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    // Half the vertical size of the view in metres (orthographic).
    float orthographicSize = 5.0f;
    float nearClip = 0.1f;
    float farClip = 200.0f;
    // Draw order: lower depth draws first.
    float depth = 0.0f;
    CameraClear clear = CameraClear::SolidColor;
    Color backgroundColor = Color::Hex(0xBFE3F2);
    // Layers drawn (bit i for layer i).
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Part of the target drawn into, in viewport units.
    Rect viewport{0, 0, 1, 1};
    // Draw into this render target instead of the screen (null: the screen).
    std::shared_ptr<Texture> targetTexture;
    // The main camera: Camera::Main() prefers cameras that set this.
    bool isMain = false;
    // With a target texture: draw on one frame in this many (at least 1), the target keeping
    // its last picture in between (a mini-map that need not follow every frame). The first
    // frame after the camera is enabled always draws. Screen cameras draw every frame.
    int renderInterval = 1;
    // Draws only the renderers marked isStatic and no particles: a picture of what never moves
    // (a level's map), made once and shown under live markers.
    bool staticOnly = false;

    // The enabled camera marked isMain (lowest depth), else the enabled screen camera of
    // lowest depth; null when there is none.
    static Camera* Main();

    // Target size in pixels (the screen's or the target texture's) times the viewport.
    float PixelWidth() const;
    float PixelHeight() const;
    float Aspect() const;

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;
    // The ray from the camera through a screen point (z ignored), starting on the near plane.
    Ray ScreenPointToRay(const Vector2& screenPoint) const;
    Ray ViewportPointToRay(const Vector2& viewportPoint) const;

    int registryIndex = -1;
    // Set by the render system: the frame counter when the camera last drew (0: not since enabled).
    uint64_t lastDrawnFrame = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
