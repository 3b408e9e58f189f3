/*
 * Builds one FramePlan a frame on the CPU from the renderers, the cameras and the UI draw list,
 * then hands it to a backend that carries it out: the GL one when the window has a context and it
 * can be made, a null one otherwise. Render first decides whether the scene is drawn, hidden
 * behind an opaque panel or replaced by a held picture, since that settles whether there is a
 * camera for the rest. BuildMeshBatches then gathers mesh draws and groups them into instanced
 * batches. Commands are appended in drawing order: opaque batches, shadows, transparent batches,
 * lines, particles and text, overlay views, tint, UI. They refer to _batches and _instances by
 * index, so both must stay unchanged until the backend's Draw returns.
 */
#include "platform/render/render_system.h"

#include <stb_image_write.h>
#include <time.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string_view>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/window.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_backend.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_tint.h"
#include "platform/render/text_label.h"

namespace hc {
namespace {

// What the picture held under a modal backdrop depends on, apart from the scene's own motion
// and the camera's (which a held picture leaves out on purpose: a won level's closing camera
// move would otherwise draw the whole scene under the result panel for a second): the window,
// the tint, the renderers running, the glyphs and every UI item up to and including the
// backdrop.
class KeyHash {
 public:
  template <typename T>
  void Add(const T& value) {
    // The value's raw bytes are hashed, so a type that owns memory elsewhere would contribute its
    // pointers instead of its content.
    static_assert(std::is_trivially_copyable_v<T>);
    AddBytes(&value, sizeof value);
  }
  // FNV-1a over 64 bits: xor a byte in, then multiply, wrapping on overflow. The result depends on
  // the order of the bytes, so values must be added in the same order every frame.
  void AddBytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) _h = (_h ^ p[i]) * 1099511628211ull;
  }
  uint64_t value() const { return _h; }

 private:
  uint64_t _h = 14695981039346656037ull;
};

// Equal keys in consecutive frames let Render show the held picture again, so anything that
// changes the look of what lies under the backdrop has to be added here. Items go in field by
// field, which keeps padding between an item's fields out of the key. The loop includes the item
// at `holding` itself, because the picture is taken after the backdrop is drawn.
uint64_t HeldPictureKey(const UiDrawList& ui, size_t holding, int width, int height, const Camera* camera) {
  KeyHash h;
  h.Add(width);
  h.Add(height);
  h.Add(camera ? camera->backgroundColor : glm::vec4(0.0f));
  h.Add(ScreenTint::color());
  h.Add(ScreenTint::weight());
  h.Add(Renderer::enableCount());
  h.Add(Font::Default().atlas().version);
  const std::vector<UiDrawItem>& items = ui.items();
  for (size_t k = 0; k <= holding && k < items.size(); ++k) {
    const UiDrawItem& item = items[k];
    h.Add(item.kind);
    h.Add(item.rect);
    h.Add(item.color);
    h.Add(item.cornerRadius);
    h.Add(item.lineWidth);
    h.Add(item.rotation);
    h.Add(item.sprite);
    h.Add(item.fill);
    h.Add(item.fillFromEnd);
    h.Add(item.fillAmount);
    // Hashes the characters, not the view: the view's address could change while the text stays
    // the same, or stay while the text changes.
    const std::string_view text = ui.text(item);
    h.AddBytes(text.data(), text.size());
    h.Add(item.fontSize);
    h.Add(item.alignX);
    h.Add(item.alignY);
    h.Add(item.wrap);
    h.Add(item.outlineWidth);
    h.Add(item.outlineColor);
    h.Add(item.shadowOffset);
    h.Add(item.shadowColor);
  }
  return h.value();
}

// The render system made last. Destroying an older one leaves it alone; destroying the current one
// sets it to null, even if an older one still lives.
RenderSystem* g_current = nullptr;

// One mesh draw before grouping: what it draws with, and its instance values.
struct PendingDraw {
  // The pointers are borrowed from the renderers for the frame being built. The scratch lists keep
  // them afterwards, but are cleared before they are read again.
  const Mesh* mesh;
  int subMesh;
  const Material* material;
  const MaterialPropertyBlock* block;  // only when not instanceable
  // Distance from the eye along the camera's forward direction, measured to the model's origin.
  float depth;
  MeshInstance instance;
  // Follows the material, but is also set for an opaque material when the piece is faded for
  // see-through.
  bool transparent;
  MeshBatch::Views views;
};

// Depth and instance values are left out because they may differ inside a batch. Only neighbours
// in a list are compared, so draws that could merge must first be sorted next to each other.
bool SameBatch(const PendingDraw& a, const PendingDraw& b) {
  return a.mesh == b.mesh && a.subMesh == b.subMesh && a.material == b.material && a.block == b.block &&
         a.transparent == b.transparent && a.views == b.views;
}

// The state fields come first so equal draws end up side by side for SameBatch. Depth comes last,
// which makes the first draw of each run its nearest one; BuildMeshBatches takes that draw's depth
// for the whole batch.
bool BatchOrder(const PendingDraw& a, const PendingDraw& b) {
  if (a.material != b.material) return a.material < b.material;
  if (a.mesh != b.mesh) return a.mesh < b.mesh;
  if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
  if (a.block != b.block) return a.block < b.block;
  if (a.views != b.views) return a.views < b.views;
  return a.depth < b.depth;  // nearest first inside a batch
}

