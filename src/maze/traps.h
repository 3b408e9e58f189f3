#pragma once
// The maze's fixed pieces that react to the ball (recognised by its tag "Player"): trap holes that
// open under it on a timer, sliding doors that freeze while it is near, volumes that fail the
// level, spikes and flame jets that kill it through its death reactions, the goal, and the view
// selectors that show which kind of cell or wall a maze position is.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.h"

namespace hc {

class Animator;
class AnimatorController;
class BaseMeshColor;
class Collider;
class RollerBall;
class UISwitcher;

// A trap hole. A trigger leads to timeWaitBefore of warning, timeAnim of opening, timeWaitAfter
// open and timeAnim of closing; a ball inside while it is open drowns.
class SlidingFloor : public Component {
 public:
  enum class Status : int32_t { Closed = 0, Triggered = 1, Openning = 2, Opened = 3, Closing = 4 };

  Ref<Animator> anim;  // flag "Openned"
  float timeWaitBefore = 2;
  float timeAnim = 0.25f;
  float timeWaitAfter = 5;
  // The floor the ball rolls on over this cell; off while the hole is open, so a drowning ball
  // falls through.
  Ref<Collider> floorCollider;

  Status status() const { return _status; }
  float timeElapsed() const { return _timeElapsed; }
  bool didPlayerDrown() const { return _didPlayerDrown; }
  bool paused() const { return _paused; }
  bool playerInside() const { return static_cast<bool>(_playerCollider); }

  void OnTimeFreezeChanged(bool v);
  void OnEnergyFull();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  void SetOpen(bool open);
  void CloseNow();
  Ref<Collider> _playerCollider;
  Status _status = Status::Closed;
  float _timeElapsed = 0;
  bool _didPlayerDrown = false;
  bool _paused = false;
  bool _stoppedForGood = false;  // the energy is full: no freeze ending starts the hole again
};

// The closed lid of a trap hole tells what it is: it carries its own colour and frame (in the
// template), and from the trigger until it opens it blinks and trembles, the warning of the
// hole's timeWaitBefore. Only the look: the hole's timing is SlidingFloor's.
class TrapLidTell : public Component {
 public:
  Ref<SlidingFloor> hole;
  Ref<GameObject> shaker;  // the lid's parts, jiggled during the warning
  Ref<BaseMeshColor> lid;  // blinks between its colour and `warn`
  glm::vec4 warn{1.0f, 0.42f, 0.28f, 1.0f};
  float blinkPerSecond = 6.0f;  // blinks quicken towards the opening

  bool warning() const { return _warning; }
  void Update() override;

 private:
  bool _warning = false;
  bool _colourKnown = false;
  glm::vec4 _colour{1.0f};
};

// A sliding door's cycle: shut, sinking, down, rising (kSlidingDoorCycle seconds a round). It never
// rises into the ball: while the ball is on or beside it and it lies down, it holds still there;
// shut, or already rising, it always goes on (so a ball waiting at a shut door sees it sink). A
// time freeze holds it whatever its state. Its fuse, a strip along the top of the panel, fills
// while it stands shut and is full the moment it begins to sink.
class SlidingDoor : public Component {
 public:
  Ref<Animator> anim;
  Ref<GameObject> fuse;  // scaled along x from 0 to 1 over the shut part of the cycle

  // Where the cycle is, in seconds from the start of a round.
  float phase() const;
  bool lowered() const;  // fully down: the ball passes
  bool held() const { return _near > 0 && lowered(); }
  bool ballNear() const { return _near > 0; }
  // From the proximity volumes on either side.
  void SetBallNear(bool near);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTimeFreezeChanged(bool frozen);

