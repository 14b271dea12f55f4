#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Log.h"

using namespace engine;

namespace {

struct ShapeCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 extents;  // expected half size
};

class PrimitiveTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveTest, IsClosedOutwardAndOfTheRequestedSize) {
    const ShapeCase& shape = GetParam();
    auto mesh = shape.make();
    ASSERT_GT(mesh->TriangleCount(), 0);
    EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    EXPECT_EQ(mesh->UVs().size(), mesh->Vertices().size());
    const Bounds& b = mesh->GetBounds();
    EXPECT_NEAR(b.extents.x, shape.extents.x, 1e-3f);
    EXPECT_NEAR(b.extents.y, shape.extents.y, 1e-3f);
    EXPECT_NEAR(b.extents.z, shape.extents.z, 1e-3f);
    // Every triangle faces away from the centre (front faces outward), and normals are unit.
    const auto& p = mesh->Vertices();
    const auto& t = mesh->Triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        Vector3 face = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
        Vector3 middle = (p[t[i]] + p[t[i + 1]] + p[t[i + 2]]) / 3.0f - b.center;
        ASSERT_GT(glm::dot(face, middle), 0.0f) << shape.name << " triangle " << i / 3;
    }
    for (const Vector3& n : mesh->Normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
}

TEST_P(PrimitiveTest, CoarserLevelsKeepTheSizeAndShedTriangles) {
    const ShapeCase& shape = GetParam();
    auto mesh = shape.make();
    int levels = 0;
    for (const Mesh* fine = mesh.get(); fine->coarser; fine = fine->coarser.get(), ++levels) {
        const Mesh& coarse = *fine->coarser;
        EXPECT_LT(coarse.TriangleCount(), fine->TriangleCount()) << shape.name << " level " << levels + 1;
        EXPECT_GT(coarse.TriangleCount(), 0);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(coarse.GetBounds().extents[axis], shape.extents[axis], 1e-3f) << shape.name;
        // Each step down is taken at a smaller size than the one before.
        if (coarse.coarser) {
            EXPECT_LT(coarse.coarserBelow, fine->coarserBelow) << shape.name;
        }
        EXPECT_GT(fine->coarserBelow, 1.0f);
    }
    // The round shapes at their default tessellation have at least one coarser level; boxes none.
    const std::string name = shape.name;
    if (name == "box" || name == "sharp rounded box")
        EXPECT_EQ(levels, 0);
    else
        EXPECT_GE(levels, 1) << shape.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTest,
    ::testing::Values(ShapeCase{"box", [] { return Mesh::Box({2, 1, 4}); }, {1, 0.5f, 2}},
                      ShapeCase{"sphere", [] { return Mesh::Sphere(0.5f); }, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"capsule", [] { return Mesh::Capsule(0.5f, 3.0f); }, {0.5f, 1.5f, 0.5f}},
                      ShapeCase{"cylinder", [] { return Mesh::Cylinder(0.4f, 2.0f); }, {0.4f, 1.0f, 0.4f}},
                      ShapeCase{"cone", [] { return Mesh::Cone(0.5f, 1.0f); }, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"rounded box", [] { return Mesh::RoundedBox({2, 1, 1}, 0.2f); }, {1, 0.5f, 0.5f}},
                      ShapeCase{"sharp rounded box", [] { return Mesh::RoundedBox({1, 1, 1}, 0.0f); },
                                {0.5f, 0.5f, 0.5f}}),
    [](const auto& paramInfo) {
        std::string name = paramInfo.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

// A coarser level is chosen only below the size at which its surface is off the true one by
// one pixel: measured at the middles of its edges (the diagonals cross the facets' middles,
// which sag the most), for a sphere and a capsule of radius 0.5 (1 m wide).
TEST(MeshTest, CoarserRoundShapesStrayAtMostOnePixelWhereTheyAreChosen) {
    const float radius = 0.5f;
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        float halfCore;  // half the length of the segment the surface is round about (0: a point)
    };
    // A coarse little sphere (an eye) still has a last, four-sided level for when it is a speck.
    const Case cases[] = {{"sphere", Mesh::Sphere(radius, 20, 14), 0.0f},
                          {"capsule", Mesh::Capsule(radius, 2.0f, 16, 5), 0.5f},
                          {"coarse sphere", Mesh::Sphere(radius, 6, 3), 0.0f},
                          {"thin limb", Mesh::Capsule(radius, 2.0f, 6, 1), 0.5f}};
    for (const Case& shape : cases) {
        ASSERT_TRUE(shape.mesh->coarser) << shape.name;
        for (const Mesh* level = shape.mesh.get(); level->coarser; level = level->coarser.get()) {
            const Mesh& coarse = *level->coarser;
            const float pixelsPerMetre = level->coarserBelow / (2.0f * radius);
            float sag = 0.0f;
            const auto& p = coarse.Vertices();
            const auto& t = coarse.Triangles();
            for (size_t i = 0; i < t.size(); i += 3)
                for (int k = 0; k < 3; ++k) {
                    Vector3 middle = (p[t[i + k]] + p[t[i + (k + 1) % 3]]) * 0.5f;
                    Vector3 core(0.0f, std::clamp(middle.y, -shape.halfCore, shape.halfCore), 0.0f);
                    sag = std::max(sag, radius - glm::length(middle - core));
                }
            EXPECT_LE(sag * pixelsPerMetre, 1.0f + 1e-3f) << shape.name;
            EXPECT_GT(sag * pixelsPerMetre, 0.5f)
                << shape.name;  // and not much sooner: the saving is the point
        }
    }
    auto sphere = cases[0].mesh;
    // The chain walk: above the threshold the fine mesh, below it the coarse one, and a wider
    // tolerance steps down sooner.
    const float threshold = sphere->coarserBelow;
    EXPECT_EQ(&sphere->DetailFor(threshold * 1.01f), sphere.get());
    EXPECT_EQ(&sphere->DetailFor(threshold * 0.99f), sphere->coarser.get());
    EXPECT_EQ(&sphere->DetailFor(threshold * 1.5f, 2.0f), sphere->coarser.get());
    const Mesh* coarsest = sphere.get();
    while (coarsest->coarser) coarsest = coarsest->coarser.get();
    EXPECT_EQ(&sphere->DetailFor(0.0f), coarsest);
}

TEST(MeshTest, PlaneFacesUp) {
    auto plane = Mesh::Plane(4, 6, 3);
    EXPECT_EQ(plane->VertexCount(), 16);
    EXPECT_EQ(plane->TriangleCount(), 18);
    const auto& p = plane->Vertices();
    const auto& t = plane->Triangles();
    for (size_t i = 0; i < t.size(); i += 3)
        EXPECT_GT(glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]).y, 0.0f);
    EXPECT_NEAR(plane->GetBounds().extents.z, 3.0f, 1e-5f);
}