// Static so the capacity survives from frame to frame and a steady scene does not allocate. The
// caller clears it before use.
std::vector<PendingDraw>& OpaqueScratch() {
  static std::vector<PendingDraw> v;
  return v;
}
std::vector<PendingDraw>& TransparentScratch() {
  static std::vector<PendingDraw> v;
  return v;
}

// One shared material for sphere particles of every system, so their draws can merge into one
// batch.
std::shared_ptr<Material> SphereParticleMaterial() {
  static auto m = Material::Create("Particle-Sphere", glm::vec4(1.0f), ShaderKind::kLit);
  return m;
}

// The block overrides property by property: a block that sets only the colour still takes its
// texture rectangles from the material.
glm::vec4 ValueOr(const MaterialPropertyBlock* block, const Material& m, std::string_view name) {
  if (block && block->HasProperty(name)) return block->GetColor(name);
  return m.GetColor(name);
}

// Returns a borrowed pointer: the local reference ends here, so the material or block that holds
// the texture must keep it until the frame is drawn. White stands in for a missing texture because
// null in a dynamic DrawCommand means the glyph atlas.
const Texture* TextureOf(const Renderer& r) {
  PropertySet props;
  r.EffectiveProperties(0, props);
  auto t = props.GetTexture("_BaseMap");
  return t ? t.get() : Texture::White().get();
}

// Appends a dynamic draw, merging it into the previous one when the state matches.
void AddDynamic(FramePlan& plan, uint32_t first, const Texture* texture, bool depthTest) {
  // The caller notes `first` before adding its vertices, so what lies from there to the end
  // belongs to this draw.
  const uint32_t count = static_cast<uint32_t>(plan.dynamicVertices.size()) - first;
  if (count == 0) return;
  // Only the last command is a candidate, so merging never changes the drawing order. With 60
  // vertices at 0 and then 30 more at 60 in the same state, one command remains with 90 vertices
  // and 20 + 10 = 30 triangles.
  if (!plan.commands.empty()) {
    DrawCommand& last = plan.commands.back();
    if (last.type == DrawCommand::Type::kDynamic && last.texture == texture && last.depthTest == depthTest &&
        last.first + last.count == first) {
      last.count += count;
      last.triangles += static_cast<int>(count / 3);
      return;
    }
  }
  DrawCommand c;
  c.type = DrawCommand::Type::kDynamic;
  c.first = first;
  c.count = count;
  c.texture = texture;
  c.depthTest = depthTest;
  c.triangles = static_cast<int>(count / 3);
  plan.commands.push_back(c);
}

// Splits the quad into triangles 0-1-2 and 0-2-3, six vertices without an index list. The corners
// must be given in order around the edge, or the two triangles overlap instead of filling the
// quad.
void PushQuad(std::vector<DynamicVertex>& out, const DynamicVertex (&q)[4]) {
  out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
}

}  // namespace

RenderSystem::RenderSystem(Window* window) {
  // CreateGlBackend gives null when it fails, and the null backend then takes its place. _backend
  // is therefore set once the constructor is done, and the other methods use it without a check.
  if (window && window->hasContext()) _backend = CreateGlBackend(*window);
  if (!_backend) _backend = std::make_unique<NullRenderBackend>();
  if (g_current) Log::Warning("A second render system was made; the newer one is current");
  g_current = this;
}

RenderSystem::~RenderSystem() {
  if (g_current == this) g_current = nullptr;
}

RenderSystem* RenderSystem::Current() { return g_current; }

bool RenderSystem::drawsWithGpu() const { return _backend->drawsWithGpu(); }

// The batches hold raw pointers to meshes and materials that may go with the scene, and the held
// picture shows the scene that is leaving. Clearing the flag makes the next frame draw afresh.
void RenderSystem::OnSceneUnload() {
  _batches.clear();
  _instances.clear();
  _heldValid = false;
}

namespace {
// Whether a box in model space lies wholly outside one side of a view's clip volume.
bool OutsideView(const glm::mat4& viewProjModel, const glm::vec3& lo, const glm::vec3& hi) {
  // Counts, for each of the six clip planes, how many corners lie beyond it. The box is rejected
  // only when all eight are beyond the same plane, so a box that misses the view near a corner of
  // the volume may still be kept, but a visible one is not dropped. Comparing with w before any
  // division keeps the test right for corners behind the eye.
  int outside[6] = {0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k) {
    // The three bits of k pick lo or hi per axis: k = 5 takes hi.x, lo.y and hi.z.
    const glm::vec4 p = viewProjModel * glm::vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1.0f);
    outside[0] += p.x < -p.w;
    outside[1] += p.x > p.w;
    outside[2] += p.y < -p.w;
    outside[3] += p.y > p.w;
    outside[4] += p.z < -p.w;
    outside[5] += p.z > p.w;
  }
  for (int n : outside)
    if (n == 8) return true;
  return false;
}
// Whether a box in model space comes within `radius` of the line from `eye` to `target`: the
// line is walked from the target back towards the eye, in steps shorter than the radius, until
// it has risen above the box.
bool NearSightLine(const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& eye,
                   const glm::vec3& target, float radius) {
  // World-space bounds of the transformed corners. For a rotated model this box is larger than the
  // model's own, so the test errs towards finding the piece near the line.
  glm::vec3 wlo(0.0f), whi(0.0f);
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 p(model * glm::vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1.0f));
    wlo = k ? glm::min(wlo, p) : p;
    whi = k ? glm::max(whi, p) : p;
  }
  const glm::vec3 line = eye - target;
  const float length = glm::length(line);
  // Written as a negation so that a NaN length is refused along with zero, before the division.
  if (!(length > 0.0f)) return false;
  const glm::vec3 dir = line / length;
  const float step = radius * 0.5f;
  for (float t = 0.0f; t <= length; t += step) {
    const glm::vec3 p = target + dir * t;
    // Clamping to the box gives its nearest point to p, which is p itself when p is inside.
    const glm::vec3 q = glm::clamp(p, wlo, whi);
    if (glm::dot(p - q, p - q) <= radius * radius) return true;
    // On a rising line every later sample is higher still, so none of them can come within the
    // radius again.
    if (dir.y > 0.0f && p.y - radius > whi.y) return false;
  }
  return false;
}

}  // namespace

