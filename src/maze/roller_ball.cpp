/*
 * Turns touch and stick input into the rolling of the maze ball, and holds its camera, contacts,
 * deaths, teleport hop and animation. In a frame, Update picks a direction from the stick or the
 * running dash, moves the ball once the animator is in Run, passes the input strength to the
 * animator, and then eases the camera. A junction trigger hands itself to the ball on entry, and
 * the dash reads its position to stay on the centre line. The deaths share a pattern: stop the
 * dash, raise the hit event, set the animation flags, fail the game, and loosen the model through
 * the ragdoll. Timed work runs as routines that keep their own state across frames.
 */
#include "maze/roller_ball.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/sfx.h"
#include "board/game.h"
#include "board/gesture_recogniser.h"
#include "effects/mesh_color.h"
#include "frame/game_events.h"
#include "frame/tags.h"
#include "levels/settings.h"
#include "maze/maze_pause.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/layer_mask.h"
#include "platform/core/screen.h"
#include "platform/core/tween.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_switcher.h"

namespace hc {

namespace {

// The dash directions by index: forward +z, right +x, back -z, left -x.
constexpr glm::vec3 kDashDirections[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Steering onto a junction's centre line while dashing through it:
// - how far off the line (world units) the ball still counts as on it, so it does not hunt
//   from side to side over the last hundredths;
constexpr float kSteerDeadZone = 0.01f;
// - turning: the cross axis joins the dash at this much per world unit off the line, at most
//   this much in all (of a full stick), so the ball bends onto the line rather than turning;
constexpr float kSteerGain = 0.5f;
// - translating: the dead zone (world units) and the sideways speed (world units per second),
//   fast enough to centre within the junction's trigger at the dash's speed.
constexpr float kSlideDeadZone = 0.1f;
constexpr float kSlideSpeed = 10.0f;
// How much stick (0 to 1, the mean of both axes) rolls the ball: below it the ball stands and its
// controller leaves Run, so the two agree on when the ball rolls.
constexpr float kRunInput = 0.1f;

// Null when no game controller exists, so callers test the result and the ball can still roll
// without one.
Game* TheGame() { return Game::HasInstance() ? Game::Instance() : nullptr; }

}  // namespace

// =============================================================================================
// PlayerInput

void PlayerInput::ResetInput() { horizontal = vertical = _horizontal = _vertical = 0; }

// Visibility goes through the group's alpha, so the object stays active and goes on taking drags
// and easing its outputs while unseen.
void PlayerInput::SetVisible(bool visible) {
  if (CanvasGroup* g = group.Get()) g->alpha = visible ? 1.0f : 0.0f;
}

void PlayerInput::OnEnable() {
  SetVisible(false);
  if (GestureRecogniser* g = gestureRecogniser.Get()) {
    g->onBeginDrag.AddListener(this, &PlayerInput::OnBeginDrag);
    g->onDrag.AddListener(this, &PlayerInput::OnDrag);
    g->onEndDrag.AddListener(this, &PlayerInput::OnEndDrag);
  }
}

void PlayerInput::OnDisable() {
  if (GestureRecogniser* g = gestureRecogniser.Get()) {
    g->onBeginDrag.RemoveListener(this, &PlayerInput::OnBeginDrag);
    g->onDrag.RemoveListener(this, &PlayerInput::OnDrag);
    g->onEndDrag.RemoveListener(this, &PlayerInput::OnEndDrag);
  }
}

// The base jumps to the finger, so a drag starts with a zero offset wherever it begins. The
// pointer's id is kept so that OnEndDrag can ignore the lifting of another finger.
void PlayerInput::OnBeginDrag(const PointerEventData& e) {
  _isDragging = true;
  _isDraggingPointerId = e.pointerId;
  if (showHud) SetVisible(true);
  RectTransform* frame = thisRectTrs.Get();
  RectTransform* parent = parentRectTrs.Get();
  if (frame && parent) frame->anchoredPosition = RectTransform::ChildFrameOf(parent->transform()).ToLayout(e.position);
}

void PlayerInput::OnDrag(const PointerEventData& e) {
  RectTransform* frame = thisRectTrs.Get();
  RectTransform* parent = parentRectTrs.Get();
  // Without both rectangles no offset can be measured, so the raw targets go to rest and Update
  // eases the outputs to zero.
  if (!frame || !parent) {
    _horizontal = _vertical = 0;
    return;
  }
  // The joystick works in the parent's layout units, y down; its vertical output points up.
  const glm::vec2 local = RectTransform::ChildFrameOf(parent->transform()).ToLayout(e.position);
  glm::vec2 offset = local - frame->anchoredPosition;
  // The radius is half the base's width, held to at least 1 because the offset is divided by it
  // below.
  const float r = std::max(frame->sizeDelta.x * 0.5f, 1.0f);
  const float length = glm::length(offset);
  // A finger beyond the rim drags the base along by the excess. With a radius of 100 and a finger
  // 150 to the right, the base moves 50 and the offset is measured again as 100, which is full
  // stick. Turning the stick back then takes effect at once, without first crossing the excess.
  if (dragRectTowardFinger && length > r) {
    frame->anchoredPosition += offset / length * (length - r);
    offset = local - frame->anchoredPosition;
  }
  if (Image* thumb = thumbImg.Get()) {
    const float l = glm::length(offset);
    // The thumb is held within the radius even when the base does not follow the finger. The
    // length test avoids dividing by zero when the finger is at the centre.
    const glm::vec2 place = l > 1e-5f ? offset / l * std::min(l, r) : glm::vec2(0.0f);
    thumb->GetComponent<RectTransform>()->anchoredPosition = place;
  }
  _horizontal = std::clamp(offset.x / r * sensitivity, -1.0f, 1.0f);
  _vertical = std::clamp(-offset.y / r * sensitivity, -1.0f, 1.0f);
}

// Ends the drag just for the pointer that began it. The raw targets drop to zero and the outputs
// follow gradually in Update.
void PlayerInput::OnEndDrag(const PointerEventData& e) {
  if (!_isDragging || e.pointerId != _isDraggingPointerId) return;
  if (showHud) SetVisible(false);
  _isDragging = false;
  _isDraggingPointerId = -1;
  _horizontal = _vertical = 0;
}

void PlayerInput::Update() {
  // With no drag in progress the keyboard or pad axes supply the raw targets, replacing whatever
  // the last drag left there.
  if (!_isDragging) {
    _horizontal = Input::GetAxis("Horizontal");
    _vertical = Input::GetAxis("Vertical");
  }
  // Real time, so the stick keeps easing while the game is paused or slowed. A long frame eases
  // all the way at most: past 1 the output would overshoot the finger and swing back.
  const float k = std::clamp(Time::unscaledDeltaTime() * speed, 0.0f, 1.0f);
  // The outputs close the share k of the remaining gap in a frame: with speed 10 and a frame of
  // 0.02 s, k is 0.2, so an output at 0 with a target of 1 goes to 0.2 and then 0.36.
  vertical = vertical + (_vertical - vertical) * k;
  horizontal = horizontal + (_horizontal - horizontal) * k;
}

// =============================================================================================
// Ragdoll

void Ragdoll::CollectBodies() {
  // A list filled in beforehand is kept as it is, and its bodies are not touched here; this also
  // makes a second call harmless to the list.
  if (!bodies.empty()) return;
  std::vector<Rigidbody*> found;
  gameObject()->GetComponentsInChildren<Rigidbody>(found, true);
  for (Rigidbody* body : found) {
    body->isKinematic = true;
    body->continuousCollision = true;
    bodies.emplace_back(body);
  }
}

void Ragdoll::EnableRagdoll() {
  // The living colliders are switched off before the limbs come loose, since limbs overlapping an
  // active body would be pushed apart by it.
  for (auto& c : mainCharacterCtrls)
    if (Collider* collider = c.Get()) collider->SetEnabled(false);
  for (auto& b : mainBodies)
    if (Rigidbody* body = b.Get()) {
      body->isKinematic = true;
      body->detectCollisions = false;
    }
  for (auto& b : bodies)
    if (Rigidbody* body = b.Get()) {
      body->isKinematic = false;
      body->detectCollisions = true;
    }
  // The animator must stop as well, or it would go on posing the parts that physics now moves.
  if (Animator* a = animator.Get()) a->SetEnabled(false);
  _isRagdoll = true;
}

void Ragdoll::EnableRagdoll(const glm::vec3& dir) {
  // The limbs have to be non-kinematic before the impulse, because a force does not move a
  // kinematic body. The same impulse goes to each listed limb, so the total push grows with their
  // number.
  EnableRagdoll();
  for (auto& b : bodies)
    if (Rigidbody* body = b.Get()) body->AddForce(dir, ForceMode::Impulse);
}

// Mirrors EnableRagdoll: the main bodies become dynamic again, whatever they were before the
// switch, and the limbs go back under the animator.
void Ragdoll::DisableRagdoll() {
  for (auto& c : mainCharacterCtrls)
    if (Collider* collider = c.Get()) collider->SetEnabled(true);
  for (auto& b : mainBodies)
    if (Rigidbody* body = b.Get()) {
      body->isKinematic = false;
      body->detectCollisions = true;
    }
  for (auto& b : bodies)
    if (Rigidbody* body = b.Get()) {
      body->isKinematic = true;
      body->detectCollisions = false;
    }
  if (Animator* a = animator.Get()) a->SetEnabled(true);
  _isRagdoll = false;
}

// =============================================================================================
// RollerBall: start and frame

void RollerBall::Start() {
  _body = GetComponent<Rigidbody>();
  _controller = GetComponent<CharacterController>();
  _audio = GetComponent<AudioSource>();
  // The minimap camera's starting height above the ball is kept as a fixed distance for
  // LateUpdate.
  if (GameObject* minimap = mMinimapCamTrs.Get())
    mMinimapTrsDist = minimap->transform()->position().y - transform()->position().y;

  const Settings& settings = Settings::Instance();
  // The recogniser has to be stored before ApplySteering, which binds the swipes to it.
  if (Game* game = TheGame()) _gestures = game->gestureRecognizer;
  ApplySteering(settings.UsesJoysticks());
  useLookAtTarget = settings.useLookAtTarget;
  // The play distance is saved before the starting distance overwrites it. With the header's
  // values, 2 is kept for play, the camera starts at 4, and its first target is 4.4, a slight
  // drift outwards.
  _defaultDistanceScale = distanceScale;
  distanceScale = initialDistanceScale;
  _targetDistanceScale = initialDistanceScale * 1.1f;
}

void RollerBall::ApplySteering(bool joystick) {
  useJoystick = joystick;
  GestureRecogniser* g = _gestures.Get();
  if (!g) return;
  // The ball's own listeners are removed first, so calling this again, or switching back and
  // forth, cannot bind a swipe twice and start two dashes from one gesture.
  for (Event<>* swipe : {&g->onSwipeUp, &g->onSwipeRight, &g->onSwipeDown, &g->onSwipeLeft})
    swipe->RemoveAllListeners(this);
  g->onClick.RemoveAllListeners(this);
  if (joystick) {
    // A dash begun by a swipe ends here, so it cannot resume if the player later goes back to
    // swipes.
    StopDashing();
    return;
  }
  // The recogniser names swipes after the motion under the finger, so they bind crosswise.
  g->onSwipeDown.AddListener(this, &RollerBall::OnSwipeUp);
  g->onSwipeLeft.AddListener(this, &RollerBall::OnSwipeRight);
  g->onSwipeUp.AddListener(this, &RollerBall::OnSwipeDown);
  g->onSwipeRight.AddListener(this, &RollerBall::OnSwipeLeft);
  g->onClick.AddListener(this, &RollerBall::OnTap);
}

void RollerBall::OnDestroy() {
  if (GestureRecogniser* g = _gestures.Get()) {
    for (Event<>* swipe : {&g->onSwipeUp, &g->onSwipeRight, &g->onSwipeDown, &g->onSwipeLeft})
      swipe->RemoveAllListeners(this);
    g->onClick.RemoveAllListeners(this);
  }
}

// The index must be 0 to 3, as it goes unchecked into the direction table; the four swipe handlers
// pass constants. A swipe during a dash replaces its direction at once, and the next Update tests
// the new way for obstacles.
void RollerBall::Dash(int index) {
  _dashDirectionIndex = index;
  _dashDirection = kDashDirections[index];
  Face(_dashDirection);
  _isDashing = true;
}

bool RollerBall::RaycastObstacle() const {
  static const int mask =
      LayerMask::Bit(LayerMask::Walls) | LayerMask::Bit(LayerMask::Edge) | LayerMask::Bit(LayerMask::Laser);
  RaycastHit hit;
  // The distance is measured from the ball's centre, not from its surface, so the ball's radius is
  // part of the 1.5 units.
  return Physics::Raycast(transform()->position(), _dashDirection, kObstacleDistance, mask, hit, false);
}

// Corrects the ball across its dash while it is inside a junction. It either writes the cross axis
// into h or v for Update to move by, or moves the controller directly and leaves both unchanged.
void RollerBall::SnapToCenter(float& h, float& v) {
  Component* junction = _canTurnTrigger.Get();
  if (!_canTurn || !junction) return;
  const glm::vec3 ball = transform()->position();
  const glm::vec3 centre = junction->transform()->position();
  // Directions 1 and 3 run along x, so the error to correct is in z; for 0 and 2 it is in x.
  const bool alongX = _dashDirectionIndex == 1 || _dashDirectionIndex == 3;
  const float b = alongX ? ball.z : ball.x;
  const float c = alongX ? centre.z : centre.x;
  if (useLookAtTarget) {
    // Steer by turning: a little of the cross axis joins the dash.
    float steer = 0;
    // The error counts from the edge of the dead zone, so the correction fades out smoothly.
    // Dashing along +x with the ball at z 2.0 and the centre at 2.4, v becomes (0.4 - 0.01) * 0.5
    // = 0.195, a shallow bend towards +z.
    if (b < c - kSteerDeadZone)
      steer = Clamp01(c - kSteerDeadZone - b) * kSteerGain;
    else if (b > c + kSteerDeadZone)
      steer = -Clamp01(b - (c + kSteerDeadZone)) * kSteerGain;
    (alongX ? v : h) = steer;
  } else if (CharacterController* controller = _controller.Get()) {
    // Steer by translating across the dash.
    const float d = b < c - kSlideDeadZone ? 1.0f : (b > c + kSlideDeadZone ? -1.0f : 0.0f);
    const glm::vec3 step = alongX ? glm::vec3(0, 0, d) : glm::vec3(d, 0, 0);
    // At a frame of 0.02 s the step is 0.2, the full width of the dead zone. A ball 0.11 short of
    // the line therefore ends 0.09 past it, inside the zone, and stops correcting. Longer frames
    // step further than that.
    controller->Move(step * kSlideSpeed * Time::deltaTime());
  }
}

void RollerBall::Update() {
  // The settings panel may change the steering while this level stands behind the home view or
  // under a panel: it applies at once.
  if (const bool joystick = Settings::Instance().UsesJoysticks(); joystick != useJoystick) ApplySteering(joystick);
  // Held by the pause, the ball neither rolls nor dashes on; the camera still eases below.
  const bool held = MazeHeld();
  float h = 0, v = 0;
  // The empty branch leaves h and v at zero, so the animator's speed falls and Run ends. The dash
  // flag is kept, and the dash goes on when the pause lifts.
  if (held) {
  } else if (useJoystick) {
    if (PlayerInput* input = playerInput.Get()) {
      h = input->horizontal;
      v = input->vertical;
    }
  } else if (_isDashing) {
    // The test comes before the move, so on the frame an obstacle comes into range h and v stay
    // zero and the ball does not roll any nearer.
    if (RaycastObstacle()) {
      StopDashing();
    } else {
      h = _dashDirection.x;
      v = _dashDirection.z;
      SnapToCenter(h, v);
    }
  }
  // Averaging the axes gives a straight dash 0.5, well above kRunInput. A stick pushed 0.15 along
  // one axis gives 0.075 and leaves the ball standing.
  const float c = (std::abs(h) + std::abs(v)) * 0.5f;

  Animator* anim = animator.Get();
  bool running = false;
  // Rolling depends on the animator being in Run or blending into it, so Deploy, the hop and the
  // end states hold the ball still. From Idle, the speed set below starts the blend and the ball
  // moves in a later frame. Without an active animator it does not roll.
  if (anim && anim->isActiveAndEnabled()) {
    running = anim->GetCurrentAnimatorStateInfo(0).IsName("Run") ||
              (anim->IsInTransition(0) && anim->GetNextAnimatorStateInfo(0).IsName("Run"));
  }
  CharacterController* controller = _controller.Get();
  if (running && c > kRunInput && controller && controller->isActiveAndEnabled()) {
    // The direction keeps its length, so a half-pushed stick rolls at half speed. A straight dash
    // covers 10 units per second at the default speedScale, and 18 with a rush factor of 1.8.
    const glm::vec3 dir(h, 0, v);
    Face(dir);
    controller->Move(dir * speedScale * _rushFactor * Time::deltaTime());
  }
  if (anim) anim->SetFloat(BallAnim::Speed, c);

  Game* game = TheGame();
  float target;
  // The home view counts as open while the level is unfinished and the HUD switcher shows any page
  // but page 0.
  const bool home = game && !game->DidFinishGame() && game->hudSwitcher && game->hudSwitcher->value != 0;
  // A narrow screen moves the camera back, so that the ball's row still spans enough cells.
  MazeLens lens;
  if (GameObject* cam = ViewCamera.Get())
    if (Camera* camera = cam->GetComponent<Camera>()) lens.fieldOfView = camera->fieldOfView;
  // Both sizes are held to at least 1, so a window without height cannot cause a division by zero.
  lens.aspect = static_cast<float>(std::max(Screen::width(), 1)) / static_cast<float>(std::max(Screen::height(), 1));
  const float playScale =
      hasBounds ? std::max(_defaultDistanceScale, DistanceScaleForCells(camDirection, lens.fieldOfView, lens.aspect))
                : _defaultDistanceScale;
  // For the first 0.1 s the target set in Start stands, whatever page the HUD shows. After that it
  // is chosen afresh each frame.
  if (Time::timeSinceLevelLoad() < 0.1f) {
    target = _targetDistanceScale;
  } else {
    // A finished level pulls the camera in to half the play distance, whether it was won or lost.
    if (game && game->DidFinishGame())
      target = playScale * 0.5f;
    else if (home)
      target = !hasOverview ? initialDistanceScale
               : hasBounds  ? OverviewDistanceScale(bounds, camDirection, lens.fieldOfView, lens.aspect)
                            : overviewDistanceScale;
    else
      target = playScale;
    _targetDistanceScale = target;
  }
  // Unscaled time keeps the camera easing through a pause. At 60 frames per second about 13% of
  // the gap closes per frame; from 0.125 s upwards the cap of 1 lands exactly on the target
  // instead of passing it.
  const float ease = std::min(Time::unscaledDeltaTime() * 8.0f, 1.0f);
  distanceScale = distanceScale + (target - distanceScale) * ease;

  // The home view looks at the whole maze; play follows the ball, kept to the maze's extent. The
  // focus glides between them.
  const glm::vec3 ball = transform()->position();
  // The lens takes the distance just eased, so the focus is fitted to where the camera will stand
  // this frame, not to where it is heading.
  lens.offset = camDirection * distanceScale;
  const glm::vec3 wanted = home && hasOverview ? overviewCentre : hasBounds ? FollowFocus(ball, bounds, lens) : ball;
  // The first frame takes the wanted focus directly; otherwise the view would glide in from the
  // world's origin.
  if (!_focusSet) {
    _focus = wanted;
    _focusSet = true;
  }
  _focus += (wanted - _focus) * ease;
  if (GameObject* cam = ViewCamera.Get()) {
    // The position comes first, because the look direction is worked out from where the camera
    // stands.
    cam->transform()->SetPosition(_focus + camDirection * distanceScale);
    cam->transform()->LookAt(_focus);
  }
}

// Runs after Update has moved the ball, so the minimap shows this frame's position and does not
// trail by one.
void RollerBall::LateUpdate() {
  if (GameObject* minimap = mMinimapCamTrs.Get()) {
    const glm::vec3 ball = transform()->position();
    if (!hasBounds) {
      minimap->transform()->SetPosition({ball.x, ball.y + mMinimapTrsDist, ball.z});
      return;
    }
    // Over the middle of the window of the maze it shows, which spans its view from top to
    // bottom (its box on the screen has the window's proportions).
    const MazeBounds window = MinimapWindow(ball, bounds);
    minimap->transform()->SetPosition(
        {(window.minX + window.maxX) * 0.5f, ball.y + mMinimapTrsDist, (window.minZ + window.maxZ) * 0.5f});
    // An orthographic size is half the visible height, so a window 12 units deep needs a size of
    // 6.
    if (Camera* camera = minimap->GetComponent<Camera>()) camera->orthographicSize = window.depth() * 0.5f;
  }
}

void RollerBall::Face(glm::vec3 dir) {
  // Height is dropped so the ball turns about the vertical axis and never tips. A direction with
  // nothing left in the plane cannot be normalised, so the old heading stays.
  dir.y = 0;
  if (glm::length(dir) < 1e-5f) return;
  transform()->LookAt(transform()->position() + glm::normalize(dir));
}

// =============================================================================================
// RollerBall: contacts and volumes

void RollerBall::PlayHit(float volume) {
  AudioSource* audio = _audio.Get();
  if (!audio || !HitSound) return;
  // Hits and coins share one audio source, so clip and volume are both set again before playing.
  audio->clip = HitSound;
  audio->volume = std::clamp(volume, 0.0f, 1.0f);
  audio->Play();
}

void RollerBall::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject) return;
  const float speed = glm::length(collision.relativeVelocity);
  // On the floor, an upward relative velocity above 0.5 counts as a landing, and the volume
  // follows the whole contact speed: 0.6 plays at 0.6. Other contacts need a speed above 2, so
  // after the clamp in PlayHit they sound at full volume.
  if (collision.gameObject->CompareTag(Tags::Floor)) {
    mFloorTouched = true;
    if (collision.relativeVelocity.y > 0.5f) PlayHit(speed);
  } else if (speed > 2.0f) {
    PlayHit(speed);
  }
}

