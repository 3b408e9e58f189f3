#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace hc {

std::vector<std::pair<uint32_t, const void*>>& ReleasedMeshHandles() {
  // Never destroyed: shared shapes and textures die at exit, after any ordinary static.
  static auto* handles = new std::vector<std::pair<uint32_t, const void*>>();
  return *handles;
}

Mesh::Mesh(const Mesh& other)
    : name(other.name), vertices(other.vertices), indices(other.indices), subMeshes(other.subMeshes) {}

Mesh& Mesh::operator=(const Mesh& other) {
  name = other.name;
  vertices = other.vertices;
  indices = other.indices;
  subMeshes = other.subMeshes;
  MarkChanged();
  return *this;
}

Mesh::~Mesh() {
  // The GL objects outlive the mesh until the backend's next frame frees them.
  if (gpuHandle) ReleasedMeshHandles().emplace_back(gpuHandle, this);
}

SubMesh Mesh::subMesh(int slot) const {
  if (subMeshes.empty()) return SubMesh{0, static_cast<uint32_t>(indices.size())};
  const int last = static_cast<int>(subMeshes.size()) - 1;
  return subMeshes[static_cast<size_t>(std::clamp(slot, 0, last))];
}

glm::vec3 Mesh::boundsMin() const {
  if (vertices.empty()) return glm::vec3(0.0f);
  glm::vec3 m = vertices[0].position;
  for (const Vertex& v : vertices) m = glm::min(m, v.position);
  return m;
}

void Mesh::CachedBounds(glm::vec3& lo, glm::vec3& hi) const {
  if (_boundsVersion != _version || _boundsVertices != vertices.size()) {
    _boundsMin = boundsMin();
    _boundsMax = boundsMax();
    _boundsVersion = _version;
    _boundsVertices = vertices.size();
  }
  lo = _boundsMin;
  hi = _boundsMax;
}

glm::vec3 Mesh::boundsMax() const {
  if (vertices.empty()) return glm::vec3(0.0f);
  glm::vec3 m = vertices[0].position;
  for (const Vertex& v : vertices) m = glm::max(m, v.position);
  return m;
}

namespace {

std::shared_ptr<Mesh> NewMesh(const char* name) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  return mesh;
}

// Turns every triangle so it winds counter-clockwise seen from the side its vertex normals point
// to. The builders below produce their grids in whatever order is natural and rely on this, so
// a shape never shows its inside to the camera because of a swapped loop.
void OrientByNormals(Mesh& mesh) {
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const Vertex& a = mesh.vertices[mesh.indices[t]];
    const Vertex& b = mesh.vertices[mesh.indices[t + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
  }
}

uint32_t AddVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.vertices.push_back(Vertex{p, glm::normalize(n), uv, 0.0f});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A grid of (columns + 1) x (rows + 1) vertices made by `at(u, v)`, with quads between them.
template <typename F>
void AddGrid(Mesh& m, int columns, int rows, F at) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i) at(i, j);
  const uint32_t stride = static_cast<uint32_t>(columns + 1);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const uint32_t a = base + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
      AddQuad(m, a, a + 1, a + stride + 1, a + stride);
    }
}

// The six faces of a box: normal, and two axes spanning the face.
struct BoxFace {
  glm::vec3 n, u, v;
};
constexpr BoxFace kBoxFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

}  // namespace

