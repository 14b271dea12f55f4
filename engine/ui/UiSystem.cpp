/*
 * Lays out the canvases, routes pointer events to their elements and gathers the triangles of a
 * frame. UpdateLayout sorts the canvases and walks each tree through LayoutNode, which places the
 * elements and fills two lists in drawing order: paints for BuildDrawList and hits for
 * RaycastLaidOut. Pointer events wait in queue until ProcessPointerEvents lays out afresh and
 * passes them one by one to RoutePointer, which keeps a press state per pointer id. Both lists
 * hold raw pointers into the scene, so they are emptied at frame end, on scene unload and when a
 * canvas is removed; a raycast without a new layout then finds nothing.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

namespace {

// A circle filling a size x size alpha image: crisp has an anti-aliased rim, soft fades over its whole radius.
std::vector<uint8_t> CircleAlpha(int size, bool soft) {
    std::vector<uint8_t> alpha;
    alpha.resize(static_cast<size_t>(size) * size);
    const float radius = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances run from pixel centres, hence the half. With size 128 the radius is 64: a
            // soft pixel 32 away has t = 0.5 and a = 0.25 * 2 = 0.5, stored as 128. A crisp rim
            // falls from full to zero over the last 1.5 pixels.
            float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
            float d = std::sqrt(dx * dx + dy * dy);
            float a;
            if (soft) {
                float t = Mathf::Clamp01(1.0f - d / radius);
                a = t * t * (3.0f - 2.0f * t);
            } else {
                a = Mathf::Clamp01((radius - d) / 1.5f);
            }
            alpha[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    }
    return alpha;
}

// Climbs from start through its parents and returns the first live, enabled component that
// implements H. owner is written only on success, so callers set it to null beforehand.
template <typename H>
H* FindHandler(GameObject* start, GameObject** owner) {
    for (GameObject* object = start; object;
         object = object->transform.Parent() ? &object->transform.Parent()->gameObject() : nullptr) {
        // A destroyed object ends the search altogether; handlers on its ancestors are not tried.
        if (object->IsDestroyed()) return nullptr;
        for (const auto& component : object->Components()) {
            if (component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
            if (auto* handler = dynamic_cast<H*>(component.get())) {
                if (owner) *owner = object;
                return handler;
            }
        }
    }
    return nullptr;
}

// Sends an event to the first handler at or above target; false when there is none.
template <typename H, typename F>
bool Send(GameObject* target, F&& call) {
    if (!target) return false;
    GameObject* owner = nullptr;
    // The search starts again at target, so a release sent to the pressed object may be handled by
    // one of its ancestors when the object itself has no release handler.
    H* handler = FindHandler<H>(target, &owner);
    if (!handler) return false;
    try {
        call(*handler);
    } catch (const std::exception& error) {
        Log::Error("{}: pointer handler failed: {}", owner->name, error.what());
    }
    // A handler that threw a standard exception still counts as found, so the result says who was
    // there and not whether the call succeeded.
    return true;
}

// Angle in radians of a rotation about z, where z = sin(angle / 2) and w = cos(angle / 2). A
// quarter turn has z = w = 0.707, so atan2 gives pi / 4 and doubling it gives pi / 2.
float RotationZ(const Quaternion& q) {
    // An exact zero matters to LayoutNode, which compares the angle with 0 to skip the rotation
    // and to recognise full-screen elements. It also covers w = -1, for which atan2 would lead to
    // a full turn.
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return 0.0f;
    return 2.0f * std::atan2(q.z, q.w);
}

Rect Intersect(const Rect& a, const Rect& b) {
    Vector2 lo = glm::max(a.Min(), b.Min()), hi = glm::min(a.Max(), b.Max());
    // Rectangles that don't meet give an empty one instead of a negative size: 0..10 against
    // 20..30 has lo = 20 and hi = 10, and hi is raised to 20.
    hi = glm::max(hi, lo);
    return Rect::MinMax(lo, hi);
}

}  // namespace

UiSystem::UiSystem(Engine& e) : engine(e) {
    canvases.reserve(16);
    sortedCanvases.reserve(16);
    hits.reserve(256);
    paints.reserve(256);
    queue.reserve(32);
    routing.reserve(32);
    pointers.reserve(10);
    // The shapes live in the first page of the text atlas, so that most of a screen is one batch.
    FontLibrary& library = Fonts();
    // The block is 8 pixels wide so that the region can shrink to its middle: 0.375 * 8 leaves out
    // 3 pixels on each side and 0.25 * 8 keeps 2.
    std::vector<uint8_t> solid(8 * 8, 255);
    if (library.Place(8, 8, solid.data(), 8, white.Texture, white.Uv)) {
        // Sample well inside the block so that filtering never reaches its neighbours.
        white.Uv = {white.Uv.x + white.Uv.width * 0.375f, white.Uv.y + white.Uv.height * 0.375f, white.Uv.width * 0.25f,
                    white.Uv.height * 0.25f};
    }
    const std::vector<uint8_t> crisp = CircleAlpha(256, false);
    library.Place(256, 256, crisp.data(), 256, circle.Texture, circle.Uv);
    const std::vector<uint8_t> soft = CircleAlpha(128, true);
    library.Place(128, 128, soft.data(), 128, softCircle.Texture, softCircle.Uv);
}

// Defined here because the header only forward-declares FontLibrary, and destroying the unique_ptr
// to it needs the complete type.
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Current() {
    Engine* active = Engine::Current();
    return active ? &active->System<UiSystem>() : nullptr;
}

// At least one pixel each way, so the canvas size derived from it can't be zero or negative
// through the screen size.
void UiSystem::SetScreenSize(const Vector2& pixels) { screenSize = glm::max(pixels, Vector2(1.0f)); }

void UiSystem::SetSafeInsets(const Insets& pixels) {
    safeInsets = {std::max(0.0f, pixels.Left), std::max(0.0f, pixels.Bottom), std::max(0.0f, pixels.Right),
                  std::max(0.0f, pixels.Top)};
}

FontLibrary& UiSystem::Fonts() {
    if (!fonts) fonts = std::make_unique<FontLibrary>();
    return *fonts;
}

void UiSystem::SetBackend(std::unique_ptr<UiDrawBackend> b) { backend = std::move(b); }

void UiSystem::AddCanvas(Canvas& canvas) {
    // A canvas listed twice would be laid out and painted twice, so adding it again does nothing.
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) canvases.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    canvases.erase(std::remove(canvases.begin(), canvases.end(), &canvas), canvases.end());
    // These lists may still point at the canvas or its elements; the next UpdateLayout fills them
    // again.
    sortedCanvases.clear();
    hits.clear();
    paints.clear();
}

// Screen pixels per canvas unit. With a scale of 2 a screen 1080 pixels wide is 540 units wide for
// the elements.
float UiSystem::ScaleOf(const Canvas& canvas) const {
    const CanvasScaler* scaler = canvas.GetComponent<CanvasScaler>();
    return scaler && scaler->IsActiveAndEnabled() ? scaler->ScaleFor(screenSize) : 1.0f;
}

void UiSystem::UpdateLayout() {
    ++layoutPass;
    hits.clear();
    paints.clear();
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
    sortedCanvases.assign(canvases.begin(), canvases.end());
    // Only a strictly greater order moves a canvas back, so canvases with equal SortOrder stay in
    // the order they were added. Higher orders come later, which paints them on top.
    for (size_t i = 1; i < sortedCanvases.size(); ++i)
        for (size_t j = i; j > 0 && sortedCanvases[j - 1]->SortOrder > sortedCanvases[j]->SortOrder; --j)
            std::swap(sortedCanvases[j - 1], sortedCanvases[j]);
    for (Canvas* canvas : sortedCanvases) {
        if (canvas->IsDestroyed() || !canvas->IsActiveAndEnabled()) continue;
        RectTransform& root = RectTransform::Of(canvas->gameObject());
        float scale = ScaleOf(*canvas);
        Vector2 size = screenSize / scale;
        // The root covers the screen whatever its own settings say.
        root.canvas = canvas;
        root.rect = {0, 0, size.x, size.y};
        root.toCanvas = Affine2{};
        // Starts the walk at full alpha, receiving touches, unclipped and covering the screen. The
        // clip rectangle has no meaning until a mask sets clipped.
        WalkState state{canvas, scale, 1.0f, true, root.rect, false, true};
        // Lay the root out as a node whose parent rectangle is the screen, pivot at the origin.
        LayoutNode(root, Rect{0, 0, size.x, size.y}, Affine2{}, state);
    }
}

// Places one element, records it for painting and touch, then recurses into its children. state is
// passed by value, so changes made for this branch reach its descendants but not its siblings.
void UiSystem::LayoutNode(RectTransform& node, const Rect& parentRect, const Affine2& parentToCanvas, WalkState state) {
    GameObject& object = node.gameObject();
    // Returning here leaves out the whole subtree, not just this element.
    if (!object.ActiveInHierarchy() || node.IsDestroyed()) return;
    const bool isRoot = state.canvas && &state.canvas->gameObject() == &object;

    if (!isRoot) {
        // Fitting has to come before the size is computed, since it rewrites SizeDelta, the part
        // of the size added to the anchor span. Content of 300 over a span of 200 gives a
        // SizeDelta of 100. A group that is neither a box nor a grid is fitted on both axes.
        if (node.layoutGroup && node.layoutGroup->FitContent && node.layoutGroup->IsActiveAndEnabled()) {
            Vector2 content = node.layoutGroup->ContentSize(node);
            Vector2 span = (node.AnchorMax - node.AnchorMin) * parentRect.Size();
            bool vertical = true, horizontal = true;
            if (auto* box = dynamic_cast<BoxLayoutGroup*>(node.layoutGroup)) {
                vertical = box->Axis == LayoutAxis::Vertical;
                horizontal = !vertical;
            } else if (auto* grid = dynamic_cast<GridLayoutGroup*>(node.layoutGroup)) {
                // A grid grows across its start axis (rows are added below, columns to the right).
                vertical = grid->StartAxis == LayoutAxis::Horizontal;
                horizontal = !vertical;
            }
            if (horizontal) node.SizeDelta.x = content.x - span.x;
            if (vertical) node.SizeDelta.y = content.y - span.y;
        }
        Vector2 anchorLo = parentRect.Min() + node.AnchorMin * parentRect.Size();
        Vector2 anchorHi = parentRect.Min() + node.AnchorMax * parentRect.Size();
        Vector2 size = (anchorHi - anchorLo) + node.SizeDelta;
        // The pivot's place in the parent's space. Anchors at 0 and 1 of a parent running from 0
        // to 400, with pivot 0.5 and no offset, put it at 200.
        Vector2 pivotPos = anchorLo + (anchorHi - anchorLo) * node.Pivot + node.AnchoredPosition();
        // Pinned to an edge of the whole screen: step in by that edge's safe inset.
        Vector2 safeShift(0.0f);
        if (state.fullScreen) {
            const float toUnits = 1.0f / state.scale;
            auto shift = [&](int axis, float low, float high) {
                // An axis stretched between two different anchors isn't pinned to an edge and gets
                // no shift. For a pinned one, a left inset of 60 pixels at scale 2 moves the
                // element 30 units right; the high edges move it the other way.
                if (node.AnchorMin[axis] != node.AnchorMax[axis]) return;
                if (node.AnchorMin[axis] == 0.0f) safeShift[axis] = low * toUnits;
                if (node.AnchorMin[axis] == 1.0f) safeShift[axis] = -high * toUnits;
            };
            shift(0, safeInsets.Left, safeInsets.Right);
            shift(1, safeInsets.Bottom, safeInsets.Top);
        }
        pivotPos += safeShift;
        node.safeShift = safeShift;
        // The rectangle is relative to the pivot, which is the element's own origin: 100 wide with
        // pivot 0.25 runs from -25 to 75. Scale and rotation therefore turn around the pivot.
        node.rect = {-node.Pivot.x * size.x, -node.Pivot.y * size.y, size.x, size.y};
        const Transform& t = object.transform;
        Vector2 scale(t.LocalScale().x, t.LocalScale().y);
        float angle = RotationZ(t.LocalRotation());
        glm::mat2 linear(scale.x, 0.0f, 0.0f, scale.y);
        if (angle != 0.0f) {
            float c = std::cos(angle), s = std::sin(angle);
            // glm takes columns, so this is a counterclockwise turn, applied after the scale.
            linear = glm::mat2(c, s, -s, c) * linear;
        }
        node.toCanvas = parentToCanvas * Affine2{linear, pivotPos};
        // A child covers the screen too when it is stretched over a full-screen parent unchanged.
        state.fullScreen = state.fullScreen && node.AnchorMin == Vector2(0.0f) && node.AnchorMax == Vector2(1.0f) &&
                           node.SizeDelta == Vector2(0.0f) && node.AnchoredPosition() == Vector2(0.0f) &&
                           scale == Vector2(1.0f) && angle == 0.0f;
    }
    node.canvas = state.canvas;
    // Stamps the element with the current pass and position, as a record of which layout its
    // values come from.
    node.laidOutFrame = layoutPass;
    node.laidOutPosition = node.AnchoredPosition();

    if (node.group && node.group->IsActiveAndEnabled()) {
        // Nested groups multiply, so 0.5 inside 0.5 shows at 0.25, and one group that doesn't
        // block touches switches them off below it. IgnoreParentGroups starts both values anew
        // from this group.
        if (node.group->IgnoreParentGroups) {
            state.alpha = node.group->Alpha;
            state.blocks = node.group->BlocksRaycasts;
        } else {
            state.alpha *= node.group->Alpha;
            state.blocks = state.blocks && node.group->BlocksRaycasts;
        }
    }
    node.groupAlpha = state.alpha;

    // Inside a mask, a graphic wholly outside it is neither drawn nor touched.
    const bool culled = state.clipped && !node.CanvasBounds().Overlaps(state.clip);
    // Only this graphic is left out when culled. The children are still walked, because they may
    // reach into the clip rectangle where their parent doesn't.
    if (Graphic* graphic = node.graphic; graphic && !culled && !graphic->IsDestroyed() && graphic->IsActiveAndEnabled()) {
        const float s = state.scale;
        Affine2 toPixels = Affine2{glm::mat2(s), Vector2(0.0f)} * node.toCanvas;
        Rect pixelClip{0, 0, 0, 0};
        if (state.clipped) pixelClip = {state.clip.x * s, state.clip.y * s, state.clip.width * s, state.clip.height * s};
        // One figure for the scale of a transform that may stretch unevenly: 2 by 8 has
        // determinant 16 and gives 4. Mirroring makes the determinant negative, hence the absolute
        // value.
        float unitScale = std::sqrt(std::fabs(glm::determinant(node.toCanvas.Linear)));
        paints.push_back({graphic, toPixels, s * unitScale, state.alpha, pixelClip, state.clipped});
        if (graphic->RaycastTarget && state.blocks) {
            // Reads right to left: pixels are divided by the scale into canvas units, then taken
            // into the element's space, where HitTest expects the point.
            Affine2 fromScreen = node.toCanvas.Inverse() * Affine2{glm::mat2(1.0f / s), Vector2(0.0f)};
            hits.push_back({&node, graphic, fromScreen, pixelClip, state.clipped});
        }
    }

    // The mask takes effect after the element's own graphic was recorded, so it clips the
    // descendants only. The clip is an upright rectangle, so a mask that isn't axis-aligned adds
    // no clipping. Nested masks narrow the clip to their common part.
    if (node.mask && node.mask->IsActiveAndEnabled() && node.toCanvas.AxisAligned()) {
        Rect bounds = node.CanvasBounds();
        state.clip = state.clipped ? Intersect(state.clip, bounds) : bounds;
        state.clipped = true;
    }

    // Runs once this element's rectangle is known and before the children are visited, so what it
    // changes on them counts in this same pass.
    if (node.layoutGroup && node.layoutGroup->IsActiveAndEnabled()) node.layoutGroup->Arrange(node);

    for (Transform* child : object.transform.Children()) {
        RectTransform* element = RectTransform::Find(child->gameObject());
        // A child without a RectTransform is passed over together with everything below it.
        if (!element) continue;
        LayoutNode(*element, node.rect, node.toCanvas, state);
    }
}

GameObject* UiSystem::Raycast(const Vector2& screen) {
    UpdateLayout();
    return RaycastLaidOut(screen);
}

GameObject* UiSystem::RaycastLaidOut(const Vector2& screen) const {
    // Walks backwards because the last element recorded is drawn on top. Clip is compared in
    // screen pixels, before the point is converted for the element.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        if (it->Clipped && !it->Clip.Contains(screen)) continue;
        if (it->Target->IsDestroyed() || it->Element->IsDestroyed()) continue;
        if (it->Target->HitTest(it->FromScreen.Apply(screen))) return &it->Element->gameObject();
    }
    return nullptr;
}

void UiSystem::QueuePointer(PointerPhase phase, int pointerId, const Vector2& screen) {
    queue.push_back({phase, pointerId, screen});
}

void UiSystem::ProcessPointerEvents() {
    UpdateLayout();
    if (queue.empty()) return;
    // Events are routed from a separate list, so a handler may call QueuePointer without
    // disturbing the loop; its event waits for the next call. Swapping keeps the capacity of both
    // vectors.
    routing.swap(queue);
    queue.clear();
    for (const QueuedPointer& event : routing) RoutePointer(event);
    routing.clear();
}

// Finds the state of a pointer or creates it. Adding a new id can move the others, so a reference
// shouldn't be held across that. States stay after release, which keeps the last position for the
// next event.
UiSystem::PointerState& UiSystem::StateFor(int pointerId) {
    for (auto& [id, state] : pointers)
        if (id == pointerId) return state;
    pointers.emplace_back(pointerId, PointerState{});
    return pointers.back().second;
}

bool UiSystem::IsPointerOverUi(int pointerId) const {
    for (const auto& [id, state] : pointers)
        if (id == pointerId) return state.down && static_cast<bool>(state.data.Hovered);
    return false;
}

void UiSystem::RoutePointer(const QueuedPointer& event) {
    PointerState& state = StateFor(event.id);
    PointerEventData& data = state.data;
    data.PointerId = event.id;
    // Taken before Position is overwritten, since it is the step from the previous event.
    data.Delta = event.position - data.Position;
    data.Position = event.position;

    switch (event.phase) {
    case PointerPhase::Down: {
        if (state.down) {
            // A missed release: end the old press first.
            QueuedPointer up{PointerPhase::Up, event.id, event.position};
            RoutePointer(up);
            data.Position = event.position;
        }
        state.down = true;
        // The previous position belongs to an earlier gesture, so a press starts without movement.
        data.Delta = Vector2(0.0f);
        data.PressPosition = event.position;
        data.Dragging = false;
        data.EligibleForClick = true;
        GameObject* hit = RaycastLaidOut(event.position);
        data.Hovered = hit;
        GameObject* pressOwner = nullptr;
        GameObject* clickOwner = nullptr;
        GameObject* dragOwner = nullptr;
        if (hit) {
            // The three roles are looked up separately and may land on different objects: a press
            // on a button inside a scrolling list can go to the button while the drag goes to the
            // list.
            FindHandler<PointerDownHandler>(hit, &pressOwner);
            FindHandler<PointerClickHandler>(hit, &clickOwner);
            FindHandler<DragHandler>(hit, &dragOwner);
        }
        // An element that handles only clicks still becomes the press target, so a drag taken over
        // by another object can cancel its click.
        data.PressTarget = pressOwner ? pressOwner : clickOwner;
        data.DragTarget = dragOwner;
        state.clickTarget = clickOwner;
        if (pressOwner) Send<PointerDownHandler>(pressOwner, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
        break;
    }
    case PointerPhase::Move: {
        if (!state.down) break;
        data.Hovered = RaycastLaidOut(event.position);
        // The drag starts once the distance from the press reaches the threshold: a move of (6, 8)
        // is 10 pixels and is enough by default. If the same object holds both press and drag, it
        // stays eligible for a click.
        if (!data.Dragging && data.DragTarget &&
            glm::length(event.position - data.PressPosition) >= DragThreshold) {
            data.Dragging = true;
            GameObject* drag = data.DragTarget.Get();
            if (GameObject* press = data.PressTarget.Get(); press && press != drag) {
                // Someone else takes the drag: the press ends here and cannot click.
                Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
                data.PressTarget.Reset();
                data.EligibleForClick = false;
                state.clickTarget.Reset();
            }
            // The target is fetched again because the release handler above may have destroyed it.
            // OnBeginDrag and the first OnDrag come from the same move event.
            if (GameObject* target = data.DragTarget.Get())
                Send<BeginDragHandler>(target, [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
        }
        if (data.Dragging) {
            if (GameObject* target = data.DragTarget.Get())
                Send<DragHandler>(target, [&](DragHandler& h) { h.OnDrag(data); });
        }
        break;
    }
    case PointerPhase::Up: {
        if (!state.down) break;
        // Cleared before any handler runs, so IsPointerOverUi already answers false inside them.
        // The order is release, click, end of drag.
        state.down = false;
        GameObject* hit = RaycastLaidOut(event.position);
        data.Hovered = hit;
        if (GameObject* press = data.PressTarget.Get())
            Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
        if (data.EligibleForClick) {
            GameObject* clickOwner = nullptr;
            if (hit) FindHandler<PointerClickHandler>(hit, &clickOwner);
            // A click needs the same owner at press and release. Sliding from a button's label to
            // its icon still clicks, as both lead up to the button.
            if (clickOwner && clickOwner == state.clickTarget.Get())
                Send<PointerClickHandler>(clickOwner, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
        }
        if (data.Dragging) {
            if (GameObject* target = data.DragTarget.Get())
                Send<EndDragHandler>(target, [&](EndDragHandler& h) { h.OnEndDrag(data); });
        }
        data.Dragging = false;
        data.EligibleForClick = false;
        data.PressTarget.Reset();
        data.DragTarget.Reset();
        state.clickTarget.Reset();
        break;
    }
    }
}

const UiDrawList& UiSystem::BuildDrawList() {
    UpdateLayout();
    drawList.Clear();
    for (PaintEntry& entry : paints) {
        if (entry.Target->IsDestroyed()) continue;
        // The clip is set for each entry, because the list would otherwise keep the one of the
        // graphic before.
        if (entry.Clipped) drawList.SetClip(entry.Clip); else drawList.ClearClip();
        UiPaint paint{drawList, *this, entry.ToPixels, entry.PixelsPerUnit, entry.Alpha};
        // A graphic that throws is logged and the rest are still painted; triangles it had already
        // added stay in the list.
        try {
            entry.Target->Paint(paint);
        } catch (const std::exception& error) {
            Log::Error("{}: drawing failed: {}", entry.Target->gameObject().name, error.what());
        }
    }
    drawList.ClearClip();
    // Glyphs rasterised while painting reach their textures before anything draws.
    if (fonts) fonts->Flush();
    return drawList;
}

void UiSystem::OnInput(Engine&) {
    // Without a drawing renderer the size given to SetScreenSize stays in force.
    if (RenderSystem* render = engine.FindSystem<RenderSystem>(); render && !render->IsNullRenderer())
        SetScreenSize({static_cast<float>(render->ScreenWidth()), static_cast<float>(render->ScreenHeight())});
    if (InputSystem* input = engine.FindSystem<InputSystem>()) {
        // Events from the window (and injected into the input system) come before ours.
        const size_t own = queue.size();
        for (const PointerEvent& event : input->Events()) queue.push_back({event.phase, event.pointerId, event.position});
        // Moves the events just appended to the front, keeping the order within each group: own A,
        // B followed by window 1, 2 becomes 1, 2, A, B.
        std::rotate(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(own), queue.end());
    }
    ProcessPointerEvents();
}

void UiSystem::OnRender(Engine&) {
    if (!backend) return;
    BuildDrawList();
    backend->Draw(drawList, static_cast<int>(screenSize.x), static_cast<int>(screenSize.y));
}

void UiSystem::OnFrameEnd(Engine&) {
    // Destroyed objects are freed at the end of the frame: drop the raw pointers of this frame.
    hits.clear();
    paints.clear();
}

void UiSystem::OnSceneUnload(Engine&, Scene&) {
    // Handles to the unloaded objects read empty by themselves; drop the cached raw pointers.
    hits.clear();
    paints.clear();
    // With the targets gone, a finger held across the unload causes no release, click or drag call
    // on the old objects when it lifts.
    for (auto& [id, state] : pointers) {
        state.data.PressTarget.Reset();
        state.data.DragTarget.Reset();
        state.clickTarget.Reset();
    }
}

}  // namespace engine
