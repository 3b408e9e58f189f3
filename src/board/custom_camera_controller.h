#pragma once
// The board camera: glides towards a blend of two follow targets and turns towards a blend of
// two look-at targets, covering a share of the remaining way each frame (real time, so a paused
// game still frames the board). Board construction points it at the board's centre and the
// player's crowd; the start of the run and the win sequence move the blend factors.

#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace hc {

class Camera;

class CustomCameraController : public Component {
 public:
  Ref<GameObject> Follow, Follow2;
  // 0 follows Follow, 1 follows Follow2 (clamped).
  float FollowFactor = 0.0f;
  glm::vec3 FollowOffset{0.0f};
  // The follow offset is given in the target's own axes.
  bool transformFollow = true;
  Ref<GameObject> LookAt, LookAt2;
  // 0 aims at LookAt, 1 at LookAt2 (clamped).
  float LookAtfactor = 0.0f;
  glm::vec3 LookAtOffset{0.0f};
  bool transformLookAt = true;
  // Share of the remaining way covered per second.
  float smoothness = 8.0f;

  float DefaultLookAtfactor() const { return _defaultLookAtfactor; }
  const glm::vec3& targetPos() const { return _targetPos; }

  // One step, as every frame runs it; the arguments are not used.
  void UpdateCameraState(glm::vec3 up = glm::vec3(0, 1, 0), float v = 0.0f);

  void Start() override;
  void LateUpdate() override;

 private:
  glm::vec3 FollowPoint(const GameObject* target) const;
  glm::vec3 AimPoint(const GameObject* target) const;

  Camera* _camera = nullptr;
  glm::vec3 _targetPos{0.0f};
  float _defaultLookAtfactor = 0.0f;
};

}  // namespace hc
