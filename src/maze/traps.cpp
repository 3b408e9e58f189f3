/*
 * Runs the maze's hazards and its goal: trap holes, sliding doors, death volumes, spikes, flame
 * jets and the warnings some of them give. Trigger callbacks note where the ball is, per-frame
 * updates advance timers and states, and the outcome goes to RollerBall or Game. Holes, doors and
 * the goal also listen to GameEvents for time freeze, full energy or both, and each listener is
 * removed again. TrapLidTell only reads its hole's countdown, while Spikes pushes Stab() into
 * SpikesTell. The two animator controllers must agree with the parameter name and cycle length the
 * components use.
 */
#include "maze/traps.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/sfx.h"
#include "board/game.h"
#include "effects/mesh_color.h"
#include "frame/game_events.h"
#include "frame/tags.h"
#include "maze/maze_pause.h"
#include "maze/roller_ball.h"
#include "maze/time_freeze.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_switcher.h"

namespace hc {

namespace {

bool IsPlayer(const Collider* other) { return other && other->gameObject()->CompareTag(Tags::Player); }

// Null for anything but the player. The search goes up through the parents, so the touching
// collider may sit on a child of the ball's object.
RollerBall* BallOf(const Collider* other) {
  return IsPlayer(other) ? other->gameObject()->GetComponentInParent<RollerBall>() : nullptr;
}

Game* TheGame() { return Game::HasInstance() ? Game::Instance() : nullptr; }

}  // namespace

// =============================================================================================
// SlidingFloor

void SlidingFloor::OnEnable() {
  if (GameEvents* events = GameEvents::Instance()) {
    events->onTimeFreezeChanged.AddListener(this, &SlidingFloor::OnTimeFreezeChanged);
    events->onEnergyFull.AddListener(this, &SlidingFloor::OnEnergyFull);
    // The event is not repeated for late listeners, so a floor enabled after the energy filled
    // reads the flag and closes for good here.
    if (events->energyIsFull) OnEnergyFull();
  }
}

void SlidingFloor::OnDisable() {
  if (!GameEvents::HasInstance()) return;
  GameEvents* events = GameEvents::Instance();
  events->onTimeFreezeChanged.RemoveListener(this, &SlidingFloor::OnTimeFreezeChanged);
  events->onEnergyFull.RemoveListener(this, &SlidingFloor::OnEnergyFull);
}

// Lid and collider change together: while the hole is open the floor collider is off and nothing
// holds the ball up.
void SlidingFloor::SetOpen(bool open) {
  if (Animator* a = anim.Get()) a->SetBool("Openned", open);
  if (Collider* floor = floorCollider.Get()) floor->SetEnabled(!open);
}

void SlidingFloor::CloseNow() {
  SetOpen(false);
  _status = Status::Closed;
}

// The end of a freeze does not wake a floor stopped by full energy: false || _stoppedForGood stays
// true. A freeze also drops any countdown under way, so the next entry starts again from Closed.
void SlidingFloor::OnTimeFreezeChanged(bool v) {
  _paused = v || _stoppedForGood;
  if (v) CloseNow();
}

void SlidingFloor::OnEnergyFull() {
  _stoppedForGood = true;
  _paused = true;
  CloseNow();
}

void SlidingFloor::OnTriggerEnter(Collider* other) {
  if (_paused || !IsPlayer(other)) return;
  // Remembered in every state, not just Closed, so a ball rolling onto a hole that is already open
  // is caught by Update.
  _playerCollider = other;
  if (_status == Status::Closed) {
    _status = Status::Triggered;
    _timeElapsed = timeWaitBefore;
    Sfx::Play(Sfx::SfxID::TrapHoleTrigger);
  }
}

// Not guarded by _paused: a ball leaving during a freeze must still be forgotten, or the hole
// would go on holding a collider that is no longer there.
void SlidingFloor::OnTriggerExit(Collider* other) {
  if (IsPlayer(other)) _playerCollider = nullptr;
}

// Steps Triggered, Openning, Opened, Closing and back to Closed. _timeElapsed counts down despite
// its name: each step loads its own length and moves on at zero or below. Closed has no timer and
// waits for OnTriggerEnter.
void SlidingFloor::Update() {
  if (_paused || MazeHeld()) return;
  const float dt = Time::deltaTime();
  switch (_status) {
    case Status::Closed:
      break;
    case Status::Triggered:
      if ((_timeElapsed -= dt) <= 0) {
        _status = Status::Openning;
        _timeElapsed = timeAnim;
        SetOpen(true);
        Sfx::Play(Sfx::SfxID::TrapHoleOpen);
      }
      break;
    case Status::Openning:
      if ((_timeElapsed -= dt) <= 0) {
        _status = Status::Opened;
        SetOpen(true);
        _timeElapsed = timeWaitAfter;
      }
      break;
    case Status::Opened:
      if ((_timeElapsed -= dt) <= 0) {
        _status = Status::Closing;
        _timeElapsed = timeAnim;
        SetOpen(false);
        Sfx::Play(Sfx::SfxID::TrapHoleClose);
      }
      break;
    case Status::Closing:
      if ((_timeElapsed -= dt) <= 0) {
        SetOpen(false);
        _status = Status::Closed;
      }
      break;
  }
  // Only the Opened state drowns the ball, not the opening or closing animation.
  if (!_didPlayerDrown && _status == Status::Opened && _playerCollider) {
    // The ball in an open hole falls in; a ghost floats over it only while it is a ghost, so the
    // hole goes on watching until the ball has really drowned.
    if (RollerBall* ball = BallOf(_playerCollider.Get())) {
      ball->diefromDrowning();
      _didPlayerDrown = ball->isDrowning();
    }
  }
}

// =============================================================================================
// doors, death volumes, spikes, flames

float SlidingDoor::phase() const {
  // normalizedTime counts whole cycles before the point, so its fraction gives the place in the
  // current one. With a 2 s cycle, 2.4 leaves 0.4, which is 0.8 s. Without an animator the door
  // reads as being at the start, shut.
  const Animator* a = anim.Get();
  if (!a) return 0.0f;
  const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  return (t - std::floor(t)) * kSlidingDoorCycle;
}

bool SlidingDoor::lowered() const {
  const float t = phase();
  return t >= kSlidingDoorDown && t < kSlidingDoorRises;
}

// Counts entries rather than keeping a flag, so leaving one proximity trigger while still inside
// another keeps the ball near. The floor of zero absorbs an exit without a matching entry.
void SlidingDoor::SetBallNear(bool near) {
  _near = std::max(0, _near + (near ? 1 : -1));
  Apply();
}

void SlidingDoor::OnEnable() {
  if (GameEvents* events = GameEvents::Instance())
    events->onTimeFreezeChanged.AddListener(this, &SlidingDoor::OnTimeFreezeChanged);
}

void SlidingDoor::OnDisable() {
  if (GameEvents::HasInstance())
    GameEvents::Instance()->onTimeFreezeChanged.RemoveListener(this, &SlidingDoor::OnTimeFreezeChanged);
}

void SlidingDoor::OnTimeFreezeChanged(bool frozen) {
  _frozen = frozen;
  Apply();
}

// Speed zero keeps the animator's place in the cycle, so a released door carries on from the same
// pose instead of starting over.
void SlidingDoor::Apply() {
  // The level's pause holds it too (MazeHeld): this runs every frame, so it says so itself.
  if (Animator* a = anim.Get()) a->speed = _frozen || held() || MazeHeld() ? 0.0f : 1.0f;
}

void SlidingDoor::Update() {
  // Every frame: the door that sinks while the ball waits beside it holds as soon as it is down.
  Apply();
  if (GameObject* strip = fuse.Get()) {
    // The strip fills while the door is shut and stays full until the cycle wraps. With a shut
    // time of 0.75 s, a phase of 0.3 s gives 0.4.
    const float fill = std::clamp(phase() / kSlidingDoorSinks, 0.0f, 1.0f);
    // The small minimum keeps the scale from reaching zero, which would flatten the transform into
    // one that cannot be inverted.
    strip->transform()->SetLocalScale({std::max(fill, 0.001f), 1.0f, 1.0f});
  }
}

void SlidingWallProximityTrigger::OnTriggerEnter(Collider* other) {
  if (!IsPlayer(other)) return;
  if (SlidingDoor* d = door.Get()) d->SetBallNear(true);
}

void SlidingWallProximityTrigger::OnTriggerExit(Collider* other) {
  if (!IsPlayer(other)) return;
  if (SlidingDoor* d = door.Get()) d->SetBallNear(false);
}

void DeathTrigger::OnTriggerEnter(Collider* other) {
  if (!IsPlayer(other)) return;
  if (Game* game = TheGame()) game->FailGame(1);
}

// Tests once, at the start: a ball rolling in later is not caught by this. There is no tag check,
// so the mask alone decides what counts, and one hit is enough.
void ExplosionDeathTrigger::Start() {
  Collider* found[1];
  if (Physics::OverlapSphere(transform()->position(), radius, found, 1, mask) > 0)
    if (Game* game = TheGame()) game->FailGame(1);
}

void Spikes::OnTriggerEnter(Collider* other) {
  RollerBall* ball = BallOf(other);
  if (!ball) return;
  // The points are sent up first, skipping their warning, so the touch that may kill also shows
  // the stab.
  if (SpikesTell* t = tell.Get()) t->Stab();
  ball->diefromSpikes();
}

// =============================================================================================
// the traps' tells

void SpikesTell::Start() {
  // The placed position is the fully raised one; Place() offsets from it, so it must be read
  // before the first call.
  if (GameObject* p = points.Get()) _rest = p->transform()->localPosition();
  Place(0.0f);
  if (BaseMeshColor* c = plate.Get()) c->SetColor(calm);
}

void SpikesTell::SetBallNear(bool near) { _near = std::max(0, _near + (near ? 1 : -1)); }

void SpikesTell::Stab() {
  _state = State::Raised;
  _t = 0.0f;
}

void SpikesTell::OnTriggerEnter(Collider* other) {
  if (IsPlayer(other)) SetBallNear(true);
}

void SpikesTell::OnTriggerExit(Collider* other) {
  if (IsPlayer(other)) SetBallNear(false);
}

// _height runs from 0 (sunk by restDrop) to 1 (at _rest): 0.25 puts the points three quarters of
// restDrop below. The shake is added to the fixed rest position each time, so it cannot drift.
void SpikesTell::Place(float tremble) {
  GameObject* p = points.Get();
  if (!p) return;
  const float jiggle = tremble * 0.06f;
  const glm::vec3 shake(jiggle * std::sin(_t * 90.0f), 0.0f, jiggle * std::cos(_t * 70.0f));
  p->transform()->SetLocalPosition(_rest + glm::vec3(0.0f, (_height - 1.0f) * restDrop, 0.0f) + shake);
}

void SpikesTell::Update() {
  // Resting low with nobody near: nothing to do (most spiked cells, most of the time).
  if (_state == State::Rest && _near == 0 && _height <= 0.0f) return;
  if (MazeHeld()) return;
  const float dt = Time::deltaTime();
  _t += dt;
  BaseMeshColor* c = plate.Get();
  switch (_state) {
    case State::Rest:
      _height = std::max(0.0f, _height - dt / kSinkSeconds);
      if (_near > 0) {
        _state = State::Warning;
        _t = 0.0f;
      }
      Place(0.0f);
      // The plate keeps its glow while the points sink and calms only once they are fully down.
      if (c && _height <= 0.0f) c->SetColor(calm);
      break;
    case State::Warning: {
      // The tell: the plate flares and the points shiver before they come up.
      const float k = std::min(_t / kWarnSeconds, 1.0f);
      // Jumps at once to halfway between the colours, then climbs to full glow: half through the
      // warning the mix is 0.75.
      if (c) c->SetColor(glm::mix(calm, glow, 0.5f + 0.5f * k));
      Place(1.0f);
      // Does not ask whether the ball is still near: a warning once begun always ends in a rise.
      if (_t >= kWarnSeconds) {
        _state = State::Raised;
        _t = 0.0f;
      }
      break;
    }
    case State::Raised:
      _height = std::min(1.0f, _height + dt / kRiseSeconds);
      Place(0.0f);
      if (c) c->SetColor(glow);
      // The points must be fully up before they may sink, so even a brief touch shows a whole
      // stab.
      if (_near == 0 && _height >= 1.0f) {
        _state = State::Rest;
        _t = 0.0f;
      }
      break;
  }
}

void TrapLidTell::Update() {
  const SlidingFloor* h = hole.Get();
  if (!h || MazeHeld()) return;
  BaseMeshColor* c = lid.Get();
  // The lid's own colour is read once, before the first tint, because it is both the base of the
  // blink and what is restored afterwards.
  if (c && !_colourKnown) {
    _colour = c->color;
    _colourKnown = true;
  }
  const bool counting = h->status() == SlidingFloor::Status::Triggered && !h->paused();
  GameObject* s = shaker.Get();
  if (!counting) {
    // Undoes the tint and shake once, on the first frame after the countdown ends or is cut short.
    // The shaker's rest position is taken to be its parent's origin.
    if (_warning) {
      _warning = false;
      if (c) c->SetColor(_colour);
      if (s) s->transform()->SetLocalPosition(glm::vec3(0.0f));
    }
    return;
  }
  _warning = true;
  // Blinks quicken as the opening nears; the lid shivers more as well.
  const float left = std::clamp(h->timeElapsed() / std::max(h->timeWaitBefore, 1e-3f), 0.0f, 1.0f);
  const float t = h->timeWaitBefore - h->timeElapsed();
  // With a wait of 1 s and 0.25 s left, left is 0.25 and t is 0.75, so the rate factor is 1 + 1.5
  // * 0.75 = 2.125. The result stays within 0..1 for the mix.
  const float beat = 0.5f + 0.5f * std::sin(t * blinkPerSecond * 6.2831853f * (1.0f + 1.5f * (1.0f - left)));
  if (c) c->SetColor(glm::mix(_colour, warn, beat));
  if (s) {
    const float jiggle = 0.03f + 0.05f * (1.0f - left);
    s->transform()->SetLocalPosition({jiggle * std::sin(t * 83.0f), 0.0f, jiggle * std::cos(t * 67.0f)});
  }
}

void FlameJet::OnTriggerEnter(Collider* other) {
  if (RollerBall* ball = BallOf(other)) ball->diefromFire(transform()->position());
}

// =============================================================================================
// GoalTrigger

void GoalTrigger::Start() {
  if (GameEvents* events = GameEvents::Instance()) {
    events->onEnergyFull.AddListener(this, &GoalTrigger::OnEnergyFull);
    // A level whose need was met before the goal started (none asked for) opens it now.
    if (events->energyIsFull) OnEnergyFull();
  }
}

void GoalTrigger::OnDestroy() {
  if (GameEvents::HasInstance()) GameEvents::Instance()->onEnergyFull.RemoveListener(this, &GoalTrigger::OnEnergyFull);
}

void GoalTrigger::OnEnergyFull() {
  // Start() and the event can both lead here; the latch lets the cage drop and the sound play
  // once.
  if (_open) return;
  _open = true;
  for (auto& wall : walls)
    if (GameObject* go = wall.Get()) go->SetActive(false);
  for (auto& effect : particleEffects2)
    if (GameObject* go = effect.Get()) go->SetActive(true);
  Sfx::Play(Sfx::SfxID::Goal);
  // A ball already standing on the goal (a pickup on the goal's own cell) arrives now.
  if (RollerBall* ball = _ballInside.Get()) Arrive(ball);
}

void GoalTrigger::OnTriggerEnter(Collider* other) {
  RollerBall* ball = BallOf(other);
  if (!ball) return;
  // Kept even while the goal is shut, so OnEnergyFull() can finish the level for a ball that is
  // already waiting.
  _ballInside = ball;
  // The goal asks for the energy however the ball got here: past a dropped cage, over a goal
  // without one, or by any tool or ability.
  if (_open) Arrive(ball);
}

void GoalTrigger::OnTriggerExit(Collider* other) {
  if (BallOf(other)) _ballInside = nullptr;
}

void GoalTrigger::Arrive(RollerBall* ball) {
  if (ball->isDead()) return;
  for (auto& effect : particleEffects)
    if (GameObject* go = effect.Get()) go->SetActive(true);
  Sfx::Play(Sfx::SfxID::Confetti);
  Game* game = TheGame();
  // Asked before CompleteGame(), so a game that has already finished does not give the ball its
  // success.
  if (game && !game->DidFinishGame()) ball->success();
  if (game) game->CompleteGame(0, nullptr);
}

// =============================================================================================
// views

void Wall::Show(int view) {
  // A wall built with one view only already shows it.
  if (UISwitcher* s = switcher.Get(); s && view < static_cast<int>(s->views.size())) s->SetView(view, false);
}

void Floor::Show(int view) {
  if (UISwitcher* s = switcher.Get()) s->SetView(view, false);
}

// =============================================================================================
// animations

std::shared_ptr<const AnimatorController> TrapHoleAnimatorController() {
  // Built on the first call and shared by every hole; the open or closed state itself lives in
  // each Animator's parameter.
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "TrapHole";
    c->bones = {"Lid"};
    // The spelling must match the name SlidingFloor::SetOpen() passes to SetBool, or the lid never
    // moves.
    c->parameters = {{"Openned", AnimatorParameterType::Bool}};
    using M = AnimatorConditionMode;
    AnimatorLayer layer;
    AnimatorState closed{.name = "Closed"};
    closed.transitions = {{.destination = "Open", .conditions = {{M::If, "Openned"}}, .duration = 0.25f}};
    AnimatorState open{.name = "Open"};
    // The lid shrinks into the cell's rim and shows the water below.
    open.motion = [](const MotionInput&, Pose& pose) { pose[0].scale = glm::vec3(0.05f, 1.0f, 0.05f); };
    open.transitions = {{.destination = "Closed", .conditions = {{M::IfNot, "Openned"}}, .duration = 0.25f}};
    layer.states = {closed, open};
    c->layers = {layer};
    return c;
  }();
  return controller;
}