// Refills _batches, _instances and _shadows in three steps: collect one PendingDraw per mesh, slot
// and placement, sort, then join equal neighbours into instanced batches. The batches serve the
// main camera and the overlays alike; only the main camera's eye and forward direction decide the
// sorting.
void RenderSystem::BuildMeshBatches(const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& forward) {
  // The views the batches are drawn in: the main camera's and every overlay's.
  static std::vector<glm::mat4> views;
  views.clear();
  views.push_back(viewProj);
  for (Camera* overlay : Camera::all())
    if (overlay != Camera::main() && overlay->overlay && overlay->isActiveAndEnabled())
      views.push_back(overlay->viewProjectionMatrix());
  auto& opaque = OpaqueScratch();
  auto& transparent = TransparentScratch();
  opaque.clear();
  transparent.clear();
  _shadows.clear();
  const float time = Time::time();
  const float seeRadius = RenderSettings::seeThroughRadius();
  const bool seeThrough = seeRadius > 0.0f;
  const glm::vec3 seeTarget = RenderSettings::seeThroughTarget();
  const float seeAlpha = RenderSettings::seeThroughAlpha();
  _stats.seeThroughInstances = 0;
  const bool overlays = views.size() > 1;
  auto add = [&](const Mesh* mesh, int slot, const Material* material, const MaterialPropertyBlock* block,
                 const glm::mat4& model, glm::vec2 ownScroll) {
    // Values of an instanceable block are copied into the instance and the block pointer is
    // dropped, so renderers that differ only in those values can share a batch. Any other block
    // stays in the draw and separates it from draws with a different block.
    const bool instanceable = !block || block->instanceable();
    // Applies the rule of Mesh::subMesh for extra slots: on a mesh with two sub-meshes, slot 2
    // draws sub-mesh 1 again.
    PendingDraw d{mesh,     std::min(slot, mesh->subMeshCount() - 1),
                  material, instanceable ? nullptr : block,
                  0,        {},
                  false,    MeshBatch::Views::kAll};
    // A speed in the block uses the offset the renderer has accumulated itself. A speed in the
    // material is worked out from the clock, so objects sharing the material scroll together;
    // fract keeps the offset small as time grows. Speed 0.25 at 10 s gives 2.5, so 0.5.
    if (block && block->HasProperty("_Speed"))
      d.instance.scroll = ownScroll;
    else if (material->HasProperty("_Speed"))
      d.instance.scroll = glm::fract(glm::vec2(material->GetVector("_Speed")) * time);
    d.instance.model = model;
    d.instance.color = ValueOr(block, *material, "_BaseColor");
    static constexpr const char* kUvNames[4] = {"_uv0", "_uv1", "_uv2", "_uv3"};
    for (int k = 0; k < 4; ++k) d.instance.uvRects[k] = ValueOr(block, *material, kUvNames[k]);
    d.depth = glm::dot(glm::vec3(model[3]) - eye, forward);
    d.transparent = material->transparent;
    if (seeThrough && material->seeThrough) {
      glm::vec3 lo, hi;
      mesh->CachedBounds(lo, hi);
      if (NearSightLine(model, lo, hi, eye, seeTarget, seeRadius)) {
        // Overlays (a minimap looking down) keep the piece as it is.
        if (overlays) {
          // With overlays present the piece is added twice: this copy for the overlays alone, then
          // the faded one for the main camera alone. Without overlays the faded copy is enough.
          d.views = MeshBatch::Views::kOverlays;
          opaque.push_back(d);
        }
        d.views = MeshBatch::Views::kMain;
        // Forces the faded copy into the transparent list even if its material is opaque, so it is
        // blended over what lies behind it. An alpha of 0.8 with a see-through alpha of 0.5
        // becomes 0.4.
        d.transparent = true;
        d.instance.color.a *= seeAlpha;
        ++_stats.seeThroughInstances;
      }
    }
    (d.transparent ? transparent : opaque).push_back(d);
  };
  for (Renderer* r : Renderer::All()) {
    if (r->kind() == Renderer::Kind::kMesh) {
      auto* mr = static_cast<MeshRenderer*>(r);
      if (!mr->mesh || mr->mesh->indices.empty()) continue;
      const glm::mat4& model = mr->transform()->localToWorldMatrix();
      // Culled only when outside every view, since a piece out of the main camera's sight may
      // still show in an overlay. The box is tested with the renderer's own matrix, so it must
      // span the placements too. A culled renderer also skips its scroll step and its blob shadow
      // this frame.
      if (mr->cullByBounds && std::all_of(views.begin(), views.end(), [&](const glm::mat4& v) {
            return OutsideView(v * model, mr->cullMin, mr->cullMax);
          }))
        continue;
      const int slots = static_cast<int>(mr->materials.size());
      // Advanced once per renderer, ahead of the loops, so the speed does not grow with the number
      // of slots or placements. Slot 0's block sets it for the whole renderer.
      if (const MaterialPropertyBlock* own = mr->slotBlock(0); own && own->HasProperty("_Speed"))
        mr->AdvanceScroll(glm::vec2(own->GetVector("_Speed")) * Time::deltaTime());
      for (int slot = 0; slot < slots; ++slot) {
        const Material* m = mr->materials[static_cast<size_t>(slot)].get();
        if (!m) continue;
        // Placements replace the renderer's own position rather than add to it: with none the mesh
        // is drawn once at `model`, with three it is drawn three times relative to it.
        if (mr->placements.empty()) add(mr->mesh.get(), slot, m, mr->slotBlock(slot), model, mr->scrollOffset());
        for (const glm::mat4& placement : mr->placements)
          add(mr->mesh.get(), slot, m, mr->slotBlock(slot), model * placement, mr->scrollOffset());
      }
      if (mr->blobShadow) {
        // The disc lies under the lowest point of the mesh's bounds, so centred shapes get it on
        // the ground rather than inside them.
        const glm::vec3 p(model * glm::vec4(0.0f, mr->mesh->boundsMin().y, 0.0f, 1.0f));
        MeshInstance s;
        // The instance is scaled by the diameter: a radius of 0.5 gives a disc 1 across. Only the
        // position is taken from the model matrix, so the shadow stays level and keeps its size
        // when the object turns or scales.
        const float d = mr->blobShadowRadius * 2.0f;
        s.model =
            glm::scale(glm::translate(glm::mat4(1.0f), p + glm::vec3(0, mr->blobShadowLift, 0)), glm::vec3(d, 1, d));
        s.color = glm::vec4(0, 0, 0, std::clamp(mr->blobShadowOpacity, 0.0f, 1.0f));
        _shadows.push_back(s);
      }
    } else if (r->kind() == Renderer::Kind::kParticles) {
      auto* ps = static_cast<ParticleSystem*>(r);
      // Billboard particles are built as camera-facing quads in Render instead.
      if (ps->renderMode != ParticleSystem::RenderMode::kSphere) continue;
      const Material* m = SphereParticleMaterial().get();
      for (const Particle& p : ps->particles()) {
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), p.position), glm::vec3(p.size));
        add(Meshes::Sphere().get(), 0, m, nullptr, model, glm::vec2(0.0f));
        // Replaces the material's colour that `add` filled in. This relies on the particle
        // material being neither transparent nor see-through, so that the draw just added is the
        // last of the opaque list.
        opaque.back().instance.color = p.color;
      }
    }
  }
  std::sort(opaque.begin(), opaque.end(), BatchOrder);
  // Transparent draws go far to near; neighbours that share everything still merge.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const PendingDraw& a, const PendingDraw& b) { return a.depth > b.depth; });
  _batches.clear();
  _instances.clear();
  // Opaque first, so that the transparent batches follow them in _batches; Render walks the list
  // in that order and puts the shadows in between.
  for (auto* list : {&opaque, &transparent}) {
    for (size_t i = 0; i < list->size();) {
      // Each pass takes the longest run of draws equal to the head. Draws A, A, B give a batch
      // with first instance 0 and count 2, then one with first instance 2 and count 1.
      const PendingDraw& head = (*list)[i];
      MeshBatch b;
      b.mesh = head.mesh;
      b.subMesh = head.subMesh;
      b.material = head.material;
      b.block = head.block;
      b.transparent = head.transparent;
      b.views = head.views;
      // The head is the nearest draw of an opaque run and the farthest of a transparent one.
      b.sortDepth = head.depth;
      // An index into _instances, so the batches can be reordered below without moving the
      // instances.
      b.firstInstance = static_cast<uint32_t>(_instances.size());
      size_t j = i;
      while (j < list->size() && SameBatch((*list)[j], head)) _instances.push_back((*list)[j++].instance);
      b.instanceCount = static_cast<uint32_t>(j - i);
      _batches.push_back(b);
      i = j;
    }
    // Opaque batches draw nearest first (by their nearest instance), so the depth test spares
    // the rasteriser the fragments they hide.
    if (list == &opaque)
      std::stable_sort(_batches.begin(), _batches.end(),
                       [](const MeshBatch& a, const MeshBatch& b) { return a.sortDepth < b.sortDepth; });
  }
}

