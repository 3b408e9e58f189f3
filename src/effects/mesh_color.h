#pragma once
// Tint components: each writes one colour into a named colour parameter of its renderers through
// their property blocks, so many objects can share one material and still differ, and can fade
// that colour over time.
//
//   BaseMeshColor    one renderer; writes at start and on SetColor; its block holds only its colour
//   MeshColor        the same, and writes again every frame the colour changed
//   MeshColorEx      every mesh renderer of the object and its children (or onlyList, minus
//                    exceptList); writes every frame the colour changed, keeping other overrides
//   RendererColorEx  the same for renderers of any kind
//
// A write happens only when `color` differs from the colour last written, so a standing colour
// costs nothing per frame. Fades change `color` only; the component's own update writes it.

#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace hc {

// ---------------------------------------------------------------------------------------------
// One renderer

class BaseMeshColor : public Component {
 public:
  std::string ColorParam = "_BaseColor";
  glm::vec4 color{0.0f};
  int32_t meshIndex = -1;         // material slot written; -1 writes the renderer as a whole
  Renderer* _Renderer = nullptr;  // when not set, the first renderer of the object or its children

  void Start() override { UpdateMaterials(); }

  // The colour remembered on the first call (the current `color` then), or as set.
  glm::vec4 GetOriginalColor();
  void SetOriginalColor(const glm::vec4& c);
  // Sets the alpha of `color`; written at the next write.
  void SetAlpha(float alpha) { color.a = alpha; }

  void SetColor(const glm::vec4& newColor);
  void Animate(const glm::vec4& c, float t);
  void Animate(const glm::vec4& c1, const glm::vec4& c2, float t);
  // Alpha fades of the current colour.
  void Animate(float a, float t);
  void Animate(float a1, float a2, float t);
  Routine changeColorCo(glm::vec4 c1, float t);
  Routine changeColorCo(glm::vec4 c0, glm::vec4 c1, float t);
  bool isAnimating() const { return _routine.IsRunning(); }

  // The write step: the colour into the block, the block onto the renderer (or its slot).
  void UpdateMaterials();

  const glm::vec4& writtenColor() const { return _color; }

 protected:
  glm::vec4 _color{0.0f};
  glm::vec4 _originalColor{0.0f};
  MaterialPropertyBlock _propertyBlock1;
  bool _hasOriginalColor = false;
  RoutineHandle _routine;
};

class MeshColor : public BaseMeshColor {
 public:
  void Update() override { UpdateMaterials(); }
};

// ---------------------------------------------------------------------------------------------
// Many renderers (the two Ex components differ only in the kind of renderer they gather)

class MeshColorEx;

template <typename R>
class TintGroup : public Component {
 public:
  std::string id;  // a name to find the component by (FindMeshColorExByTag)
  std::string ColorParam = "_BaseColor";
  glm::vec4 color{0.0f};
  int32_t meshIndex = -1;
  std::vector<R*> exceptList;
  std::vector<R*> onlyList;

  void Start() override { UpdateMaterials(); }
  void Update() override { UpdateMaterials(); }

  glm::vec4 GetOriginalColor() {
    if (!_hasOriginalColor) {
      _originalColor = color;
      _hasOriginalColor = true;
    }
    return _originalColor;
  }
  void SetOriginalColor(const glm::vec4& c) {
    _originalColor = c;
    _hasOriginalColor = true;
  }
  void SetAlpha(float alpha) { color.a = alpha; }

  void Animate(const glm::vec4& c, float t) {
    _routine.Stop();
    _routine = StartRoutine(changeColorCo(c, t));
  }
  void Animate(const glm::vec4& c1, const glm::vec4& c2, float t) {
    _routine.Stop();
    _routine = StartRoutine(changeColorCo(c1, c2, t));
  }
  Routine changeColorCo(glm::vec4 c1, float t) { co_await changeColorCo(color, c1, t); }
  Routine changeColorCo(glm::vec4 c0, glm::vec4 c1, float t);
  bool isAnimating() const { return _routine.IsRunning(); }

