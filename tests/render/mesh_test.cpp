#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtx/norm.hpp>
#include <map>
#include <ostream>

namespace hc {
namespace {

struct ShapeCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> build;
  int vertices;  // -1: not checked exactly
  int indices;
  glm::vec3 boundsMin;
  glm::vec3 boundsMax;
};

// Test output names the shape rather than dumping the case's bytes.
void PrintTo(const ShapeCase& shape, std::ostream* out) { *out << shape.name; }

class MeshBuilderTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshBuilderTest, CountsBoundsNormalsAndWinding) {
  const ShapeCase& c = GetParam();
  std::shared_ptr<Mesh> mesh = c.build();
  ASSERT_TRUE(mesh);
  if (c.vertices >= 0) {
    EXPECT_EQ(static_cast<int>(mesh->vertices.size()), c.vertices);
  }
  if (c.indices >= 0) {
    EXPECT_EQ(static_cast<int>(mesh->indices.size()), c.indices);
  }
  ASSERT_EQ(mesh->indices.size() % 3, 0u);
  for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());
  for (const Vertex& v : mesh->vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
  const glm::vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], c.boundsMin[k], 1e-4f) << c.name << " axis " << k;
    EXPECT_NEAR(hi[k], c.boundsMax[k], 1e-4f) << c.name << " axis " << k;
  }
  // Every triangle winds counter-clockwise seen from where its normals point, and (the shapes
  // are convex or flat) the normals point away from the middle of the bounds.
  const glm::vec3 centre = (lo + hi) * 0.5f;
  for (size_t t = 0; t < mesh->indices.size(); t += 3) {
    const Vertex& a = mesh->vertices[mesh->indices[t]];
    const Vertex& b = mesh->vertices[mesh->indices[t + 1]];
    const Vertex& d = mesh->vertices[mesh->indices[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    ASSERT_GT(glm::length2(face), 0.0f) << c.name << ": a triangle without area at " << t;
    ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << c.name << " triangle " << t;
    const glm::vec3 mid = (a.position + b.position + d.position) / 3.0f;
    if (glm::length2(mid - centre) > 1e-6f) {
      ASSERT_GE(glm::dot(face, mid - centre), -1e-5f) << c.name << " " << t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshBuilderTest,
    ::testing::Values(
        ShapeCase{"box",
                  [] {
                    return MeshBuilder::Box({2, 3, 4});
                  },
                  24,
                  36,
                  {-1, -1.5f, -2},
                  {1, 1.5f, 2}},
        ShapeCase{"quad", [] { return MeshBuilder::Quad(2); }, 4, 6, {-1, -1, 0}, {1, 1, 0}},
        ShapeCase{"plane", [] { return MeshBuilder::Plane(4, 2); }, 9, 24, {-2, 0, -2}, {2, 0, 2}},
        // side 2 x 9 vertices, each cap a centre and 8 edge pairs
        ShapeCase{"cylinder",
                  [] { return MeshBuilder::Cylinder(0.5f, 2, 8); },
                  18 + 2 * 17,
                  48 + 48,
                  {-0.5f, -1, -0.5f},
                  {0.5f, 1, 0.5f}},
        // 5 rows of 9; the pole rows give one triangle per quad
        ShapeCase{"sphere", [] { return MeshBuilder::Sphere(1, 8, 4); }, 45, 8 * 6 * 3, {-1, -1, -1}, {1, 1, 1}},
        ShapeCase{"capsule",
                  [] { return MeshBuilder::Capsule(0.5f, 3, 8, 4); },
                  -1,
                  -1,
                  {-0.5f, -1.5f, -0.5f},
                  {0.5f, 1.5f, 0.5f}},
        // each of 8 segments: a side triangle and a base triangle, three vertices apiece
        ShapeCase{"cone", [] { return MeshBuilder::Cone(1, 2, 8); }, 48, 48, {-1, -1, -1}, {1, 1, 1}},
        // two triangle caps and three side quads
        ShapeCase{"prism",
                  [] {
                    return MeshBuilder::Prism({{0, 1}, {1, -1}, {-1, -1}}, 2);
                  },
                  6 + 12,
                  6 + 18,
                  {-1, -1, -1},
                  {1, 1, 1}},
        ShapeCase{"rounded slab",
                  [] {
                    return MeshBuilder::RoundedSlab({2, 0.5f, 1}, 0.2f, 4);
                  },
                  -1,
                  -1,
                  {-1, -0.25f, -0.5f},
                  {1, 0.25f, 0.5f}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(MeshBuilderTest, RoundedSlabSitsFlatAndRoundsItsTop) {
  auto slab = MeshBuilder::RoundedSlab({2, 0.5f, 2}, 0.2f, 4);
  int bottom = 0;
  bool roundedTopEdge = false;
  for (const Vertex& v : slab->vertices) {
    if (std::abs(v.position.y + 0.25f) < 1e-5f && v.normal.y < -0.99f) ++bottom;
    // a vertex on the top rim leans outwards: neither straight up nor straight out
    if (v.normal.y > 0.2f && v.normal.y < 0.9f) roundedTopEdge = true;
  }
  EXPECT_GT(bottom, 4);
  EXPECT_TRUE(roundedTopEdge);
}

// The faces of a slab are built apart (the flat bottom as a fan, the sides with rows only where
// the top edge rounds): they must still meet along every edge, or the board shows slits.
TEST(MeshBuilderTest, RoundedSlabIsClosedAtEverySegmentCount) {
  for (int segments : {1, 2, 4, 6}) {
    for (float radius : {0.1f, 0.25f}) {
      auto slab = MeshBuilder::RoundedSlab({2, 0.5f, 1.2f}, radius, segments);
      // Vertices are welded by position; every edge then belongs to exactly two triangles.
      std::vector<glm::vec3> points;
      auto id = [&](const glm::vec3& p) {
        for (size_t k = 0; k < points.size(); ++k)
          if (glm::length2(points[k] - p) < 1e-10f) return k;
        points.push_back(p);
        return points.size() - 1;
      };
      std::map<std::pair<size_t, size_t>, int> edges;
      for (size_t t = 0; t < slab->indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
          size_t a = id(slab->vertices[slab->indices[t + e]].position);
          size_t b = id(slab->vertices[slab->indices[t + (e + 1) % 3]].position);
          ++edges[{std::min(a, b), std::max(a, b)}];
        }
      }
      for (const auto& [edge, uses] : edges)
        ASSERT_EQ(uses, 2) << segments << " segments, radius " << radius << ": edge " << edge.first << "-"
                           << edge.second << " at " << points[edge.first].x << "," << points[edge.first].y << ","
                           << points[edge.first].z;
    }
  }
}

TEST(MeshBuilderTest, SharedShapesAreBuiltOnceAndSlotsPastTheLastReuseIt) {
  EXPECT_EQ(Meshes::Box().get(), Meshes::Box().get());
  EXPECT_EQ(Meshes::Sphere().get(), Meshes::Sphere().get());
  Mesh mesh = *Meshes::Box();
  mesh.subMeshes = {{0, 12}, {12, 24}};
  EXPECT_EQ(mesh.subMesh(1).firstIndex, 12u);
  EXPECT_EQ(mesh.subMesh(5).firstIndex, 12u);
  EXPECT_EQ(mesh.gpuHandle, 0u) << "a copy is a new mesh to the renderer";
}

}  // namespace
}  // namespace hc
