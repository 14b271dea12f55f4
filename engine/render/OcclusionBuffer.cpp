#include "engine/render/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

Vector2 Across(const Vector2& axis) { return {-axis.y, axis.x}; }

// `angle` brought into (-pi, pi].
float Wrap(float angle) {
    while (angle > kPi) angle -= 2.0f * kPi;
    while (angle <= -kPi) angle += 2.0f * kPi;
    return angle;
}

float Bearing(const Vector2& from, const Vector2& to) { return std::atan2(to.y - from.y, to.x - from.x); }

}  // namespace

bool OcclusionBuffer::MakeOccluder(const Matrix4& model, const Bounds& localBounds, Occluder& out) {
    const Vector3 ax(model[0]), ay(model[1]), az(model[2]);
    const float lx = glm::length(ax), ly = glm::length(ay), lz = glm::length(az);
    if (lx < 1e-6f || ly < 1e-6f || lz < 1e-6f) return false;
    // Upright: the local y along the world's, the other two level (a small tilt would let
    // sight lines pass over a corner the footprint claims to cover).
    if (std::fabs(ay.x) > 1e-4f * ly || std::fabs(ay.z) > 1e-4f * ly || std::fabs(ax.y) > 1e-4f * lx ||
        std::fabs(az.y) > 1e-4f * lz)
        return false;
    const Vector3 center = Vector3(model * Vector4(localBounds.center, 1.0f));
    const float halfY = localBounds.extents.y * std::fabs(ay.y);
    out.center = {center.x, center.z};
    out.axis = Vector2(ax.x, ax.z) / lx;
    out.half = {localBounds.extents.x * lx, localBounds.extents.z * lz};
    out.bottom = center.y - halfY;
    out.top = center.y + halfY;
    return out.half.x > 0.0f && out.half.y > 0.0f && halfY > 0.0f;
}

void OcclusionBuffer::Begin(const Vector3& eyePosition, float minimumDistance, int columnCount) {
    eye = eyePosition;
    minimum = std::max(minimumDistance, 1e-3f);
    count = std::clamp(columnCount, 64, 8192);
    width = 2.0f * kPi / static_cast<float>(count);
    occluders = 0;
    columns.assign(static_cast<size_t>(count), Column{});
    // An occluder spans less than a half turn: room for any span now, so that a near wall met
    // later in play does not grow the scratch list.
    if (entries.capacity() < static_cast<size_t>(count) + 2) entries.reserve(static_cast<size_t>(count) + 2);
}

int OcclusionBuffer::ColumnOf(float bearing) const {
    int k = static_cast<int>(std::floor((bearing + kPi) / width)) % count;
    return k < 0 ? k + count : k;
}

float OcclusionBuffer::BearingOf(int boundary) const { return -kPi + static_cast<float>(boundary) * width; }

