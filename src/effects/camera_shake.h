#pragma once
// A short, small shake of a camera: a blast's jolt. The shake is an offset added to wherever the
// camera stands after every per-frame update has placed it, so it never fights the code that
// follows the ball; it fades to nothing over its time and then leaves the camera exactly where
// that code put it. It runs on real time, so a freeze or a rush neither stretches nor stops it.

#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace hc {

class CameraShake : public Component {
 public:
  // Starts a shake of up to `amplitude` world units for `seconds`. A shake while one runs keeps
  // the stronger amplitude and the longer of the two remaining times.
  void Shake(float amplitude, float seconds);
  bool shaking() const { return _left > 0.0f; }
  // The offset added this frame (zero when still).
  glm::vec3 offset() const { return _applied; }

  // Shakes the scene's main camera, adding the component to it on first use; nothing without a
  // main camera.
  static void ShakeMain(float amplitude, float seconds);

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void TakeBack();
  float _amplitude = 0.0f;
  float _total = 0.0f;
  float _left = 0.0f;
  float _clock = 0.0f;
  glm::vec3 _applied{0.0f};
  glm::vec3 _placed{0.0f};  // where this shake left the camera last frame
};

}  // namespace hc
