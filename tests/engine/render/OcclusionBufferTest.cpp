#include "engine/render/OcclusionBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

// A wall along x or z (or turned by `yaw` degrees) standing on y = 0.
OcclusionBuffer::Occluder Wall(Vector2 center, Vector2 size, float height, float yaw = 0.0f) {
    Matrix4 model = glm::translate(Matrix4(1.0f), Vector3(center.x, height * 0.5f, center.y));
    model = glm::rotate(model, glm::radians(yaw), Vector3(0, 1, 0));
    model = glm::scale(model, Vector3(size.x, height, size.y));
    OcclusionBuffer::Occluder wall;
    EXPECT_TRUE(OcclusionBuffer::MakeOccluder(model, Bounds{Vector3(0.0f), Vector3(0.5f)}, wall));
    return wall;
}

Bounds Box(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }

TEST(OcclusionBuffer, WhatAWallHidesFromAnEyeBesideIt) {
    // Eye at 1.6 m; a 3 m wall 10 m long across the view, 5 m ahead (its near face at 4.9 m).
    const Vector3 eye(0, 1.6f, 0);
    const auto front = Wall({0, 5}, {10, 0.2f}, 3.0f);
    struct Case {
        const char* what;
        Bounds box;
        bool hidden;
    } cases[] = {
        {"a crate right behind the wall", Box({0, 0.5f, 8}, Vector3(1)), true},
        {"a crate far behind it", Box({2, 0.5f, 20}, Vector3(1)), true},
        {"a crate in front of it", Box({0, 0.5f, 3}, Vector3(1)), false},
        {"a crate beside its end, seen past it", Box({12, 0.5f, 10}, Vector3(1)), false},
        {"a crate half past its end", Box({5.2f, 0.5f, 6}, Vector3(1)), false},
        {"a crate behind the eye", Box({0, 0.5f, -8}, Vector3(1)), false},
        {"a 4 m column behind it: its top stays under the wall's line", Box({0, 2, 10}, {1, 4, 1}), true},
        {"a 5 m column behind it: its top shows over the wall", Box({0, 2.5f, 10}, {1, 5, 1}), false},
        {"a 5 m column far behind it: the wall's line rises over it", Box({0, 2.5f, 30}, {1, 5, 1}), true},
        {"the floor behind it, a little below the wall's foot", Box({0, -0.05f, 12}, {6, 0.1f, 8}), true},
        {"a deep pit right behind it: the sight line dips under the foot", Box({0, -3, 5.4f}, {2, 6, 0.4f}), false},
        {"a narrower wall touching it from behind", Box({0, 1.5f, 5.3f}, {9, 3, 0.4f}), true},
        {"a wall behind it, seen at a wide angle", Box({-4, 1.5f, 7}, {2, 3, 0.2f}), true},
        {"a long wall running from behind it into view", Box({7, 1.5f, 8}, {0.2f, 3, 8}), false},
    };
    OcclusionBuffer buffer;
    buffer.Begin(eye, 0.2f);
    ASSERT_TRUE(buffer.Add(front));
    for (const Case& c : cases) EXPECT_EQ(buffer.Hidden(c.box), c.hidden) << c.what;
}

TEST(OcclusionBuffer, WallsThatHideNothing) {
    const auto low = Wall({0, 5}, {10, 0.2f}, 1.2f);          // under the eye
    const auto lifted = Wall({0, 5}, {10, 0.2f}, 3.0f);       // a wall, but the eye is above it below
    const auto beside = Wall({0, 0.15f}, {10, 0.2f}, 3.0f);   // closer than the near plane allows
    const Bounds crate = Box({0, 0.5f, 10}, Vector3(1));
    struct Case {
        const char* what;
        Vector3 eye;
        OcclusionBuffer::Occluder wall;
    } cases[] = {
        {"a wall lower than the eye", {0, 1.6f, 0}, low},
        {"an eye above the walls (a view from above)", {0, 8, 0}, lifted},
        {"a wall closer than the near plane", {0, 1.6f, 0}, beside},
        {"an eye inside the wall", {0, 1.6f, 5}, lifted},
    };
    for (const Case& c : cases) {
        OcclusionBuffer buffer;
        buffer.Begin(c.eye, 0.2f);
        EXPECT_FALSE(buffer.Add(c.wall)) << c.what;
        EXPECT_FALSE(buffer.Hidden(crate)) << c.what;
    }
}

TEST(OcclusionBuffer, JoinedWallsHideTogetherAndADoorwayShows) {
    // Two wall pieces end to end across the view; a 1.2 m doorway between two others.
    const Vector3 eye(0, 1.6f, 0);
    OcclusionBuffer joined;
    joined.Begin(eye, 0.2f);
    joined.Add(Wall({-2.5f, 5}, {5, 0.2f}, 3));
    joined.Add(Wall({2.5f, 5}, {5, 0.2f}, 3));
    // The crate lies behind the joint, which neither piece covers alone.
    EXPECT_TRUE(joined.Hidden(Box({0, 0.5f, 9}, Vector3(1))));

    OcclusionBuffer door;
    door.Begin(eye, 0.2f);
    door.Add(Wall({-3.1f, 5}, {5, 0.2f}, 3));
    door.Add(Wall({3.1f, 5}, {5, 0.2f}, 3));
    EXPECT_FALSE(door.Hidden(Box({0, 0.5f, 9}, Vector3(1)))) << "seen through the doorway";
    EXPECT_FALSE(door.Hidden(Box({1.2f, 0.5f, 9}, Vector3(1)))) << "partly seen through it";
    EXPECT_TRUE(door.Hidden(Box({-5, 0.5f, 9}, Vector3(1)))) << "behind the left piece";

    // A turned wall covers what lies behind it along its own direction.
    OcclusionBuffer turned;
    turned.Begin(eye, 0.2f);
    turned.Add(Wall({4, 4}, {6, 0.3f}, 3, 45.0f));
    EXPECT_TRUE(turned.Hidden(Box({7, 0.5f, 7}, Vector3(1))));
    EXPECT_FALSE(turned.Hidden(Box({-4, 0.5f, 4}, Vector3(1))));
}

