// Transform hierarchy: world and local placement, reparenting, conversions, search.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Compares each axis within 1e-4 to leave room for float rounding; the text names the vector in a
// failure message.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class TransformTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
};

TEST_F(TransformTest, EulerAnglesFollowTheLeftHandedYUpConvention) {
    struct Case {
        Vector3 euler;
        Vector3 forward;
        Vector3 right;
    };
    // In the last row forward.y is -sin 30 = -0.5, while x and z are both cos 30 * sin 45 = 0.8660
    // * 0.7071 = 0.6124.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}},  // pitch down
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}},
        {{30, 45, 0}, {0.612372f, -0.5f, 0.612372f}, {0.707107f, 0, -0.707107f}},
    };
    GameObject* object = CreateObject("o");
    for (const Case& c : cases) {
        object->transform.SetEulerAngles(c.euler);
        ExpectNear(object->transform.Forward(), c.forward, "forward");
        ExpectNear(object->transform.Right(), c.right, "right");
        // Compares rotations, not angles, because different Euler triples can describe the same
        // rotation, as at a pitch of 90 degrees.
        Quaternion back = Quat::Euler(object->transform.EulerAngles());
        EXPECT_LT(Quat::Angle(back, object->transform.Rotation()), 0.01f);
    }
}

TEST_F(TransformTest, ChildFollowsParentAndConvertsPoints) {
    GameObject* parent = CreateObject("p");
    GameObject* child = CreateObject("c", parent);
    parent->transform.SetPosition({1, 2, 3});
    parent->transform.SetEulerAngles({0, 90, 0});
    parent->transform.SetLocalScale({2, 2, 2});
    child->transform.SetLocalPosition({0, 0, 1});
    // Scale, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), the yaw of 90 turns it
    // to (2, 0, 0), and adding (1, 2, 3) gives (3, 2, 3).
    ExpectNear(child->transform.Position(), {3, 2, 3}, "child world position");
    ExpectNear(parent->transform.TransformPoint({0, 0, 1}), {3, 2, 3}, "TransformPoint");
    ExpectNear(parent->transform.InverseTransformPoint({3, 2, 3}), {0, 0, 1}, "InverseTransformPoint");
    child->transform.SetPosition({1, 2, 5});
    // The way back: the offset from the parent is (0, 0, 2), undoing the yaw gives (-2, 0, 0), and
    // dividing by the scale of 2 gives (-1, 0, 0).
    ExpectNear(child->transform.LocalPosition(), {-1, 0, 0}, "local from world");
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPose) {
    GameObject* a = CreateObject("a");
    GameObject* b = CreateObject("b");
    a->transform.SetPosition({5, 0, 0});
    b->transform.SetPosition({0, 0, 2});
    // With true the world position is kept, so the local one absorbs the parent's offset: 0 - 5 =
    // -5.
    b->transform.SetParent(&a->transform, true);
    ExpectNear(b->transform.Position(), {0, 0, 2}, "world stays");
    ExpectNear(b->transform.LocalPosition(), {-5, 0, 2}, "local adjusted");
    // Detaching with the world pose kept makes the local position (0, 0, 2) again, the starting
    // point for the next call.
    b->transform.SetParent(nullptr, true);
    // With false the local position is kept, so the object moves along with its new parent to x =
    // 5.
    b->transform.SetParent(&a->transform, false);
    ExpectNear(b->transform.LocalPosition(), {0, 0, 2}, "local kept");
    ExpectNear(b->transform.Position(), {5, 0, 2}, "world moved");
}

TEST_F(TransformTest, RefusesACycle) {
    GameObject* a = CreateObject("a");
    GameObject* b = CreateObject("b", a);
    LogCapture capture;
    // b is already a child of a, so this would close a loop. The call changes nothing: a stays a
    // root and one error is logged.
    a->transform.SetParent(&b->transform);
    EXPECT_EQ(a->transform.Parent(), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    GameObject* eye = CreateObject("eye");
    eye->transform.SetPosition({0, 10, -10});
    eye->transform.LookAt(Vector3(0, 0, 0));
    // The way from (0, 10, -10) to the origin is (0, -10, 10), equal parts down and forward, hence
    // a pitch of 45 degrees, positive for looking down.
    ExpectNear(eye->transform.Forward(), glm::normalize(Vector3(0, -1, 1)), "forward");
    EXPECT_NEAR(eye->transform.EulerAngles().x, 45.0f, 1e-3f);
}

TEST_F(TransformTest, FindDeepSearchesDepthFirst) {
    GameObject* root = CreateObject("root");
    GameObject* arm = CreateObject("arm", root);
    CreateObject("hand", arm);
    GameObject* leg = CreateObject("leg", root);
    GameObject* foot = CreateObject("hand", leg);  // same name, later branch
    // The arm was made before the leg, so its branch is searched to the bottom first and its hand
    // wins over the one under the leg.
    EXPECT_EQ(&root->transform.FindDeep("hand")->gameObject(), &arm->transform.GetChild(0)->gameObject());
    // Find looks at direct children only, and both hands are grandchildren of the root.
    EXPECT_EQ(root->transform.Find("hand"), nullptr);
    EXPECT_NE(&root->transform.FindDeep("hand")->gameObject(), foot);
    EXPECT_EQ(root->transform.FindDeep("tail"), nullptr);
}

}  // namespace