// The steps depend on each other: the hidden and held decisions come before the batches, the
// batches before the commands that index them, and the statistics and the warm-up follow from the
// finished plan.
void RenderSystem::Render() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // Measured from start to start, so it includes the time spent outside Render; the first frame
  // has nothing to measure from.
  if (_hasLastFrame) _stats.frameMs = std::chrono::duration<float, std::milli>(start - _lastFrame).count();
  _lastFrame = start;
  _hasLastFrame = true;
  // Skips drawing for one call and then resets itself. The frame clock above has already moved on,
  // so the next frame time is not doubled. This is separate from the picture held under a modal
  // backdrop.
  if (_holdPicture) {
    _holdPicture = false;
    return;
  }

  // Uploads what newly enabled renderers need before the plan is built, only when the count has
  // changed since the last time.
  if (Renderer::enableCount() != _preparedEnables) PrepareRenderers();
  // Static to keep the capacity of its vectors. Values therefore carry over from the last frame,
  // and each list that is appended to must be cleared here.
  static FramePlan plan;
  plan.width = Screen::width();
  plan.height = Screen::height();
  plan.commands.clear();
  plan.shadows.clear();
  plan.bakeGlyphs = _backend->drawsWithGpu();
  plan.dynamicVertices.clear();
  plan.uiVertices.clear();
  plan.views.clear();
  plan.time = Time::time();
  plan.lightDirection = glm::normalize(RenderSettings::lightDirection());
  plan.lightColor = RenderSettings::lightColor();
  plan.ambientColor = RenderSettings::ambientColor();
  plan.fog = RenderSettings::fog();
  plan.fogColor = RenderSettings::fogColor();
  plan.fogStart = RenderSettings::fogStart();
  plan.fogEnd = RenderSettings::fogEnd();

  // A full-screen opaque panel hides the scene and the UI under it: none of it is drawn.
  const UiDrawList& ui = CurrentUiDrawList();
  const size_t cover = CoveringUiItem(ui, static_cast<float>(plan.width), static_cast<float>(plan.height));
  // CoveringUiItem returns the size of the list when nothing covers the window, so a smaller index
  // means a cover was found.
  plan.sceneHidden = cover < ui.items().size();
  _stats.sceneHidden = plan.sceneHidden;

  Camera* camera = plan.sceneHidden ? nullptr : Camera::main();
  // A modal backdrop holds what lies under it still: the frame that first shows it settled keeps
  // the picture up to the backdrop, and the frames after show that picture under the panel
  // instead of drawing the scene again, for as long as nothing under it changes.
  const size_t holding = plan.sceneHidden || !_backend->holdsPictures()
                             ? ui.items().size()
                             : HoldingUiItem(ui, static_cast<float>(plan.width), static_cast<float>(plan.height));
  const bool holds = holding < ui.items().size();
  const uint64_t heldKey = holds ? HeldPictureKey(ui, holding, plan.width, plan.height, camera) : 0;
  // Needs a backdrop now, a picture kept or shown by the previous frame, and an unchanged key. If
  // the key differs, the scene is drawn again and a new picture is kept.
  plan.sceneHeld = holds && _heldValid && heldKey == _heldKey;
  _stats.sceneHeld = plan.sceneHeld;
  // Having no camera is what skips the scene below. It is dropped only here because the key above
  // still needs its background colour.
  if (plan.sceneHeld) camera = nullptr;
  glm::vec3 camRight(1, 0, 0), camUp(0, 1, 0), camForward(0, 0, 1);
  if (camera) {
    plan.clearColor = camera->backgroundColor;
    plan.viewProj = camera->viewProjectionMatrix();
    plan.eye = camera->transform()->position();
    camRight = camera->transform()->right();
    camUp = camera->transform()->up();
    camForward = camera->transform()->forward();
  } else {
    plan.clearColor = glm::vec4(0, 0, 0, 1);
    // Empties the lists so the plan and the statistics do not show the batches of an earlier
    // frame.
    _batches.clear();
    _instances.clear();
    _shadows.clear();
  }

  if (camera) {
    BuildMeshBatches(plan.viewProj, plan.eye, camForward);
    plan.shadows = _shadows;
    auto addBatch = [&](uint32_t index) {
      const MeshBatch& b = _batches[index];
      // The main pass leaves these out because the faded copy of the same piece is drawn here
      // instead.
      if (b.views == MeshBatch::Views::kOverlays) return;
      DrawCommand c;
      c.type = DrawCommand::Type::kMeshBatch;
      c.batch = index;
      c.count = b.instanceCount;
      // A sub-mesh of 36 indices drawn 10 times counts 12 x 10 = 120 triangles.
      c.triangles = static_cast<int>(b.mesh->subMesh(b.subMesh).indexCount / 3 * b.instanceCount);
      plan.commands.push_back(c);
    };
    // Shared by both loops: the first stops at the first transparent batch and the second carries
    // on from there. The shadows between them blend over the opaque surfaces and lie under the
    // transparent ones.
    uint32_t i = 0;
    for (; i < _batches.size() && !_batches[i].transparent; ++i) addBatch(i);
    if (!plan.shadows.empty()) {
      DrawCommand c;
      c.type = DrawCommand::Type::kShadows;
      c.count = static_cast<uint32_t>(plan.shadows.size());
      c.triangles = static_cast<int>(2 * plan.shadows.size());
      plan.commands.push_back(c);
    }
    for (; i < _batches.size(); ++i) addBatch(i);

    // Lines, billboard particles and world text: vertices built here, drawn in few batches.
    std::vector<LineRenderer::RibbonVertex> ribbon;
    for (Renderer* r : Renderer::All()) {
      if (r->kind() != Renderer::Kind::kLine) continue;
      auto* line = static_cast<LineRenderer*>(r);
      ribbon.clear();
      line->BuildRibbon(plan.eye, ribbon);
      // The ribbon comes as pairs of vertices across the line, so fewer than two pairs make no
      // segment.
      if (ribbon.size() < 4) continue;
      const glm::vec4 tint = line->EffectiveColor(0, "_BaseColor");
      const float scroll = line->EffectiveFloat(0, "_Speed") * plan.time;
      const uint32_t first = static_cast<uint32_t>(plan.dynamicVertices.size());
      // Steps one pair at a time and joins it to the next: six vertices give two quads.
      for (size_t k = 0; k + 3 < ribbon.size(); k += 2) {
        DynamicVertex q[4];
        // Reorders two pairs into a walk around the quad, as PushQuad needs.
        const LineRenderer::RibbonVertex* v[4] = {&ribbon[k], &ribbon[k + 2], &ribbon[k + 3], &ribbon[k + 1]};
        for (int n = 0; n < 4; ++n)
          q[n] =
              DynamicVertex{v[n]->position, v[n]->uv - glm::vec2(scroll, 0), v[n]->color * tint, glm::vec4(0), {0, 0}};
        PushQuad(plan.dynamicVertices, q);
      }
      AddDynamic(plan, first, TextureOf(*line), true);
    }
    for (Renderer* r : Renderer::All()) {
      if (r->kind() != Renderer::Kind::kParticles) continue;
      auto* ps = static_cast<ParticleSystem*>(r);
      if (ps->renderMode != ParticleSystem::RenderMode::kBillboard || ps->particles().empty()) continue;
      const glm::vec4 tint = ps->EffectiveColor(0, "_BaseColor");
      const uint32_t first = static_cast<uint32_t>(plan.dynamicVertices.size());
      for (const Particle& p : ps->particles()) {
        glm::vec4 color = p.color * tint;
        // Falls in a straight line with age: at 0.5 s of a 2 s lifetime the alpha is multiplied by
        // 0.75.
        if (ps->fadeOut) color.a *= 1.0f - p.age / p.lifetime;
        // Half the size along the camera's own axes, so the quad faces the view and is p.size
        // across.
        const glm::vec3 rx = camRight * (p.size * 0.5f), ry = camUp * (p.size * 0.5f);
        DynamicVertex q[4] = {
            {p.position - rx - ry, {0, 0}, color, glm::vec4(0), {0, 0}},
            {p.position + rx - ry, {1, 0}, color, glm::vec4(0), {0, 0}},
            {p.position + rx + ry, {1, 1}, color, glm::vec4(0), {0, 0}},
            {p.position - rx + ry, {0, 1}, color, glm::vec4(0), {0, 0}},
        };
        PushQuad(plan.dynamicVertices, q);
      }
      AddDynamic(plan, first, TextureOf(*ps), true);
    }
    Font& font = Font::Default();
    std::vector<std::string_view> lines;
    std::vector<GlyphQuad> glyphs;
    // Labels that respect depth are laid out first and those always on top second, so the latter
    // cover the former and each group needs a single depth state.
    for (bool onTop : {false, true}) {
      const uint32_t first = static_cast<uint32_t>(plan.dynamicVertices.size());
      for (Renderer* r : Renderer::All()) {
        if (r->kind() != Renderer::Kind::kText) continue;
        auto* label = static_cast<TextLabel*>(r);
        if (label->alwaysOnTop != onTop || label->text.empty() || !font.loaded()) continue;
        const float size = label->fontSize;
        font.BreakLines(label->text, size, 0, lines);
        const float lineHeight = font.LineHeight(size);
        // The last line adds its font size rather than a full line height: three lines at height
        // 1.2 and size 1 make 2 x 1.2 + 1 = 3.4.
        const float blockHeight = static_cast<float>(lines.size() - 1) * lineHeight + size;
        glyphs.clear();
        for (size_t n = 0; n < lines.size(); ++n) {
          const float width = font.LineWidth(lines[n], size);
          float x = -width * 0.5f;
          if (label->alignment == TextLabel::Align::kLeft) x = 0;
          if (label->alignment == TextLabel::Align::kRight) x = -width;
          font.LayoutLine(lines[n], size, glm::vec2(x, -blockHeight * 0.5f + static_cast<float>(n) * lineHeight),
                          glyphs, plan.bakeGlyphs);
        }
        const Transform* t = label->transform();
        glm::vec3 origin = t->position(), ax, ay;
        // A billboard takes its directions from the camera and only its scale from the transform.
        // Otherwise the first two matrix columns carry both rotation and scale.
        if (label->billboard) {
          const glm::vec3 s = t->lossyScale();
          ax = camRight * s.x;
          ay = camUp * s.y;
        } else {
          const glm::mat4& m = t->localToWorldMatrix();
          ax = glm::vec3(m[0]);
          ay = glm::vec3(m[1]);
        }
        // Converts the label's outline width into the atlas value units that DynamicVertex::params
        // expects.
        const float outline = label->outlineWidth * GlyphAtlas::kBakeSize * GlyphAtlas::kDistanceScale / 255.0f;
        for (const GlyphQuad& g : glyphs) {
          // Layout y runs down; the label's y runs up.
          auto at = [&](float x, float y) { return origin + ax * x - ay * y; };
          const glm::vec2 params(1.0f, outline);
          DynamicVertex q[4] = {
              {at(g.min.x, g.max.y), {g.uvMin.x, g.uvMax.y}, label->color, label->outlineColor, params},
              {at(g.max.x, g.max.y), {g.uvMax.x, g.uvMax.y}, label->color, label->outlineColor, params},
              {at(g.max.x, g.min.y), {g.uvMax.x, g.uvMin.y}, label->color, label->outlineColor, params},
              {at(g.min.x, g.min.y), {g.uvMin.x, g.uvMin.y}, label->color, label->outlineColor, params},
          };
          PushQuad(plan.dynamicVertices, q);
        }
      }
      // The null texture selects the glyph atlas, and labels on top go without the depth test.
      AddDynamic(plan, first, nullptr, !onTop);
    }
  }

  // Overlay cameras (a minimap) draw the same batches again into their rects, with their views.
  if (camera) {
    for (Camera* overlay : Camera::all()) {
      if (overlay == camera || !overlay->overlay || !overlay->isActiveAndEnabled()) continue;
      ViewPass view;
      // The rect is a share of the window, x and y then width and height. On a 1280 x 720 window,
      // (0.75, 0, 0.25, 0.25) becomes a rect at x 960, 320 wide and 180 high.
      const glm::vec4 r = glm::clamp(overlay->rect, glm::vec4(0.0f), glm::vec4(1.0f));
      const float w = static_cast<float>(plan.width), h = static_cast<float>(plan.height);
      view.rect = UiRect{r.x * w, r.y * h, r.z * w, r.w * h};
      if (view.rect.width < 1 || view.rect.height < 1) continue;
      view.clearColor = overlay->backgroundColor;
      view.viewProj = overlay->viewProjectionMatrix();
      view.eye = overlay->transform()->position();
      DrawCommand c;
      c.type = DrawCommand::Type::kView;
      // Taken before the push, so it is the index the new view is about to get.
      c.batch = static_cast<uint32_t>(plan.views.size());
      plan.views.push_back(view);
      plan.commands.push_back(c);
      for (uint32_t b = 0; b < _batches.size(); ++b) {
        // These are the faded see-through copies; the overlay draws the unfaded copy of the same
        // piece.
        if (_batches[b].views == MeshBatch::Views::kMain) continue;
        DrawCommand draw;
        draw.type = DrawCommand::Type::kMeshBatch;
        draw.batch = b;
        draw.count = _batches[b].instanceCount;
        draw.triangles =
            static_cast<int>(_batches[b].mesh->subMesh(_batches[b].subMesh).indexCount / 3 * _batches[b].instanceCount);
        plan.commands.push_back(draw);
      }
    }
  }

  // The tint lies over the scene and under the UI.
  const float weight = ScreenTint::weight();
  const glm::vec4 tintColor = ScreenTint::color();
  // Skipped under a held picture because the picture was kept after the tint was drawn; drawing it
  // again would tint the scene twice.
  if (weight > 0 && tintColor.a > 0 && !plan.sceneHidden && !plan.sceneHeld) {
    // The weight scales the opacity only: alpha 0.5 at weight 0.4 gives 0.2.
    plan.tint = glm::vec4(glm::vec3(tintColor), tintColor.a * weight);
    UiDrawList tint;
    tint.AddRect(UiRect{0, 0, static_cast<float>(plan.width), static_cast<float>(plan.height)}, plan.tint);
    const size_t before = plan.commands.size();
    BuildUiPlan(tint, plan);
    // Built as an ordinary UI rect, then relabelled, so only the commands added since `before`
    // become tint commands.
    for (size_t k = before; k < plan.commands.size(); ++k) plan.commands[k].type = DrawCommand::Type::kTint;
  }

  // With the backdrop at item 4, a held frame shows the picture and then items from 5 on. A frame
  // that keeps a new picture draws items 0 to 4, keeps what is there, then draws the rest.
  // Starting past the backdrop matters, or its shade would be laid over the picture a second time.
  if (plan.sceneHeld) {
    DrawCommand held;
    held.type = DrawCommand::Type::kHeldPicture;
    held.depthTest = false;
    held.triangles = 2;
    plan.commands.push_back(held);
    BuildUiPlan(ui, plan, holding + 1);
  } else if (holds) {
    BuildUiPlan(ui, plan, 0, holding + 1);
    DrawCommand hold;
    hold.type = DrawCommand::Type::kHoldPicture;
    hold.depthTest = false;
    plan.commands.push_back(hold);
    BuildUiPlan(ui, plan, holding + 1);
  } else {
    // Starts at the covering item itself, since it is the background of all that follows.
    BuildUiPlan(ui, plan, plan.sceneHidden ? cover : 0);
  }
  // A frame without a backdrop clears this, so a backdrop that opens later starts with a new
  // picture even if its key happens to match.
  _heldValid = holds;
  _heldKey = heldKey;

  plan.batches = &_batches;
  plan.instances = &_instances;
  plan.atlas = &Font::Default().atlas();

  int triangles = 0;
  for (const DrawCommand& c : plan.commands) triangles += c.triangles;
  // Counts plan commands, including those that only start a view or keep the picture.
  _stats.drawCalls = static_cast<int>(plan.commands.size());
  _stats.triangles = triangles;
  _stats.batches = static_cast<int>(_batches.size());
  _stats.instances = static_cast<int>(_instances.size());
  _stats.blobShadows = static_cast<int>(plan.shadows.size());
  plan.countFragments = _countFragments;
  _backend->Draw(plan);
  if (_countFragments) {
    // One request measures one frame. The result is the average number of times a pixel was
    // shaded: 1,843,200 fragments at 1280 x 720 give 2.0, and -1 means the backend cannot count.
    _countFragments = false;
    const int64_t shaded = _backend->lastFragmentCount();
    _stats.fragmentsPerPixel =
        shaded < 0 ? -1.0 : static_cast<double>(shaded) / (static_cast<double>(plan.width) * plan.height);
  }
  ++_stats.frames;
  if (!_firstPresented) _firstPresented = Clock::now();
  // The warm-up comes after the frame is on screen: the first frame (a splash) shows without
  // waiting for glyphs it does not draw or for draws it does not make.
  if (bakingGlyphs()) {
    // Bakes a slice within the time budget each frame and resumes where it stopped. A backend that
    // draws nothing needs no glyph images, so the whole text counts as done at once.
    if (_backend->drawsWithGpu())
      _glyphsBaked += Font::Default().Bake(std::string_view(_glyphsAhead).substr(_glyphsBaked), kWarmUpBudgetMs);
    else
      _glyphsBaked = _glyphsAhead.size();
  }
  // Runs once per request, after the frame's own draw.
  if (_warmUpDrawing) {
    _warmUpDrawing = false;
    _backend->WarmUp(plan.width, plan.height, {Texture::White(), Texture::Dashes(), Texture::SoftDot()});
  }
  _stats.renderMs = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
}

