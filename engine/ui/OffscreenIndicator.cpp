/*
 * Projects a world target to viewport fractions, then derives both the arrow's angle and its place
 * from the offset to the canvas centre. Refresh does the whole job in one pass and finishes by
 * showing or hiding the visual. It relies on the canvas found by an earlier layout, so the visual
 * stays hidden until the element has been laid out.
 */
#include "engine/ui/OffscreenIndicator.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void OffscreenIndicator::UseCamera(Camera& c) {
    camera = &c;
    WorldToViewport = nullptr;
}

void OffscreenIndicator::ShowVisual(bool show) {
    GameObject* visual = Visual.Get();
    if (!visual) return;
    if (visual != &gameObject()) {
        visual->SetActive(show);
        return;
    }
    // Deactivating its own object would stop the indicator: it fades its group instead.
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject().AddComponent<CanvasGroup>();
    group->Alpha = show ? 1.0f : 0.0f;
    group->BlocksRaycasts = show;
}

void OffscreenIndicator::Refresh() {
    GameObject* target = Target.Get();
    RectTransform& self = RectTransform::Of(gameObject());
    Canvas* canvas = self.GetCanvas();
    Camera* view = camera.Get();
    // Leaving here keeps onScreen and angle at their last computed values.
    if (!target || (!view && !WorldToViewport) || !canvas) {
        ShowVisual(false);
        return;
    }
    const Vector3 world = target->transform.Position();
    // The camera wins over the function when both are set.
    Vector3 v = view ? view->WorldToViewportPoint(world) : WorldToViewport(world);
    Vector2 point(v.x, v.y);
    const bool behind = v.z < 0.0f;
    // Behind the camera the projection is mirrored: flip it back so the arrow points the right way.
    if (behind) point = Vector2(1.0f) - point;
    onScreen = !behind && point.x >= 0.0f && point.x <= 1.0f && point.y >= 0.0f && point.y <= 1.0f;

    const Vector2 size = canvas->Size();
    const Vector2 centre = size * 0.5f;
    // Scaling by the canvas size gives the angle as seen on screen: on 1920 by 1080, point (1.5,
    // 1.5) gives (1920, 1080), about 29 degrees and not 45.
    Vector2 direction = (point - Vector2(0.5f)) * size;
    // A target straight behind has no sideways direction, so the arrow points down.
    if (behind && glm::length(direction) < 1e-3f) direction = {0.0f, -1.0f};
    angle = std::atan2(direction.y, direction.x) * Mathf::Rad2Deg;

    Vector2 place;
    if (onScreen) {
        place = point * size;
    } else {
        // Scale the direction until it meets the margin-inset edge of the canvas.
        Vector2 half = glm::max(centre - Vector2(Margin), Vector2(1.0f));
        // The nearer edge decides. With Margin 80 on 1920 by 1080, half is (880, 460); direction
        // (1920, 1080) gives factors 0.458 and 0.426, so the place is about (1778, 1000) on the
        // top edge. The huge fallback keeps a near-zero axis from being chosen.
        float tx = std::fabs(direction.x) > 1e-6f ? half.x / std::fabs(direction.x) : 1e30f;
        float ty = std::fabs(direction.y) > 1e-6f ? half.y / std::fabs(direction.y) : 1e30f;
        place = centre + direction * std::min(tx, ty);
    }
    self.SetCanvasPosition(place);
    RectTransform* arrow = Arrow.Get();
    (arrow ? arrow : &self)->transform().SetLocalEulerAngles({0.0f, 0.0f, angle + AngleOffset});
    ShowVisual(!onScreen || ShowOnScreen);
}

}  // namespace engine