namespace MeshBuilder {

std::shared_ptr<Mesh> Box(glm::vec3 size) {
  auto mesh = NewMesh("Box");
  const glm::vec3 h = size * 0.5f;
  for (const BoxFace& f : kBoxFaces) {
    AddGrid(*mesh, 1, 1, [&](int i, int j) {
      const float s = static_cast<float>(i) * 2.0f - 1.0f;
      const float t = static_cast<float>(j) * 2.0f - 1.0f;
      AddVertex(*mesh, (f.n + f.u * s + f.v * t) * h, f.n, glm::vec2(i, j));
    });
  }
  OrientByNormals(*mesh);
  return mesh;
}

std::shared_ptr<Mesh> RoundedSlab(glm::vec3 size, float radius, int segments) {
  auto mesh = NewMesh("RoundedSlab");
  segments = std::max(1, segments);
  const glm::vec3 h = size * 0.5f;
  radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  // The inner box the rounded surface is offset from; its bottom is the slab's bottom (flat).
  const glm::vec3 innerMax = h - glm::vec3(radius);
  const glm::vec3 innerMin(-innerMax.x, -h.y, -innerMax.z);
  // Positions along one axis of half-extent `half`: dense over the two rounded bands, one step
  // across the flat middle.
  auto positions = [&](float half) {
    std::vector<float> out;
    const float inner = half - radius;
    for (int k = 0; k <= segments; ++k)
      out.push_back(-inner - radius * std::cos(static_cast<float>(k) / segments * glm::half_pi<float>()));
    for (int k = 0; k <= segments; ++k)
      out.push_back(inner + radius * std::sin(static_cast<float>(k) / segments * glm::half_pi<float>()));
    return out;
  };
  // A point of a face's grid, pulled to the inner box and pushed out again by the radius.
  auto surface = [&](const BoxFace& f, float hn, float s, float t, glm::vec3& normal) {
    glm::vec3 p = f.n * hn + f.u * s + f.v * t;
    const glm::vec3 inner = glm::clamp(p, innerMin, innerMax);
    normal = p - inner;
    const float len = glm::length(normal);
    if (f.n.y < 0) {
      // The flat bottom: its rounded corners take the square of grid points onto a quarter
      // disc (square-to-disc by the largest coordinate), so no two points land on one spot.
      if (len > 1e-6f) p = inner + normal / len * std::max(std::abs(normal.x), std::abs(normal.z));
      normal = f.n;
    } else if (len > 1e-6f) {
      normal /= len;
      p = inner + normal * radius;
    } else {
      normal = f.n;
    }
    return p;
  };
  for (const BoxFace& f : kBoxFaces) {
    const float hu = glm::dot(glm::abs(f.u), h), hv = glm::dot(glm::abs(f.v), h), hn = glm::dot(glm::abs(f.n), h);
    const std::vector<float> us = positions(hu);
    std::vector<float> vs = positions(hv);
    auto uv = [&](float s, float t) { return glm::vec2((s / hu + 1.0f) * 0.5f, (t / hv + 1.0f) * 0.5f); };
    if (f.n.y < 0) {
      // The bottom is flat: a fan from its middle to its rounded outline (the grid's border,
      // which the side faces' lowest rows share) covers it with a sixth of the triangles.
      const uint32_t centre = AddVertex(*mesh, f.n * hn, f.n, glm::vec2(0.5f));
      const int last = static_cast<int>(us.size()) - 1;
      std::vector<glm::ivec2> border;
      for (int i = 0; i < last; ++i) border.emplace_back(i, 0);
      for (int j = 0; j < last; ++j) border.emplace_back(last, j);
      for (int i = last; i > 0; --i) border.emplace_back(i, last);
      for (int j = last; j > 0; --j) border.emplace_back(0, j);
      const uint32_t first = static_cast<uint32_t>(mesh->vertices.size());
      for (glm::ivec2 at : border) {
        const float s = us[static_cast<size_t>(at.x)], t = vs[static_cast<size_t>(at.y)];
        glm::vec3 normal;
        const glm::vec3 p = surface(f, hn, s, t, normal);
        AddVertex(*mesh, p, normal, uv(s, t));
      }
      const uint32_t count = static_cast<uint32_t>(border.size());
      for (uint32_t k = 0; k < count; ++k)
        mesh->indices.insert(mesh->indices.end(), {centre, first + k, first + (k + 1) % count});
      continue;
    }
    if (f.n.y == 0) {
      // The sides run straight up from the flat bottom to where the top edge starts rounding:
      // one step spans that, and only the rounded top band needs rows.
      vs.erase(vs.begin() + 1, vs.begin() + segments + 1);
    }
    const int columns = static_cast<int>(us.size()) - 1, rows = static_cast<int>(vs.size()) - 1;
    AddGrid(*mesh, columns, rows, [&](int i, int j) {
      const float s = us[static_cast<size_t>(i)], t = vs[static_cast<size_t>(j)];
      glm::vec3 normal;
      const glm::vec3 p = surface(f, hn, s, t, normal);
      AddVertex(*mesh, p, normal, uv(s, t));
    });
  }
  OrientByNormals(*mesh);
  return mesh;
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  auto mesh = NewMesh("Cylinder");
  segments = std::max(3, segments);
  const float hh = height * 0.5f;
  auto ring = [&](int i) {
    const float a = static_cast<float>(i) / segments * glm::two_pi<float>();
    return glm::vec3(std::cos(a), 0.0f, std::sin(a));
  };
  AddGrid(*mesh, segments, 1, [&](int i, int j) {
    const glm::vec3 d = ring(i);
    AddVertex(*mesh, d * radius + glm::vec3(0, j ? hh : -hh, 0), d, glm::vec2(static_cast<float>(i) / segments, j));
  });
  for (float side : {1.0f, -1.0f}) {
    const glm::vec3 n(0, side, 0);
    const uint32_t centre = AddVertex(*mesh, glm::vec3(0, side * hh, 0), n, glm::vec2(0.5f));
    for (int i = 0; i < segments; ++i) {
      const glm::vec3 d0 = ring(i), d1 = ring(i + 1);
      const uint32_t a = AddVertex(*mesh, d0 * radius + n * hh, n, glm::vec2(0.5f) + glm::vec2(d0.x, d0.z) * 0.5f);
      const uint32_t b = AddVertex(*mesh, d1 * radius + n * hh, n, glm::vec2(0.5f) + glm::vec2(d1.x, d1.z) * 0.5f);
      mesh->indices.insert(mesh->indices.end(), {centre, a, b});
    }
  }
  OrientByNormals(*mesh);
  return mesh;
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
  auto mesh = NewMesh("Cone");
  segments = std::max(3, segments);
  const float hh = height * 0.5f;
  // The side leans back by the slope, so light falls on it as on a cone and not a flat fan.
  const float slope = radius / std::max(height, 1e-6f);
  for (int i = 0; i < segments; ++i) {
    const float a0 = static_cast<float>(i) / segments * glm::two_pi<float>();
    const float a1 = static_cast<float>(i + 1) / segments * glm::two_pi<float>();
    const float am = (a0 + a1) * 0.5f;
    const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
    const glm::vec3 dm(std::cos(am), 0, std::sin(am));
    const uint32_t tip = AddVertex(*mesh, {0, hh, 0}, dm + glm::vec3(0, slope, 0), {0.5f, 1.0f});
    const uint32_t a = AddVertex(*mesh, d0 * radius - glm::vec3(0, hh, 0), d0 + glm::vec3(0, slope, 0),
                                 {static_cast<float>(i) / segments, 0.0f});
    const uint32_t b = AddVertex(*mesh, d1 * radius - glm::vec3(0, hh, 0), d1 + glm::vec3(0, slope, 0),
                                 {static_cast<float>(i + 1) / segments, 0.0f});
    mesh->indices.insert(mesh->indices.end(), {tip, a, b});
    const glm::vec3 down(0, -1, 0);
    const uint32_t c = AddVertex(*mesh, {0, -hh, 0}, down, glm::vec2(0.5f));
    const uint32_t e = AddVertex(*mesh, d0 * radius - glm::vec3(0, hh, 0), down, glm::vec2(0.5f));
    const uint32_t f = AddVertex(*mesh, d1 * radius - glm::vec3(0, hh, 0), down, glm::vec2(0.5f));
    mesh->indices.insert(mesh->indices.end(), {c, e, f});
  }
  OrientByNormals(*mesh);
  return mesh;
}

std::shared_ptr<Mesh> Torus(float radius, float tube, int segments, int sides) {
  auto mesh = NewMesh("Torus");
  segments = std::max(3, segments);
  sides = std::max(3, sides);
  AddGrid(*mesh, segments, sides, [&](int i, int j) {
    const float a = static_cast<float>(i) / segments * glm::two_pi<float>();
    const float b = static_cast<float>(j) / sides * glm::two_pi<float>();
    const glm::vec3 out(std::cos(a), 0, std::sin(a));
    const glm::vec3 n = out * std::cos(b) + glm::vec3(0, std::sin(b), 0);
    AddVertex(*mesh, out * radius + n * tube, n, {static_cast<float>(i) / segments, static_cast<float>(j) / sides});
  });
  OrientByNormals(*mesh);
  return mesh;
}

std::shared_ptr<Mesh> Prism(const std::vector<glm::vec2>& outline, float depth) {
  auto mesh = NewMesh("Prism");
  const size_t n = outline.size();
  if (n < 3) return mesh;
  const float hz = depth * 0.5f;
  for (float side : {1.0f, -1.0f}) {
    const glm::vec3 normal(0, 0, side);
    const uint32_t first = static_cast<uint32_t>(mesh->vertices.size());
    for (const glm::vec2& p : outline) AddVertex(*mesh, {p.x, p.y, side * hz}, normal, p);
    for (uint32_t k = 1; k + 1 < n; ++k) mesh->indices.insert(mesh->indices.end(), {first, first + k, first + k + 1});
  }
  for (size_t k = 0; k < n; ++k) {
    const glm::vec2 p = outline[k], q = outline[(k + 1) % n];
    const glm::vec2 edge = q - p;
    glm::vec3 normal(edge.y, -edge.x, 0);
    if (glm::length(normal) < 1e-6f) continue;
    // Outward whichever way the outline runs: away from the outline's centre.
    glm::vec2 centre(0.0f);
    for (const glm::vec2& o : outline) centre += o;
    centre /= static_cast<float>(n);
    if (glm::dot(glm::vec2(normal), (p + q) * 0.5f - centre) < 0) normal = -normal;
    const uint32_t a = AddVertex(*mesh, {p.x, p.y, hz}, normal, {0, 0});
    const uint32_t b = AddVertex(*mesh, {q.x, q.y, hz}, normal, {1, 0});
    const uint32_t c = AddVertex(*mesh, {q.x, q.y, -hz}, normal, {1, 1});
    const uint32_t d = AddVertex(*mesh, {p.x, p.y, -hz}, normal, {0, 1});
    AddQuad(*mesh, a, b, c, d);
  }
  OrientByNormals(*mesh);
  return mesh;
}

namespace {

// Latitude-longitude rows of a sphere; `rowY(j)` lifts each row (the capsule splits the two
// halves apart). Pole rows get fans so that no triangle has zero area.
template <typename Lift>
void AddSphereRows(Mesh& mesh, float radius, int segments, int rings, Lift rowLift) {
  const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (int j = 0; j <= rings; ++j) {
    const float phi = static_cast<float>(j) / rings * glm::pi<float>();
    for (int i = 0; i <= segments; ++i) {
      const float theta = static_cast<float>(i) / segments * glm::two_pi<float>();
      const glm::vec3 d(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      AddVertex(mesh, d * radius + glm::vec3(0, rowLift(j), 0), d,
                glm::vec2(static_cast<float>(i) / segments, static_cast<float>(j) / rings));
    }
  }
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = base + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
      const uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
      if (j != 0) mesh.indices.insert(mesh.indices.end(), {a, b, c});
      if (j != rings - 1) mesh.indices.insert(mesh.indices.end(), {a, c, d});
    }
}

}  // namespace

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  auto mesh = NewMesh("Sphere");
  AddSphereRows(*mesh, radius, std::max(3, segments), std::max(2, rings), [](int) { return 0.0f; });
  OrientByNormals(*mesh);
  return mesh;
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  auto mesh = NewMesh("Capsule");
  segments = std::max(3, segments);
  // An odd ring count would put a row on the equator of one half only; round up to even and add
  // one row so the equator appears twice, once per half, with the straight side between them.
  rings = std::max(2, rings + (rings & 1));
  const float half = std::max(0.0f, height * 0.5f - radius);
  const int equator = rings / 2;
  auto ringsWithSide = rings + 1;
  const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (int j = 0; j <= ringsWithSide; ++j) {
    const int sj = j <= equator ? j : j - 1;  // the sphere row this one copies
    const float phi = static_cast<float>(sj) / rings * glm::pi<float>();
    const float lift = j <= equator ? half : -half;
    for (int i = 0; i <= segments; ++i) {
      const float theta = static_cast<float>(i) / segments * glm::two_pi<float>();
      const glm::vec3 d(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      AddVertex(*mesh, d * radius + glm::vec3(0, lift, 0), d,
                glm::vec2(static_cast<float>(i) / segments, static_cast<float>(j) / ringsWithSide));
    }
  }
  for (int j = 0; j < ringsWithSide; ++j)
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = base + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
      const uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
      if (j != 0) mesh->indices.insert(mesh->indices.end(), {a, b, c});
      if (j != ringsWithSide - 1) mesh->indices.insert(mesh->indices.end(), {a, c, d});
    }
  OrientByNormals(*mesh);
  return mesh;
}