std::shared_ptr<const AnimatorController> SlidingDoorAnimatorController() {
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "SlidingDoor";
    c->bones = {"Panel"};
    AnimatorLayer layer;
    // The length must be the same constant phase() multiplies by, or lowered() and the fuse would
    // disagree with the panel seen. There are no parameters or transitions: SlidingDoor steers the
    // cycle only through the animator's speed.
    AnimatorState cycle{.name = "Cycle", .length = kSlidingDoorCycle};
    // Shut for the first 0.75 s, sinks for 0.25 s, stays down 0.75 s, rises for 0.25 s.
    cycle.motion = [](const MotionInput& in, Pose& pose) {
      const float t = in.time;
      float down = 0;
      if (t < kSlidingDoorSinks)
        down = 0;
      else if (t < kSlidingDoorDown)
        down = (t - kSlidingDoorSinks) / (kSlidingDoorDown - kSlidingDoorSinks);
      else if (t < kSlidingDoorRises)
        down = 1;
      else
        down = 1.0f - (t - kSlidingDoorRises) / (kSlidingDoorCycle - kSlidingDoorRises);
      // Lowers the panel from its own pose by up to 2.4 units: at 0.875 s, halfway through the
      // sinking, down is 0.5 and the drop 1.2.
      pose[0].position.y -= 2.4f * std::clamp(down, 0.0f, 1.0f);
    };
    layer.states = {cycle};
    c->layers = {layer};
    return c;
  }();
  return controller;
}

}  // namespace hc