TEST(OcclusionBuffer, TiltedBoxesAreNoWalls) {
    OcclusionBuffer::Occluder wall;
    const Bounds unit{Vector3(0.0f), Vector3(0.5f)};
    const Matrix4 tilted = glm::rotate(Matrix4(1.0f), glm::radians(10.0f), Vector3(1, 0, 0));
    EXPECT_FALSE(OcclusionBuffer::MakeOccluder(tilted, unit, wall));
    const Matrix4 flat = glm::scale(Matrix4(1.0f), Vector3(2, 0, 2));
    EXPECT_FALSE(OcclusionBuffer::MakeOccluder(flat, unit, wall));
    const Matrix4 upright = glm::rotate(glm::scale(Matrix4(1.0f), Vector3(1, 3, 1)), glm::radians(30.0f), Vector3(0, 1, 0));
    EXPECT_TRUE(OcclusionBuffer::MakeOccluder(upright, unit, wall));
    EXPECT_FLOAT_EQ(wall.bottom, -1.5f);
    EXPECT_FLOAT_EQ(wall.top, 1.5f);
}

// Where the segment from `from` to `to` enters the upright box of `wall`, as a fraction of the
// segment (above 1: it does not meet it before `to`).
float SegmentEntry(const OcclusionBuffer::Occluder& wall, const Vector3& from, const Vector3& to) {
    const Vector2 across(-wall.axis.y, wall.axis.x);
    const Vector3 d = to - from;
    const Vector2 q(from.x - wall.center.x, from.z - wall.center.y);
    const float p[3] = {glm::dot(q, wall.axis), glm::dot(q, across), from.y - (wall.bottom + wall.top) * 0.5f};
    const float v[3] = {glm::dot(Vector2(d.x, d.z), wall.axis), glm::dot(Vector2(d.x, d.z), across), d.y};
    const float h[3] = {wall.half.x, wall.half.y, (wall.top - wall.bottom) * 0.5f};
    float enter = 0.0f, leave = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(v[i]) < 1e-9f) {
            if (std::fabs(p[i]) > h[i]) return 2.0f;
            continue;
        }
        float t1 = (-h[i] - p[i]) / v[i], t2 = (h[i] - p[i]) / v[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    return enter < leave ? enter : 2.0f;
}

TEST(OcclusionBuffer, EveryBoxCalledHiddenIsHiddenFromEveryPointOfIt) {
    // Random floor plans of walls and random crates and columns: each box the buffer calls hidden
    // is checked by sight lines from the eye to points all over its surface, each of which must
    // pass through some wall first.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int hidden = 0, boxes = 0;
    for (int plan = 0; plan < 40; ++plan) {
        std::vector<OcclusionBuffer::Occluder> walls;
        for (int i = 0; i < 14; ++i) {
            const bool alongX = unit(random) < 0.5f;
            const float length = 1.0f + 8.0f * unit(random);
            const Vector2 size = alongX ? Vector2(length, 0.2f) : Vector2(0.2f, length);
            const float yaw = unit(random) < 0.25f ? 90.0f * unit(random) : 0.0f;
            walls.push_back(Wall({-12 + 24 * unit(random), -12 + 24 * unit(random)}, size, 2.2f + 2.0f * unit(random), yaw));
        }
        Vector3 eye(0.0f);
        // An eye outside every wall (from inside one, everything would be hidden indeed).
        for (bool inside = true; inside;) {
            eye = Vector3(-10 + 20 * unit(random), 0.5f + 1.5f * unit(random), -10 + 20 * unit(random));
            inside = std::any_of(walls.begin(), walls.end(), [&](const OcclusionBuffer::Occluder& wall) {
                return SegmentEntry(wall, eye, eye + Vector3(1e-3f)) < 1.0f;
            });
        }
        OcclusionBuffer buffer;
        buffer.Begin(eye, 0.2f, plan % 2 ? 512 : 2048);
        for (const auto& wall : walls) buffer.Add(wall);
        for (int b = 0; b < 60; ++b) {
            const Vector3 size(0.2f + 3.0f * unit(random), 0.1f + 5.0f * unit(random), 0.2f + 3.0f * unit(random));
            const Vector3 center(-14 + 28 * unit(random), -0.2f + 2.0f * unit(random), -14 + 28 * unit(random));
            const Bounds box = Box(center, size);
            ++boxes;
            if (!buffer.Hidden(box)) continue;
            ++hidden;
            for (int s = 0; s < 300; ++s) {
                // A point on the box's surface: one coordinate on a face, the others anywhere.
                Vector3 local(unit(random) * 2 - 1, unit(random) * 2 - 1, unit(random) * 2 - 1);
                local[s % 3] = s % 2 ? 1.0f : -1.0f;
                if (s < 8) local = Vector3(s & 1 ? 1 : -1, s & 2 ? 1 : -1, s & 4 ? 1 : -1);
                const Vector3 point = box.center + box.extents * local;
                float nearest = 2.0f;
                for (const auto& wall : walls) nearest = std::min(nearest, SegmentEntry(wall, eye, point));
                ASSERT_LT(nearest, 1.0f) << "plan " << plan << " box " << b << ": a point of a hidden box is seen";
            }
        }
    }
    // The check means something only if the buffer hides a fair share.
    EXPECT_GT(hidden, boxes / 10);
}

}  // namespace