std::shared_ptr<Mesh> Quad(float size) {
  auto mesh = NewMesh("Quad");
  const float h = size * 0.5f;
  AddGrid(*mesh, 1, 1, [&](int i, int j) {
    AddVertex(*mesh, glm::vec3(i ? h : -h, j ? h : -h, 0), glm::vec3(0, 0, -1), glm::vec2(i, j));
  });
  OrientByNormals(*mesh);
  return mesh;
}

std::shared_ptr<Mesh> Plane(float size, int divisions) {
  auto mesh = NewMesh("Plane");
  divisions = std::max(1, divisions);
  AddGrid(*mesh, divisions, divisions, [&](int i, int j) {
    const glm::vec2 uv(static_cast<float>(i) / divisions, static_cast<float>(j) / divisions);
    AddVertex(*mesh, glm::vec3((uv.x - 0.5f) * size, 0, (uv.y - 0.5f) * size), glm::vec3(0, 1, 0), uv);
  });
  OrientByNormals(*mesh);
  return mesh;
}

}  // namespace MeshBuilder

namespace Meshes {
std::shared_ptr<Mesh> Box() {
  static auto mesh = MeshBuilder::Box(glm::vec3(1.0f));
  return mesh;
}
std::shared_ptr<Mesh> RoundedSlab() {
  static auto mesh = MeshBuilder::RoundedSlab(glm::vec3(1.0f, 0.25f, 1.0f), 0.15f);
  return mesh;
}
std::shared_ptr<Mesh> Cylinder() {
  static auto mesh = MeshBuilder::Cylinder(0.5f, 1.0f);
  return mesh;
}
std::shared_ptr<Mesh> Capsule() {
  static auto mesh = MeshBuilder::Capsule(0.5f, 2.0f);
  return mesh;
}
std::shared_ptr<Mesh> Sphere() {
  static auto mesh = MeshBuilder::Sphere(0.5f);
  return mesh;
}
std::shared_ptr<Mesh> Quad() {
  static auto mesh = MeshBuilder::Quad(1.0f);
  return mesh;
}
std::shared_ptr<Mesh> Plane() {
  static auto mesh = MeshBuilder::Plane(10.0f);
  return mesh;
}
}  // namespace Meshes

}  // namespace hc