void RollerBall::OnCollisionExit(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(Tags::Floor)) mFloorTouched = false;
}

void RollerBall::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag(Tags::Coin)) return;
  // The coin's sound plays from the ball's source, so destroying the coin below does not cut it
  // off.
  if (AudioSource* audio = _audio.Get(); audio && CoinSound) {
    audio->clip = CoinSound;
    audio->volume = 1;
    audio->Play();
  }
  Destroy(other->gameObject());
}

void RollerBall::OnTriggerExit(Collider* other) {
  if (!other || !other->gameObject()->CompareTag(Tags::WallTrigger)) return;
  // The count goes up when the ball leaves a wall trigger, so one it is still inside is not yet
  // included.
  ++_wallTriggersCount;
  if (GameEvents::HasInstance()) GameEvents::Instance()->onWallsTriggerCountChanged.Invoke(_wallTriggersCount);
}

void CanTurnTrigger::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag(Tags::Player)) return;
  // The trigger passes itself as the junction, since SnapToCenter reads the centre line from its
  // position. Where two volumes overlap, the one entered last takes over.
  if (RollerBall* ball = other->gameObject()->GetComponent<RollerBall>()) ball->SetCanTurn(true, this);
}

void CanTurnTrigger::OnTriggerExit(Collider* other) {
  if (!other || !other->gameObject()->CompareTag(Tags::Player)) return;
  RollerBall* ball = other->gameObject()->GetComponent<RollerBall>();
  // Only the junction the ball is in lets it go; leaving an older one changes nothing.
  if (ball && ball->_canTurnTrigger == this) ball->SetCanTurn(false, nullptr);
}

