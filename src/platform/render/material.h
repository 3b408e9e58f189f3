#pragma once
// Materials, textures and per-renderer property blocks.
//
// A Material is shared by every renderer that points at it: changing it changes them all. Its
// properties are named the way the game's scene data names them:
//   "_BaseColor"  colour multiplied into the surface (default white)
//   "_BaseMap"    colour texture (default plain white)
//   "_BaseMap_ST" texture scale (x, y) and offset (z, w), default (1, 1, 0, 0)
//   "_MainTex_ST" the same for unlit and line materials (a line's dash offset scrolls here)
//   "_SColor"     colour of the side turned away from the light (default: the base colour dimmed)
//   "_uv0".."_uv3" texture rectangles (x, y, width, height): each picks the region of
//                 "_BaseMap" that the 0..1 coordinates of the vertices of that slot span
//                 (Vertex::uvSlot), default (0, 0, 1, 1)
//   "_Speed"      texture scroll in repeats per second: along u for lines (x); along u and v
//                 (x, y) for meshes, default 0
// Other names may be set and read freely; the built-in shaders ignore them.
//
// A MaterialPropertyBlock holds overrides for one renderer (or one material slot of it), so many
// renderers can share a material and still differ: a block's value wins over the material's.
// Renderers whose block sets only "_BaseColor", "_uv0".."_uv3" and "_Speed" (or names the shaders
// ignore), the usual team tint, still draw in one instanced batch with the others of their
// material: those travel per instance.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hc {

// An RGBA8 image with repeat wrapping and linear filtering.
class Texture {
 public:
  Texture(int width, int height, glm::vec4 fill = glm::vec4(1.0f));
  Texture(const Texture& other);
  Texture& operator=(const Texture&) = delete;
  ~Texture();
  int width() const { return _width; }
  int height() const { return _height; }
  const std::vector<uint8_t>& pixels() const { return _pixels; }
  void SetPixel(int x, int y, glm::vec4 color);
  glm::vec4 GetPixel(int x, int y) const;
  uint32_t version() const { return _version; }
  void MarkChanged() { ++_version; }

  // Shared textures, made once.
  static std::shared_ptr<Texture> White();
  // Dashes along u: opaque for the first half of each repeat, clear for the second, with soft
  // ends; meant for lines with "_MainTex_ST" scale = length / dash period.
  static std::shared_ptr<Texture> Dashes();
  // A soft round spot (particles): opaque in the middle, clear at the edge.
  static std::shared_ptr<Texture> SoftDot();

  // Backend-owned handle of the uploaded copy.
  uint32_t gpuHandle = 0;
  uint32_t gpuVersion = UINT32_MAX;

 private:
  int _width;
  int _height;
  std::vector<uint8_t> _pixels;
  uint32_t _version = 0;
};

// One named value: a colour or vector (both four floats), a float or a texture.
struct MaterialProperty {
  enum class Kind : uint8_t { kColor, kVector, kFloat, kTexture };
  std::string name;
  Kind kind = Kind::kColor;
  glm::vec4 value{0.0f};  // colours and vectors; floats in x
  std::shared_ptr<Texture> texture;
};

// A small ordered set of named values (a handful per material, so a flat list beats a map).
class PropertySet {
 public:
  void SetColor(std::string_view name, const glm::vec4& color);
  void SetVector(std::string_view name, const glm::vec4& value);
  void SetFloat(std::string_view name, float value);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  const MaterialProperty* Find(std::string_view name) const;
  // Values of a missing name read as the fallback.
  glm::vec4 GetColor(std::string_view name, glm::vec4 fallback = glm::vec4(0.0f)) const;
  glm::vec4 GetVector(std::string_view name, glm::vec4 fallback = glm::vec4(0.0f)) const;
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void Remove(std::string_view name);
  void Clear() { _props.clear(); }
  bool empty() const { return _props.empty(); }
  const std::vector<MaterialProperty>& properties() const { return _props; }
  // Copies every value of `other` over this set's values of the same name.
  void Merge(const PropertySet& other);

 private:
  MaterialProperty& Slot(std::string_view name, MaterialProperty::Kind kind);
  std::vector<MaterialProperty> _props;
};

// Which built-in shader draws a material.
enum class ShaderKind : uint8_t {
  kLit,    // half-Lambert diffuse from the one directional light, ambient, fog
  kUnlit,  // base colour times texture, fog
};

class Material {
 public:
  explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::kLit);
  static std::shared_ptr<Material> Create(std::string name, glm::vec4 baseColor = glm::vec4(1.0f),
                                          ShaderKind shader = ShaderKind::kLit);

  std::string name;
  ShaderKind shader = ShaderKind::kLit;
  // Drawn after the opaque ones, far to near, blended by alpha and without writing depth.
  bool transparent = false;
  // Faded where it stands between the camera and what must stay in sight (see RenderSettings).
  bool seeThrough = false;

  void SetColor(std::string_view n, const glm::vec4& c) { _props.SetColor(n, c); }
  void SetVector(std::string_view n, const glm::vec4& v) { _props.SetVector(n, v); }
  void SetFloat(std::string_view n, float f) { _props.SetFloat(n, f); }
  void SetTexture(std::string_view n, std::shared_ptr<Texture> t) { _props.SetTexture(n, std::move(t)); }
  glm::vec4 GetColor(std::string_view n) const;
  glm::vec4 GetVector(std::string_view n) const;
  float GetFloat(std::string_view n) const { return _props.GetFloat(n); }
  std::shared_ptr<Texture> GetTexture(std::string_view n) const { return _props.GetTexture(n); }
  bool HasProperty(std::string_view n) const { return _props.Has(n); }
  // "_BaseColor", the colour most code means.
  glm::vec4 color() const { return GetColor("_BaseColor"); }
  void SetBaseColor(const glm::vec4& c) { SetColor("_BaseColor", c); }

  const PropertySet& properties() const { return _props; }

 private:
  PropertySet _props;
};

// Per-renderer overrides of material properties (see MeshRenderer::SetPropertyBlock). A copy is a
// value: setting it on a renderer copies it, so a caller may reuse one block for many renderers.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view n, const glm::vec4& c) { _props.SetColor(n, c); }
  void SetVector(std::string_view n, const glm::vec4& v) { _props.SetVector(n, v); }
  void SetFloat(std::string_view n, float f) { _props.SetFloat(n, f); }
  void SetTexture(std::string_view n, std::shared_ptr<Texture> t) { _props.SetTexture(n, std::move(t)); }
  // A name the block does not set reads as the fallback.
  glm::vec4 GetColor(std::string_view n, glm::vec4 fallback = glm::vec4(0.0f)) const {
    return _props.GetColor(n, fallback);
  }
  glm::vec4 GetVector(std::string_view n, glm::vec4 fallback = glm::vec4(0.0f)) const {
    return _props.GetVector(n, fallback);
  }
  float GetFloat(std::string_view n, float fallback = 0.0f) const { return _props.GetFloat(n, fallback); }
  std::shared_ptr<Texture> GetTexture(std::string_view n) const { return _props.GetTexture(n); }
  bool HasProperty(std::string_view n) const { return _props.Has(n); }
  bool isEmpty() const { return _props.empty(); }
  void Clear() { _props.Clear(); }
  // True when the block changes nothing the shaders read but "_BaseColor" and "_uv0".."_uv3",
  // the values that travel per instance.
  bool instanceable() const;

  const PropertySet& properties() const { return _props; }

 private:
  PropertySet _props;
};

}  // namespace hc
