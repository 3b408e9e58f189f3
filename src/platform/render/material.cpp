/*
 * Keeps textures as RGBA bytes on the CPU and material settings as a list of named properties.
 * Materials and property blocks both store their values in a PropertySet, where a later set of the
 * same name replaces the earlier one and a read of a missing name falls back to a default. A few
 * small textures are generated on first use and shared from then on. Destroying a texture only
 * queues its GPU handle, so the queue has to be drained elsewhere.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <cmath>

namespace hc {

// --- Texture ---------------------------------------------------------------------------------

namespace {
// Clamps first so that out-of-range colours saturate instead of wrapping; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// A size of zero or less becomes 1, so there is at least one pixel and the clamping in GetPixel
// has a valid range.
Texture::Texture(int width, int height, glm::vec4 fill)
    : _width(std::max(1, width)), _height(std::max(1, height)), _pixels(static_cast<size_t>(_width * _height) * 4) {
  for (int y = 0; y < _height; ++y)
    for (int x = 0; x < _width; ++x) SetPixel(x, y, fill);
}

// Writes outside the image are dropped. Rows are stored one after another, four bytes a pixel: in
// a texture 64 wide, (3, 1) is pixel 67 and starts at byte 268.
void Texture::SetPixel(int x, int y, glm::vec4 c) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  uint8_t* p = &_pixels[static_cast<size_t>(y * _width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

// Unlike SetPixel, this clamps to the nearest edge pixel, so x = -1 reads column 0.
glm::vec4 Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  const uint8_t* p = &_pixels[static_cast<size_t>(y * _width + x) * 4];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Each entry pairs a GPU handle with the address of the texture that owned it. That object is
// being destroyed when the entry is added, so the address serves only as an identity and must not
// be dereferenced.
std::vector<std::pair<uint32_t, const void*>>& ReleasedTextureHandles() {
  // Never destroyed: shared shapes and textures die at exit, after any ordinary static.
  static auto* handles = new std::vector<std::pair<uint32_t, const void*>>();
  return *handles;
}

// The GPU handle is deliberately not copied: with two owners, both destructors would queue the
// same handle.
Texture::Texture(const Texture& other) : _width(other._width), _height(other._height), _pixels(other._pixels) {}

Texture::~Texture() {
  if (gpuHandle) ReleasedTextureHandles().emplace_back(gpuHandle, this);
}

std::shared_ptr<Texture> Texture::White() {
  static auto t = std::make_shared<Texture>(1, 1, glm::vec4(1.0f));
  return t;
}

std::shared_ptr<Texture> Texture::Dashes() {
  static auto t = [] {
    // 64 texels per repeat: a dash over the first half with ramps of 4 texels at each end, so
    // the dash edges stay soft when filtered.
    auto tex = std::make_shared<Texture>(64, 4, glm::vec4(1, 1, 1, 0));
    for (int x = 0; x < 64; ++x) {
      float a = 0;
      // The two ramps mirror each other: x = 0 and x = 31 give 0.125, x = 3 and x = 28 give 0.875,
      // and the texels between are capped at 1.
      if (x < 32)
        a = std::min({1.0f, (static_cast<float>(x) + 0.5f) / 4.0f, (32.0f - static_cast<float>(x) - 0.5f) / 4.0f});
      // All rows are alike, so the dash looks the same across the full width of a line.
      for (int y = 0; y < 4; ++y) tex->SetPixel(x, y, glm::vec4(1, 1, 1, a));
    }
    return tex;
  }();
  return t;
}

std::shared_ptr<Texture> Texture::SoftDot() {
  static auto t = [] {
    constexpr int kSize = 32;
    auto tex = std::make_shared<Texture>(kSize, kSize, glm::vec4(1, 1, 1, 0));
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const glm::vec2 d = (glm::vec2(x, y) + 0.5f) / static_cast<float>(kSize) * 2.0f - 1.0f;
        const float r = glm::length(d);
        // Opaque out to radius 0.6 and clear from 1; the next line smooths the ramp, which passes
        // through 0.5 at radius 0.8.
        const float a = std::clamp((1.0f - r) * 2.5f, 0.0f, 1.0f);
        tex->SetPixel(x, y, glm::vec4(1, 1, 1, a * a * (3.0f - 2.0f * a)));
      }
    return tex;
  }();
  return t;
}

// --- PropertySet -----------------------------------------------------------------------------

const MaterialProperty* PropertySet::Find(std::string_view name) const {
  for (const MaterialProperty& p : _props)
    if (p.name == name) return &p;
  return nullptr;
}

// Finds or appends, which keeps names unique. An existing entry only changes its kind here; its
// old value and texture stay until the caller overwrites them.
MaterialProperty& PropertySet::Slot(std::string_view name, MaterialProperty::Kind kind) {
  for (MaterialProperty& p : _props)
    if (p.name == name) {
      p.kind = kind;
      return p;
    }
  MaterialProperty& p = _props.emplace_back();
  p.name = std::string(name);
  p.kind = kind;
  return p;
}

void PropertySet::SetColor(std::string_view name, const glm::vec4& color) {
  Slot(name, MaterialProperty::Kind::kColor).value = color;
}
void PropertySet::SetVector(std::string_view name, const glm::vec4& value) {
  Slot(name, MaterialProperty::Kind::kVector).value = value;
}
void PropertySet::SetFloat(std::string_view name, float value) {
  Slot(name, MaterialProperty::Kind::kFloat).value = glm::vec4(value, 0, 0, 0);
}
void PropertySet::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Slot(name, MaterialProperty::Kind::kTexture).texture = std::move(texture);
}

// Colours, vectors and floats share one storage, so each can be read as another: a float of 2
// reads as (2, 0, 0, 0). Only a texture entry counts as missing.
glm::vec4 PropertySet::GetColor(std::string_view name, glm::vec4 fallback) const {
  const MaterialProperty* p = Find(name);
  return p && p->kind != MaterialProperty::Kind::kTexture ? p->value : fallback;
}
glm::vec4 PropertySet::GetVector(std::string_view name, glm::vec4 fallback) const { return GetColor(name, fallback); }
float PropertySet::GetFloat(std::string_view name, float fallback) const {
  const MaterialProperty* p = Find(name);
  return p && p->kind != MaterialProperty::Kind::kTexture ? p->value.x : fallback;
}
std::shared_ptr<Texture> PropertySet::GetTexture(std::string_view name) const {
  const MaterialProperty* p = Find(name);
  return p && p->kind == MaterialProperty::Kind::kTexture ? p->texture : nullptr;
}

void PropertySet::Remove(std::string_view name) {
  std::erase_if(_props, [&](const MaterialProperty& p) { return p.name == name; });
}

// Values from other win, and names found only in this set stay as they are. Value and texture are
// both copied, so the entry is complete whatever its kind.
void PropertySet::Merge(const PropertySet& other) {
  for (const MaterialProperty& p : other._props) {
    MaterialProperty& mine = Slot(p.name, p.kind);
    mine.value = p.value;
    mine.texture = p.texture;
  }
}

// --- Material --------------------------------------------------------------------------------

Material::Material(std::string n, ShaderKind s) : name(std::move(n)), shader(s) {}

std::shared_ptr<Material> Material::Create(std::string name, glm::vec4 baseColor, ShaderKind shader) {
  auto m = std::make_shared<Material>(std::move(name), shader);
  m->SetBaseColor(baseColor);
  return m;
}

namespace {
// Values the built-in shaders use when a material leaves a property unset.
glm::vec4 DefaultVector(std::string_view n) {
  // Scales default to 1 and rectangles to the full 0 to 1 range, because zeros would collapse the
  // uv to a single point. Unknown names get zeros.
  if (n == "_BaseColor") return glm::vec4(1.0f);
  if (n == "_BaseMap_ST" || n == "_MainTex_ST") return glm::vec4(1, 1, 0, 0);
  if (n == "_uv0" || n == "_uv1" || n == "_uv2" || n == "_uv3") return glm::vec4(0, 0, 1, 1);
  return glm::vec4(0.0f);
}
}  // namespace

glm::vec4 Material::GetColor(std::string_view n) const { return _props.GetColor(n, DefaultVector(n)); }
glm::vec4 Material::GetVector(std::string_view n) const { return _props.GetVector(n, DefaultVector(n)); }

// The listed properties reach the shader as uniforms, which hold one value for a whole draw, so a
// block that sets one of them cannot share an instanced draw. A block with only "_BaseColor"
// passes, as does an empty one; adding "_MainTex_ST", as LineRenderer::SetTextureOffset does,
// makes this false. A new property fed through a uniform must be added to the list.
bool MaterialPropertyBlock::instanceable() const {
  static constexpr std::string_view kUniforms[] = {"_BaseMap", "_BaseMap_ST", "_MainTex_ST", "_SColor"};
  for (const MaterialProperty& p : _props.properties())
    for (std::string_view u : kUniforms)
      if (p.name == u) return false;
  return true;
}

}  // namespace hc