// =============================================================================================
// RollerBall: operations

void RollerBall::StopDashing() {
  // The ball comes to rest in the next Update, where h and v stay zero. Calling it without a dash
  // does no harm.
  _isDashing = false;
  _hasNewDirection = false;
}

void RollerBall::SetCanTurn(bool v, Component* t) {
  // Flag and junction change together, as SnapToCenter needs both.
  _canTurn = v;
  _canTurnTrigger = t;
}

void RollerBall::ResetWallsTriggerCount() {
  _wallTriggersCount = 0;
  if (GameEvents::HasInstance()) GameEvents::Instance()->onWallsTriggerCountChanged.Invoke(0);
}

void RollerBall::Move(glm::vec3 moveDirection) {
  // The argument is a velocity: it is scaled by the frame time, so steady motion needs a call each
  // frame. MoveTo below passes the whole remaining displacement in one step instead.
  if (CharacterController* c = _controller.Get()) c->Move(moveDirection * Time::deltaTime());
}

void RollerBall::MoveTo(glm::vec3 target) {
  if (CharacterController* c = _controller.Get()) c->Move(target - transform()->position());
}

void RollerBall::SetColor(glm::vec4 color) {
  if (RendererColorEx* tint = meshColorForPlayer.Get()) tint->color = color;
}

