#pragma once
// Renderers: the components that put something on screen. Renderer is the common base (enabled
// flag, materials, property blocks) that tinting code works through for renderers of any kind;
// MeshRenderer draws a mesh with one material per slot.
//
// Every enabled renderer on an active object is drawn by the render system each frame. They
// register themselves while running, so the system never searches the scene.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace hc {

struct RenderStats;

class Renderer : public Component {
 public:
  enum class Kind : uint8_t { kMesh, kLine, kParticles, kText };
  explicit Renderer(Kind kind) : _kind(kind) {}
  ~Renderer() override;
  Kind kind() const { return _kind; }

  // materials: one per slot; an empty slot draws nothing
  std::vector<std::shared_ptr<Material>> materials;
  std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials[0]; }
  void SetMaterial(std::shared_ptr<Material> m);

  // Overrides of the whole renderer. Set copies the block in; Get copies the current overrides
  // out (an empty block when none are set).
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  void GetPropertyBlock(MaterialPropertyBlock& out) const;
  // Overrides of one material slot; they win over the whole-renderer block for that slot. A slot
  // out of range is ignored (and logged) on set and reads as empty on get.
  void SetPropertyBlock(const MaterialPropertyBlock& block, int slot);
  void GetPropertyBlock(MaterialPropertyBlock& out, int slot) const;
  bool HasPropertyBlock() const;
  // The value a slot's shader sees for a name: slot block, else renderer block, else material.
  glm::vec4 EffectiveColor(int slot, std::string_view name) const;
  glm::vec4 EffectiveVector(int slot, std::string_view name) const;
  float EffectiveFloat(int slot, std::string_view name) const;
  // Material properties with the renderer's and then the slot's overrides merged on top.
  void EffectiveProperties(int slot, PropertySet& out) const;
  // The merged block of a slot (renderer block with the slot block over it), for the drawing.
  const MaterialPropertyBlock* slotBlock(int slot) const;
  const MaterialPropertyBlock& rendererBlock() const { return _block; }

  // The texture offset of a renderer whose block sets "_Speed": the render system moves it on
  // by the speed × the frame's game time every frame, so a speed that changes (a freeze easing
  // it to 0) slows the scroll down instead of jumping the texture. Kept within 0..1.
  glm::vec2 scrollOffset() const { return _scroll; }
  void AdvanceScroll(glm::vec2 by);

  // Every running renderer (enabled, object active), in no particular order.
  static const std::vector<Renderer*>& All();
  // Counts renderers starting to run (ever), so the render system sees when a scene has new
  // ones whose meshes and textures it must upload before they are drawn.
  static uint64_t enableCount();

  // Frame figures and screenshots of the render system (zeros and false without one).
  static const RenderStats& stats();
  static bool SaveScreenshot(const std::string& path);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void RebuildSlotBlock(int slot);

  Kind _kind;
  MaterialPropertyBlock _block;
  bool _hasBlock = false;
  // Per slot: the slot's own overrides and the merge of the renderer block under them.
  struct SlotOverride {
    bool set = false;
    MaterialPropertyBlock own;
    MaterialPropertyBlock merged;
  };
  std::vector<SlotOverride> _slots;
  int _registryIndex = -1;
  glm::vec2 _scroll{0.0f};
};

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() : Renderer(Kind::kMesh) {}

  std::shared_ptr<Mesh> mesh;
  // Draws a soft dark disc on the ground under the object (figures, balls). The disc lies at the
  // bottom of the mesh's bounds below the object's origin, lifted by blobShadowLift; radius in
  // world units.
  bool blobShadow = false;
  float blobShadowRadius = 0.5f;
  float blobShadowLift = 0.02f;
  // Strength of the disc's centre, 0..1.
  float blobShadowOpacity = 0.45f;
  // A big merged mesh (a stretch of a maze) is left out of a frame when its bounds, in the
  // object's space, lie outside the view of every camera that draws the scene.
  bool cullByBounds = false;
  glm::vec3 cullMin{0.0f}, cullMax{0.0f};
  // When not empty, the mesh is drawn once per matrix (each placing it in the object's space)
  // instead of once: the many like pieces of a stretch of scenery in one renderer, without an
  // object each and without a mesh of them all in memory.
  std::vector<glm::mat4> placements;
};

}  // namespace hc
