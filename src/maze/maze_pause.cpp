#include "maze/maze_pause.h"

#include "board/game.h"
#include "frame/game_pause.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace hc {

bool MazeHeld() {
  // A decided level's result panel holds the level too, but the ball's win or fall plays on
  // under it.
  const Game* game = Game::HasInstance() ? Game::Instance() : nullptr;
  return GamePause::Paused() && !(game && game->DidFinishGame());
}

void MazePauseHold::Update() {
  const bool paused = MazeHeld();
  if (paused && !_holding) Hold();
  if (!paused && _holding) Release();
}

void MazePauseHold::OnDisable() {
  if (_holding) Release();
}

void MazePauseHold::Hold() {
  _holding = true;
  std::vector<Animator*> animators;
  gameObject()->GetComponentsInChildren<Animator>(animators, false);
  for (Animator* a : animators) {
    _animators.push_back({a, a->speed});
    a->speed = 0;
  }
  std::vector<ParticleSystem*> particles;
  gameObject()->GetComponentsInChildren<ParticleSystem>(particles, false);
  for (ParticleSystem* p : particles) {
    // Only what plays now plays on afterwards: an effect waiting for its cue keeps waiting.
    if (!p->isPlaying()) continue;
    p->Pause();
    _particles.emplace_back(p);
  }
  std::vector<Rigidbody*> bodies;
  gameObject()->GetComponentsInChildren<Rigidbody>(bodies, false);
  for (Rigidbody* b : bodies) {
    if (b->isKinematic) continue;
    _bodies.push_back({b, b->velocity(), b->angularVelocity()});
    b->isKinematic = true;
  }
}

void MazePauseHold::Release() {
  _holding = false;
  for (const HeldAnimator& held : _animators)
    // A piece whose speed was set while held (a freeze or its thaw) keeps the new one.
    if (Animator* a = held.animator.Get(); a && a->speed == 0) a->speed = held.speed;
  for (const Ref<ParticleSystem>& ref : _particles)
    if (ParticleSystem* p = ref.Get()) p->Play();
  for (const HeldBody& held : _bodies) {
    Rigidbody* b = held.body.Get();
    if (!b) continue;
    b->isKinematic = false;
    b->SetVelocity(held.velocity);
    b->SetAngularVelocity(held.angularVelocity);
  }
  _animators.clear();
  _particles.clear();
  _bodies.clear();
}

Routine WaitInPlay(float seconds) {
  float left = seconds;
  while (left > 0.0f) {
    co_await NextFrame();
    if (!MazeHeld()) left -= Time::deltaTime();
  }
}

}  // namespace hc
