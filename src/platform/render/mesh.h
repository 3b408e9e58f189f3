#pragma once
// Triangle meshes and the procedural shapes the game is built from. Every builder makes a mesh
// centred on the origin (unless noted) with outward unit normals and counter-clockwise triangles
// seen from outside. The cached shapes of Meshes are shared: change a copy, not them.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace hc {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  // Which of the four texture rectangles ("_uv0".."_uv3") maps this vertex's coordinates, so
  // the parts of one mesh can show different regions of an atlas (0..3; 0 for most meshes).
  float uvSlot = 0.0f;
};

// A range of the index list drawn with one material slot.
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh() = default;
  // A copy is a new mesh to the renderer: it gets its own uploaded copy.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  ~Mesh();

  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  // Empty means one sub-mesh covering every index.
  std::vector<SubMesh> subMeshes;

  int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  // The sub-mesh drawn for a material slot: slots past the last sub-mesh draw the last one again
  // (a second material layered over the same surface).
  SubMesh subMesh(int slot) const;
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Axis-aligned bounds of the vertices (zero when empty).
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;
  // The same, kept from the last call until the mesh is marked changed (for every frame's use).
  void CachedBounds(glm::vec3& lo, glm::vec3& hi) const;
  // Bumped by MarkChanged so the renderer uploads the mesh again.
  uint32_t version() const { return _version; }
  void MarkChanged() { ++_version; }

  // Backend-owned handle of the uploaded copy; 0 until drawn once.
  uint32_t gpuHandle = 0;
  uint32_t gpuVersion = UINT32_MAX;

 private:
  uint32_t _version = 0;
  mutable uint32_t _boundsVersion = UINT32_MAX;
  mutable size_t _boundsVertices = 0;
  mutable glm::vec3 _boundsMin{0.0f}, _boundsMax{0.0f};
};

// Builders; sizes in world units, `segments` is the count around a round shape (at least 3).
namespace MeshBuilder {
std::shared_ptr<Mesh> Box(glm::vec3 size);
// A box with its vertical edges and top edges rounded by radius (a tile, a slab); the bottom
// face is flat so it sits on the board.
std::shared_ptr<Mesh> RoundedSlab(glm::vec3 size, float radius, int segments = 6);
// Upright along y, from -height/2 to +height/2, capped at both ends.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
// Upright along y, total height including the two half-sphere ends.
std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16, int rings = 8);
std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 12);
// Upright along y, point up, from -height/2 (the base disc) to +height/2 (the tip).
std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 12);
// A ring lying in the xz plane: `radius` from the centre to the middle of the tube, `tube` the
// tube's own radius; `sides` is the count around the tube.
std::shared_ptr<Mesh> Torus(float radius, float tube, int segments = 24, int sides = 8);
// A convex outline in the xy plane (either winding) extruded `depth` along z, centred on z = 0.
std::shared_ptr<Mesh> Prism(const std::vector<glm::vec2>& outline, float depth);
// A square in the xy plane facing -z (towards a camera that looks along +z), side `size`.
std::shared_ptr<Mesh> Quad(float size = 1.0f);
// A square in the xz plane facing up, subdivided into `divisions` cells per side.
std::shared_ptr<Mesh> Plane(float size = 10.0f, int divisions = 1);
}  // namespace MeshBuilder

// Shared unit shapes, built once per program (sizes 1, radius 0.5), for renderers to point at.
namespace Meshes {
std::shared_ptr<Mesh> Box();
std::shared_ptr<Mesh> RoundedSlab();  // 1 x 0.25 x 1, corner radius 0.15
std::shared_ptr<Mesh> Cylinder();     // radius 0.5, height 1
std::shared_ptr<Mesh> Capsule();      // radius 0.5, height 2
std::shared_ptr<Mesh> Sphere();       // radius 0.5
std::shared_ptr<Mesh> Quad();
std::shared_ptr<Mesh> Plane();  // 10 x 10
}  // namespace Meshes

}  // namespace hc