  // The write step: each target's current overrides are read, the colour set, and written back.
  void UpdateMaterials();
  // Settings changed by hand (an editor, a scene builder): forget the gathered renderers and the
  // last colour so the next update gathers and writes again.
  void OnSettingsChanged() {
    _renderers.clear();
    _gathered = false;
    _color = glm::vec4(-1.0f);
  }

  static MeshColorEx* FindMeshColorExByTag(GameObject* object, const std::string& tag);
  static void FindMeshColorExByTag(GameObject* object, const std::string& tag,
                                   const std::function<void(MeshColorEx*)>& onFound) {
    if (MeshColorEx* found = FindMeshColorExByTag(object, tag); found && onFound) onFound(found);
  }

  const std::vector<R*>& renderers() const { return _renderers; }

 protected:
  glm::vec4 _color{0.0f};
  glm::vec4 _originalColor{0.0f};
  std::vector<MaterialPropertyBlock> _propertyBlocks;
  std::vector<R*> _renderers;
  bool _gathered = false;
  bool _hasOriginalColor = false;
  RoutineHandle _routine;
};

class MeshColorEx : public TintGroup<MeshRenderer> {};
class RendererColorEx : public TintGroup<Renderer> {};

// ---------------------------------------------------------------------------------------------
// template definitions

namespace detail {
// The fade: each frame the blend of c0 and c1 at f / t, then the frame's time added; c1 at the end.
template <typename Tint>
Routine FadeColor(Tint* tint, glm::vec4 c0, glm::vec4 c1, float t);
}  // namespace detail

template <typename R>
Routine TintGroup<R>::changeColorCo(glm::vec4 c0, glm::vec4 c1, float t) {
  co_await detail::FadeColor(this, c0, c1, t);
}

template <typename R>
void TintGroup<R>::UpdateMaterials() {
  if (color == _color) return;
  _color = color;
  std::vector<R*> targets;
  if (!onlyList.empty()) {
    targets = onlyList;
  } else {
    if (!_gathered) {
      _renderers.clear();
      gameObject()->template GetComponentsInChildren<R>(_renderers, true);
      _gathered = true;
    }
    targets = _renderers;
    for (R* excluded : exceptList) {
      auto it = std::find(targets.begin(), targets.end(), excluded);
      if (it != targets.end()) targets.erase(it);
    }
  }
  _renderers = targets;
  if (_propertyBlocks.size() < targets.size()) _propertyBlocks.resize(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    R* target = targets[i];
    if (!target) continue;
    MaterialPropertyBlock& block = _propertyBlocks[i];
    block.Clear();
    if (meshIndex == -1) {
      target->GetPropertyBlock(block);
      block.SetColor(ColorParam, color);
      target->SetPropertyBlock(block);
    } else {
      target->GetPropertyBlock(block, meshIndex);
      block.SetColor(ColorParam, color);
      target->SetPropertyBlock(block, meshIndex);
    }
  }
}

template <typename R>
MeshColorEx* TintGroup<R>::FindMeshColorExByTag(GameObject* object, const std::string& tag) {
  if (!object) return nullptr;
  std::vector<MeshColorEx*> tints;
  object->GetComponents<MeshColorEx>(tints);
  for (MeshColorEx* tint : tints)
    if (tint->id == tag) return tint;
  return nullptr;
}

namespace detail {
template <typename Tint>
Routine FadeColor(Tint* tint, glm::vec4 c0, glm::vec4 c1, float t) {
  float f = 0;
  while (f < t) {
    tint->color = glm::mix(c0, c1, glm::clamp(f / t, 0.0f, 1.0f));
    co_await NextFrame();
    f += Time::deltaTime();
  }
  tint->color = c1;
}
}  // namespace detail

}  // namespace hc
