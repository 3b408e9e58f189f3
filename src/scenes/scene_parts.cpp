#include "scenes/scene_parts.h"

#include "board/gesture_recogniser.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace hc {

GameObject* Part(const std::string& name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                 const std::shared_ptr<Material>& material, glm::vec3 position, glm::vec3 scale) {
  GameObject* part = GameObject::Create(name, parent);
  part->transform()->SetLocalPosition(position);
  part->transform()->SetLocalScale(scale);
  MeshRenderer* renderer = part->AddComponent<MeshRenderer>();
  renderer->mesh = mesh;
  renderer->SetMaterial(material);
  return part;
}

GestureRecogniser* MakeTouchSurface() {
  GameObject* touch = GameObject::CreateInactive("TouchSurface");
  GestureRecogniser* gestures = touch->AddComponent<GestureRecogniser>();
  // A finger needs a little more than a frame or two to cover a swipe on a phone.
  gestures->timeThreshold = 0.3f;
  gestures->distanceThreshold = 12.0f;
  touch->SetActive(true);
  return gestures;
}

}  // namespace hc
