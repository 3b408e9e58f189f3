// The OpenGL 3.3 core backend: carries out the frame plan. Everything is drawn into an
// offscreen framebuffer first and then copied to the window, so the last frame can be read back
// for a screenshot at any time (the window's own back buffer is undefined after a swap).
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/window.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/material.h"
#include "platform/render/render_backend.h"

namespace hc {
namespace {

// The counting build needs atomic counters (GL 4.2); the plain one keeps to 3.3.
const char* const kPlainHeader = kGlVersionLine;
#if HC_GL_COUNTING
// GLSL accepts #version only at the very start of a source, so the version comes first and the
// define that turns counting on follows it.
constexpr const char* kCountingHeader = "#version 420 core\n#define COUNT_FRAGMENTS\n";
#endif

// Joins header and body into one source and compiles it as one shader stage. Gives 0 after logging
// the driver's message, which Link tests; `what` serves only to name the shader in that message.
GLuint Compile(GLenum type, const char* body, const char* what, const char* header) {
  const std::string source = std::string(header) + body;
  const char* text = source.c_str();
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error(std::string("Shader ") + what + " does not compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Compiles both stages with the same header, so a define in it reaches the vertex and the fragment
// shader alike. Gives 0 when a stage or the link fails, with the reason already logged.
GLuint Link(const char* vertex, const char* fragment, const char* what, const char* header = kPlainHeader) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what, header);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, what, header);
  if (!vs || !fs) return 0;
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A shader attached to a program is only marked for deletion here; GL frees it together with the
  // program, so nobody has to keep the two names.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    Log::Error(std::string("Shader ") + what + " does not link: " + log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Describes one float attribute of the vertex array and the GL_ARRAY_BUFFER bound at the moment of
// the call, so callers bind both first. `offset` counts bytes into that buffer and is a pointer
// only in GL's signature. Divisor 0 steps the attribute per vertex, 1 per instance.
void Attrib(GLuint index, GLint size, GLsizei stride, size_t offset, GLuint divisor = 0) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(index, divisor);
}

// Init has to succeed before anything is drawn, and the GL context must be current for every call
// that reaches GL. Meshes and textures carry only a slot number and the version last uploaded; the
// GL objects themselves belong to the slot lists here. Draw and WarmUp share DrawToTarget, so both
// take the same path through programs, buffers and state.
class GlBackend : public RenderBackend {
 public:
  explicit GlBackend(Window& window) : _window(window) {}
  ~GlBackend() override;
  bool Init();
  bool drawsWithGpu() const override { return true; }
  void Draw(const FramePlan& plan) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  void WarmUp(int width, int height, const std::vector<std::shared_ptr<Texture>>& textures) override;
  void Prepare(const Mesh& mesh) override { Upload(mesh); }
  void Prepare(const Texture& texture) override { TextureId(&texture); }
  // Stays -1 until a frame has been counted, then keeps that count through later frames that are
  // not counted.
  int64_t lastFragmentCount() const override { return _fragments; }
  FloorTimes ClearAndSwap(int times) override;
  bool holdsPictures() const override { return true; }

 private:
  // One slot of `_meshes`. A null owner marks the slot as free for the next new mesh; otherwise
  // the owner's address proves that a handle really belongs to this slot.
  struct GpuMesh {
    const Mesh* owner = nullptr;
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
  };
  struct GpuTexture {
    const Texture* owner = nullptr;
    GLuint id = 0;
  };
  // The reference points into `_meshes`, so it holds only until the upload of another new mesh
  // makes that vector grow. Use it at once rather than keeping it.
  GpuMesh& Upload(const Mesh& mesh);
  GLuint TextureId(const Texture* texture);
  void ReleaseDead();
  void EnsureTarget(int width, int height);
  // Draws the plan into the off-screen target; Draw then shows it.
  void DrawToTarget(const FramePlan& plan);
  void SetSceneUniforms(GLuint program, const FramePlan& plan, const glm::mat4& viewProj);
  void DrawMeshBatch(const FramePlan& plan, const MeshBatch& batch);
  void DrawShadows(const FramePlan& plan, const DrawCommand& c);
  void BindInstances(size_t firstInstance);
  GLint U(GLuint program, const char* name);

