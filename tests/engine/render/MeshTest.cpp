#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <functional>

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
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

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
