// Model parts: a part's solid (what lies inside it), and a group of parts merged into one mesh
// with the faces that other parts hide left out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/ModelPart.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Checks part geometry in two stages: whether a point lies in the solid of a single part, then
// what mesh comes out when parts are merged. The containment cases are a table of part, point and
// expected answer, run one by one through ModelPart::Contains. The merge tests call
// ModelPart::AddMerged and read the mesh back through MeshOf. Their expected triangle counts come
// from merging a single part at the same detail, so they don't depend on how finely a shape is
// divided.
struct ContainsCase {
    const char* what;
    PartSpec part;
    Vector3 point;
    bool inside;
};

class ModelPartContainsTest : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(ModelPartContainsTest, APointIsInsideThePartsSolidOnly) {
    const ContainsCase& c = GetParam();
    EXPECT_EQ(ModelPart::Contains(c.part, c.point), c.inside) << c.what;
}

// Parts of 1 m unless said; a capsule of 0.4 x 2 x 0.4 (the unit capsule scaled: radius 0.2 round
// its axis from y = -0.5 to 0.5, caps 0.5 m high).
const PartSpec kBox{PartShape::Box, {2.0f, 1.0f, 1.0f}};
// Radius 0.5 around x = 3, so along x it reaches from 2.5 to 3.5: 3.45 is in, and the origin is
// far out.
const PartSpec kSphere{PartShape::Sphere, {1.0f, 1.0f, 1.0f}, {3, 0, 0}};
// A cap is stretched with the scale, 0.2 wide and 0.5 high from its centre at y = 0.5. The point
// (0.17, 0.97) gives (0.17 / 0.2)² + (0.47 / 0.5)², about 1.61, which is over 1 and so outside,
// although it is within 0.2 and 1.0 on the separate axes.
const PartSpec kCapsule{PartShape::Capsule, {0.4f, 2.0f, 0.4f}};
const PartSpec kLyingCapsule{PartShape::Capsule, {0.4f, 2.0f, 0.4f}, {0, 0, 0}, {90, 0, 0}};  // along z
// Radius 0.5 and half height 0.5. The point (0.36, 0.36) in x and z is 0.509 from the axis, so it
// is out though each coordinate alone is below 0.5.
const PartSpec kCylinder{PartShape::Cylinder, {1.0f, 1.0f, 1.0f}};
const PartSpec kCone{PartShape::Cone, {1.0f, 1.0f, 1.0f}};
// The corner point is 0.03 in from three faces. With round corners of radius r it is outside when
// sqrt(3) * (r - 0.03) is more than r, that is for r above about 0.071.
const PartSpec kRounded{PartShape::RoundedBox, {1.0f, 1.0f, 1.0f}};

// The points keep clear of the exact surface, so float rounding doesn't decide a case. The text of
// a case is what a failure prints.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ModelPartContainsTest,
    ::testing::Values(ContainsCase{"box, near its long end", kBox, {0.95f, 0.0f, 0.0f}, true},
                      ContainsCase{"box, past its end", kBox, {1.05f, 0.0f, 0.0f}, false},
                      ContainsCase{"box, above its top", kBox, {0.0f, 0.55f, 0.0f}, false},
                      ContainsCase{"sphere, off its centre", kSphere, {3.45f, 0.0f, 0.0f}, true},
                      ContainsCase{"sphere, outside its side", kSphere, {3.0f, 0.0f, 0.55f}, false},
                      ContainsCase{"sphere, at the origin (it stands at x = 3)", kSphere, {0.0f, 0.0f, 0.0f}, false},
                      ContainsCase{"capsule, in its top cap", kCapsule, {0.0f, 0.95f, 0.0f}, true},
                      ContainsCase{"capsule, beyond its cap", kCapsule, {0.0f, 1.05f, 0.0f}, false},
                      ContainsCase{"capsule, a corner of its cap's box", kCapsule, {0.17f, 0.97f, 0.0f}, false},
                      ContainsCase{"capsule, beside its axis", kCapsule, {0.19f, 0.0f, 0.0f}, true},
                      ContainsCase{"capsule, outside its side", kCapsule, {0.21f, 0.0f, 0.0f}, false},
                      ContainsCase{"capsule turned to lie along z", kLyingCapsule, {0.0f, 0.0f, 0.95f}, true},
                      ContainsCase{"capsule turned, no longer up", kLyingCapsule, {0.0f, 0.95f, 0.0f}, false},
                      ContainsCase{"cylinder, an edge of its cap", kCylinder, {0.45f, 0.45f, 0.0f}, true},
                      ContainsCase{"cylinder, past its rim", kCylinder, {0.36f, 0.0f, 0.36f}, false},
                      ContainsCase{"cone, over its base", kCone, {0.4f, -0.45f, 0.0f}, true},
                      ContainsCase{"cone, the same distance out near its apex", kCone, {0.4f, 0.3f, 0.0f}, false},
                      ContainsCase{"cone, under its base", kCone, {0.0f, -0.55f, 0.0f}, false},
                      ContainsCase{"rounded box, a face's middle", kRounded, {0.48f, 0.0f, 0.0f}, true},
                      ContainsCase{"rounded box, a rounded-off corner", kRounded, {0.47f, 0.47f, 0.47f}, false}));

