/*
 * Measures and places the children of rows, columns and grids, and registers groups and masks on
 * their element. Both Arrange methods call ContentSize first, which refills the shared children
 * vector that they then walk, so that call must come before the loop. Offsets are worked out with
 * y running down from the group's top left, and PlaceChild turns them into anchored positions with
 * y up.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LayoutGroup::Awake() {
    RectTransform::Of(gameObject()).layoutGroup = this;
    children.reserve(16);
}

// Uses Find rather than Of, so that teardown does not add a component. The slot is cleared only
// while it still points here, so another group that has since registered keeps its place.
void LayoutGroup::OnDestroy() {
    if (RectTransform* rect = RectTransform::Find(gameObject()); rect && rect->layoutGroup == this)
        rect->layoutGroup = nullptr;
}

void LayoutGroup::PlaceChild(RectTransform& child, float x, float y, const Vector2& size) {
    // With both anchors on one point, SizeDelta is the size itself and not an addition to the
    // anchors' span.
    child.AnchorMin = child.AnchorMax = {0.0f, 1.0f};
    child.SizeDelta = size;
    // The anchored position is where the pivot sits, so the pivot's share of the size is added to
    // the corner. A 100 by 40 child with a centred pivot at (10, 20) gets (60, -40).
    child.SetAnchoredPosition({x + child.Pivot.x * size.x, -(y + (1.0f - child.Pivot.y) * size.y)});
}

void LayoutGroup::CollectChildren(const RectTransform& self, std::vector<RectTransform*>& out) {
    out.clear();
    for (Transform* child : self.transform().Children()) {
        if (!child->gameObject().ActiveSelf()) continue;
        if (RectTransform* element = RectTransform::Find(child->gameObject())) out.push_back(element);
    }
}

// Sums the sizes along the flow and takes the largest across it. Children of 100 by 40 and 60 by
// 50 in a row with Spacing 10 need 170 by 50 plus padding; with no children only the padding
// remains.
Vector2 BoxLayoutGroup::ContentSize(const RectTransform& self) const {
    CollectChildren(self, children);
    const bool horizontal = Axis == LayoutAxis::Horizontal;
    float along = 0, across = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        Vector2 size = children[i]->SizeDelta;
        along += (horizontal ? size.x : size.y) + (i > 0 ? Spacing : 0.0f);
        across = std::max(across, horizontal ? size.y : size.x);
    }
    Vector2 pad(padding.Left + padding.Right, padding.Top + padding.Bottom);
    return horizontal ? Vector2(along, across) + pad : Vector2(across, along) + pad;
}

void BoxLayoutGroup::Arrange(RectTransform& self) {
    const Vector2 content = ContentSize(self);  // also collects the children
    const Rect& r = self.LocalRect();
    const bool horizontal = Axis == LayoutAxis::Horizontal;
    const float innerW = r.width - padding.Left - padding.Right;
    const float innerH = r.height - padding.Top - padding.Bottom;
    // Takes the padding back off to compare like with like. With 300 inside, 170 of content and
    // alignment 0.5, the flow starts 65 past the padding; content that is too long starts at the
    // padding and runs over the far end.
    const float contentAlong = horizontal ? content.x - padding.Left - padding.Right : content.y - padding.Top - padding.Bottom;
    // Leftover space along the flow is split by the alignment.
    float pos = horizontal ? padding.Left + std::max(0.0f, innerW - contentAlong) * ChildAlignment.x
                           : padding.Top + std::max(0.0f, innerH - contentAlong) * (1.0f - ChildAlignment.y);
    for (RectTransform* child : children) {
        Vector2 size = child->SizeDelta;
        // PlaceChild writes the stretched size into the child's SizeDelta, so its earlier cross
        // size is not kept.
        if (StretchCross) {
            if (horizontal) size.y = innerH; else size.x = innerW;
        }
        if (horizontal) {
            // Unlike the start along the flow, this leftover may be negative: a child taller than
            // the inside overhangs by alignment, equally on both sides at 0.5.
            float y = padding.Top + (innerH - size.y) * (1.0f - ChildAlignment.y);
            PlaceChild(*child, pos, y, size);
            pos += size.x + Spacing;
        } else {
            float x = padding.Left + (innerW - size.x) * ChildAlignment.x;
            PlaceChild(*child, x, pos, size);
            pos += size.y + Spacing;
        }
    }
}

void GridLayoutGroup::GridShape(const RectTransform& self, int cells, int& columns, int& rows) const {
    const Rect& r = self.LocalRect();
    if (StartAxis == LayoutAxis::Horizontal) {
        // One extra spacing is added to the width because n cells have only n - 1 gaps: 640 wide
        // with 200 cells and 20 spacing gives 660 / 220 = 3 columns. The divisor is at least 1, so
        // zero-sized cells cannot divide by zero.
        columns = ConstraintCount > 0
                      ? ConstraintCount
                      : static_cast<int>(std::floor((r.width - padding.Left - padding.Right + Spacing.x) /
                                                    std::max(1.0f, CellSize.x + Spacing.x)));
        // A group narrower than one cell still gets a column, which also keeps the division below
        // valid.
        columns = std::max(1, columns);
        // Rounds up so that a part-filled last row counts: 7 cells in 3 columns take 3 rows.
        rows = (cells + columns - 1) / columns;
    } else {
        rows = ConstraintCount > 0
                   ? ConstraintCount
                   : static_cast<int>(std::floor((r.height - padding.Top - padding.Bottom + Spacing.y) /
                                                 std::max(1.0f, CellSize.y + Spacing.y)));
        rows = std::max(1, rows);
        columns = (cells + rows - 1) / rows;
    }
}

Vector2 GridLayoutGroup::ContentSize(const RectTransform& self) const {
    CollectChildren(self, children);
    int columns = 0, rows = 0;
    GridShape(self, static_cast<int>(children.size()), columns, rows);
    // Zero cells must give 0, as the formula alone would return minus one gap.
    auto span = [](int n, float cell, float gap) { return n > 0 ? n * cell + (n - 1) * gap : 0.0f; };
    return {span(columns, CellSize.x, Spacing.x) + padding.Left + padding.Right,
            span(rows, CellSize.y, Spacing.y) + padding.Top + padding.Bottom};
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    const Vector2 content = ContentSize(self);
    int columns = 0, rows = 0;
    GridShape(self, static_cast<int>(children.size()), columns, rows);
    const Rect& r = self.LocalRect();
    // The grid is aligned as one block, counting its full columns even when a row is not filled.
    const float startX = padding.Left + std::max(0.0f, r.width - content.x) * ChildAlignment.x;
    const float startY = padding.Top + std::max(0.0f, r.height - content.y) * (1.0f - ChildAlignment.y);
    for (size_t i = 0; i < children.size(); ++i) {
        int index = static_cast<int>(i);
        // Cell 5 lands in column 2, row 1 when filling rows of 3 columns, and in column 1, row 2
        // when filling columns of 3 rows.
        int col = StartAxis == LayoutAxis::Horizontal ? index % columns : index / rows;
        int row = StartAxis == LayoutAxis::Horizontal ? index / columns : index % rows;
        PlaceChild(*children[i], startX + col * (CellSize.x + Spacing.x), startY + row * (CellSize.y + Spacing.y),
                   CellSize);
    }
}

void RectMask::Awake() { RectTransform::Of(gameObject()).mask = this; }

void RectMask::OnDestroy() {
    if (RectTransform* rect = RectTransform::Find(gameObject()); rect && rect->mask == this) rect->mask = nullptr;
}

}  // namespace engine
