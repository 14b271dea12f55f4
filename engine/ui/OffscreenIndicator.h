#pragma once
// An arrow at the screen edge pointing toward a world target that the camera does not show.
// The projection is a render camera's (UseCamera) or WorldToViewport, which maps a world point to
// the viewport (x, y in [0, 1] from the bottom left, z the depth, negative behind the camera).
// Each late frame the indicator moves its element to the edge point toward the target (Margin
// canvas units inside the edge) and turns it to face the target; Visual is shown only while the
// target is off screen (or always, with ShowOnScreen).
#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;

class OffscreenIndicator final : public Behaviour {
public:
    Ref<GameObject> Target;
    std::function<Vector3(const Vector3&)> WorldToViewport;
    float Margin = 80.0f;
    // Degrees added to the arrow's angle: 0 for art that points right, -90 for art that points up.
    float AngleOffset = -90.0f;
    // What is shown or hidden (defaults to nothing: only placement); usually the arrow's picture.
    // The indicator's own object is faded through a canvas group instead of deactivated.
    Ref<GameObject> Visual;
    // The part that turns toward the target (defaults to the indicator's own element), so that
    // an icon beside the arrow can stay upright.
    Ref<RectTransform> Arrow;
    bool ShowOnScreen = false;

    // Projects through a render camera (held by handle: a destroyed camera hides the arrow).
    void UseCamera(Camera& camera);

    bool IsTargetOnScreen() const { return onScreen; }
    // Where the arrow points, degrees counter-clockwise from the right.
    float Angle() const { return angle; }
    // Recomputes now (the late-frame hook calls it).
    void Refresh();

protected:
    void LateUpdate() override { Refresh(); }

private:
    void ShowVisual(bool show);
    Ref<Camera> camera;
    bool onScreen = false;
    float angle = 0.0f;
};

}  // namespace engine
