#pragma once
// Inside the render system: the frame plan it builds on the CPU and the backends that carry it
// out. Not for game code.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_draw.h"

namespace hc {

class Window;

// GL names of meshes and textures destroyed since the backend's last frame, freed by it then.
// Each entry is (handle, address of the object that held it).
std::vector<std::pair<uint32_t, const void*>>& ReleasedMeshHandles();
std::vector<std::pair<uint32_t, const void*>>& ReleasedTextureHandles();

// Vertices built on the CPU each frame: lines, billboard particles and world text.
struct DynamicVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec4 outlineColor;
  // x: 0 textured, 1 distance-field glyph; y: outline width in atlas value units (glyphs)
  glm::vec2 params;
};

// UI vertices in window pixels. `local` is the position relative to the item's centre in the
// item's own unrotated frame, `halfSize` the item's half extents, so the fragment shader can
// evaluate the sprite's distance field.
struct UiVertex {
  glm::vec2 position;
  glm::vec2 local;
  glm::vec2 halfSize;
  glm::vec4 color;
  glm::vec4 outlineColor;
  // sprite id (or kUiGlyph), corner radius, line width, outline width (glyph value units)
  glm::vec4 shape;
  // fill mode, fill amount, fill from end, unused; for glyphs: atlas uv in xy
  glm::vec4 fill;
};

inline constexpr float kUiGlyph = 100.0f;

struct DrawCommand {
  // kView starts the pass of an overlay camera (FramePlan::views[batch]): the mesh batches that
  // follow draw into its rect with its view, until the tint or the UI. kHoldPicture keeps what
  // is drawn so far as the held picture; kHeldPicture draws the held picture over the whole
  // window (a modal backdrop's still scene, see Image::holdsBehind).
  enum class Type : uint8_t { kMeshBatch, kShadows, kDynamic, kTint, kUi, kView, kHoldPicture, kHeldPicture };
  Type type = Type::kMeshBatch;
  uint32_t batch = 0;                // mesh batches
  uint32_t first = 0;                // first vertex (dynamic, UI) or instance (shadows)
  uint32_t count = 0;                // vertices or instances
  const Texture* texture = nullptr;  // dynamic draws: the texture sampled; null = glyph atlas
  bool depthTest = true;
  bool scissor = false;
  // UI draws: some item draws a sprite other than a box, so the draw needs the UI shader's build
  // with the sprite shapes (the plainer build is much cheaper per fragment on a software
  // rasteriser, which runs every shape's code for every fragment).
  bool sprites = false;
  UiRect clip;
  int triangles = 0;
};

// An overlay camera's pass: where on the screen (pixels, y down), its background and its view.
struct ViewPass {
  UiRect rect;
  glm::vec4 clearColor{0, 0, 0, 1};
  glm::mat4 viewProj{1.0f};
  glm::vec3 eye{0.0f};
};

struct FramePlan {
  int width = 1;
  int height = 1;
  glm::vec4 clearColor{0, 0, 0, 1};
  glm::mat4 viewProj{1.0f};
  glm::vec3 eye{0.0f};
  glm::vec3 lightDirection{0, -1, 0};
  glm::vec3 lightColor{1.0f};
  glm::vec3 ambientColor{0.4f};
  bool fog = false;
  glm::vec4 fogColor{1.0f};
  float fogStart = 0;
  float fogEnd = 1;
  float time = 0;
  glm::vec4 tint{0.0f};  // colour with alpha = colour alpha x weight

  const std::vector<MeshBatch>* batches = nullptr;
  const std::vector<MeshInstance>* instances = nullptr;
  std::vector<MeshInstance> shadows;
  std::vector<DynamicVertex> dynamicVertices;
  std::vector<UiVertex> uiVertices;
  std::vector<DrawCommand> commands;
  std::vector<ViewPass> views;
  const GlyphAtlas* atlas = nullptr;
  // Whether text lays out with glyphs baked into the atlas. A backend that draws nothing needs
  // only where the glyphs go, and baking their distance fields is most of a text's cost.
  bool bakeGlyphs = true;
  // Count the fragments this frame shades (RenderBackend::lastFragmentCount), with the counting
  // build of the shaders.
  bool countFragments = false;
  // Nothing of the 3D scene shows: an opaque UI rect covers the whole window (a full-screen
  // panel), so its commands were left out and no scene pass runs.
  bool sceneHidden = false;
  // The scene and the UI under a modal backdrop are the held picture of an earlier frame
  // (a kHeldPicture command), so they were left out.
  bool sceneHeld = false;
};

// Turns the UI draw list's items [firstItem, endItem) (both ends outside any clip) into UI
// vertices and draw commands (one per run between clip changes and changes of shader build).
void BuildUiPlan(const UiDrawList& list, FramePlan& plan, size_t firstItem = 0, size_t endItem = SIZE_MAX);

// The last item of the list that hides everything drawn before it: an opaque, unrotated, square-
// cornered box over the whole width x height window, outside any clip. Size of the list when
// there is none.
size_t CoveringUiItem(const UiDrawList& list, float width, float height);

// The last modal backdrop of the list (UiDrawItem::holdsBehind): a plain unrotated box over the
// whole width x height window, outside any clip, of any opacity. Size of the list when there is
// none.
size_t HoldingUiItem(const UiDrawList& list, float width, float height);

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool drawsWithGpu() const = 0;
  virtual void Draw(const FramePlan& plan) = 0;
  // The last frame as RGBA8 rows from the top; false when there is none.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  // Draws one small piece of every kind of draw the backend makes (each shader with each blend,
  // depth, cull and scissor state it uses, and each of the textures given) off-screen, so a
  // driver that compiles its code on first use does it now rather than in a frame of play.
  virtual void WarmUp(int /*width*/, int /*height*/, const std::vector<std::shared_ptr<Texture>>& /*textures*/) {}
  // Puts a mesh or texture on the GPU now (again if it changed), so that drawing it later
  // finds it there. Drawing does it too for anything not prepared.
  virtual void Prepare(const Mesh& /*mesh*/) {}
  virtual void Prepare(const Texture& /*texture*/) {}
  // Fragments shaded by the last frame drawn with FramePlan::countFragments; -1 when the
  // backend cannot count them.
  virtual int64_t lastFragmentCount() const { return -1; }
  // The median time of a bare clear and swap of the window, over `times` rounds: the floor under
  // any frame; negative without a window to swap.
  virtual FloorTimes ClearAndSwap(int /*times*/) { return {}; }
  // Whether kHoldPicture and kHeldPicture commands are carried out. A backend that cannot keep a
  // picture is handed the whole scene every frame.
  virtual bool holdsPictures() const { return false; }
};

// Draws nothing: the plan is complete, only the GL calls are missing.
class NullRenderBackend : public RenderBackend {
 public:
  bool drawsWithGpu() const override { return false; }
  void Draw(const FramePlan&) override {}
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
  // As the GL backend does, so that a headless frame's plan and figures are those of a window's.
  bool holdsPictures() const override { return true; }
};

// The OpenGL 3.3 core backend; null when the shaders or buffers cannot be made (logged).
std::unique_ptr<RenderBackend> CreateGlBackend(Window& window);

}  // namespace hc
