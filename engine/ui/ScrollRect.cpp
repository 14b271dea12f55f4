/*
 * Moves a content rectangle inside a viewport from pointer drags, then lets it glide or spring
 * back once released. The drag handlers set the content's anchored position directly; LateUpdate
 * derives a velocity from those moves while dragging and uses it up afterwards. Bounds predicts
 * both rectangles for a given anchored position, and Offset turns them into the correction that
 * dragging, springing and clamping share. The normalized getters and setters build on the same
 * Bounds, so they need a content that has been laid out.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/time/Time.h"

namespace engine {

namespace {

// Pulls an overshoot back the further it goes, so the content never leaves the view entirely.
float RubberDelta(float overStretching, float viewSize) {
    // Guards the division below. An overshoot of 100 in a view of 500 gives the factor 1 - 1/1.11,
    // about 0.099, so 49.5 remains; the result stays below viewSize.
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

}  // namespace

RectTransform* ScrollRect::ViewportRect() const {
    if (RectTransform* view = Viewport.Get()) return view;
    return RectTransform::Find(gameObject());
}

bool ScrollRect::Bounds(const Vector2& at, Rect& content, Rect& view) const {
    RectTransform* c = Content.Get();
    RectTransform* v = ViewportRect();
    // Without a layout there is no rectangle to start from; Offset then applies no limit and
    // Normalized reports 0.
    if (!c || !v || c->LaidOutFrame() == 0) return false;
    view = v->LocalRect();
    // The content's laid-out rectangle in the viewport's space, moved by the change of its anchored position.
    Affine2 toView = v->ToCanvas().Inverse() * c->ToCanvas();
    const Rect& local = c->LocalRect();
    Vector2 lo = toView.Apply(local.Min()), hi = lo;
    for (Vector2 corner : {Vector2(local.x + local.width, local.y), local.Max(), Vector2(local.x, local.y + local.height)}) {
        Vector2 p = toView.Apply(corner);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Shifting the last laid-out rectangle lets callers test a position before they set it.
    Vector2 shift = at - c->LaidOutAnchoredPosition();
    // The anchored position lives in the content's parent space; with the viewport as parent that is the view's.
    content = Rect::MinMax(lo + shift, hi + shift);
    return true;
}

Vector2 ScrollRect::Offset(const Vector2& at) const {
    Rect content, view;
    Vector2 offset(0.0f);
    if (Movement == ScrollMovement::Unrestricted || !Bounds(at, content, view)) return offset;
    const RectTransform* c = Content.Get();
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !Horizontal) || (axis == 1 && !Vertical)) continue;
        float cMin = content.Min()[axis], cMax = content.Max()[axis];
        float vMin = view.Min()[axis], vMax = view.Max()[axis];
        float cSize = cMax - cMin, vSize = vMax - vMin;
        if (cSize < vSize) {
            // Content smaller than the view is treated as view-sized, kept where its pivot says.
            float extra = vSize - cSize;
            // With a content of 200, a view of 500 and a pivot of 1 the minimum drops by 300 and
            // the maximum stays, which holds the content at the view's upper end.
            cMin -= extra * c->Pivot[axis];
            cMax = cMin + vSize;
        }
        if (cMin > vMin) offset[axis] = vMin - cMin;
        else if (cMax < vMax) offset[axis] = vMax - cMax;
    }
    return offset;
}

bool ScrollRect::PointerInViewport(const PointerEventData& event, Vector2& local) const {
    RectTransform* v = ViewportRect();
    return v && v->ScreenToLocal(event.Position, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
    RectTransform* c = Content.Get();
    // From the press point, so that the content follows the finger exactly (the drag threshold included).
    PointerEventData start = event;
    start.Position = event.PressPosition;
    if (!c || !PointerInViewport(start, pointerStart)) return;
    contentStart = c->AnchoredPosition();
    velocity = Vector2(0.0f);
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& event) {
    RectTransform* c = Content.Get();
    Vector2 local;
    if (!dragging || !c || !PointerInViewport(event, local)) return;
    // Measured from the start of the drag, not from the last event, so the content stays under the
    // pointer when it returns from beyond a limit.
    Vector2 delta = local - pointerStart;
    Vector2 position = contentStart + delta;
    if (!Horizontal) position.x = c->AnchoredPosition().x;
    if (!Vertical) position.y = c->AnchoredPosition().y;
    Vector2 offset = Offset(position);
    position += offset;
    // The full correction has put the position on the limit; Elastic gives part of the overshoot
    // back. Dragged 100 too far in a view of 500, the content rests 49.5 past its end.
    if (Movement == ScrollMovement::Elastic) {
        Rect content, view;
        if (Bounds(position, content, view)) {
            if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
            if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
        }
    }
    c->SetAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging = false; }

void ScrollRect::LateUpdate() {
    RectTransform* c = Content.Get();
    if (!c) return;
    const float dt = Time::UnscaledDeltaTime();
    Vector2 position = c->AnchoredPosition();
    if (!dragging && dt > 0.0f) {
        Vector2 offset = Offset(position);
        for (int axis = 0; axis < 2; ++axis) {
            if (Movement == ScrollMovement::Elastic && offset[axis] != 0.0f) {
                float speed = velocity[axis];
                float target = position[axis] + offset[axis];
                position[axis] = Mathf::SmoothDamp(position[axis], target, speed, Elasticity, dt);
                // The spring closes in ever more slowly, so the last half unit is skipped to let
                // it come to rest.
                if (std::fabs(position[axis] - target) < 0.5f) {
                    position[axis] = target;
                    speed = 0.0f;
                }
                velocity[axis] = speed;
            } else if (Inertia) {
                // The power makes the slowdown independent of the frame rate: two steps of 0.5 s
                // multiply by 0.367 each, together 0.135.
                velocity[axis] *= std::pow(DecelerationRate, dt);
                if (std::fabs(velocity[axis]) < 1.0f) velocity[axis] = 0.0f;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0.0f;
            }
        }
        if (Movement == ScrollMovement::Clamped) {
            Vector2 clampOffset = Offset(position);
            position += clampOffset;
            for (int axis = 0; axis < 2; ++axis)
                if (clampOffset[axis] != 0.0f) velocity[axis] = 0.0f;
        }
        if (!Horizontal) position.x = c->AnchoredPosition().x;
        if (!Vertical) position.y = c->AnchoredPosition().y;
        if (position != c->AnchoredPosition()) c->SetAnchoredPosition(position);
    }
    if (dragging && Inertia && dt > 0.0f && hasPrevious) {
        // previousPosition dates from the last LateUpdate, so this covers the drag events since
        // then. At 1/60 s the new speed weighs about 0.17 in the blend; from 0.1 s on it replaces
        // the old one.
        Vector2 newVelocity = (position - previousPosition) / dt;
        velocity = glm::mix(velocity, newVelocity, Mathf::Clamp01(dt * 10.0f));
    }
    // Comparing with the last frame also reports moves made through SetNormalized or by other
    // code. The first run has nothing to compare with and raises nothing.
    if (hasPrevious && position != previousPosition)
        ValueChanged.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
    previousPosition = position;
    hasPrevious = true;
}

float ScrollRect::Normalized(int axis) const {
    const RectTransform* c = Content.Get();
    Rect content, view;
    if (!c || !Bounds(c->AnchoredPosition(), content, view)) return 0.0f;
    float hidden = content.Size()[axis] - view.Size()[axis];
    if (hidden <= 0.0f) return 0.0f;
    // A content minimum 250 before the view's, with 1000 hidden, gives 0.25. The result is not
    // clamped, so an elastic overshoot reads below 0 or above 1.
    return (view.Min()[axis] - content.Min()[axis]) / hidden;
}

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* c = Content.Get();
    Rect content, view;
    if (!c || !Bounds(c->AnchoredPosition(), content, view)) return;
    float hidden = content.Size()[axis] - view.Size()[axis];
    if (hidden <= 0.0f) return;
    float wantedMin = view.Min()[axis] - Mathf::Clamp01(value) * hidden;
    Vector2 position = c->AnchoredPosition();
    position[axis] += wantedMin - content.Min()[axis];
    c->SetAnchoredPosition(position);
    // A remaining glide would carry the content away from the requested place.
    velocity[axis] = 0.0f;
}

float ScrollRect::HorizontalNormalizedPosition() const { return Normalized(0); }
float ScrollRect::VerticalNormalizedPosition() const { return Normalized(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }

}  // namespace engine
