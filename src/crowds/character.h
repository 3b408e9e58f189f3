#pragma once
// One walking member of a board crowd, and the radar that lets it chase enemies it sees.
//
// A member walks on the walking surface after its crowd's anchor (or towards an enemy it
// attacks), turns and animates from its own movement, and a few times a second looks around:
// touching an enemy member kills both, touching a counted tile changes its crowd's size once for
// its team. It owns its death: the slash, the hit, the return to the members pool (by
// deactivating itself) and the events that tell the game a hit happened and a crowd changed.
//
// Members are lent by the game controller's members pool and prepared by their crowd
// (Mob::SpawnCharacters); they are never destroyed during a level.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/nav/navigation.h"

namespace hc {

class Animator;
class Collider;
class Mob;
class NavMeshAgent;

class Character : public Component, public FixedStepListener {
 public:
  enum class Mode : int32_t {
    Idle = 0,          // standing; only the movement animation runs
    FollowMob = 1,     // walking after the crowd anchor; contact checks run
    AttackTarget = 2,  // walking towards the target; contact checks run
    Done = 3,          // the level is over; final, no per-frame work
  };

  // --- scene data
  Ref<Animator> _anim;                    // found among the children when not set
  Ref<Collider> thisCollider;             // found on the object when not set
  Ref<NavMeshAgent> agent;                // added by the crowd on first spawn
  float animationSpeedMultiplier = 1.0f;  // per-frame distance -> animation "speed"
  float animationSmoothness = 1.0f;       // smoothing rate of the "speed" value, per second
  float rotationSmoothness = 1.0f;        // rate the facing turns to the movement, per second
  float timeBetweenChecks = 0.2f;         // seconds between two contact checks
  float distanceToCheck = 1.0f;           // radius of the contact checks, world units
  Mode mode = Mode::Idle;
  int32_t trapLayerMask = 0;
  int32_t bonusLayerMask = 0;
  int32_t playerLayerMask = 0;
  int32_t enemyLayerMask = 0;

  // Slash effects a fight shows, by effects pool name.
  static const std::vector<std::string> slash_effects;

  // --- the crowd
  Mob* mob() const { return _mob.Get(); }
  // Set by the crowd when it spawns the member, cleared when the member leaves it.
  void SetMob(Mob* crowd);
  bool isDead() const { return _isDead; }
  // Cleared only by the crowd when it spawns the member again from the pool.
  void ClearDead();

  // --- modes
  // Unless done: stop the agent if the game has finished, then follow the crowd.
  void setFollowing();
  // Unless done: stop the agent if the game has finished, then walk towards `target`.
  void setAttacking(Character* target);
  // Final: stop walking and cheer ("Success" from a random point of its cycle).
  void setDone();
  void setIdle();
  bool isDone() const { return mode == Mode::Done; }
  Character* targetCharacter() const { return _targetCharacter.Get(); }
  // The animation moves the member (the winners' turn to the camera).
  void applyRootMotion();
  // Caches the opposing team's layer mask for the current crowd.
  void resetMobTeamId();
  int32_t getEnemyLayerMask();

  // --- dying
  // Marks dead, switches the collider off and leaves the crowd at once. With time > 0 the
  // visible death waits: a slash after `delay`, the hit `time` later; otherwise the member goes
  // (and, with spawnEffect, shows its death effect) now. A second call does nothing.
  void Die(bool spawnEffect, float delay, float time);
  // Listener of the level completed and failed events.
  void OnLevelCompleted(int index);

  // --- contacts (called by the periodic check; public for the crowd tests)
  // Volumes one check looks at. Of those it finds, the nearest counts (see Nearest in
  // character.cpp); more than this many in reach are not all seen.
  static constexpr size_t kMaxFound = 512;
  void OnCollidedWithPlayer(Collider* other);
  void OnTrapContact(Collider* other);
  void OnBonusContact(Collider* other);
  // Contact checks made since the member was made (the checks' cadence is tested).
  uint32_t contactChecks() const { return _contactChecks; }

  // --- lifecycle
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // Per frame: only the facing and the walk animation follow the drawn movement.
  void Update() override;
  // Per fixed step of the crowd (crowd_clock.h): the walk's destination, the contact checks and
  // the delayed death, so that they happen at the same moments at every frame time.
  void OnFixedStep(int64_t step) override;

 private:
  enum class DeathStep : uint8_t { None, WaitSlash, WaitHit };

  void makeSureNoMovementAfterEndOfgame();
  void ExtractAnimationFromMovement();
  void UpdateTriggers(int64_t step);
  void StepDeath(int64_t step);
  void playRandomEffect();
  void FinishDeath(bool spawnEffect);
  glm::vec3 EffectPoint() const;

  Ref<Mob> _mob;
  Ref<Mob> _formerMob;  // the crowd a dying member belonged to, for its last event
  Ref<Character> _targetCharacter;
  // The enemy the agent's destination was last set after, and where it stood then.
  Ref<Character> _plannedTarget;
  glm::vec3 _plannedAt{0.0f};
  glm::vec3 _lastPos{0.0f};
  float _lastSpeed = 0.0f;
  int64_t _lastCheckStep = 0;  // fixed step (crowd_clock.h) of the last contact check
  uint32_t _contactChecks = 0;
  int32_t _otherTeamLayerId = 0;
  bool _isDead = false;
  bool _subscribed = false;
  bool _stepping = false;  // taking part in the crowd's fixed steps
  // The delayed death (waitAndDisable): stepped every frame instead of a routine, so a fight
  // of hundreds of members allocates nothing per death.
  DeathStep _deathStep = DeathStep::None;
  int64_t _deathStepDue = 0;  // fixed step at which the next death step is due
  float _deathTimeActive = 0.0f;

  // One shared result buffer (kMaxFound).
  static std::array<Collider*, kMaxFound> _SPHERE_CAST_COLLIDERS;
};

// On a child of a member: makes the member chase an enemy member within reach.
class EnemyRadar : public Component, public FixedStepListener {
 public:
  float timeBetweenChecks = 0.2f;  // seconds
  float distanceToCheck = 5.0f;    // world units

  // The member above the radar and its crowd, looked up on first need.
  Character* character();
  Mob* mob();

  void OnEnable() override;
  void OnDisable() override;
  // The look around runs on the crowd's fixed steps (crowd_clock.h), as the members' checks do.
  void OnFixedStep(int64_t step) override;
  void OnTriggerEnter(Collider* other) override;

 private:
  Ref<Character> _character;
  int64_t _lastCheckStep = 0;  // fixed step (crowd_clock.h) of the last look that found nothing
  static std::array<Collider*, Character::kMaxFound> _SPHERE_CAST_COLLIDERS;
};

// On a member: the mark each team wears besides its colour (a round light helmet for the
// player's team, a dark square one for the enemy), so the crowds stay apart for players who
// cannot tell the team colours apart. The crowd shows the right one when it spawns the member.
class TeamMark : public Component {
 public:
  static constexpr int kTeams = 2;
  // The mark of each team, by team id; an empty entry shows nothing for that team.
  std::array<Ref<GameObject>, kTeams> marks;

  // Shows the mark of `team` and hides the others; a team without a mark hides them all.
  void Show(int team);
  // The team whose mark shows, or -1.
  int shownTeam() const;
};

}  // namespace hc