  Window& _window;
  // The programs, each a build of one shader source with the branches it never takes left out
  // by its defines: a software rasteriser runs every branch a fragment might take, so a shader
  // that decides per material or per UI item pays for all of them on every fragment.
  // kLitWhite and kUnlitWhite draw materials without a texture (the white one): sampling a
  // mipmapped texture is the dearest step of a mesh fragment on a software rasteriser.
  enum Program : int { kLit, kUnlit, kLitWhite, kUnlitWhite, kShadow, kDynamic, kUiPlain, kUiSprites, kProgramCount };
  // Indexed by Program and filled by LinkAll in the order of its table.
  GLuint _plain[kProgramCount] = {};
  // The counting builds of the same programs and their counter (none below GL 4.2).
  GLuint _counting[kProgramCount] = {};
  // The set this frame draws with: _plain, or _counting in a counted frame.
  const GLuint* _programs = _plain;
  // Doubles as the sign of success: it is created only after all counting programs have linked, so
  // a non-zero name means the whole counting set can be used.
  GLuint _counter = 0;
  // Set on the first attempt, whatever its outcome, so a driver that cannot count is asked and
  // logged about once rather than in each counted frame.
  bool _countingTried = false;
  int64_t _fragments = -1;
  bool MakeCountingPrograms();
  static Program MeshProgram(const MeshBatch& batch);
  static bool LinkAll(GLuint (&out)[kProgramCount], const char* header);
  // Compares with the set now in `_programs`, so it recognises counting programs only while that
  // pointer is switched to them, as Draw does around DrawToTarget.
  bool IsMesh(GLuint program) const {
    return program == _programs[kLit] || program == _programs[kUnlit] || program == _programs[kLitWhite] ||
           program == _programs[kUnlitWhite] || program == _programs[kShadow];
  }
  // Holds the instances of the mesh batches followed by those of the blob shadows, refilled for
  // each frame.
  GLuint _instanceVbo = 0;
  GLuint _dynamicVao = 0, _dynamicVbo = 0;
  GLuint _uiVao = 0, _uiVbo = 0;
  GLuint _atlas = 0;
  // The version of the glyph atlas on the GPU. It starts at the largest value because a new atlas
  // has version 0, which must still count as a change and be uploaded.
  uint32_t _atlasVersion = UINT32_MAX;
  GLuint _fbo = 0, _color = 0, _depth = 0;
  int _fbWidth = 0, _fbHeight = 0;
  // The held picture (kHoldPicture, kHeldPicture): a colour copy of the target, its size.
  GLuint _heldFbo = 0, _heldColor = 0;
  int _heldWidth = 0, _heldHeight = 0;
  // Copies the target's colour into the held picture, or the held picture into the target. A
  // copy rather than a textured quad: it shades nothing, and costs a software rasteriser a
  // fraction of a draw over the whole window.
  void HoldPicture(int width, int height);
  void DrawHeldPicture(int width, int height);
  // True once Draw has filled the target at its present size. EnsureTarget clears it when the
  // storage is made anew, and WarmUp leaves it alone, so a warm-up picture in a new target is not
  // handed out as a frame.
  bool _hasFrame = false;
  // A handle is the index plus one, which leaves 0 for "not uploaded". Slots are emptied and
  // reused but not erased, since erasing one would shift the others away from their handles.
  std::vector<GpuMesh> _meshes;
  std::vector<GpuTexture> _textures;
  // Uniform locations by program and then by name. Entries need no removal because the programs
  // looked up here live as long as the backend.
  std::unordered_map<const void*, std::unordered_map<std::string, GLint>> _uniforms;
  std::shared_ptr<Mesh> _shadowQuad = MeshBuilder::Plane(1.0f, 1);
};

// Needs the GL context still current. Objects that were not created, such as the held picture or
// the counter in a run that used neither, have the name 0, which GL's delete calls ignore.
GlBackend::~GlBackend() {
  for (GpuMesh& m : _meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (GpuTexture& t : _textures) glDeleteTextures(1, &t.id);
  // Handles written into shared meshes and textures are meaningless without this backend.
  for (auto* list : {&ReleasedMeshHandles(), &ReleasedTextureHandles()}) list->clear();
  glDeleteBuffers(1, &_instanceVbo);
  glDeleteBuffers(1, &_dynamicVbo);
  glDeleteBuffers(1, &_uiVbo);
  glDeleteVertexArrays(1, &_dynamicVao);
  glDeleteVertexArrays(1, &_uiVao);
  glDeleteTextures(1, &_atlas);
  glDeleteFramebuffers(1, &_fbo);
  glDeleteFramebuffers(1, &_heldFbo);
  glDeleteTextures(1, &_heldColor);
  glDeleteTextures(1, &_color);
  glDeleteRenderbuffers(1, &_depth);
  for (int k = 0; k < kProgramCount; ++k) {
    glDeleteProgram(_plain[k]);
    glDeleteProgram(_counting[k]);
  }
  glDeleteBuffers(1, &_counter);
}

// Picks the cheapest build that draws the batch correctly. The property block is asked first and
// the material only when the block has no `_BaseMap` entry, so a block entry without a texture
// selects the white build even over a textured material. Both DrawToTarget and DrawMeshBatch call
// this, and they must get the same answer: one makes the program current, the other sets its
// uniforms.
GlBackend::Program GlBackend::MeshProgram(const MeshBatch& b) {
  const bool lit = b.material->shader == ShaderKind::kLit;
  const MaterialProperty* map = nullptr;
  if (b.block) map = b.block->properties().Find("_BaseMap");
  if (!map) map = b.material->properties().Find("_BaseMap");
  // This compares the texture object, not its pixels: another texture that happens to be all white
  // still goes through the sampling build.
  const bool white = !map || !map->texture || map->texture == Texture::White();
  if (white) return lit ? kLitWhite : kUnlitWhite;
  return lit ? kLit : kUnlit;
}

// Links one build for each Program value and stops at the first failure, leaving the remaining
// entries as they were. The array is passed by reference so that its length is checked by the
// compiler.
bool GlBackend::LinkAll(GLuint (&out)[kProgramCount], const char* header) {
  struct Build {
    const char* vertex;
    const char* fragment;
    const char* defines;
    const char* what;
  };
  // The position in this table is the Program value, so a new program has to be inserted at the
  // same place here and in the enum. Otherwise a batch would be drawn with its neighbour's shader.
  static constexpr Build kBuilds[kProgramCount] = {
      {gl_shaders::kMeshVertex, gl_shaders::kMeshFragment, "#define MESH_MODE 0\n", "mesh (lit)"},
      {gl_shaders::kMeshVertex, gl_shaders::kMeshFragment, "#define MESH_MODE 1\n", "mesh (unlit)"},
      {gl_shaders::kMeshVertex, gl_shaders::kMeshFragment, "#define MESH_MODE 0\n#define MESH_WHITE\n",
       "mesh (lit, untextured)"},
      {gl_shaders::kMeshVertex, gl_shaders::kMeshFragment, "#define MESH_MODE 1\n#define MESH_WHITE\n",
       "mesh (unlit, untextured)"},
      {gl_shaders::kMeshVertex, gl_shaders::kMeshFragment, "#define MESH_MODE 2\n", "mesh (blob shadow)"},
      {gl_shaders::kDynamicVertex, gl_shaders::kDynamicFragment, "", "dynamic"},
      {gl_shaders::kUiVertex, gl_shaders::kUiFragment, "", "ui (boxes and glyphs)"},
      {gl_shaders::kUiVertex, gl_shaders::kUiFragment, "#define UI_SPRITES\n", "ui (sprites)"},
  };
  for (int k = 0; k < kProgramCount; ++k) {
    // The defines go after the header because #version must come first. The joined string has a
    // name so that its characters stay valid until Link returns.
    const std::string head = std::string(header) + kBuilds[k].defines;
    out[k] = Link(kBuilds[k].vertex, kBuilds[k].fragment, kBuilds[k].what, head.c_str());
    if (!out[k]) return false;
  }
  return true;
}

// Builds the counting set on the first request and answers later ones from `_counter`. With OpenGL
// 4.1, for example, the first call sees 41, logs the warning and gives false; the second gives
// false without logging, and Draw falls back to the plain programs both times.
bool GlBackend::MakeCountingPrograms() {
  if (_countingTried) return _counter != 0;
  _countingTried = true;
#if HC_GL_COUNTING
  if (GlVersion() < 42) {
    Log::Warning("Fragments cannot be counted below OpenGL 4.2 (atomic counters)");
    return false;
  }
  if (!LinkAll(_counting, kCountingHeader)) return false;
  glGenBuffers(1, &_counter);
  glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, _counter);
  // Room for a single counter. Its content is undefined after this call, which is why Draw writes
  // a zero before each counted frame.
  glBufferData(GL_ATOMIC_COUNTER_BUFFER, sizeof(GLuint), nullptr, GL_DYNAMIC_READ);
  glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, 0, _counter);
  return true;
#else
  Log::Warning(std::string("Fragments cannot be counted on ") + kGlName + " (no atomic counters)");
  return false;
#endif
}