// The old hat is deactivated and let go, not destroyed. An empty name therefore just takes the hat
// off.
void RollerBall::SetHat(const std::string& templateName) {
  if (GameObject* old = _oldHat.Get()) old->SetActive(false);
  _oldHat = nullptr;
  if (!templateName.empty() && hatsParent) _oldHat = Templates::Instantiate(templateName, hatsParent->transform());
}

// Follows SetHat: the old pair is hidden first, and an empty name leaves the ball without glasses.
void RollerBall::SetGlasses(const std::string& templateName) {
  if (GameObject* old = _oldGlasses.Get()) old->SetActive(false);
  _oldGlasses = nullptr;
  if (!templateName.empty() && glassesParent)
    _oldGlasses = Templates::Instantiate(templateName, glassesParent->transform());
}

void RollerBall::SetFlag(BallAnim::Flag flag, bool value) {
  if (Animator* a = animator.Get()) a->SetBool(BallAnim::Name(flag), value);
}

bool RollerBall::Flag(BallAnim::Flag flag) const {
  const Animator* a = animator.Get();
  // Without an animator the answer is false, which is why the deaths also check their own fields.
  return a && a->GetBool(BallAnim::Name(flag));
}

void RollerBall::Trigger(BallAnim::Trigger trigger) {
  if (Animator* a = animator.Get()) a->SetTrigger(BallAnim::Name(trigger));
}

