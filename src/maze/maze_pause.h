#pragma once
// The maze held by the level's pause (frame/game_pause.h): while the player's pause overlay, a
// panel or an ad holds the level, nothing of the maze moves on. The countdown and the crowds hold
// themselves; the maze's own pieces are held here.
//
//   MazePauseHold  on the level's root: while the pause holds it stops every animation (doors,
//                  spikes, flame jets, trap lids, the ball's own), every particle effect and every
//                  free body (rubble, the ball's limbs) under the root, and lets each go on from
//                  where it stood when the pause ends
//   WaitInPlay     a routine's wait in game time that passes only while the level is not held:
//                  the tools' and abilities' durations use it
//
// The ball's steering, the trap holes' rounds and the ability's cooldown ask MazeHeld()
// themselves each frame. Once the level is decided nothing is held: the result panels hold the
// level's pause, and the ball's win or fall plays on under them.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Animator;
class ParticleSystem;
class Rigidbody;

class MazePauseHold : public Component {
 public:
  bool holding() const { return _holding; }

  void Update() override;
  void OnDisable() override;

 private:
  void Hold();
  void Release();

  struct HeldAnimator {
    Ref<Animator> animator;
    float speed;
  };
  struct HeldBody {
    Ref<Rigidbody> body;
    glm::vec3 velocity;
    glm::vec3 angularVelocity;
  };
  bool _holding = false;
  std::vector<HeldAnimator> _animators;
  std::vector<Ref<ParticleSystem>> _particles;
  std::vector<HeldBody> _bodies;
};

Routine WaitInPlay(float seconds);

// Whether the maze stands held now: the level's pause holds and the level is not yet decided.
bool MazeHeld();

}  // namespace hc