// Measures what a frame costs when nothing is drawn: clears the window's own framebuffer and
// swaps, and gives the median wall time and the median thread CPU time in milliseconds. The target
// is not touched, so a picture in it can still be read back.
FloorTimes GlBackend::ClearAndSwap(int times) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> ms, cpu;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, _window.drawableWidth(), _window.drawableHeight());
  // glClear obeys both the scissor box and the depth mask. Blended draws leave the depth mask off,
  // so without these two lines the clear could do less work than a real frame's.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // At least one round runs even for a count of zero or less, since the medians below need an
  // element to read.
  for (int k = 0; k < std::max(1, times); ++k) {
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuMs();
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _window.SwapBuffers();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    cpu.push_back(ThreadCpuMs() - cpuStart);
  }
  // The two lists are sorted separately, so the two medians may come from different rounds. Five
  // samples give index 2, the middle one; four also give index 2, the upper of the two middle
  // ones.
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  return {ms[ms.size() / 2], cpu[cpu.size() / 2]};
}

// Checks the version before the programs, because their shaders need at least 3.3, and creates the
// buffers only once all programs have linked. On false the reason has been logged and
// CreateGlBackend discards the backend.
bool GlBackend::Init() {
  if (GlVersion() < 33) {
    Log::Error("OpenGL " + std::to_string(GlVersion()) + " is below 3.3; drawing is switched off");
    return false;
  }
  if (!LinkAll(_plain, kPlainHeader)) return false;
  // No layout is described for this buffer here: BindInstances sets its attributes for each draw,
  // as the starting instance differs.
  glGenBuffers(1, &_instanceVbo);

  // The vertex array remembers the layout together with the buffer's name. DrawToTarget later
  // replaces only the buffer's content, so this description is made once. The attribute numbers
  // and component counts have to agree with the inputs of the dynamic vertex shader.
  glGenVertexArrays(1, &_dynamicVao);
  glGenBuffers(1, &_dynamicVbo);
  glBindVertexArray(_dynamicVao);
  glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
  constexpr GLsizei ds = sizeof(DynamicVertex);
  Attrib(0, 3, ds, offsetof(DynamicVertex, position));
  Attrib(1, 2, ds, offsetof(DynamicVertex, uv));
  Attrib(2, 4, ds, offsetof(DynamicVertex, color));
  Attrib(3, 4, ds, offsetof(DynamicVertex, outlineColor));
  Attrib(4, 2, ds, offsetof(DynamicVertex, params));

  // The same arrangement for UI vertices, which also carry the tint quad. A field added to
  // UiVertex needs a line here and an input in the UI vertex shader.
  glGenVertexArrays(1, &_uiVao);
  glGenBuffers(1, &_uiVbo);
  glBindVertexArray(_uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, _uiVbo);
  constexpr GLsizei us = sizeof(UiVertex);
  Attrib(0, 2, us, offsetof(UiVertex, position));
  Attrib(1, 2, us, offsetof(UiVertex, local));
  Attrib(2, 2, us, offsetof(UiVertex, halfSize));
  Attrib(3, 4, us, offsetof(UiVertex, color));
  Attrib(4, 4, us, offsetof(UiVertex, outlineColor));
  Attrib(5, 4, us, offsetof(UiVertex, shape));
  Attrib(6, 4, us, offsetof(UiVertex, fill));
  glBindVertexArray(0);

  glGenTextures(1, &_atlas);
  glBindTexture(GL_TEXTURE_2D, _atlas);
  // GL's default minifying filter expects mipmaps, and a texture without them would count as
  // incomplete. Linear filtering also blends neighbouring distances, which keeps glyph outlines
  // smooth when scaled. The pixels arrive with the first plan whose atlas version differs.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

// Looks the location up once and remembers it, including -1 for a name the program does not have.
// GL ignores values set at location -1, so callers can set uniforms that a build has compiled away
// without asking first.
GLint GlBackend::U(GLuint program, const char* name) {
  auto& table = _uniforms[reinterpret_cast<const void*>(static_cast<uintptr_t>(program))];
  auto it = table.find(name);
  if (it != table.end()) return it->second;
  const GLint at = glGetUniformLocation(program, name);
  table.emplace(name, at);
  return at;
}

// Frees the GL objects of meshes and textures that have been destroyed since the last call. They
// only leave their handle and address in the released lists, and the deletion happens here, at the
// start of drawing. An entry counts only if the slot still names that owner; handle 3, for
// instance, is checked against slot 2.
void GlBackend::ReleaseDead() {
  for (auto [handle, owner] : ReleasedMeshHandles()) {
    if (handle == 0 || handle > _meshes.size() || _meshes[handle - 1].owner != owner) continue;
    GpuMesh& m = _meshes[handle - 1];
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    // The empty value has a null owner, which returns the slot to Upload for reuse.
    m = GpuMesh{};
  }
  ReleasedMeshHandles().clear();
  for (auto [handle, owner] : ReleasedTextureHandles()) {
    if (handle == 0 || handle > _textures.size() || _textures[handle - 1].owner != owner) continue;
    glDeleteTextures(1, &_textures[handle - 1].id);
    _textures[handle - 1] = GpuTexture{};
  }
  ReleasedTextureHandles().clear();
}

// Finds or creates the mesh's slot, then sends vertices and indices if the mesh's version has
// changed since the last upload. It ends with no vertex array bound whenever it created or
// uploaded something, so a caller binds the array after this call, not before.
GlBackend::GpuMesh& GlBackend::Upload(const Mesh& mesh) {
  // The handle lives in the mesh; a mesh first seen by this backend gets a new slot.
  auto& m = const_cast<Mesh&>(mesh);
  // The range and owner checks reject a handle that was written by an earlier backend or that
  // belongs to a different mesh; such a mesh is treated as new.
  const bool known = m.gpuHandle > 0 && m.gpuHandle <= _meshes.size() && _meshes[m.gpuHandle - 1].owner == &mesh;
  if (!known) {
    // Takes the first free slot and grows the list only when there is none. With three slots all
    // in use, the new one has index 3 and the mesh gets handle 4.
    size_t slot = 0;
    while (slot < _meshes.size() && _meshes[slot].owner) ++slot;
    if (slot == _meshes.size()) _meshes.emplace_back();
    GpuMesh& g = _meshes[slot];
    g.owner = &mesh;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    Attrib(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    Attrib(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
    Attrib(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
    // Number 12 because the numbers between are taken by the instance attributes: BindInstances
    // uses 3 to 11, and 13.
    Attrib(12, 1, sizeof(Vertex), offsetof(Vertex, uvSlot));
    // The index buffer binding is part of the vertex array, so it must be made while the array is
    // bound. Draws then find their indices by binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBindVertexArray(0);
    m.gpuHandle = static_cast<uint32_t>(slot + 1);
    // A version the mesh is not expected to have, so the check below uploads a new slot at once.
    m.gpuVersion = UINT32_MAX;
  }
  GpuMesh& g = _meshes[m.gpuHandle - 1];
  if (m.gpuVersion != mesh.version()) {
    // Binding the array brings back its index buffer, but the GL_ARRAY_BUFFER binding is not part
    // of it and has to be set separately. Without the array bound, the index data would go to some
    // other array's buffer.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    m.gpuVersion = mesh.version();
  }
  return g;
}

// Works like Upload for textures, with null standing for the shared white texture. Creating or
// uploading binds the texture on the active unit, so callers bind the returned name themselves
// afterwards instead of relying on what was bound before.
GLuint GlBackend::TextureId(const Texture* texture) {
  if (!texture) texture = Texture::White().get();
  auto& t = const_cast<Texture&>(*texture);
  const bool known = t.gpuHandle > 0 && t.gpuHandle <= _textures.size() && _textures[t.gpuHandle - 1].owner == texture;
  if (!known) {
    size_t slot = 0;
    while (slot < _textures.size() && _textures[slot].owner) ++slot;
    if (slot == _textures.size()) _textures.emplace_back();
    GpuTexture& g = _textures[slot];
    g.owner = texture;
    glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // This filter reads mipmaps, so each upload below has to regenerate them. Textures repeat
    // horizontally but are clamped vertically.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.gpuHandle = static_cast<uint32_t>(slot + 1);
    t.gpuVersion = UINT32_MAX;
  }
  GpuTexture& g = _textures[t.gpuHandle - 1];
  if (t.gpuVersion != texture->version()) {
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    t.gpuVersion = texture->version();
  }
  return g.id;
}

// Makes the target exactly the size of the plan. A change of size gives the same texture and
// renderbuffer new storage, so their names stay valid; an unchanged size returns at once.
void GlBackend::EnsureTarget(int width, int height) {
  if (_fbo && width == _fbWidth && height == _fbHeight) return;
  if (!_fbo) {
    glGenFramebuffers(1, &_fbo);
    glGenTextures(1, &_color);
    glGenRenderbuffers(1, &_depth);
  }
  glBindTexture(GL_TEXTURE_2D, _color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindRenderbuffer(GL_RENDERBUFFER, _depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("The offscreen frame buffer is incomplete at " + std::to_string(width) + "x" + std::to_string(height));
  _fbWidth = width;
  _fbHeight = height;
  // The new storage holds undefined pixels until something is drawn, so ReadPixels must refuse
  // until the next Draw.
  _hasFrame = false;
}

// Creates the copy's texture on first use and gives it new storage when the size changes; the
// remembered size starts at 0 by 0, so the first call allocates. Only colour is copied, not depth.
void GlBackend::HoldPicture(int width, int height) {
  if (!_heldFbo) {
    glGenFramebuffers(1, &_heldFbo);
    glGenTextures(1, &_heldColor);
  }
  if (width != _heldWidth || height != _heldHeight) {
    glBindTexture(GL_TEXTURE_2D, _heldColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _heldFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _heldColor, 0);
    _heldWidth = width;
    _heldHeight = height;
  }
  // A blit reads from the read framebuffer and writes to the draw framebuffer, so the two are
  // bound apart for the copy. Afterwards both point at the target again, because the remaining
  // commands of the plan draw there.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _heldFbo);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
}

// Puts the held colours back in place of drawing the scene again. On a missing picture or another
// size it does nothing and the target keeps what it had. Depth stays as the frame's clear or
// earlier draws left it.
void GlBackend::DrawHeldPicture(int width, int height) {
  // The render system asks for the picture only after a frame of the same size held it.
  if (!_heldFbo || width != _heldWidth || height != _heldHeight) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _heldFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
}

// Sets the camera and fog values shared by the mesh and dynamic shaders. glUniform calls write to
// the program in use, so `p` must already be current. glm stores matrices by column as GL does,
// hence no transposing.
void GlBackend::SetSceneUniforms(GLuint p, const FramePlan& plan, const glm::mat4& viewProj) {
  glUniformMatrix4fv(U(p, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform1i(U(p, "uFog"), plan.fog ? 1 : 0);
  glUniform4fv(U(p, "uFogColor"), 1, &plan.fogColor[0]);
  glUniform1f(U(p, "uFogStart"), plan.fogStart);
  glUniform1f(U(p, "uFogEnd"), plan.fogEnd);
  glUniform3fv(U(p, "uEye"), 1, &plan.eye[0]);
}

// Points the instance attributes of the bound vertex array at `firstInstance`. Shifting the
// offsets does the work of a base-instance draw, which OpenGL 3.3 and ES 3.0 lack. The pointers
// stay recorded in the mesh's array, so each instanced draw has to call this again or it would
// read the previous draw's instances.
void GlBackend::BindInstances(size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
  const size_t base = firstInstance * sizeof(MeshInstance);
  constexpr GLsizei is = sizeof(MeshInstance);
  // A matrix attribute takes one location per column: `model` fills 3 to 6. Column 2, for example,
  // goes to location 5 and starts 32 bytes into the matrix.
  for (GLuint k = 0; k < 4; ++k) Attrib(3 + k, 4, is, base + offsetof(MeshInstance, model) + k * sizeof(glm::vec4), 1);
  Attrib(7, 4, is, base + offsetof(MeshInstance, color), 1);
  for (GLuint k = 0; k < 4; ++k)
    Attrib(8 + k, 4, is, base + offsetof(MeshInstance, uvRects) + k * sizeof(glm::vec4), 1);
  Attrib(13, 2, is, base + offsetof(MeshInstance, scroll), 1);
}

// Draws one batch with the program that `use` has just made current. Uniforms, blending and depth
// writing are set every time, since they keep whatever the batch before left in them.
void GlBackend::DrawMeshBatch(const FramePlan& /*plan*/, const MeshBatch& b) {
  const Material& m = *b.material;
  PropertySet props;
  props.Merge(m.properties());
  if (b.block) props.Merge(b.block->properties());
  const GLuint p = _programs[MeshProgram(b)];
  // `_MainTex_ST` wins over `_BaseMap_ST`; with neither, (1, 1, 0, 0) is used.
  const glm::vec4 st = props.Has("_MainTex_ST")   ? props.GetVector("_MainTex_ST")
                       : props.Has("_BaseMap_ST") ? props.GetVector("_BaseMap_ST")
                                                  : glm::vec4(1, 1, 0, 0);
  glUniform4fv(U(p, "uST"), 1, &st[0]);
  const bool hasS = props.Has("_SColor");
  const glm::vec4 s = props.GetColor("_SColor");
  // Sent even when the colour is absent, because a uniform keeps its value within the program: a
  // batch without `_SColor` would otherwise inherit the flag of the one before.
  glUniform1i(U(p, "uHasSColor"), hasS ? 1 : 0);
  glUniform4fv(U(p, "uSColor"), 1, &s[0]);
  glActiveTexture(GL_TEXTURE0);
  auto tex = props.GetTexture("_BaseMap");
  glBindTexture(GL_TEXTURE_2D, TextureId(tex.get()));
  // Blended surfaces are still tested against depth but do not write it, so they do not hide what
  // is drawn behind them later. The order of the commands therefore decides how they overlap.
  if (b.transparent) {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  // Comes before the array is bound, as Upload may unbind it; BindInstances then needs the array
  // bound.
  GpuMesh& g = Upload(*b.mesh);
  glBindVertexArray(g.vao);
  BindInstances(b.firstInstance);
  // A submesh is a range of the shared index buffer. GL wants its start in bytes, so a first index
  // of 300 becomes byte 1200 with 4-byte indices.
  const SubMesh sub = b.mesh->subMesh(b.subMesh);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(static_cast<size_t>(sub.firstIndex) * sizeof(uint32_t)),
                          static_cast<GLsizei>(b.instanceCount));
}

// Draws `count` copies of one quad, blended and without writing depth. The shadow instances lie
// directly after the mesh instances in the same buffer, so with 10 mesh instances the first shadow
// is instance 10.
void GlBackend::DrawShadows(const FramePlan& plan, const DrawCommand& c) {
  const GLuint p = _programs[kShadow];
  const glm::vec4 st(1, 1, 0, 0);
  glUniform4fv(U(p, "uST"), 1, &st[0]);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  GpuMesh& g = Upload(*_shadowQuad);
  glBindVertexArray(g.vao);
  BindInstances(plan.instances->size());
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(_shadowQuad->indices.size()), GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(c.count));
}

// Draws the plan into the target, with the counting programs if a count is asked for and possible,
// then copies the result to the window and swaps.
void GlBackend::Draw(const FramePlan& plan) {
#if HC_GL_COUNTING
  if (plan.countFragments && MakeCountingPrograms()) {
    // The frame draws with the counting builds in place of the plain programs.
    const GLuint zero = 0;
    // Binding to the indexed point also binds the general target, which is the one the zero is
    // written through.
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, 0, _counter);
    glBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof zero, &zero);
    // Has to be switched before DrawToTarget, which takes all its programs from this pointer, and
    // switched back after, so that later frames and warm-ups are not counted.
    _programs = _counting;
    DrawToTarget(plan);
    _programs = _plain;
    glMemoryBarrier(GL_ATOMIC_COUNTER_BARRIER_BIT);
    GLuint shaded = 0;
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, _counter);
    // Reading the counter makes the CPU wait for the GPU to finish the frame, so the timing of a
    // counted frame says little about a normal one.
    glGetBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof shaded, &shaded);
    _fragments = shaded;
  } else {
    DrawToTarget(plan);
  }
#else
  if (plan.countFragments) MakeCountingPrograms();
  DrawToTarget(plan);
#endif
  _hasFrame = true;

  glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const int ww = _window.drawableWidth(), wh = _window.drawableHeight();
  // Stretches the picture when the window's drawable size differs from the plan's: a 1280x720 plan
  // in a 2560x1440 window shows each pixel as a block of two by two.
  glBlitFramebuffer(0, 0, plan.width, plan.height, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  _window.SwapBuffers();
}

// Drivers often finish shaders and pipeline state only at their first real use, which would show
// as a stutter in play. The vectors built here must outlive DrawToTarget, since the plan and the
// batches hold plain pointers into them.
void GlBackend::WarmUp(int width, int height, const std::vector<std::shared_ptr<Texture>>& textures) {
  // One tiny draw of each kind through the same path as a frame: every mesh batch state (lit and
  // unlit, opaque and blended, with each texture), blob shadows, world-space quads and glyphs
  // with and without depth test, UI with and without a clip. The frame after it clears it all.
  FramePlan plan;
  // A size of zero, as a minimised window may report, would leave the target without storage to
  // draw into.
  plan.width = std::max(1, width);
  plan.height = std::max(1, height);
  std::vector<MeshBatch> batches;
  std::vector<MeshInstance> instances;
  // Keeps the materials alive until the draw, as a batch stores only a raw pointer to its
  // material.
  std::vector<std::shared_ptr<Material>> materials;
  const glm::mat4 tiny = glm::scale(glm::mat4(1.0f), glm::vec3(0.01f));
  for (ShaderKind shader : {ShaderKind::kLit, ShaderKind::kUnlit}) {
    for (bool transparent : {false, true}) {
      for (const std::shared_ptr<Texture>& texture : textures) {
        auto material = std::make_shared<Material>("WarmUp", shader);
        material->transparent = transparent;
        material->SetTexture("_BaseMap", texture);
        MeshBatch b;
        b.mesh = _shadowQuad.get();
        b.material = material.get();
        b.transparent = transparent;
        // The size before the push is the index of the instance added just below. Three textures
        // give 2 x 2 x 3 = 12 batches, numbered 0 to 11, each with one instance of its own; an
        // empty list gives none.
        b.firstInstance = static_cast<uint32_t>(instances.size());
        b.instanceCount = 1;
        instances.push_back({tiny, glm::vec4(1.0f), {glm::vec4(0, 0, 1, 1)}});
        DrawCommand c;
        c.type = DrawCommand::Type::kMeshBatch;
        c.batch = static_cast<uint32_t>(batches.size());
        plan.commands.push_back(c);
        batches.push_back(b);
        materials.push_back(std::move(material));
      }
    }
  }
  plan.batches = &batches;
  plan.instances = &instances;
  plan.shadows.push_back({tiny, glm::vec4(1.0f)});
  DrawCommand shadows;
  shadows.type = DrawCommand::Type::kShadows;
  shadows.count = 1;
  plan.commands.push_back(shadows);

  // One small triangle is enough to exercise the state. `glyph` goes into the vertex parameters: 1
  // for the draws without a texture, which sample the atlas, and 0 for the textured ones.
  auto quad = [](std::vector<DynamicVertex>& out, float glyph) {
    for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(0.01f, 0), glm::vec2(0, 0.01f)})
      out.push_back({glm::vec3(p, 0.0f), p, glm::vec4(1.0f), glm::vec4(1.0f), glm::vec2(glyph, 0.0f)});
  };
  const Texture* firstTexture = textures.empty() ? nullptr : textures.front().get();
  for (bool depthTest : {true, false}) {
    for (const Texture* texture : {firstTexture, static_cast<const Texture*>(nullptr)}) {
      DrawCommand c;
      c.type = DrawCommand::Type::kDynamic;
      c.first = static_cast<uint32_t>(plan.dynamicVertices.size());
      c.count = 3;
      c.depthTest = depthTest;
      c.texture = texture;
      quad(plan.dynamicVertices, texture ? 0.0f : 1.0f);
      plan.commands.push_back(c);
    }
  }
  // The tint, then the UI with each of its two builds.
  for (int kind : {0, 1, 2}) {
    // Kind 0 is the tint, 1 the UI with the plain build and 2 the UI with the sprite build. Each
    // is drawn with and without a clip, six draws in all.
    const DrawCommand::Type type = kind == 0 ? DrawCommand::Type::kTint : DrawCommand::Type::kUi;
    for (bool scissor : {false, true}) {
      DrawCommand c;
      c.type = type;
      c.sprites = kind == 2;
      c.first = static_cast<uint32_t>(plan.uiVertices.size());
      c.count = 3;
      c.depthTest = false;
      c.scissor = scissor;
      c.clip = UiRect{0, 0, 1, 1};
      for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1)})
        plan.uiVertices.push_back({p, p, glm::vec2(1.0f), glm::vec4(1.0f), glm::vec4(1.0f),
                                   glm::vec4(type == DrawCommand::Type::kUi ? kUiGlyph : 0.0f, 0, 0, 0),
                                   glm::vec4(0.0f)});
      plan.commands.push_back(c);
    }
  }
  // Called directly rather than through Draw, so nothing is copied to the window or swapped.
  DrawToTarget(plan);
  glFinish();  // the driver's work happens now, in the splash, not with the next frame
}

