#include "effects/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace hc {

void CameraShake::Shake(float amplitude, float seconds) {
  if (amplitude <= 0.0f || seconds <= 0.0f) return;
  _amplitude = shaking() ? std::max(_amplitude, amplitude) : amplitude;
  _left = std::max(_left, seconds);
  _total = _left;
}

void CameraShake::ShakeMain(float amplitude, float seconds) {
  Camera* camera = Camera::main();
  if (!camera) return;
  CameraShake* shake = camera->GetComponent<CameraShake>();
  if (!shake) shake = camera->gameObject()->AddComponent<CameraShake>();
  shake->Shake(amplitude, seconds);
}

void CameraShake::TakeBack() {
  // The follower places the camera afresh every frame; when nothing moved it since the last
  // shake step, the old offset is still in its position and comes off first.
  Transform* t = transform();
  if (_applied != glm::vec3(0.0f) && t->position() == _placed) t->SetPosition(_placed - _applied);
  _applied = glm::vec3(0.0f);
}

void CameraShake::LateUpdate() {
  if (!shaking() && _applied == glm::vec3(0.0f)) return;
  TakeBack();
  const float dt = Time::unscaledDeltaTime();
  _left = std::max(0.0f, _left - dt);
  if (!shaking()) return;
  _clock += dt;
  // Two unrelated frequencies per axis keep the jolt from looking like a swing; the amplitude
  // falls with the square of the time left, so the shake ends softly.
  const float k = _left / std::max(_total, 1e-4f);
  const float a = _amplitude * k * k;
  const glm::vec3 wobble(std::sin(_clock * 71.0f) + 0.5f * std::sin(_clock * 113.0f), std::sin(_clock * 89.0f + 1.3f),
                         0.5f * std::sin(_clock * 97.0f + 2.1f));
  _applied = wobble * (a / 1.5f);
  Transform* t = transform();
  _placed = t->position() + _applied;
  t->SetPosition(_placed);
}

void CameraShake::OnDisable() {
  TakeBack();
  _left = 0.0f;
}

}  // namespace hc
