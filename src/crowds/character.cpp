#include "crowds/character.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "crowds/counted_piece.h"
#include "crowds/crowd_clock.h"
#include "crowds/crowd_context.h"
#include "crowds/mob.h"
#include "crowds/pool_system.h"
#include "frame/game_events.h"
#include "frame/tags.h"
#include "levels/crowd_count.h"
#include "levels/tile_kinds.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace hc {

namespace {

CrowdContext* Host() { return CrowdContext::Current(); }

bool GameFinished() {
  const CrowdContext* host = Host();
  return host && host->RunFinished();
}

GameEvents* Events() { return GameEvents::HasInstance() ? GameEvents::Instance() : nullptr; }

void RaiseCharactersChanged(Mob* mob) {
  if (GameEvents* events = Events()) events->onMobCharactersChanged.Invoke(mob);
}

void RaiseHit() {
  if (GameEvents* events = Events()) events->onHit.Invoke();
}

// Lends one copy of a simple pool placed at `point`; an exhausted pool just shows nothing.
void ShowEffect(SimplePoolSystem* pool, const glm::vec3& point) {
  if (!pool) return;
  if (GameObject* fx = pool->Next()) {
    fx->transform()->SetPosition(point);
    fx->SetActive(true);
  }
}

// Set on every member every frame, so by id.
const int32_t kSpeedParam = Animator::StringToHash("speed");
const std::string kSuccessState = "Success";

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

// How far the enemy a member attacks may move before its path is planned again (world units).
constexpr float kReplanDistance = 0.25f;

// Of `count` volumes a check found, the one whose centre is nearest `from` across the ground
// (then the older object). The physics world hands them over in the order of its tree, which
// follows how often it was stepped, and so the frame time: taking the first would let the frame
// rate choose whom a member fights.
template <size_t N>
Collider* Nearest(const std::array<Collider*, N>& found, int count, const glm::vec3& from) {
  Collider* best = nullptr;
  float bestDistance = 0.0f;
  for (int i = 0; i < count; ++i) {
    Collider* c = found[static_cast<size_t>(i)];
    const glm::vec3 d = c->worldCenter() - from;
    const float distance = d.x * d.x + d.z * d.z;
    if (!best || distance < bestDistance ||
        (distance == bestDistance && c->gameObject()->id() < best->gameObject()->id())) {
      best = c;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

const std::vector<std::string> Character::slash_effects = {"ShashEffect1"};
std::array<Collider*, Character::kMaxFound> Character::_SPHERE_CAST_COLLIDERS = {};
std::array<Collider*, Character::kMaxFound> EnemyRadar::_SPHERE_CAST_COLLIDERS = {};

// --- lifecycle -------------------------------------------------------------------------------

void Character::Awake() {
  if (!thisCollider) thisCollider = GetComponent<Collider>();
  if (!_anim) _anim = GetComponentInChildren<Animator>(true);
  if (!agent) agent = GetComponent<NavMeshAgent>();
}

void Character::Start() {
  _lastPos = transform()->position();
  _lastSpeed = 0.0f;
}

void Character::OnEnable() {
  _lastCheckStep = CrowdClock::Now();
  CrowdClock::Join(this, CrowdClock::kMembersOrder);
  _stepping = true;
  if (GameEvents* events = GameEvents::Instance()) {
    events->onLevelCompleted.AddListener(this, &Character::OnLevelCompleted);
    events->onLevelFailed.AddListener(this, &Character::OnLevelCompleted);
    _subscribed = true;
  }
}

void Character::OnDisable() {
  // Gone from view, whatever became of its visible death.
  if (Mob* former = _formerMob.Get()) former->EndDying(this);
  if (_stepping) CrowdClock::Leave(this);
  _stepping = false;
  if (!_subscribed) return;
  _subscribed = false;
  if (GameEvents* events = Events()) {
    events->onLevelCompleted.RemoveListener(this, &Character::OnLevelCompleted);
    events->onLevelFailed.RemoveListener(this, &Character::OnLevelCompleted);
  }
}

void Character::SetMob(Mob* crowd) { _mob = crowd; }

void Character::ClearDead() {
  _isDead = false;
  _deathStep = DeathStep::None;
  _targetCharacter.Reset();
  _formerMob.Reset();
  // A member back from the pool starts its movement where it spawns, not where it died.
  _lastPos = transform()->position();
  _lastSpeed = 0.0f;
}

void Character::Update() {
  if (_isDead || mode == Mode::Done) return;
  ExtractAnimationFromMovement();
}

void Character::OnFixedStep(int64_t step) {
  if (_deathStep != DeathStep::None) StepDeath(step);
  if (_isDead) return;

  switch (mode) {
    case Mode::AttackTarget: {
      Character* target = _targetCharacter.Get();
      if (!target || !target->gameObject()->activeInHierarchy()) {
        setFollowing();
        if (Animator* anim = _anim.Get()) anim->SetFloat(kSpeedParam, 0.0f);
        return;
      }
      // The path is planned again only once the enemy has moved a little or another one is
      // chased: a new destination each step costs every attacker a search of the surface and
      // turns it by no more than the enemy's own stride.
      const glm::vec3 at = target->transform()->position();
      if (_plannedTarget.Get() != target || glm::distance(at, _plannedAt) > kReplanDistance) {
        if (NavMeshAgent* a = agent.Get()) a->SetDestination(at);
        _plannedTarget = target;
        _plannedAt = at;
      }
      break;
    }
    case Mode::FollowMob:
      if (NavMeshAgent* a = agent.Get())
        if (Mob* crowd = mob()) a->SetDestination(crowd->ReferencePoint());
      break;
    case Mode::Idle:
    case Mode::Done:
      return;
  }
  UpdateTriggers(step);
}

// --- modes -----------------------------------------------------------------------------------

void Character::makeSureNoMovementAfterEndOfgame() {
  if (!GameFinished()) return;
  if (NavMeshAgent* a = agent.Get(); a && a->isActiveAndEnabled()) a->Stop();
}

void Character::setFollowing() {
  if (mode == Mode::Done) return;
  makeSureNoMovementAfterEndOfgame();
  mode = Mode::FollowMob;
  _plannedTarget.Reset();
}

void Character::setAttacking(Character* target) {
  if (mode == Mode::Done) return;
  makeSureNoMovementAfterEndOfgame();
  _targetCharacter = target;
  mode = Mode::AttackTarget;
}

void Character::setDone() {
  if (mode == Mode::Done) return;
  mode = Mode::Done;
  if (NavMeshAgent* a = agent.Get(); a && a->isActiveAndEnabled()) a->Stop();
  // From a random point of the cheer, so the members do not hop in step.
  if (Animator* anim = _anim.Get(); anim && isActiveAndEnabled()) anim->Play(kSuccessState, 0, Random::Value());
}

void Character::setIdle() {
  if (mode == Mode::Done) return;
  if (NavMeshAgent* a = agent.Get(); a && a->isActiveAndEnabled()) a->Stop();
  mode = Mode::Idle;
  if (Animator* anim = _anim.Get()) anim->SetFloat(kSpeedParam, 0.0f);
}

void Character::applyRootMotion() {
  if (Animator* anim = _anim.Get()) anim->applyRootMotion = true;
}

void Character::resetMobTeamId() {
  const Mob* crowd = mob();
  _otherTeamLayerId = crowd && crowd->teamId == 0 ? enemyLayerMask : playerLayerMask;
}

int32_t Character::getEnemyLayerMask() {
  if (_otherTeamLayerId == 0) resetMobTeamId();
  return _otherTeamLayerId;
}

void Character::OnLevelCompleted(int /*index*/) { setDone(); }

// --- movement --------------------------------------------------------------------------------

void Character::ExtractAnimationFromMovement() {
  Transform* trs = transform();
  const glm::vec3 position = trs->position();
  const glm::vec3 delta = position - _lastPos;
  const float distance = glm::length(delta);
  const float dt = Time::deltaTime();
  // The facing turns about the vertical only: a member that tilted with the small rises and
  // falls of the walking surface would carry its contact volume and its radar off its feet, by
  // an amount that depended on the frame time.
  const glm::vec3 flat(delta.x, 0.0f, delta.z);
  const float flatDistance = glm::length(flat);
  if (flatDistance > 1e-6f) {
    glm::vec3 forward = trs->forward();
    forward.y = 0.0f;
    const glm::vec3 facing = forward + (flat / flatDistance - forward) * Clamp01(rotationSmoothness * dt);
    if (glm::length(facing) > 1e-6f) trs->LookAt(position + facing);
  }
  // The target is the distance of this frame, not a speed: the figure's blend is tuned to it.
  _lastSpeed += (distance * animationSpeedMultiplier - _lastSpeed) * Clamp01(animationSmoothness * dt);
  if (Animator* anim = _anim.Get()) anim->SetFloat(kSpeedParam, _lastSpeed);
  _lastPos = position;
}

// --- contacts --------------------------------------------------------------------------------

void Character::UpdateTriggers(int64_t step) {
  Mob* crowd = mob();
  if (!crowd || GameFinished()) return;
  // Counted in fixed steps (crowd_clock.h), so a second holds the same checks at every frame
  // time. A check is due on the first step after the interval: more than 0.2 s must have passed,
  // 13 steps of 1/60 s. A member that was not checking (idle) starts the count again from now.
  const int64_t interval = CrowdClock::Steps(timeBetweenChecks);
  const int64_t due = _lastCheckStep + interval + 1;
  if (step < due) return;
  _lastCheckStep = step - due > interval ? step : due;
  ++_contactChecks;

  const glm::vec3 position = transform()->position();
  // Only the user's members start fights; the enemy's die by their checks (or on traps).
  auto& found = _SPHERE_CAST_COLLIDERS;
  if (crowd->teamId == 0) {
    if (const int n = Physics::OverlapSphere(position, distanceToCheck, found, getEnemyLayerMask(), true); n > 0) {
      OnCollidedWithPlayer(Nearest(found, n, position));
      return;
    }
  }
  if (const int n = Physics::OverlapSphere(position, distanceToCheck, found, trapLayerMask, true); n > 0) {
    OnTrapContact(Nearest(found, n, position));
    return;
  }
  if (const int n = Physics::OverlapSphere(position, distanceToCheck, found, bonusLayerMask, true); n > 0)
    OnBonusContact(Nearest(found, n, position));
}

void Character::OnCollidedWithPlayer(Collider* other) {
  Character* enemy = other ? other->GetComponent<Character>() : nullptr;
  if (!enemy || !enemy->mob() || !mob()) return;
  // Both leave their crowds now; only the visible deaths wait, by the same drawn delay. Dying
  // members still walk and push until they go, so the delay is drawn from the crowds' own source.
  CrowdContext* host = Host();
  const float delay = host ? host->CrowdRandomRange(0.25f, 1.0f) : Random::Range(0.25f, 1.0f);
  Die(true, delay, 0.075f);
  enemy->Die(true, delay, 0.075f);
}

glm::vec3 Character::EffectPoint() const {
  const Mob* crowd = mob();
  return transform()->position() + glm::vec3(0.0f, crowd ? crowd->offsetY : 0.0f, 0.0f);
}

void Character::OnBonusContact(Collider* other) {
  Mob* crowd = mob();
  CountedPiece* tile = other ? other->GetComponentInParent<CountedPiece>() : nullptr;
  if (!crowd || !tile) return;
  const int n = tile->GetCount(crowd->teamId);
  if (n <= 0) return;
  // A factor N makes the crowd N times as large, saturating as the solver's forecast does.
  const TileKind* kind = tile->KindFor(true);
  const int64_t members = crowd->Count();
  const int gain = static_cast<int>(CrowdCount::After(kind->arithmetic, members, n) - members);
  tile->SetCount(crowd->teamId, 0);
  tile->Fire(n);
  crowd->AddCount(gain);
  RaiseCharactersChanged(crowd);
  CrowdContext* host = Host();
  ShowEffect(host ? host->GainEffects() : nullptr, EffectPoint());
  Sfx::Play(Sfx::SfxID::TileActivated);
  // The count's own sound over the touch: a rising chime for a gain.
  Sfx::Play(Sfx::SfxID::TileGain);
}

void Character::OnTrapContact(Collider* other) {
  Mob* crowd = mob();
  CountedPiece* tile = other ? other->GetComponentInParent<CountedPiece>() : nullptr;
  if (!crowd || !tile) return;
  const int n = tile->GetCount(crowd->teamId);
  if (n >= 0) return;
  // A divisor N takes members / N (truncated): a crowd of 7 on ÷2 keeps 4.
  const TileKind* kind = tile->KindFor(false);
  const int64_t members = crowd->Count();
  const int loss = static_cast<int>(members - CrowdCount::After(kind->arithmetic, members, -static_cast<int64_t>(n)));
  tile->SetCount(crowd->teamId, 0);
  tile->Fire(n);
  CrowdContext* host = Host();
  ShowEffect(host ? host->LossEffects() : nullptr, EffectPoint());
  RaiseCharactersChanged(crowd);
  Sfx::Play(Sfx::SfxID::TileActivated);
  // ... and a falling one for a loss.
  Sfx::Play(Sfx::SfxID::TileLoss);
  // The first members in list order go, not necessarily this one.
  crowd->RemoveCount(loss);
}

// --- dying -----------------------------------------------------------------------------------

void Character::Die(bool spawnEffect, float delay, float time) {
  if (_isDead) return;
  _isDead = true;
  if (Collider* collider = thisCollider.Get()) collider->SetEnabled(false);
  Mob* former = mob();
  _formerMob = former;
  if (former)
    former->Remove(this);
  else
    _mob.Reset();
  if (time > 0.0f) {
    // Still on show until the hit: the crowd's count counts it until then.
    if (former) former->BeginDying(this);
    _deathStep = DeathStep::WaitSlash;
    _deathStepDue = CrowdClock::Now() + CrowdClock::Steps(delay);
    _deathTimeActive = time;
    return;
  }
  RaiseHit();
  gameObject()->SetActive(false);
  if (spawnEffect) {
    CrowdContext* host = Host();
    ShowEffect(host ? host->DeathEffects() : nullptr, transform()->position());
    Sfx::Play(Sfx::SfxID::Hit);
  }
  RaiseCharactersChanged(former);
  _formerMob.Reset();
}

void Character::StepDeath(int64_t step) {
  // As a timed wait: due on the first step at which the time has passed, never on the step the
  // wait began.
  if (step < _deathStepDue) return;
  if (_deathStep == DeathStep::WaitSlash) {
    playRandomEffect();
    _deathStep = DeathStep::WaitHit;
    _deathStepDue += CrowdClock::Steps(_deathTimeActive);
    return;
  }
  _deathStep = DeathStep::None;
  FinishDeath(true);
}

void Character::FinishDeath(bool spawnEffect) {
  Mob* former = _formerMob.Get();
  _formerMob.Reset();
  if (former) former->EndDying(this);
  if (spawnEffect) {
    CrowdContext* host = Host();
    ShowEffect(host ? host->DeathEffects() : nullptr, transform()->position());
    Sfx::Play(Sfx::SfxID::Hit);
  }
  RaiseHit();
  gameObject()->SetActive(false);
  RaiseCharactersChanged(former);
}

void Character::playRandomEffect() {
  const std::string& name =
      slash_effects[static_cast<size_t>(Random::Range(0, static_cast<int>(slash_effects.size())))];
  const float yaw = static_cast<float>(Random::Range(-45, 45));
  CrowdContext* host = Host();
  if (PoolSystem* effects = host ? host->EffectsPool() : nullptr) {
    if (GameObject* fx = effects->Next(name)) {
      Transform* trs = transform();
      const glm::vec3 point = trs->position() + glm::vec3(0.0f, 1.0f, 0.0f);
      Transform* fxTrs = fx->transform();
      fxTrs->SetPosition(point);
      fxTrs->LookAt(point + trs->right());
      fxTrs->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) * fxTrs->rotation());
      fx->SetActive(true);
    }
  }
  Sfx::Play(Sfx::SfxID::Slash);
}

// --- radar -----------------------------------------------------------------------------------

Character* EnemyRadar::character() {
  if (!_character) _character = GetComponentInParent<Character>();
  return _character.Get();
}

Mob* EnemyRadar::mob() {
  Character* member = character();
  return member ? member->mob() : nullptr;
}

void EnemyRadar::OnEnable() {
  // The last look is kept from before: a radar new to the crowd looks at its first step.
  CrowdClock::Join(this, CrowdClock::kMembersOrder);
}

void EnemyRadar::OnDisable() { CrowdClock::Leave(this); }

void EnemyRadar::OnFixedStep(int64_t step) {
  Character* member = character();
  if (!member || !member->mob()) return;
  // A member already attacking keeps its target.
  if (member->enabled() && member->mode != Character::Mode::FollowMob) return;
  const int64_t now = step;
  if (now - _lastCheckStep < CrowdClock::Steps(timeBetweenChecks)) return;
  const glm::vec3 position = transform()->position();
  if (const int n =
          Physics::OverlapSphere(position, distanceToCheck, _SPHERE_CAST_COLLIDERS, member->getEnemyLayerMask(), true);
      n > 0) {
    Character* enemy = Nearest(_SPHERE_CAST_COLLIDERS, n, position)->GetComponent<Character>();
    if (enemy && enemy->mob()) {
      // The check time stays, so the next frame looks again.
      member->setAttacking(enemy);
      return;
    }
  }
  _lastCheckStep = now;
}

void EnemyRadar::OnTriggerEnter(Collider* other) {
  Character* member = character();
  Mob* own = member ? member->mob() : nullptr;
  if (!own || !other) return;
  GameObject* go = other->gameObject();
  if (!go->CompareTag(Tags::Player)) return;
  Character* enemy = go->GetComponent<Character>();
  if (!enemy || !enemy->mob() || enemy->mob()->teamId == own->teamId || own->teamId == -1) return;
  member->setAttacking(enemy);
}

// --- team mark -------------------------------------------------------------------------------

void TeamMark::Show(int team) {
  for (int i = 0; i < kTeams; ++i)
    if (GameObject* mark = marks[static_cast<size_t>(i)].Get()) mark->SetActive(i == team);
}

int TeamMark::shownTeam() const {
  for (int i = 0; i < kTeams; ++i)
    if (const GameObject* mark = marks[static_cast<size_t>(i)].Get(); mark && mark->activeSelf()) return i;
  return -1;
}

}  // namespace hc