// Clears the target, uploads everything the plan's commands refer to, then runs the commands in
// their order. GL state carries over from one command to the next and from the previous frame, so
// each case sets what it depends on.
void GlBackend::DrawToTarget(const FramePlan& plan) {
  // Comes before any upload so that the slots of destroyed meshes and textures are free to be used
  // again in this frame.
  ReleaseDead();
  EnsureTarget(plan.width, plan.height);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glViewport(0, 0, plan.width, plan.height);
  glDisable(GL_SCISSOR_TEST);
  // The last UI draw of the previous frame leaves depth writing off, and glClear would then skip
  // the depth buffer. The scissor test is switched off for the same reason: it limits the clear.
  glDepthMask(GL_TRUE);
  glClearColor(plan.clearColor.r, plan.clearColor.g, plan.clearColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The camera's view mirrors the scene's left-handed frame once, so outward faces wind clockwise.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  // Alpha gets its own factors so that coverage adds up. Source alpha 0.5 over 0.5 gives 0.5 + 0.5
  // x 0.5 = 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // All mesh instances, then the blob shadows, in one upload.
  glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
  const size_t instanceBytes = plan.instances->size() * sizeof(MeshInstance);
  const size_t shadowBytes = plan.shadows.size() * sizeof(MeshInstance);
  // Passing no data gives the buffer new storage, so the driver need not wait for draws that still
  // read the old one. With 3 instances and 2 shadows there is room for 5, and the shadows start at
  // byte 3 x sizeof(MeshInstance), where DrawShadows looks for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes + shadowBytes), nullptr, GL_STREAM_DRAW);
  if (instanceBytes)
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes), plan.instances->data());
  if (shadowBytes)
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(instanceBytes), static_cast<GLsizeiptr>(shadowBytes),
                    plan.shadows.data());
  if (!plan.dynamicVertices.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.dynamicVertices.size() * sizeof(DynamicVertex)),
                 plan.dynamicVertices.data(), GL_STREAM_DRAW);
  }
  // The tint quad travels with the UI vertices.
  if (!plan.uiVertices.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, _uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.uiVertices.size() * sizeof(UiVertex)),
                 plan.uiVertices.data(), GL_STREAM_DRAW);
  }
  // The whole atlas is sent again on a change of version, before any command can draw glyphs from
  // it. Without a change this costs one comparison.
  if (plan.atlas && plan.atlas->version != _atlasVersion) {
    glBindTexture(GL_TEXTURE_2D, _atlas);
    // Rows of one-byte pixels lie without padding; GL's default of 4 would misread them if kSize
    // were not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 plan.atlas->pixels.data());
    _atlasVersion = plan.atlas->version;
  }

  // The program in use, or 0 to make the next `use` set its uniforms again even if the program is
  // the same.
  GLuint current = 0;
  // The view the scene's draws use: the main camera's, or an overlay camera's inside its pass.
  const glm::mat4* viewProj = &plan.viewProj;
  bool inView = false;
  // Goes back from an overlay camera to the whole target and the main camera. Resetting `current`
  // is needed because the programs still hold the overlay's matrix.
  auto leaveView = [&] {
    if (!inView) return;
    inView = false;
    viewProj = &plan.viewProj;
    current = 0;
    glViewport(0, 0, plan.width, plan.height);
    glDisable(GL_SCISSOR_TEST);
  };
  // Makes a program current and sends the values that stay the same for all its draws. Consecutive
  // draws with one program skip this, so whatever changes between them, such as `uST`, is set by
  // the draw itself.
  auto use = [&](GLuint program) {
    if (program == current) return;
    current = program;
    glUseProgram(program);
    if (IsMesh(program)) {
      SetSceneUniforms(program, plan, *viewProj);
      glUniform3fv(U(program, "uLightDir"), 1, &plan.lightDirection[0]);
      glUniform3fv(U(program, "uLightColor"), 1, &plan.lightColor[0]);
      glUniform3fv(U(program, "uAmbient"), 1, &plan.ambientColor[0]);
      glUniform1i(U(program, "uTex"), 0);
    } else if (program == _programs[kDynamic]) {
      SetSceneUniforms(program, plan, *viewProj);
      glUniform1i(U(program, "uTex"), 0);
    } else {
      glUniform2f(U(program, "uScreen"), static_cast<float>(plan.width), static_cast<float>(plan.height));
      glUniform1i(U(program, "uAtlas"), 0);
    }
  };

  for (const DrawCommand& c : plan.commands) {
    switch (c.type) {
      case DrawCommand::Type::kMeshBatch:
        use(_programs[MeshProgram((*plan.batches)[c.batch])]);
        // Dynamic and UI draws switch these two off, so they are switched on again for each batch.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        DrawMeshBatch(plan, (*plan.batches)[c.batch]);
        break;
      case DrawCommand::Type::kShadows:
        use(_programs[kShadow]);
        glEnable(GL_DEPTH_TEST);
        DrawShadows(plan, c);
        break;
      case DrawCommand::Type::kDynamic:
        use(_programs[kDynamic]);
        // These quads are drawn from both sides and blend without writing depth.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        if (c.depthTest)
          glEnable(GL_DEPTH_TEST);
        else
          glDisable(GL_DEPTH_TEST);
        glActiveTexture(GL_TEXTURE0);
        // A command without a texture draws glyphs, so it samples the atlas.
        glBindTexture(GL_TEXTURE_2D, c.texture ? TextureId(c.texture) : _atlas);
        glBindVertexArray(_dynamicVao);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        break;
      // Opens an overlay camera's pass in a rectangle of the target. The pass lasts until another
      // view, a held-picture command, the tint or the UI; mesh, shadow and dynamic draws in
      // between use its matrix.
      case DrawCommand::Type::kView: {
        const ViewPass& view = plan.views[c.batch];
        // GL counts rows from the bottom; the plan's rects from the top.
        const GLint x = static_cast<GLint>(view.rect.x);
        // In a target 720 high, a rectangle from 20 to 220 below the top starts at row 720 - 220 =
        // 500 from the bottom.
        const GLint y = static_cast<GLint>(static_cast<float>(plan.height) - view.rect.yMax());
        const GLsizei w = static_cast<GLsizei>(view.rect.width), h = static_cast<GLsizei>(view.rect.height);
        glViewport(x, y, w, h);
        // The viewport does not limit glClear, but the scissor box does. Without it the clear
        // below would wipe the whole target, including the scene already drawn.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        viewProj = &view.viewProj;
        // The next draw may use the program that is already current, which still holds the
        // previous camera's matrix; this forces it to be sent again.
        current = 0;
        inView = true;
        break;
      }
      case DrawCommand::Type::kHoldPicture:
      case DrawCommand::Type::kHeldPicture:
        leaveView();
        // A blit is cut off by the scissor box. leaveView switches the test off only when a view
        // was open, while a clipped UI draw may have left it on too.
        glDisable(GL_SCISSOR_TEST);
        if (c.type == DrawCommand::Type::kHoldPicture)
          HoldPicture(plan.width, plan.height);
        else
          DrawHeldPicture(plan.width, plan.height);
        break;
      case DrawCommand::Type::kTint:
      case DrawCommand::Type::kUi:
        leaveView();
        use(_programs[c.sprites ? kUiSprites : kUiPlain]);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        if (c.scissor) {
          // Scissor boxes count rows from the bottom; the UI's clip rects from the top.
          glEnable(GL_SCISSOR_TEST);
          glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(static_cast<float>(plan.height) - c.clip.yMax()),
                    static_cast<GLsizei>(c.clip.width), static_cast<GLsizei>(c.clip.height));
        } else {
          glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        // Mesh and dynamic draws bind their own textures to the same unit, so the atlas is bound
        // again for each UI draw.
        glBindTexture(GL_TEXTURE_2D, _atlas);
        glBindVertexArray(_uiVao);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        break;
    }
  }
  // A clip left on by the last command would also cut off the copy to the window that follows in
  // Draw.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Reads the last drawn frame from the target as tightly packed RGBA, top row first, at the
// target's size, which may differ from the window's. Gives false and leaves the arguments alone
// when there is no frame since the target was last resized.
bool GlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!_hasFrame) return false;
  width = _fbWidth;
  height = _fbHeight;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run bottom to top; image files run top to bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> swap(row);
  // Swaps rows from the outside in. With 5 rows it exchanges 0 with 4 and 1 with 3; the middle row
  // stays where it is.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[static_cast<size_t>(y) * row];
    uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
    std::copy_n(a, row, swap.data());
    std::copy_n(b, row, a);
    std::copy_n(swap.data(), row, b);
  }
  // The frame is opaque however the blending left its alpha.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace

// Gives null when OpenGL is too old or a shader fails to build. The backend keeps a reference to
// the window, so the window has to outlive it.
std::unique_ptr<RenderBackend> CreateGlBackend(Window& window) {
  auto backend = std::make_unique<GlBackend>(window);
  if (!backend->Init()) return nullptr;
  return backend;
}

}  // namespace hc
