#include "board/board_framing.h"

#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>
#include <limits>

#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace hc {

BoardFraming::Insets BoardFraming::HudInsets() const {
  Insets insets;
  const float height = static_cast<float>(std::max(Screen::height(), 1));
  for (const Ref<RectTransform>& ref : covers) {
    const RectTransform* rect = ref.Get();
    if (!rect || !rect->gameObject()->activeInHierarchy()) continue;
    const UiRect r = rect->screenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) continue;
    if (r.y + r.height * 0.5f < height * 0.5f)
      insets.top = std::max(insets.top, r.yMax() / height);
    else
      insets.bottom = std::max(insets.bottom, 1.0f - r.y / height);
  }
  // However crowded the HUD, the board keeps a third of the window.
  const float taken = insets.top + insets.bottom;
  if (taken > 0.67f) {
    insets.top *= 0.67f / taken;
    insets.bottom *= 0.67f / taken;
  }
  return insets;
}

BoardFraming::View BoardFraming::ViewNeeded() const {
  View result;
  result.size = minimumSize;
  const Camera* camera = GetComponent<Camera>();
  if (!camera) return result;
  result.nearPlane = _planesKept ? _nearPlane : camera->nearClipPlane;
  result.farPlane = _planesKept ? _farPlane : camera->farClipPlane;
  // In the camera's own axes an orthographic view is a plain rectangle: find the box the points
  // take, then the view that holds it in the free band of the window.
  const glm::mat4 view = camera->worldToCameraMatrix();
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  // Depth along the camera's forward axis (view space looks down -z).
  float nearest = std::numeric_limits<float>::max(), farthest = std::numeric_limits<float>::lowest();
  auto hold = [&](const glm::vec3& p) {
    const glm::vec4 v = view * glm::vec4(p, 1.0f);
    lo = glm::min(lo, glm::vec2(v));
    hi = glm::max(hi, glm::vec2(v));
    const float raised = -(view * glm::vec4(p + glm::vec3(0.0f, depthHeadroom, 0.0f), 1.0f)).z;
    nearest = std::min({nearest, -v.z, raised});
    farthest = std::max({farthest, -v.z, raised});
  };
  for (const glm::vec3& p : points) hold(p);
  for (const Ref<GameObject>& go : followed)
    if (const GameObject* target = go.Get(); target && target->activeInHierarchy())
      hold(target->transform()->position() + glm::vec3(0.0f, followedHeadroom, 0.0f));
  if (lo.x > hi.x) return result;
  // A unit of slack each side, so a point on the bound is not clipped by rounding.
  result.nearPlane = std::min(result.nearPlane, nearest - 1.0f);
  result.farPlane = std::max(result.farPlane, farthest + 1.0f);
  const Insets insets = HudInsets();
  const float aspect = std::max(camera->aspect(), 1e-3f);
  const float keep = std::max(1.0f - margin, 0.1f);
  const float band = 1.0f - insets.top - insets.bottom;  // half the free band, in view heights
  const glm::vec2 half = (hi - lo) * 0.5f;
  result.size = std::max({minimumSize, half.x / aspect / keep, half.y / band / keep});
  // The free band's middle sits (bottom - top) view half-heights above the window's middle.
  const glm::vec2 centre = (hi + lo) * 0.5f;
  result.offset = {centre.x, centre.y - result.size * (insets.bottom - insets.top)};
  return result;
}

void BoardFraming::LateUpdate() {
  Camera* camera = GetComponent<Camera>();
  if (!camera || !camera->orthographic) return;
  if (!_planesKept) {
    _nearPlane = camera->nearClipPlane;
    _farPlane = camera->farClipPlane;
    _planesKept = true;
  }
  const View v = ViewNeeded();
  camera->orthographicSize = v.size;
  camera->orthographicOffset = v.offset;
  camera->nearClipPlane = v.nearPlane;
  camera->farClipPlane = v.farPlane;
}

}  // namespace hc