// The callback runs at once, right after the trigger is set; it does not wait for the animation to
// end.
void RollerBall::deploy(const std::function<void()>& onDeploy) {
  Trigger(BallAnim::Trigger::Deploy);
  if (onDeploy) onDeploy();
}

void RollerBall::success() {
  // The trigger leads to Win or Fail depending on this flag, so it is set along with the trigger.
  // The deaths clear it for the same reason.
  SetFlag(BallAnim::Flag::Success, true);
  Trigger(BallAnim::Trigger::Complete);
}

bool RollerBall::isDead() const { return _spikes || _fire || _isDrowning; }

void RollerBall::startRagdoll(glm::vec3 dir) {
  if (Ragdoll* ragdoll = GetComponentInChildren<Ragdoll>(true)) ragdoll->EnableRagdoll(dir);
}

void RollerBall::diefromSpikes() {
  // A ghost returns before StopDashing, so it keeps its dash across the spikes.
  if (ghost) return;
  StopDashing();
  if (_spikes || Flag(BallAnim::Flag::Spikes)) return;
  // Marked before the hit event and the failed game go out, so a listener asking isDead already
  // gets true and a second contact during those calls returns early.
  _spikes = true;
  RaiseHit();
  SetFlag(BallAnim::Flag::Spikes, true);
  SetFlag(BallAnim::Flag::Success, false);
  Trigger(BallAnim::Trigger::Complete);
  Sfx::Play(Sfx::SfxID::Hit);
  if (Game* game = TheGame()) game->FailGame(1, FailReason::Spikes);
  startRagdoll(glm::vec3(0, 1, 0) * 10.0f);
}

