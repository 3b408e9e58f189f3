#include "board/board_framing.h"

#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>

#include "platform/render/camera.h"

namespace hc {

float BoardFraming::SizeNeeded() const {
  const Camera* camera = GetComponent<Camera>();
  if (!camera) return minimumSize;
  // An orthographic view is centred on the camera's axis: a point's distance from the axis,
  // over the view's half extent, is where it lands between the centre and the window's edge.
  const glm::mat4 view = camera->worldToCameraMatrix();
  const float aspect = std::max(camera->aspect(), 1e-3f);
  float need = 0.0f;
  auto hold = [&](const glm::vec3& p) {
    const glm::vec4 v = view * glm::vec4(p, 1.0f);
    need = std::max({need, std::abs(v.x) / aspect, std::abs(v.y)});
  };
  for (const glm::vec3& p : points) hold(p);
  for (const Ref<GameObject>& go : followed)
    if (const GameObject* target = go.Get(); target && target->activeInHierarchy())
      hold(target->transform()->position() + glm::vec3(0.0f, followedHeadroom, 0.0f));
  return std::max(minimumSize, need / std::max(1.0f - margin, 0.1f));
}

void BoardFraming::LateUpdate() {
  Camera* camera = GetComponent<Camera>();
  if (camera && camera->orthographic) camera->orthographicSize = SizeNeeded();
}

}  // namespace hc
