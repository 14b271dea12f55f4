#pragma once
// Layout of an element's children in a row, a column or a grid. The group places every active
// child (anchored at the group's top left) each layout pass; with FitContent the group also
// sizes itself along its flow to hold them (a scroll view's content). Children keep their own
// size unless a group says otherwise (a grid's cells, a row's stretched cross axis).
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct Padding {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
};

class LayoutGroup : public Behaviour {
public:
    Padding padding;
    // Where the children sit inside the group when they do not fill it: (0, 1) top left,
    // (0.5, 0.5) centre, (1, 0) bottom right.
    Vector2 ChildAlignment{0.0f, 1.0f};
    bool FitContent = false;

    // The size the children need, padding included, given the group's current size.
    virtual Vector2 ContentSize(const RectTransform& self) const = 0;
    // Places the children inside the group's laid-out rectangle.
    virtual void Arrange(RectTransform& self) = 0;

protected:
    void Awake() override;
    void OnDestroy() override;
    // Puts a child's top-left corner at (x, y) below and right of the group's top left, with size.
    static void PlaceChild(RectTransform& child, float x, float y, const Vector2& size);
    // Active children with a RectTransform, in sibling order (into a reused vector).
    static void CollectChildren(const RectTransform& self, std::vector<RectTransform*>& out);
    mutable std::vector<RectTransform*> children;
};

enum class LayoutAxis { Horizontal, Vertical };

// A row (Horizontal) or a column (Vertical).
class BoxLayoutGroup : public LayoutGroup {
public:
    explicit BoxLayoutGroup(LayoutAxis axis) : Axis(axis) {}
    LayoutAxis Axis;
    float Spacing = 0.0f;
    // Children take the group's whole inner size across the flow.
    bool StretchCross = false;

    Vector2 ContentSize(const RectTransform& self) const override;
    void Arrange(RectTransform& self) override;
};

class HorizontalLayoutGroup final : public BoxLayoutGroup {
public:
    HorizontalLayoutGroup() : BoxLayoutGroup(LayoutAxis::Horizontal) {}
};
class VerticalLayoutGroup final : public BoxLayoutGroup {
public:
    VerticalLayoutGroup() : BoxLayoutGroup(LayoutAxis::Vertical) {}
};

// Cells of one size in rows and columns. StartAxis Horizontal fills a row before the next;
// Vertical fills a column first. ConstraintCount fixes the columns (Horizontal) or rows (Vertical);
// 0 fits as many as the group's width (or height) holds.
class GridLayoutGroup final : public LayoutGroup {
public:
    Vector2 CellSize{200.0f, 200.0f};
    Vector2 Spacing{0.0f, 0.0f};
    LayoutAxis StartAxis = LayoutAxis::Horizontal;
    int ConstraintCount = 0;

    // Columns and rows for a number of cells in the group's current size.
    void GridShape(const RectTransform& self, int cells, int& columns, int& rows) const;
    Vector2 ContentSize(const RectTransform& self) const override;
    void Arrange(RectTransform& self) override;
};

// Clips the drawing and the touches of an element's children to its rectangle.
class RectMask final : public Behaviour {
protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine
