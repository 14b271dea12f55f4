/*
 * Sets an element's placement and converts points between its own space, its canvas and the
 * screen. The setters write only the inputs of layout: anchors, pivot, SizeDelta and local
 * position. The conversions read the rectangle, transform and canvas stored by the last layout, so
 * a change made through a setter does not show in them until the next pass.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Solves canvas = Linear * local + Offset for local. Linear must be invertible, which a zero scale
// on an axis breaks.
Affine2 Affine2::Inverse() const {
    glm::mat2 inverse = glm::inverse(Linear);
    return {inverse, -(inverse * Offset)};
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3& p = transform().LocalPosition();
    return {p.x, p.y};
}

// Keeps the local z, which is not part of the 2D placement.
void RectTransform::SetAnchoredPosition(const Vector2& position) {
    const Vector3& p = transform().LocalPosition();
    transform().SetLocalPosition({position.x, position.y, p.z});
}

void RectTransform::Place(const Vector2& anchor, const Vector2& pivot, const Vector2& position, const Vector2& size) {
    AnchorMin = AnchorMax = anchor;
    Pivot = pivot;
    SizeDelta = size;
    SetAnchoredPosition(position);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    // With a centred pivot the anchored position is the centre's offset from the anchors' centre.
    Pivot = {0.5f, 0.5f};
    // Margins of 10 left and 30 right in a 200 wide parent give a SizeDelta of -40, so 160 wide,
    // and a centre moved by -10: the element spans 10 to 170.
    SizeDelta = {-(left + right), -(bottom + top)};
    SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

Rect RectTransform::CanvasBounds() const {
    // Under rotation any corner can be the outermost, so all four are compared and not just the
    // minimum and maximum.
    Vector2 corners[4] = {toCanvas.Apply(rect.Min()), toCanvas.Apply({rect.x + rect.width, rect.y}),
                          toCanvas.Apply(rect.Max()), toCanvas.Apply({rect.x, rect.y + rect.height})};
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return Rect::MinMax(lo, hi);
}

Vector2 RectTransform::CanvasToLocal(const Vector2& canvasPoint) const {
    return toCanvas.Inverse().Apply(canvasPoint);
}

bool RectTransform::ScreenToLocal(const Vector2& screen, Vector2& local) const {
    if (!canvas) return false;
    float scale = canvas->ScaleFactor();
    // Guards the division below; on either false return the output is left untouched.
    if (scale <= 0.0f) return false;
    local = CanvasToLocal(screen / scale);
    return true;
}

void RectTransform::SetCanvasPosition(const Vector2& canvasPoint) {
    Transform* parentTransform = transform().Parent();
    RectTransform* parent = parentTransform ? Find(parentTransform->gameObject()) : nullptr;
    Vector2 inParent = canvasPoint;
    // Without a parent element the rectangle stays empty, so the anchors fall on the origin and
    // the canvas point is used as given.
    Rect parentRect{0, 0, 0, 0};
    if (parent) {
        inParent = parent->CanvasToLocal(canvasPoint);
        parentRect = parent->LocalRect();
    }
    Vector2 anchorLo = parentRect.Min() + AnchorMin * parentRect.Size();
    Vector2 anchorHi = parentRect.Min() + AnchorMax * parentRect.Size();
    // Measures from the pivot's fraction of the anchor span, and takes off the safe inset shift so
    // that it is not counted twice. With both anchors at the left edge of a parent spanning -200
    // to 200, a target at 50 gives 250 when there is no shift.
    SetAnchoredPosition(inParent - (anchorLo + (anchorHi - anchorLo) * Pivot) - safeShift);
}

RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* found = Find(object)) return *found;
    return *object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::Find(const GameObject& object) {
    // The element is nearly always the first component: check it before searching.
    const auto& components = object.Components();
    if (!components.empty()) {
        // A destroyed component can still be in the list, so it is passed over here and the search
        // decides.
        if (auto* first = dynamic_cast<RectTransform*>(components.front().get()); first && !first->IsDestroyed())
            return first;
    }
    return object.GetComponent<RectTransform>();
}

RectTransform& CreateUiObject(std::string name, GameObject* parent) {
    GameObject* object = CreateObject(std::move(name), parent);
    object->layer = parent ? parent->layer : object->layer;
    return *object->AddComponent<RectTransform>();
}

}  // namespace engine
