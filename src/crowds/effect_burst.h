#pragma once
// A short particle burst lent from an effects pool. It plays every time its object is switched
// on and switches the object off again once the last particle is gone, which is how a lent
// effect returns to its pool: nobody else ever deactivates a borrowed effect.

#include <vector>

#include "platform/core/object.h"

namespace hc {

class ParticleSystem;

class EffectBurst : public Component {
 public:
  // The bursts on the object and its children (found when empty).
  std::vector<ParticleSystem*> systems;

  // Every burst has played out.
  bool isFinished() const;
  // Finds the bursts (when none are set) and makes room for their particles. The pools call it
  // on every copy they make, so lending a copy in the middle of a fight allocates nothing.
  void Prepare();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool _playing = false;
};

}  // namespace hc