 private:
  void Apply();
  int _near = 0;
  bool _frozen = false;
};

// One side of a sliding door: tells the door when the ball is on that side.
class SlidingWallProximityTrigger : public Component {
 public:
  Ref<Animator> anim;
  Ref<SlidingWallProximityTrigger> otherTrigger;
  Ref<SlidingDoor> door;

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

// Fails the level a second after the ball enters.
class DeathTrigger : public Component {
 public:
  void OnTriggerEnter(Collider* other) override;
};

// Fails the level once, when it starts, if anything of `mask` lies within `radius`.
class ExplosionDeathTrigger : public Component {
 public:
  float radius = 1;
  int mask = 0;
  void Start() override;
};

// Kills the ball on contact through its spike death.
class SpikesTell;
class Spikes : public Component {
 public:
  Ref<SpikesTell> tell;  // may be empty: told when the ball touches the points
  void OnTriggerEnter(Collider* other) override;
};

// How a spiked cell shows itself: its points rest low with their tips out; when the ball comes
// near, the plate glows and the points tremble for kWarnSeconds (the tell), then they shoot up
// and stay up while the ball is close; once it has gone they sink back. A ball that touches
// them during the tell sees them stab at once. Only the look: the kill on contact is Spikes'.
class SpikesTell : public Component {
 public:
  enum class State : uint8_t { Rest, Warning, Raised };
  static constexpr float kWarnSeconds = 0.22f;
  static constexpr float kRiseSeconds = 0.08f;
  static constexpr float kSinkSeconds = 0.4f;

  Ref<GameObject> points;    // moved up and down together
  Ref<BaseMeshColor> plate;  // glows during the tell and while raised
  float restDrop = 0.55f;    // how far below their raised height the points rest
  glm::vec4 calm{0.50f, 0.20f, 0.24f, 1.0f};
  glm::vec4 glow{1.00f, 0.30f, 0.22f, 1.0f};

  State state() const { return _state; }
  // 0 resting, 1 fully raised.
  float height() const { return _height; }
  // From the wide volume around the cell.
  void SetBallNear(bool near);
  // The ball touched the points.
  void Stab();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  void Place(float tremble);
  State _state = State::Rest;
  float _t = 0.0f;  // seconds in the current state
  float _height = 0.0f;
  int _near = 0;
  glm::vec3 _rest{0.0f};
};

// The jet in front of a flamethrower wall: kills the ball through its fire death.
class FlameJet : public Component {
 public:
  void OnTriggerEnter(Collider* other) override;
};

// The goal: drops its cage when the energy is full, and completes the level when the ball is on
// it with the energy full (never before, whatever way the ball came).
class GoalTrigger : public Component {
 public:
  std::vector<Ref<GameObject>> particleEffects;   // shown when the ball arrives
  std::vector<Ref<GameObject>> particleEffects2;  // shown when the energy is full
  std::vector<Ref<GameObject>> walls;             // hidden when the energy is full

  void OnEnergyFull();
  bool open() const { return _open; }
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  void Arrive(RollerBall* ball);
  bool _open = false;
  Ref<RollerBall> _ballInside;
};

// The view of a maze wall: 0 stone, 1 laser, 2 flamethrower, 3 sliding door, 4 edge.
class Wall : public Component {
 public:
  Ref<UISwitcher> switcher;
  void ShowDefault() { Show(0); }
  void ShowLaser() { Show(1); }
  void ShowFlameThrower() { Show(2); }
  void ShowSlidingDoor() { Show(3); }
  void ShowEdge() { Show(4); }

 private:
  void Show(int view);
};

// The view of a maze floor cell: 0 floor, 1 trap hole, 2 goal, 3 spikes.
class Floor : public Component {
 public:
  Ref<UISwitcher> switcher;
  void ShowAsDefault() { Show(0); }
  void ShowAsTrapHole() { Show(1); }
  void ShowAsGoal() { Show(2); }
  void ShowAsSpikes() { Show(3); }

 private:
  void Show(int view);
};

// Animations of the pieces: the trap hole's lid (flag "Openned") and the sliding door's cycle
// (a panel that sinks into the floor and rises again, kSlidingDoorCycle seconds a round: shut
// until kSlidingDoorSinks, down from kSlidingDoorDown to kSlidingDoorRises).
std::shared_ptr<const AnimatorController> TrapHoleAnimatorController();
std::shared_ptr<const AnimatorController> SlidingDoorAnimatorController();
inline constexpr float kSlidingDoorCycle = 2.0f;
inline constexpr float kSlidingDoorSinks = 0.75f;
inline constexpr float kSlidingDoorDown = 1.0f;
inline constexpr float kSlidingDoorRises = 1.75f;

}  // namespace hc