void RenderSystem::PrepareRenderers() {
  // Recorded before the early return, so a backend without a GPU does not come back here every
  // frame for the same count.
  _preparedEnables = Renderer::enableCount();
  if (!_backend->drawsWithGpu()) return;
  // Reads the properties in place: this runs in frames of play (members spawning), which must
  // not allocate.
  auto prepareTexture = [&](const PropertySet& props) {
    // Looks only for a texture set under this name; a property without one is passed over.
    if (const MaterialProperty* p = props.Find("_BaseMap"); p && p->texture) _backend->Prepare(*p->texture);
  };
  for (Renderer* r : Renderer::All()) {
    if (r->kind() == Renderer::Kind::kMesh) {
      const auto* mr = static_cast<const MeshRenderer*>(r);
      if (mr->mesh && !mr->mesh->indices.empty()) _backend->Prepare(*mr->mesh);
    }
    // Both the material and the slot's block are visited, because the block may replace the
    // material's texture with its own.
    for (size_t slot = 0; slot < r->materials.size(); ++slot) {
      if (const Material* m = r->materials[slot].get()) prepareTexture(m->properties());
      if (const MaterialPropertyBlock* block = r->slotBlock(static_cast<int>(slot)))
        prepareTexture(block->properties());
    }
  }
}

