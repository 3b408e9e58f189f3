#pragma once
// The render system: each frame it gathers the running cameras and renderers, groups identical
// mesh draws into instanced batches, adds blob shadows, lines, particles, world text, the screen
// tint and the UI draw list, and hands the resulting frame plan to a backend. The GL backend
// draws it; the null backend (headless runs, tests, a window without GL) only counts it, so every
// step but the GL calls runs everywhere and the figures below mean the same in both.
//
// Batching: renderers of the same mesh, sub-mesh and material whose property blocks are empty or
// instanceable (see MaterialPropertyBlock::instanceable) share one instanced draw; the colour,
// the four texture rectangles "_uv0".."_uv3" and the texture scroll ("_Speed") of each travel per
// instance. Any other block makes a draw of its own.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace hc {

class Window;
class MeshRenderer;

struct RenderStats {
  int drawCalls = 0;  // draw calls of the last frame, UI included
  int triangles = 0;  // triangles submitted in the last frame
  int batches = 0;    // instanced mesh batches (each one draw call)
  int instances = 0;  // mesh instances in those batches
  int blobShadows = 0;
  int seeThroughInstances = 0;  // see-through pieces drawn faded (RenderSettings::seeThroughTarget)
  float frameMs = 0;            // real time between the last two rendered frames
  float renderMs = 0;           // CPU time of the last Render phase (plan and submission)
  uint64_t frames = 0;
  // Fragments shaded per pixel of the window in the last frame drawn with CountFragments; -1
  // when none was counted (headless, or GL below 4.2).
  double fragmentsPerPixel = -1;
  bool sceneHidden = false;  // the last frame skipped the 3D scene under a full-screen panel
  bool sceneHeld = false;    // the last frame showed the picture held under a modal backdrop
};

// One instanced mesh draw of the frame plan.
struct MeshBatch {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  // Set when a renderer's block keeps it out of instancing: the merged block it draws with.
  const MaterialPropertyBlock* block = nullptr;
  bool transparent = false;
  // The views it is drawn in: every one, the main camera's only (a piece faded for the main
  // camera's line of sight), or the overlays' only (the same piece unfaded, for a minimap).
  enum class Views : uint8_t { kAll, kMain, kOverlays };
  Views views = Views::kAll;
  // View depth of the first instance: the nearest for opaque batches (they and their instances
  // draw nearest first), for transparent ones the instance that set the far-to-near order.
  float sortDepth = 0;
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
};

// Per-instance values of mesh batches (and blob shadows).
struct MeshInstance {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  // "_uv0".."_uv3": the texture rectangles a vertex picks by its uvSlot.
  glm::vec4 uvRects[4] = {
      {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
  // Texture offset (u, v) added to the coordinates: "_Speed" (x, y) in repeats per second times
  // the game time for a material's own speed, or the renderer's scroll offset when its block
  // sets the speed (so renderers scrolling at different speeds still share a batch).
  glm::vec2 scroll{0.0f};
};

class RenderBackend;

// Medians of a bare clear and swap: real time, and the CPU time of the calling thread (which
// a loaded machine's other work does not inflate; with the rasteriser in the calling thread it
// holds all of the drawing). Negative when there is no window.
struct FloorTimes {
  double wallMs = -1;
  double threadCpuMs = -1;
};

// CPU time the calling thread has used, in milliseconds.
double ThreadCpuMs();

class RenderSystem : public EngineSystem {
 public:
  // With a window that has a GL context the GL backend draws; otherwise the null backend.
  explicit RenderSystem(Window* window = nullptr);
  ~RenderSystem() override;

  static RenderSystem* Current();

  void Render() override;
  void OnSceneUnload() override;

  const RenderStats& stats() const { return _stats; }
  bool drawsWithGpu() const;
  // Writes the last frame to a PNG (scaled up by repeating pixels); false headless, before the
  // first frame, or when the file cannot be written (logged with the path and reason).
  bool SaveScreenshot(const std::filesystem::path& path, int scale = 1);
  // Reads back the last frame, RGBA8 rows from the top; false without a GPU frame.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  // Warm-up before play (a splash calls these). Glyphs of the text are baked a slice at a time,
  // at most kWarmUpBudgetMs of each frame, until all are; a backend that draws nothing needs
  // no glyphs and drops the text. The next frame also draws every kind of draw once off-screen
  // (see RenderBackend::WarmUp). Both happen after the frame's own draws are on screen.
  static constexpr double kWarmUpBudgetMs = 4.0;
  void BakeGlyphsAhead(std::string text);
  void WarmUpDrawing() { _warmUpDrawing = true; }
  // Whether glyphs are still waiting to be baked.
  bool bakingGlyphs() const { return _glyphsBaked < _glyphsAhead.size(); }
  // When the first frame was handed to the screen; empty before it.
  std::optional<std::chrono::steady_clock::time_point> firstPresented() const { return _firstPresented; }
  // The next frame draws nothing and the screen keeps the picture before it: for the first frame
  // of a scene whose main content only goes up in its second.
  void HoldPicture() { _holdPicture = true; }
  // The next frame counts the fragments it shades (RenderStats::fragmentsPerPixel). The counting
  // shaders are slower: a frame timed for a budget should not be a counted one.
  void CountFragmentsNextFrame() { _countFragments = true; }
  // A bare clear and swap of the window, median of `times` rounds: the floor under a frame.
  // Negative headless.
  FloorTimes ClearAndSwap(int times);

  // Uploads the meshes and textures of every running renderer that the backend does not hold
  // yet. Render calls it first whenever renderers started since its last frame (a level built,
  // a panel opened), so the frame's draws upload nothing.
  void PrepareRenderers();

  // The mesh batches of the last frame: opaque nearest first, then transparent far to near.
  const std::vector<MeshBatch>& batches() const { return _batches; }
  // Their per-instance values (model matrix, colour), indexed by firstInstance.
  const std::vector<MeshInstance>& instances() const { return _instances; }

 private:
  void BuildMeshBatches(const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& forward);

  std::unique_ptr<RenderBackend> _backend;
  RenderStats _stats;
  std::vector<MeshBatch> _batches;
  std::vector<MeshInstance> _instances;
  std::vector<MeshInstance> _shadows;
  std::chrono::steady_clock::time_point _lastFrame{};
  bool _hasLastFrame = false;
  std::string _glyphsAhead;  // text whose glyphs are baked ahead, up to _glyphsBaked bytes so far
  size_t _glyphsBaked = 0;
  bool _warmUpDrawing = false;
  bool _holdPicture = false;
  std::optional<std::chrono::steady_clock::time_point> _firstPresented;
  bool _countFragments = false;
  uint64_t _preparedEnables = 0;  // Renderer::enableCount() at the last PrepareRenderers
  // The backend holds the picture under the modal backdrop of the last frame, which had this key.
  bool _heldValid = false;
  uint64_t _heldKey = 0;
};

}  // namespace hc