TEST(MeshTest, PlaneOctagonHoldsTheEllipseInsideThePlaneWithThePlanesUv) {
    const float width = 4.0f, depth = 6.0f;
    auto octagon = Mesh::PlaneOctagon(width, depth);
    const auto& p = octagon->Vertices();
    const auto& uv = octagon->UVs();
    const auto& t = octagon->Triangles();
    ASSERT_EQ(octagon->TriangleCount(), 6);
    float area = 0.0f;
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 face = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
        EXPECT_GT(face.y, 0.0f) << "faces up";
        area += face.y * 0.5f;
    }
    // The plane's uv at every corner: 0 to 1 across it, linear in the position.
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_NEAR(uv[i].x, p[i].x / width + 0.5f, 1e-5f);
        EXPECT_NEAR(uv[i].y, p[i].z / depth + 0.5f, 1e-5f);
        EXPECT_LE(std::fabs(p[i].x), width * 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(p[i].z), depth * 0.5f + 1e-5f);
    }
    // A regular octagon round the inscribed circle, stretched: 8 tan(22.5°) / 4 of the square.
    EXPECT_NEAR(area, width * depth * 2.0f * std::tan(3.14159265f / 8.0f), 1e-3f);
    auto inside = [&](float x, float z) {
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
            auto side = [&](const Vector3& u, const Vector3& v) { return (v.x - u.x) * (z - u.z) - (v.z - u.z) * (x - u.x); };
            const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
            if ((s1 >= -1e-5f && s2 >= -1e-5f && s3 >= -1e-5f) || (s1 <= 1e-5f && s2 <= 1e-5f && s3 <= 1e-5f)) return true;
        }
        return false;
    };
    // Every point of the ellipse is kept; the square's corners are cut.
    for (int k = 0; k < 360; ++k) {
        const float a = static_cast<float>(k) * 3.14159265f / 180.0f;
        EXPECT_TRUE(inside(std::cos(a) * width * 0.5f * 0.9999f, std::sin(a) * depth * 0.5f * 0.9999f)) << k << " degrees";
    }
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) EXPECT_FALSE(inside(sx * width * 0.45f, sz * depth * 0.45f));
}

TEST(MeshTest, RuntimeRewritesBumpTheVersionAndMoveTheBounds) {
    auto mesh = Mesh::Create();
    mesh->dynamic = true;
    uint32_t version = mesh->Version();
    // A fan that grows every "frame", like a vision cone cut by walls.
    for (int frame = 1; frame <= 5; ++frame) {
        std::vector<Vector3> vertices{{0, 0, 0}};
        std::vector<uint32_t> triangles;
        for (int i = 0; i <= frame; ++i) {
            float angle = 0.2f * i;
            vertices.push_back({std::sin(angle) * frame, 0, std::cos(angle) * frame});
            if (i > 0) triangles.insert(triangles.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
        }
        mesh->SetVertices(vertices);
        mesh->SetTriangles(triangles);
        mesh->RecalculateNormals();
        EXPECT_GT(mesh->Version(), version);
        version = mesh->Version();
        EXPECT_EQ(mesh->TriangleCount(), frame);
        EXPECT_NEAR(mesh->GetBounds().Max().z, static_cast<float>(frame), 1e-4f);
        for (const Vector3& n : mesh->Normals()) EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-4f);
    }
    mesh->Clear();
    EXPECT_EQ(mesh->VertexCount(), 0);
    EXPECT_EQ(mesh->TriangleCount(), 0);
}

TEST(MeshTest, BadTrianglesAreRefusedWithAnError) {
    auto mesh = Mesh::Create();
    const Vector3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->SetVertices(vertices);
    Log::SetQuiet(true);
    LogCapture capture;
    const uint32_t outOfRange[] = {0, 1, 3};
    mesh->SetTriangles(outOfRange);
    EXPECT_EQ(mesh->TriangleCount(), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "out of range"));
    const uint32_t partial[] = {0, 1, 2, 0};
    mesh->SetTriangles(partial);
    EXPECT_EQ(mesh->TriangleCount(), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "whole number"));
    Log::SetQuiet(false);
}

}  // namespace
