/*
 * Turns a list of points into camera-facing ribbon vertices and keeps the texture scroll of each
 * line apart from the material that lines share. BuildRibbon takes the scale and offset from the
 * same "_MainTex_ST" value that SetTextureOffset writes, so a new offset shows up the next time
 * the ribbon is built.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>

namespace hc {

LineRenderer::LineRenderer() : Renderer(Kind::kLine) { materials.push_back(DashedMaterial()); }

// Built on the first call and then shared, so changing this material changes each line that uses
// it; per-line values belong in the property block.
std::shared_ptr<Material> LineRenderer::DashedMaterial() {
  static auto material = [] {
    auto m = Material::Create("Line-Dashed", glm::vec4(1.0f), ShaderKind::kUnlit);
    m->transparent = true;
    m->SetTexture("_BaseMap", Texture::Dashes());
    m->SetVector("_MainTex_ST", glm::vec4(1, 1, 0, 0));
    return m;
  }();
  return material;
}

// Reads the current block first so that its other overrides survive, and starts from the effective
// vector so that the scale in x and y is kept.
void LineRenderer::SetTextureOffset(glm::vec2 offset) {
  MaterialPropertyBlock block;
  GetPropertyBlock(block);
  glm::vec4 st = EffectiveVector(0, "_MainTex_ST");
  st.z = offset.x;
  st.w = offset.y;
  block.SetVector("_MainTex_ST", st);
  SetPropertyBlock(block);
}

glm::vec2 LineRenderer::textureOffset() const {
  const glm::vec4 st = EffectiveVector(0, "_MainTex_ST");
  return glm::vec2(st.z, st.w);
}

float LineRenderer::Length() const {
  float length = 0;
  for (size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
  return length;
}

// Appends to out without clearing it, and adds nothing for fewer than two points. The total length
// is measured first because width and colour need each point's fraction of it.
void LineRenderer::BuildRibbon(const glm::vec3& eye, std::vector<RibbonVertex>& out) const {
  if (points.size() < 2) return;
  const glm::mat4 toWorld = useWorldSpace ? glm::mat4(1.0f) : transform()->localToWorldMatrix();
  auto world = [&](size_t i) { return glm::vec3(toWorld * glm::vec4(points[i], 1.0f)); };
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += glm::distance(world(i - 1), world(i));
  const glm::vec4 st = EffectiveVector(0, "_MainTex_ST");
  const float repeat = std::max(1e-4f, textureRepeatLength);
  float along = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const glm::vec3 p = world(i);
    if (i > 0) along += glm::distance(world(i - 1), p);
    // The ribbon's side at a joint is perpendicular to the mean of the two segments, so bends
    // keep their width on both sides.
    glm::vec3 tangent(0.0f);
    // The tiny nudge keeps normalize from dividing by zero when neighbouring points coincide.
    if (i > 0) tangent += glm::normalize(p - world(i - 1) + glm::vec3(1e-9f));
    if (i + 1 < points.size()) tangent += glm::normalize(world(i + 1) - p + glm::vec3(1e-9f));
    const glm::vec3 toEye = eye - p;
    glm::vec3 side = glm::cross(tangent, toEye);
    // The cross product vanishes when the line runs straight at the eye or folds back on itself;
    // world up is tried next, then the x axis for a vertical or zero tangent.
    if (glm::length(side) < 1e-6f) side = glm::cross(tangent, glm::vec3(0, 1, 0));
    if (glm::length(side) < 1e-6f) side = glm::vec3(1, 0, 0);
    side = glm::normalize(side);
    const float k = total > 0 ? along / total : 0.0f;
    const float width = startWidth + (endWidth - startWidth) * k;
    const glm::vec4 color = startColor + (endColor - startColor) * k;
    const float len = glm::length(toEye);
    const glm::vec3 lift = len > 1e-6f ? toEye / len * depthLift : glm::vec3(0.0f);
    // Tiled, 3 units along with a repeat of 2, scale 1 and offset 0.25 gives u = 1.75; untiled, u
    // runs over 0 to 1 before scale and offset.
    const float u = (tileTexture ? along / repeat : k) * st.x + st.z;
    // Vertices 2i and 2i+1 are the two sides of point i, the plus side first, so neighbouring
    // pairs form a quad.
    out.push_back({p + side * (width * 0.5f) + lift, glm::vec2(u, st.w), color});
    out.push_back({p - side * (width * 0.5f) + lift, glm::vec2(u, st.y + st.w), color});
  }
}

}  // namespace hc
