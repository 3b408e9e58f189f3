/*
 * Blows up maze walls and shows the blasts. A charge burns its fuse, collects the walls within a
 * sphere and breaks each after a delay that grows with distance, while a bomb breaks the wall it
 * touches. Both go through BreakWall, which hands the hit to one standing Destroyable; that one
 * hides the intact wall, pushes out its pieces and lets them shrink away. The steps are routines
 * that wait between frames, so they hold objects by Ref and look them up again after each wait.
 */
#include "maze/dynamite_ability.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/sfx.h"
#include "board/game.h"
#include "effects/camera_shake.h"
#include "effects/mesh_color.h"
#include "frame/game_events.h"
#include "levels/settings.h"
#include "maze/maze_statics.h"
#include "maze/traps.h"
#include "platform/core/engine.h"
#include "platform/core/layer_mask.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace hc {

namespace {
// A piece of debris shrinks away over `seconds` of game time and then goes.
Routine ShrinkAway(Ref<GameObject> piece, float seconds) {
  // The start scale is read once and each step scales from it, so the shrink is linear: at k =
  // 0.25 the piece has three quarters of its size. The Ref is checked at every step because the
  // piece may be gone before the time is up.
  GameObject* start = piece.Get();
  if (!start) co_return;
  const glm::vec3 s0 = start->transform()->localScale();
  co_await Tween(seconds, Clock::Game, Ease::Linear, [&](float k) {
    GameObject* p = piece.Get();
    if (!p) return false;
    p->transform()->SetLocalScale(s0 * (1.0f - k));
    return true;
  });
  if (GameObject* p = piece.Get()) {
    p->transform()->SetLocalScale(glm::vec3(0.0f));
    p->SetActive(false);
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Destroyable

void Destroyable::Start() {
  // Hides only the pieces listed beforehand; those made from the template are hidden by
  // SpawnPieces as it adds them.
  for (Ref<GameObject>& piece : bodiesToSpawn)
    if (GameObject* p = piece.Get()) p->SetActive(false);
}

void Destroyable::Break(const glm::vec3& pos, const glm::vec3& force, float power) {
  // Marked first, so a second blast on the same wall neither throws the pieces again nor raises
  // onWallDestroyed twice.
  if (_broken) return;
  _broken = true;
  if (GameObject* wall = objectToDestroy.Get()) wall->SetActive(false);
  for (Ref<GameObject>& extra : aditionalObjectsToDestroy)
    if (GameObject* o = extra.Get()) o->SetActive(false);
  // SpawnPieces fills the same list, so the loop below serves both listed and template pieces. If
  // it adds none, the wall simply disappears.
  if (bodiesToSpawn.empty()) SpawnPieces();
  for (Ref<GameObject>& pieceRef : bodiesToSpawn) {
    GameObject* piece = pieceRef.Get();
    if (!piece) continue;
    piece->SetActive(true);
    if (Rigidbody* body = piece->GetComponent<Rigidbody>())
      body->AddForceAtPosition(force * Random::Range(0.25f * power, power), pos, ForceMode::Impulse);
    // The game controller runs the shrink, so it outlives the wall that owned the piece.
    Component* runner = Game::HasInstance() ? static_cast<Component*>(Game::Instance()) : this;
    // Each piece draws its own time, so the debris thins out gradually instead of vanishing in one
    // frame.
    runner->StartRoutine(ShrinkAway(pieceRef, Random::Range(1.5f, 3.0f)));
  }
  if (GameEvents* events = GameEvents::Instance()) events->onWallDestroyed.Invoke(GetComponentInParent<Wall>());
}

void Destroyable::SpawnPieces() {
  if (piecesTemplate.empty() || !Templates::Has(piecesTemplate)) return;
  const GameObject* intact = objectToDestroy ? objectToDestroy.Get() : gameObject();
  const Wall* wall = GetComponentInParent<Wall>();
  // The pieces hang beside the wall, not under it, so switching the wall off does not hide them
  // too.
  Transform* home = wall ? wall->transform()->parent() : transform()->parent();
  GameObject* holder = Templates::Instantiate(piecesTemplate, home);
  if (!holder) return;
  holder->transform()->SetPositionAndRotation(intact->transform()->position(), intact->transform()->rotation());
  for (Transform* child : holder->transform()->children()) {
    // Left inactive until the loop in Break switches each one on and pushes it.
    child->gameObject()->SetActive(false);
    bodiesToSpawn.emplace_back(child->gameObject());
  }
}

void BreakWall(GameObject* wall, const glm::vec3& from, float explosionForce) {
  if (!wall) return;
  std::vector<Destroyable*> parts;
  wall->GetComponentsInChildren<Destroyable>(parts, false);
  // One call breaks one part: the first that is active and not yet broken. A wall with several
  // such parts needs a call for each.
  for (Destroyable* d : parts) {
    if (!d->gameObject()->activeInHierarchy() || d->broken()) continue;
    const glm::vec3 towards = from - wall->transform()->position();
    const float length = glm::length(towards);
    // A blast exactly at the wall's position has no direction to normalise, so straight up stands
    // in and the division by zero is avoided.
    d->Break(from, length > 0.0f ? towards / length : glm::vec3(0, 1, 0), explosionForce);
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// DynamiteAbility

void DynamiteAbility::Start() { StartRoutine(Detonate()); }

Routine DynamiteAbility::Flash() {
  BaseMeshColor* tint = flash.Get();
  if (!tint) co_return;
  const glm::vec4 c0 = tint->color;
  // Same colour with alpha 0, so the flash blinks without changing hue. The way back gets 0.1875
  // against 0.25 for the way out.
  const glm::vec4 c1(glm::vec3(c0), 0.0f);
  while (enabled()) {
    co_await tint->changeColorCo(c0, c1, 0.25f);
    co_await tint->changeColorCo(c1, c0, 0.25f * 0.75f);
  }
}

Routine DynamiteAbility::Detonate() {
  if (flash.Get()) StartRoutine(Flash());
  // 1. The fuse: the charge grows over `time` seconds of real time.
  GameObject* charge = body.Get();
  const glm::vec3 s0 = charge ? charge->transform()->localScale() : glm::vec3(1.0f);
  // With scaleUp at 1.5 the charge is 1.25 times its first size halfway through the fuse.
  co_await Tween(time, Clock::Real, Ease::Linear, [&](float k) {
    if (GameObject* b = body.Get()) b->transform()->SetLocalScale(glm::mix(s0, s0 * scaleUp, k));
  });
  if (GameObject* b = body.Get()) b->transform()->SetLocalScale(s0 * scaleUp);

  // 2. The walls in reach, each with a delay growing with its distance.
  const glm::vec3 at = transform()->position();
  // The buffer bounds the search: at most kMaxBlastVolumes colliders are taken from one blast.
  const int n = Physics::OverlapSphere(at, explosionLength, _colls.data(), kMaxBlastVolumes,
                                       LayerMask::Bit(LayerMask::Walls), false);
  std::vector<GameObject*> volumes;
  // Stays at the lowest float when no wall is in reach; the std::max with 0 further down turns
  // that into no wait.
  float maxTime = std::numeric_limits<float>::lowest();
  // The stone walls merged into a maze's chunks are found through the chunk: each wall in reach
  // counts as the volume it would be on its own.
  std::vector<GameObject*> found;
  for (int i = 0; i < n; ++i) {
    GameObject* volume = _colls[static_cast<size_t>(i)]->gameObject();
    if (const MazeStatics* statics = volume->GetComponentInParent<MazeStatics>()) {
      std::vector<GameObject*> walls;
      statics->StandingWallsWithin(at, explosionLength, walls);
      for (GameObject* wall : walls)
        if (Transform* stone = wall->transform()->Find("Stone")) found.push_back(stone->gameObject());
    } else {
      found.push_back(volume);
    }
  }
  for (GameObject* volume : found) {
    // Several colliders of one chunk each report the same walls, so repeats are dropped here;
    // otherwise a wall would get several breaks and explosions.
    if (std::find(volumes.begin(), volumes.end(), volume) != volumes.end()) continue;
    volumes.push_back(volume);
    // 0.05 seconds for each world unit: a wall 4 units away breaks after 0.2 seconds, so the blast
    // seems to travel outwards.
    const float delay = glm::length(volume->transform()->position() - at) * 0.05f;
    maxTime = std::max(maxTime, delay);
    // The volume is a child of the wall, and BreakWall searches downwards, so it has to be given
    // the parent.
    Transform* wall = volume->transform()->parent();
    if (wall) StartRoutine(ExplodeWallLater(wall->gameObject(), delay));
  }

  // 3. The charge's own blast at once; the charge goes once the last wall has broken.
  _exploded = true;
  // Only the visible charge goes now. This object stays active because the delayed wall breaks
  // still run on it.
  if (GameObject* b = body.Get()) b->SetActive(false);
  SpawnExplosion(at);
  Sfx::Play(Sfx::SfxID::Dynamite);
  // The jolt is feel, not play: the less-motion switch leaves the camera still.
  if (!ReducedMotion()) CameraShake::ShakeMain(shakeAmplitude, shakeSeconds);
  StartRoutine(SwitchOffLater(std::max(maxTime, 0.0f)));
  if (checkHitPlayer) {
    // The player is looked for halfway through the spread: with the farthest wall at 0.4 seconds,
    // after 0.2. That falls before SwitchOffLater turns this object off.
    co_await WaitRealtime(std::max(maxTime, 0.0f) * 0.5f);
    _hitPlayer = DidHitPlayer();
  }
}

Routine DynamiteAbility::ExplodeWallLater(Ref<GameObject> wall, float delay) {
  co_await WaitRealtime(delay);
  GameObject* w = wall.Get();
  if (!w) co_return;
  BreakWall(w, transform()->position(), explosionForce);
  // The explosion is shown at the wall even when BreakWall found no part left to break.
  SpawnExplosion(w->transform()->position());
}

Routine DynamiteAbility::SwitchOffLater(float delay) {
  co_await WaitRealtime(delay);
  // Pending wall breaks of the same instant run first: they were started before this one.
  co_await NextFrame();
  gameObject()->SetActive(false);
}

void DynamiteAbility::SpawnExplosion(const glm::vec3& at) {
  if (explosionTemplate.empty() || !Templates::Has(explosionTemplate)) return;
  // Beside the charge, under the level, so the blasts go with the level they belong to.
  GameObject* blast = Templates::Instantiate(explosionTemplate, transform()->parent());
  blast->transform()->SetPosition(at + glm::vec3(0, 1.5f, 0));
  blast->SetActive(true);
}

bool DynamiteAbility::DidHitPlayer() const {
  // Uses the same centre and radius as the wall search, so the player is hit at the same reach;
  // walls in between are not considered.
  return Physics::CheckSphere(transform()->position(), explosionLength, LayerMask::Bit(LayerMask::Player));
}

// ---------------------------------------------------------------------------------------------
// BlastFlash

void BlastFlash::OnEnable() {
  // Starts over on each enable, so a blast that switched itself off can be shown again.
  _t = 0.0f;
  StartRoutine(Run());
}

Routine BlastFlash::Run() {
  for (;;) {
    const float k = std::clamp(_t / std::max(seconds, 1e-4f), 0.0f, 1.0f);
    // The square root makes the growth fast at first: from scale 1 to 3, k = 0.25 already gives 2,
    // while the alpha has only fallen to 0.75.
    transform()->SetLocalScale(glm::vec3(startScale + (endScale - startScale) * std::sqrt(k)));
    if (BaseMeshColor* c = color.Get()) {
      c->SetAlpha(1.0f - k);
      c->UpdateMaterials();
    }
    // Tested after drawing, so the last frame shown has the full size and zero alpha.
    if (k >= 1.0f) break;
    co_await NextFrame();
    // Unscaled time keeps the blast at its own pace when game time is slowed or stopped.
    _t += Time::unscaledDeltaTime();
  }
  gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Bomb

void Bomb::OnCollisionEnter(const Collision& collision) {
  GameObject* hit = collision.gameObject;
  // Touching something on the Edge layer does not use the bomb up; any other contact does, whether
  // or not a wall breaks.
  if (!hit || hit->layer() == LayerMask::Edge) return;
  if (Transform* wall = hit->transform()->parent())
    BreakWall(wall->gameObject(), transform()->position(), explosionForce);
  if (!explosionTemplate.empty() && Templates::Has(explosionTemplate)) {
    GameObject* blast = Templates::Instantiate(explosionTemplate, transform()->parent());
    blast->transform()->SetPosition(transform()->position() + glm::vec3(0, 1.5f, 0));
    blast->SetActive(true);
  }
  gameObject()->SetActive(false);
}

}  // namespace hc