// Where the ray from `origin` along `direction` (unit) enters the footprint; infinity when it misses.
float OcclusionBuffer::Entry(const Occluder& o, const Vector2& origin, const Vector2& direction) {
    const Vector2 across = Across(o.axis);
    const Vector2 q = origin - o.center;
    const float p[2] = {glm::dot(q, o.axis), glm::dot(q, across)};
    const float d[2] = {glm::dot(direction, o.axis), glm::dot(direction, across)};
    const float h[2] = {o.half.x, o.half.y};
    float enter = -kInfinity, leave = kInfinity;
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (std::fabs(p[i]) > h[i]) return kInfinity;
            continue;
        }
        float t1 = (-h[i] - p[i]) / d[i], t2 = (h[i] - p[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    if (enter > leave || leave < 0.0f) return kInfinity;
    return std::max(enter, 0.0f);
}

bool OcclusionBuffer::Add(const Occluder& o) {
    if (count == 0 || !(eye.y > o.bottom + 1e-3f && eye.y < o.top - 1e-3f)) return false;
    const Vector2 e(eye.x, eye.z);
    const Vector2 across = Across(o.axis);
    const Vector2 q = e - o.center;
    const float outU = std::max(std::fabs(glm::dot(q, o.axis)) - o.half.x, 0.0f);
    const float outV = std::max(std::fabs(glm::dot(q, across)) - o.half.y, 0.0f);
    if (outU * outU + outV * outV < minimum * minimum) return false;  // the eye in it, or too close
    Vector2 corners[4];
    int n = 0;
    for (float su : {-1.0f, 1.0f})
        for (float sv : {-1.0f, 1.0f}) corners[n++] = o.center + o.axis * (su * o.half.x) + across * (sv * o.half.y);
    // The footprint's span of bearings (under a half turn: the eye is outside it), in column units
    // from -pi, not wrapped, so that a span across the back of the eye stays one interval.
    const float middle = Bearing(e, o.center);
    float lo = kInfinity, hi = -kInfinity;
    float cornerAt[4], cornerDistance[4];
    for (int i = 0; i < 4; ++i) {
        const float relative = Wrap(Bearing(e, corners[i]) - middle);
        cornerAt[i] = (middle + relative + kPi) / width;
        cornerDistance[i] = glm::length(corners[i] - e);
        lo = std::min(lo, cornerAt[i]);
        hi = std::max(hi, cornerAt[i]);
    }
    const int first = static_cast<int>(std::floor(lo));
    const int last = static_cast<int>(std::floor(hi));
    ++occluders;
    entries.resize(static_cast<size_t>(last - first + 2));
    // A column edge that grazes the silhouette must not miss it by rounding: the entry distances
    // are taken on the footprint grown by a tenth of a millimetre (only what lies that close to
    // its faces could be taken for hidden behind them).
    Occluder grown = o;
    grown.half += Vector2(1e-4f);
    for (int b = first; b <= last + 1; ++b) {
        const float bearing = BearingOf(b);
        entries[static_cast<size_t>(b - first)] = Entry(grown, e, {std::cos(bearing), std::sin(bearing)});
    }
    for (int k = first; k <= last; ++k) {
        // The part of the column the footprint covers, and how far its sight lines go into the
        // wall at most: along one side of the footprint the entry distance is largest at the ends
        // of the span (a column edge, or the silhouette's corner) or at a corner inside it.
        const float from = std::max(lo, static_cast<float>(k)), to = std::min(hi, static_cast<float>(k + 1));
        float distance = 0.0f;
        if (static_cast<float>(k) >= lo) distance = std::max(distance, entries[static_cast<size_t>(k - first)]);
        if (static_cast<float>(k + 1) <= hi) distance = std::max(distance, entries[static_cast<size_t>(k + 1 - first)]);
        for (int i = 0; i < 4; ++i)
            if (cornerAt[i] >= from && cornerAt[i] <= to) distance = std::max(distance, cornerDistance[i]);
        Column& column = columns[static_cast<size_t>(((k % count) + count) % count)];
        const bool fromStart = from <= static_cast<float>(k), toEnd = to >= static_cast<float>(k + 1);
        if (fromStart && toEnd) {
            if (distance < column.distance) column.distance = distance, column.bottom = o.bottom, column.top = o.top;
            continue;
        }
        // A column a wall covers in part: walls that meet (end to end, at a corner) cover it
        // together, the one from its start and the other to its end.
        Part part{fromStart ? to - static_cast<float>(k) : from - static_cast<float>(k), distance, o.bottom, o.top};
        if (fromStart && part.edge > column.head.edge) column.head = part;
        else if (toEnd && part.edge < column.tail.edge) column.tail = part;
        else continue;
        if (column.tail.edge <= column.head.edge + 1e-4f) {
            const float together = std::max(column.head.distance, column.tail.distance);
            if (together < column.distance) {
                column.distance = together;
                column.bottom = std::max(column.head.bottom, column.tail.bottom);
                column.top = std::min(column.head.top, column.tail.top);
            }
        }
    }
    return true;
}

bool OcclusionBuffer::Hidden(const Bounds& bounds) const {
    if (occluders == 0) return false;
    const Vector2 e(eye.x, eye.z);
    const Vector2 lo2(bounds.center.x - bounds.extents.x, bounds.center.z - bounds.extents.z);
    const Vector2 hi2(bounds.center.x + bounds.extents.x, bounds.center.z + bounds.extents.z);
    const Vector2 closest = glm::clamp(e, lo2, hi2);
    const float nearest = glm::length(closest - e);
    if (nearest < 0.01f) return false;  // around the eye
    const Vector2 centre(bounds.center.x, bounds.center.z);
    const float middle = Bearing(e, centre);
    float lo = kInfinity, hi = -kInfinity;
    const Vector2 corners[4] = {lo2, {hi2.x, lo2.y}, {lo2.x, hi2.y}, hi2};
    for (const Vector2& corner : corners) {
        const float relative = Wrap(Bearing(e, corner) - middle);
        lo = std::min(lo, relative);
        hi = std::max(hi, relative);
    }
    const int first = static_cast<int>(std::floor((middle + lo + kPi) / width));
    const int last = static_cast<int>(std::floor((middle + hi + kPi) / width));
    if (last - first >= count) return false;
    const int closestColumn =
        static_cast<int>(std::floor((middle + Wrap(Bearing(e, closest) - middle) + kPi) / width));
    // The box's footprint as an occluder-shaped rectangle, for the sight lines' entry into it.
    const Occluder footprint{centre, {1, 0}, {bounds.extents.x, bounds.extents.z}, 0.0f, 0.0f};
    const float low = bounds.center.y - bounds.extents.y, high = bounds.center.y + bounds.extents.y;
    auto entryAt = [&](int boundary) {
        const float bearing = BearingOf(boundary);
        return Entry(footprint, e, {std::cos(bearing), std::sin(bearing)});
    };
    float left = entryAt(first);
    for (int k = first; k <= last; ++k) {
        const float right = entryAt(k + 1);
        // How near the box comes within the column: at its closest point if that lies in it,
        // else where one of the column's edges enters it.
        float here = k == closestColumn ? nearest : std::min(left, right);
        if (!(here < kInfinity)) here = nearest;
        left = right;
        const Column& c = columns[static_cast<size_t>(((k % count) + count) % count)];
        // Every sight line must meet the wall before it can reach the box...
        if (!(c.distance * 1.0001f + 0.005f < here)) return false;
        // ...at a height the wall covers: a sight line to a point below the wall's foot (or above
        // its top) dips under it (or rises over it) less the nearer the wall is to the eye.
        if (low < c.bottom && (eye.y - low) * c.distance > (eye.y - c.bottom) * here) return false;
        if (high > c.top && (high - eye.y) * c.distance > (c.top - eye.y) * here) return false;
    }
    return true;
}

}  // namespace engine
