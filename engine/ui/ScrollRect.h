#pragma once
// A scroll view: dragging anywhere over it (also a drag that starts on a button inside it)
// moves its Content inside its Viewport. Released, the content keeps gliding (Inertia, slowed by
// DecelerationRate per second) and, past an end, springs back (Elastic) or stops at it (Clamped).
// Runs on real time so that it scrolls while the game is paused.
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

class ScrollRect final : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    Ref<RectTransform> Content;
    // The visible area (defaults to this element).
    Ref<RectTransform> Viewport;
    bool Horizontal = true;
    bool Vertical = true;
    ScrollMovement Movement = ScrollMovement::Elastic;
    // Seconds the content takes to spring back past an end.
    float Elasticity = 0.1f;
    bool Inertia = true;
    // Fraction of the speed kept after one second of gliding.
    float DecelerationRate = 0.135f;
    // Raised with the normalized position whenever the content moved this frame.
    UiEvent<Vector2> ValueChanged;

    // 0 = left (bottom) end, 1 = right (top) end; 0 when the content fits the viewport.
    float HorizontalNormalizedPosition() const;
    float VerticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    Vector2 Velocity() const { return velocity; }
    void StopMovement() { velocity = Vector2(0.0f); }
    bool IsDragging() const { return dragging; }

    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;

protected:
    void LateUpdate() override;

private:
    RectTransform* ViewportRect() const;
    // Content and viewport bounds in the viewport's space, for the content at anchored position `at`.
    bool Bounds(const Vector2& at, Rect& content, Rect& view) const;
    // How far the content must move (per axis) to come back inside its limits.
    Vector2 Offset(const Vector2& at) const;
    bool PointerInViewport(const PointerEventData& event, Vector2& local) const;
    void SetNormalized(int axis, float value);
    float Normalized(int axis) const;

    Vector2 pointerStart{0.0f};
    Vector2 contentStart{0.0f};
    Vector2 velocity{0.0f};
    Vector2 previousPosition{0.0f};
    bool dragging = false;
    bool hasPrevious = false;
};

}  // namespace engine