void RollerBall::diefromFire(glm::vec3 firePos) {
  if (ghost) return;
  StopDashing();
  if (_fire || Flag(BallAnim::Flag::Fire)) return;
  _fire = true;
  RaiseHit();
  const glm::vec3 ball = transform()->position();
  // The offset points from the ball to the flame, and its negation gives the throw. With a flame 1
  // unit away on +x, the ball faces -x and the impulse is (-3, 2, 0); a flame further off throws
  // harder.
  const float dx = firePos.x - ball.x, dz = firePos.z - ball.z;
  // The ball turns away from the flame it is thrown back from.
  Face({-dx, 0, -dz});
  SetFlag(BallAnim::Flag::Fire, true);
  SetFlag(BallAnim::Flag::Success, false);
  Trigger(BallAnim::Trigger::Complete);
  Sfx::Play(Sfx::SfxID::Hit);
  if (Game* game = TheGame()) game->FailGame(1, FailReason::Flames);
  startRagdoll({-3.0f * dx, 2.0f, -3.0f * dz});
}

void RollerBall::diefromDrowning() {
  if (ghost) return;
  StopDashing();
  if (_isDrowning) return;
  RaiseHit();
  // Swipes and taps are cut off and the stick's outputs zeroed, so nothing steers the ball while
  // it sinks.
  if (GestureRecogniser* g = _gestures.Get()) g->SetEnabled(false);
  if (PlayerInput* input = playerInput.Get()) input->ResetInput();
  // The body is freed of its constraints and handed to gravity, so the ball can drop and tumble.
  if (Rigidbody* body = _body.Get()) {
    body->constraints = kConstraintsNone;
    body->useGravity = true;
    body->isKinematic = false;
  }
  ViewCamera = nullptr;
  if (Game* game = TheGame()) game->FailGame(1, FailReason::Drowned);
  _isDrowning = true;
  _fall = true;
  SetFlag(BallAnim::Flag::Fall, true);
  SetFlag(BallAnim::Flag::Success, false);
  Trigger(BallAnim::Trigger::Complete);
  // The ragdoll waits a quarter of a second, so the ball first falls whole and its limbs loosen on
  // the way down.
  StartRoutine(RagdollLaterCo(0.25f, glm::vec3(0, -1, 0) * 5.0f));
}