FloorTimes RenderSystem::ClearAndSwap(int times) { return _backend->ClearAndSwap(times); }

// Processor time used by the calling thread, so time spent asleep or waiting is not counted. Only
// differences between two readings on the same thread are meaningful.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void RenderSystem::BakeGlyphsAhead(std::string text) {
  // Drops the part already baked, so the text holds only what is left and the offset can restart
  // at zero. With 4 of "abcdef" done, adding "xy" leaves "efxy".
  _glyphsAhead.erase(0, _glyphsBaked);
  _glyphsAhead += text;
  _glyphsBaked = 0;
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  return _backend->ReadPixels(rgba, width, height);
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& path, int scale) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!_backend->ReadPixels(rgba, w, h)) {
    Log::Warning("No frame to capture into " + path.string() + " (nothing drawn on a GPU yet)");
    return false;
  }
  // Values below 1 are treated as 1, which saves the frame at its own size.
  scale = std::max(1, scale);
  if (scale > 1) {
    std::vector<uint8_t> big(static_cast<size_t>(w * scale) * static_cast<size_t>(h * scale) * 4);
    // Repeats each source pixel in a scale x scale block without blending: at scale 2, output
    // column 5 copies source column 2.
    for (int y = 0; y < h * scale; ++y)
      for (int x = 0; x < w * scale; ++x)
        std::copy_n(&rgba[(static_cast<size_t>(y / scale) * w + static_cast<size_t>(x / scale)) * 4], 4,
                    &big[(static_cast<size_t>(y) * w * scale + static_cast<size_t>(x)) * 4]);
    rgba.swap(big);
    w *= scale;
    h *= scale;
  }
  // The error is not checked here; if the folder cannot be made, the write below fails and is
  // logged.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // Rows are packed without padding, so the stride is w * 4, with w already enlarged by the scale.
  if (!stbi_write_png(path.string().c_str(), w, h, 4, rgba.data(), w * 4)) {
    Log::Error("Screenshot " + path.string() + " could not be written");
    return false;
  }
  return true;
}

}  // namespace hc
