#include "crowds/effect_burst.h"

#include <algorithm>

#include "platform/render/particle_system.h"

namespace hc {

void EffectBurst::Awake() { Prepare(); }

void EffectBurst::Prepare() {
  if (systems.empty()) gameObject()->GetComponentsInChildren<ParticleSystem>(systems, true);
  for (ParticleSystem* system : systems) system->ReserveParticles();
}

void EffectBurst::OnEnable() {
  for (ParticleSystem* system : systems) {
    system->StopAndClear();
    system->Play();
  }
  // A copy without a burst has nothing to play and goes back at its first frame.
  _playing = true;
}

bool EffectBurst::isFinished() const {
  return std::all_of(systems.begin(), systems.end(), [](const ParticleSystem* s) { return s->isStopped(); });
}

void EffectBurst::Update() {
  // Switching off hands the copy back to its pool.
  if (_playing && isFinished()) {
    _playing = false;
    gameObject()->SetActive(false);
  }
}

}  // namespace hc