void RollerBall::RaiseHit() {
  // The damage flash answers it; raised before the level is failed, once per death.
  if (GameEvents::HasInstance()) GameEvents::Instance()->onHit.Invoke();
}

Routine RollerBall::RagdollLaterCo(float wait, glm::vec3 dir) {
  co_await Wait(wait);
  startRagdoll(dir);
}

// =============================================================================================
// RollerBall: teleport

void RollerBall::Rush(float factor, float seconds) {
  // The running rush has to be stopped first, or its end would set the factor back to 1 in the
  // middle of the new one. A 4 s rush used again after 3 s then ends at 7 s, not at 4.
  _rush.Stop();
  _rush = StartRoutine(RushCo(factor, seconds));
}

Routine RollerBall::RushCo(float factor, float seconds) {
  _rushFactor = factor;
  co_await WaitInPlay(seconds);
  _rushFactor = 1;
}

void RollerBall::SetHopping(bool hopping) {
  // Repeating the current state does nothing. A change is recorded even for a dead ball, though
  // its controller is then left alone.
  if (_hopping == hopping) return;
  _hopping = hopping;
  if (hopping) StopDashing();
  // A dead ball's body stays as its death left it.
  if (isDead()) return;
  // Falls back to looking the controller up, so a call before Start has stored it still works.
  if (CharacterController* controller = _controller ? _controller.Get() : GetComponent<CharacterController>())
    controller->SetEnabled(!hopping);
}

void RollerBall::teleport(glm::vec3 target, std::function<void()> onEnd) {
  // The routine takes its arguments by value and so owns the target and the callback after this
  // call has returned.
  StartRoutine(TeleportCo(target, std::move(onEnd)));
}

// The target is looked up again at each step, so an object destroyed during the tween is left
// alone. The line after the tween sets the exact final scale.
Routine RollerBall::ScaleCo(Ref<GameObject> target, float from, float to, float t) {
  co_await Tween(t, Clock::Game, Ease::Linear, [&](float k) {
    GameObject* go = target.Get();
    if (!go) return false;
    go->transform()->SetLocalScale(glm::vec3(from + (to - from) * k));
    return true;
  });
  if (GameObject* go = target.Get()) go->transform()->SetLocalScale(glm::vec3(to));
}

// The effect at the start grows for 0.25 s, the hop takes another 0.25 s, and onEnd runs on
// landing, about half a second after the call. The two effects then shrink one after the other,
// 0.5 s each. The locals the tween captures by reference live in the routine's frame, so they stay
// valid between frames.
Routine RollerBall::TeleportCo(glm::vec3 target, std::function<void()> onEnd) {
  const glm::vec3 start = transform()->position();
  // The hop stays at the ball's own height, whatever height the caller passes.
  target.y = start.y;
  if (GameObject* vfx = vfxTeleportStart.Get()) {
    // Detached from its parent, the effect stays at the starting point while the ball flies off.
    vfx->transform()->SetParent(nullptr);
    vfx->transform()->SetPosition(start);
    vfx->SetActive(true);
  }
  Sfx::Play(Sfx::SfxID::Teleport);
  co_await ScaleCo(vfxTeleportStart, 0, 1, 0.25f);

  Face(target - start);
  // The controller goes off before the first position is written and comes back after the last
  // one, so the ball meets the physics again only at its landing place.
  SetHopping(true);
  SetFlag(BallAnim::Flag::Dash, true);
  RendererColorEx* tint = meshColorForPlayer.Get();
  const glm::vec4 c0 = tint ? tint->color : glm::vec4(1.0f);
  // Keeps just the blue and the alpha of the ball's colour: (0.8, 0.6, 0.4, 1) fades towards (0,
  // 0, 0.4, 1). The original is written back after the hop.
  const glm::vec4 c1 = c0 * glm::vec4(0, 0, 1, 1);
  constexpr float kTime = 0.25f;
  co_await Tween(kTime, Clock::Game, Ease::Linear, [&](float k) {
    transform()->SetPosition(glm::mix(start, target, Clamp01(Ease::SineOut(k))));
    if (RendererColorEx* t = meshColorForPlayer.Get()) t->color = glm::mix(c0, c1, Ease::SineArc(k));
  });
  if (RendererColorEx* t = meshColorForPlayer.Get()) t->color = c0;
  SetFlag(BallAnim::Flag::Dash, false);
  transform()->SetPosition(target);
  SetHopping(false);
  if (onEnd) onEnd();
  if (GameObject* vfx = vfxTeleportEnd.Get()) {
    vfx->SetActive(true);
    // This growth runs beside the routine and lasts 0.25 s. The 0.5 s shrink of the start effect
    // comes next, so it is over before the end effect begins to shrink.
    StartRoutine(ScaleCo(vfxTeleportEnd, 0, 1, 0.25f));
  }
  co_await ScaleCo(vfxTeleportStart, 1, 0, 0.5f);
  if (GameObject* vfx = vfxTeleportStart.Get()) vfx->SetActive(false);
  co_await ScaleCo(vfxTeleportEnd, 1, 0, 0.5f);
  if (GameObject* vfx = vfxTeleportEnd.Get()) vfx->SetActive(false);
}

