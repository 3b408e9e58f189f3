/*
 * Three independent components that vary how an object looks. MeshUV compares its rectangles with
 * those last written and rewrites the set on a difference. ParticleSystemGroup settles its
 * switch-off time in Awake and uses it in Play, while AnimatorUpdateByX acts once, in Start.
 */
#include "effects/mesh_uv.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/particle_system.h"

namespace hc {

// ---------------------------------------------------------------------------------------------
// MeshUV

const std::array<std::string, MeshUV::MAX_UV> MeshUV::_shaderParams = {"_uv0", "_uv1", "_uv2", "_uv3"};

void MeshUV::Update() {
  for (int k = 0; k < MAX_UV; ++k) {
    if (uvs[static_cast<size_t>(k)] != _uv_old[static_cast<size_t>(k)]) {
      // One difference is enough, as UpdateUVs writes and records all four slots.
      UpdateUVs();
      return;
    }
  }
}

void MeshUV::UpdateUVs() {
  if (!_renderer) _renderer = GetComponent<Renderer>();
  if (!_renderer) return;
  // Other overrides of the renderer (a tint, say) are kept: read them, then set our four.
  _propertyBlock.Clear();
  _renderer->GetPropertyBlock(_propertyBlock);
  for (size_t k = 0; k < MAX_UV; ++k) {
    _propertyBlock.SetVector(_shaderParams[k], uvs[k]);
    _uv_old[k] = uvs[k];
  }
  _renderer->SetPropertyBlock(_propertyBlock);
  ++_writes;
}

void MeshUV::OnSettingsChanged() {
  _renderer = GetComponent<Renderer>();
  UpdateUVs();
}

void MeshUV::AddUV(const glm::vec4& rect) {
  // IncUV advances the index without a limit, so the range is checked here before it is used.
  if (_coordIdx < 0 || _coordIdx >= MAX_UV) return;
  uvs[static_cast<size_t>(_coordIdx)] = rect;
  ++_coordIdx;
}

// ---------------------------------------------------------------------------------------------
// ParticleSystemGroup

void ParticleSystemGroup::Awake() {
  _audioSrc = GetComponent<AudioSource>();
  // Only an exact 0 is replaced. Emitters with delay 0.5 and duration 1, and delay 0 and duration
  // 1.2, give 1.5 seconds.
  if (disableTimed && timeAlive == 0.0f) {
    float longest = 0.0f;
    for (const ParticleSystem* ps : particleSystems)
      if (ps) longest = std::max(longest, ps->startDelay + ps->duration);
    timeAlive = longest;
  }
}

void ParticleSystemGroup::Play() {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  for (ParticleSystem* ps : particleSystems)
    if (ps) ps->Play();
  if (_audioSrc) _audioSrc->Play();
  if (disableTimed) StartRoutine(SwitchOffLater(timeAlive));
}

void ParticleSystemGroup::Stop() {
  for (ParticleSystem* ps : particleSystems)
    if (ps) ps->Stop();
}

Routine ParticleSystemGroup::SwitchOffLater(float seconds) {
  // The delay was copied when Play was called, so changing timeAlive later does not move a pending
  // switch-off.
  co_await Wait(seconds);
  gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// AnimatorUpdateByX

void AnimatorUpdateByX::Start() {
  auto* animator = GetComponent<Animator>();
  if (!animator) return;
  const glm::vec3 p = transform()->position();
  const int playing = animator->GetCurrentAnimatorClipInfoCount(0);
  // Position (3, 5, 2) with mask (1, 0, 1) gives 5; with one clip playing and ratio 0.5 the
  // animator advances by 2.5. With no clip playing on layer 0 the advance is zero.
  const float along = p.x * axisMask.x + p.y * axisMask.y + p.z * axisMask.z;
  animator->Advance(distanceToTimeRatio * (along * static_cast<float>(playing)));
}

}  // namespace hc