// The sphere ends at x = 3.5. A point at 3.49 is 0.01 deep, less than the margin of 0.02, while
// 3.40 is 0.10 deep and still counts as inside.
TEST(ModelPartContainsMarginTest, AMarginKeepsPointsNearTheSurfaceOut) {
    EXPECT_TRUE(ModelPart::Contains(kSphere, {3.49f, 0, 0}));
    EXPECT_FALSE(ModelPart::Contains(kSphere, {3.49f, 0, 0}, 0.02f)) << "1 cm under the surface, a margin of 2 cm";
    EXPECT_TRUE(ModelPart::Contains(kSphere, {3.40f, 0, 0}, 0.02f));
    EXPECT_FALSE(ModelPart::Contains({PartShape::Box, {0.0f, 1.0f, 1.0f}}, {0, 0, 0})) << "a flat part holds nothing";
}

class ModelPartMergeTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;

    // The object must have a MeshRenderer with a mesh. The check is an EXPECT because an ASSERT
    // can't be used in a function that returns a value. The result is a reference into the
    // renderer's mesh, so take what is needed from it before destroying the object.
    static const Mesh& MeshOf(GameObject* object) {
        auto* renderer = object->GetComponent<MeshRenderer>();
        EXPECT_NE(renderer, nullptr);
        return *renderer->mesh;
    }
    // The baseline for the merge tests: one part of default size with no neighbour to hide its
    // faces. The count is copied out before the object is destroyed.
    static int Triangles(PartShape shape, const ModelPart::MergeDetail& detail) {
        GameObject* alone = ModelPart::AddMerged(nullptr, "alone", std::vector<PartSpec>{{shape}}, detail);
        const int count = MeshOf(alone).TriangleCount();
        Destroy(alone);
        return count;
    }
};

TEST_F(ModelPartMergeTest, PartsKeepTheirPlacesColoursAndOutwardNormals) {
    const std::vector<PartSpec> parts = {{PartShape::Box, {1, 1, 1}, {-2, 0, 0}, {}, Color::Red()},
                                         {PartShape::Sphere, {1, 1, 1}, {2, 0, 0}, {}, Color::Green()}};
    GameObject* merged = ModelPart::AddMerged(nullptr, "pair", parts);
    const Mesh& mesh = MeshOf(merged);
    // Colours and normals are indexed by vertex number below, so the sizes must match before the
    // loop.
    ASSERT_EQ(mesh.Colors().size(), mesh.Vertices().size());
    ASSERT_EQ(mesh.Normals().size(), mesh.Vertices().size());
    EXPECT_EQ(mesh.TriangleCount(), Triangles(PartShape::Box, {}) + Triangles(PartShape::Sphere, {}))
        << "apart, nothing is hidden";
    int red = 0, green = 0;
    for (size_t i = 0; i < mesh.Vertices().size(); ++i) {
        const Vector3& v = mesh.Vertices()[i];
        // The parts span x from -2.5 to -1.5 and from 1.5 to 2.5, so the sign of x tells which
        // part a vertex came from.
        const PartSpec& owner = v.x < 0 ? parts[0] : parts[1];
        EXPECT_EQ(mesh.Colors()[i], owner.color) << "vertex " << i;
        (v.x < 0 ? red : green) += 1;
        EXPECT_NEAR(glm::length(mesh.Normals()[i]), 1.0f, 1e-4f);
        // Both shapes are convex and centred on their position, so an outward normal makes a
        // positive dot product with the line from the centre. A flipped one would make it
        // negative.
        EXPECT_GT(glm::dot(mesh.Normals()[i], v - owner.position), 0.0f) << "normal " << i << " points out of its part";
    }
    // Without vertices on both sides the loop could pass having checked one part or none.
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    EXPECT_NEAR(mesh.GetBounds().Min().x, -2.5f, 1e-4f);
    EXPECT_NEAR(mesh.GetBounds().Max().x, 2.5f, 1e-4f);
}

