/*
 * Tints one renderer: `color` is the wanted colour, `_color` the one last written, and a write
 * happens only when they differ. SetColor goes through that check at once, while the Animate
 * overloads share one routine that moves `color` over time. The remembered original colour takes
 * no part in writing.
 */
#include "effects/mesh_color.h"

namespace hc {

glm::vec4 BaseMeshColor::GetOriginalColor() {
  if (!_hasOriginalColor) {
    _originalColor = color;
    _hasOriginalColor = true;
  }
  return _originalColor;
}

void BaseMeshColor::SetOriginalColor(const glm::vec4& c) {
  _originalColor = c;
  _hasOriginalColor = true;
}

void BaseMeshColor::SetColor(const glm::vec4& newColor) {
  color = newColor;
  UpdateMaterials();
}

void BaseMeshColor::Animate(const glm::vec4& c, float t) {
  // Two fades running together would both set `color` each frame, so the old one stops first.
  _routine.Stop();
  _routine = StartRoutine(changeColorCo(c, t));
}

void BaseMeshColor::Animate(const glm::vec4& c1, const glm::vec4& c2, float t) {
  _routine.Stop();
  _routine = StartRoutine(changeColorCo(c1, c2, t));
}

void BaseMeshColor::Animate(float a, float t) { Animate(glm::vec4(glm::vec3(color), a), t); }

void BaseMeshColor::Animate(float a1, float a2, float t) {
  Animate(glm::vec4(glm::vec3(color), a1), glm::vec4(glm::vec3(color), a2), t);
}

Routine BaseMeshColor::changeColorCo(glm::vec4 c1, float t) { co_await detail::FadeColor(this, color, c1, t); }

Routine BaseMeshColor::changeColorCo(glm::vec4 c0, glm::vec4 c1, float t) {
  co_await detail::FadeColor(this, c0, c1, t);
}

void BaseMeshColor::UpdateMaterials() {
  if (!_Renderer) _Renderer = GetComponentInChildren<Renderer>(true);
  if (color == _color) return;
  if (!_Renderer) return;
  // The block holds this colour alone: whatever else the renderer had set is replaced.
  _propertyBlock1.SetColor(ColorParam, color);
  if (meshIndex == -1)
    _Renderer->SetPropertyBlock(_propertyBlock1);
  else
    _Renderer->SetPropertyBlock(_propertyBlock1, meshIndex);
  // Recorded only after the write, so a call that found no renderer leaves the difference standing
  // for the next.
  _color = color;
}

}  // namespace hc
