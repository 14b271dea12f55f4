#pragma once
// Pointer (finger or mouse) events and the handler interfaces that behaviours implement to
// receive them. The event goes to the topmost element under the pointer that receives touches
// and then up its parents to the first enabled behaviour implementing the interface.
// Positions are screen pixels with the origin at the bottom left and y up.
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int PointerId = 0;
    Vector2 Position{0.0f};       // current position
    Vector2 PressPosition{0.0f};  // where the pointer went down
    Vector2 Delta{0.0f};          // movement since the previous event
    bool Dragging = false;        // a drag has begun
    bool EligibleForClick = false;
    Ref<GameObject> Hovered;      // topmost element under the pointer (may be empty)
    Ref<GameObject> PressTarget;  // object that took the press (may be empty)
    Ref<GameObject> DragTarget;   // object that takes the drag (may be empty)
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};
// A press and release over the same object that did not turn into someone else's drag.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};
// Having this interface is what makes an object the taker of drags that start on or under it.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};

}  // namespace engine