TEST_F(ModelPartMergeTest, ScaledAndTurnedNormalsFollowTheSurface) {
    // A flattened sphere lying on its side: on the flat faces the normal is nearly the flat axis.
    const PartSpec disc{PartShape::Sphere, {2.0f, 0.2f, 2.0f}, {0, 0, 0}, {0, 0, 90}};
    const Mesh& mesh = MeshOf(ModelPart::AddMerged(nullptr, "disc", std::vector<PartSpec>{disc}));
    int checked = 0;
    for (size_t i = 0; i < mesh.Vertices().size(); ++i) {
        const Vector3& v = mesh.Vertices()[i];
        // At y = z = 0.3 a right normal has an x of about 0.999. Normals scaled by the part's
        // sizes, as positions are, would give about 0.21 there and fail.
        if (std::fabs(v.y) > 0.3f || std::fabs(v.z) > 0.3f) continue;  // near the flat faces' middles (x = +-0.1)
        EXPECT_GT(std::fabs(mesh.Normals()[i].x), 0.9f) << "vertex " << i;
        ++checked;
    }
    // Guards against a mesh with no vertex in the sampled area, which would pass unchecked.
    EXPECT_GT(checked, 0);
}

TEST_F(ModelPartMergeTest, FacesInsideAnotherPartAreLeftOut) {
    // The baselines and the merges must share this detail, or their triangle counts couldn't be
    // compared.
    const ModelPart::MergeDetail detail{8, 6, 2};
    const int box = Triangles(PartShape::Box, detail), sphere = Triangles(PartShape::Sphere, detail);
    struct Case {
        const char* what;
        std::vector<PartSpec> parts;
        int triangles;
    };
    // Swapping the list order shows that hiding doesn't depend on which part comes first. The
    // touching boxes meet at x = 0, and the faces there stay, so lying on a surface doesn't count
    // as inside. The last sphere spans x from 0.1 to 1.1 against a box that ends at 0.5; its -1
    // means that no exact count is expected.
    const Case cases[] = {
        {"a sphere wholly inside a box", {{PartShape::Box, {2, 2, 2}}, {PartShape::Sphere, {1, 1, 1}}}, box},
        {"the same, the box listed last", {{PartShape::Sphere, {1, 1, 1}}, {PartShape::Box, {2, 2, 2}}}, box},
        {"boxes that only touch", {{PartShape::Box, {1, 1, 1}, {-0.5f, 0, 0}}, {PartShape::Box, {1, 1, 1}, {0.5f, 0, 0}}},
         2 * box},
        {"a sphere that pokes out of a box", {{PartShape::Box, {1, 1, 1}}, {PartShape::Sphere, {1, 1, 1}, {0.6f, 0, 0}}},
         -1},
    };
    for (const Case& c : cases) {
        GameObject* merged = ModelPart::AddMerged(nullptr, "merged", c.parts, detail);
        const int count = MeshOf(merged).TriangleCount();
        if (c.triangles >= 0) EXPECT_EQ(count, c.triangles) << c.what;
        else {
            EXPECT_LT(count, box + sphere) << c.what << ": the half inside goes";
            EXPECT_GT(count, box) << c.what << ": the half outside stays";
        }
        Destroy(merged);
    }
}

TEST_F(ModelPartMergeTest, FinerDetailGivesMoreTrianglesAndNoPartsNoMesh) {
    EXPECT_LT(Triangles(PartShape::Sphere, {6, 4, 2}), Triangles(PartShape::Sphere, {16, 10, 2}));
    // The first two detail numbers are equal here, so the third alone must add triangles.
    EXPECT_LT(Triangles(PartShape::Capsule, {8, 6, 1}), Triangles(PartShape::Capsule, {8, 6, 4}));
    EXPECT_GT(Triangles(PartShape::Cone, {0, 0, 0}), 0) << "too little detail is raised to the least";
    // An empty list still returns an object, but without a renderer, so MeshOf must not be used on
    // it.
    GameObject* empty = ModelPart::AddMerged(nullptr, "empty", std::vector<PartSpec>{});
    EXPECT_EQ(empty->GetComponent<MeshRenderer>(), nullptr);
}

}  // namespace