// =============================================================================================
// the ball's animation

std::shared_ptr<const AnimatorController> BallAnimatorController() {
  // Built on the first call and then shared by all balls, so it is const and holds no state of a
  // single ball.
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Ball";
    c->bones = {"Body"};
    using P = AnimatorParameterType;
    c->parameters = {{BallAnim::Speed, P::Float}};
    // The parameters come from the same name tables that SetFlag and Trigger use, so a new flag or
    // trigger is declared here by itself.
    for (const char* flag : BallAnim::kFlagNames) c->parameters.push_back({flag, P::Bool});
    for (const char* trigger : BallAnim::kTriggerNames) c->parameters.push_back({trigger, P::Trigger});
    const char* speed = BallAnim::Speed;
    const char* dashing = BallAnim::Name(BallAnim::Flag::Dash);
    const char* success = BallAnim::Name(BallAnim::Flag::Success);
    const char* complete = BallAnim::Name(BallAnim::Trigger::Complete);
    const char* deploy = BallAnim::Name(BallAnim::Trigger::Deploy);
    using M = AnimatorConditionMode;
    AnimatorLayer layer;
    // Idle breathes a little; Run rolls the body about its x axis, faster with "speed".
    AnimatorState idle{.name = "Idle", .length = 1.2f};
    idle.motion = [](const MotionInput& in, Pose& pose) {
      // The sides shrink by the square root of the stretch, which keeps the volume: at the peak,
      // height 1.03 goes with sides of about 0.985.
      const float s = 1.0f + 0.03f * std::sin(in.normalizedTime * 2.0f * std::numbers::pi_v<float>);
      pose[0].scale = glm::vec3(1.0f / std::sqrt(s), s, 1.0f / std::sqrt(s));
    };
    idle.transitions = {{.destination = "Run", .conditions = {{M::Greater, speed, kRunInput}}, .duration = 0.05f}};
    AnimatorState run{.name = "Run", .length = 0.5f, .speedParameter = speed};
    run.motion = [](const MotionInput& in, Pose& pose) {
      // One cycle is one full turn, so the end of a loop meets its start without a jump; a quarter
      // of the cycle is 90 degrees.
      pose[0].rotation = glm::angleAxis(in.normalizedTime * 2.0f * std::numbers::pi_v<float>, glm::vec3(1, 0, 0));
    };
    run.transitions = {{.destination = "Idle", .conditions = {{M::Less, speed, kRunInput}}, .duration = 0.1f}};
    // Dash is the pose of the teleport hop, stretched along the heading. A dash started by a swipe
    // rolls in Run and does not set this flag.
    AnimatorState dash{.name = "Dash", .length = 0.25f};
    dash.motion = [](const MotionInput&, Pose& pose) { pose[0].scale = glm::vec3(0.8f, 0.8f, 1.3f); };
    dash.transitions = {{.destination = "Idle", .conditions = {{M::IfNot, dashing}}, .duration = 0.1f}};
    AnimatorState deployState{.name = "Deploy", .length = 0.4f, .loop = false};
    deployState.motion = [](const MotionInput& in, Pose& pose) {
      // The swell peaks at 1.25 halfway and is back at 1 by the end, so the blend into Idle starts
      // from the normal size.
      pose[0].scale = glm::vec3(1.0f + 0.25f * std::sin(in.normalizedTime * std::numbers::pi_v<float>));
    };
    deployState.transitions = {{.destination = "Idle", .hasExitTime = true, .exitTime = 1.0f, .duration = 0.1f}};
    AnimatorState win{.name = "Win", .length = 0.6f};
    win.motion = [](const MotionInput& in, Pose& pose) {
      // The hop is 0.5 high in mid-cycle and back on the ground at both ends, so its repeats join
      // up.
      pose[0].position.y = 0.5f * std::abs(std::sin(in.normalizedTime * std::numbers::pi_v<float>));
    };
    AnimatorState fail{.name = "Fail", .length = 0.5f, .loop = false};
    fail.motion = [](const MotionInput& in, Pose& pose) {
      // Flattens the ball to 1.2 wide and 0.6 high by the end. The state has no transition of its
      // own, so the ball stays squashed.
      pose[0].scale =
          glm::vec3(1.0f + 0.2f * in.normalizedTime, 1.0f - 0.4f * in.normalizedTime, 1.0f + 0.2f * in.normalizedTime);
    };
    layer.states = {idle, run, dash, deployState, win, fail};
    // These apply from whatever state is playing. Win and Fail wait for the same trigger and test
    // the flag in opposite ways, so just one of them can match.
    layer.anyStateTransitions = {
        {.destination = "Win", .conditions = {{M::If, complete}, {M::If, success}}, .duration = 0.1f},
        {.destination = "Fail", .conditions = {{M::If, complete}, {M::IfNot, success}}, .duration = 0.1f},
        {.destination = "Dash", .conditions = {{M::If, dashing}}, .duration = 0.05f},
        {.destination = "Deploy", .conditions = {{M::If, deploy}}, .duration = 0.05f},
    };
    c->layers = {layer};
    return c;
  }();
  return controller;
}

}  // namespace hc
