#pragma once
// The rolling ball, the avatar of the maze mode, and the small components that live on it.
//
//   RollerBall               dashes along the maze axes on swipes until an obstacle lies just
//                            ahead (or follows the joystick), carries the follow and minimap
//                            cameras, the hit and coin sounds, the teleport move and the deaths
//                            by spikes, fire and drowning, each ending in the ragdoll.
//   PlayerInput              the virtual joystick: a base and a thumb that follow a drag.
//   Ragdoll                  switches the model between its animated body and loose limbs.
//   CharacterAnimationEvents raises the moment the deploy animation has finished.
//   CanTurnTrigger           a junction volume at a cell's centre; while the ball is inside it
//                            keeps the ball on the cell's centre line across its dash.
//
// The ball reports only through the game controller's fail path and the event hub.

#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "maze/maze_camera.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Animator;
class AudioClip;
class AudioSource;
class CanvasGroup;
class CharacterController;
class Collider;
class GestureRecogniser;
class Image;
class RectTransform;
class RendererColorEx;
class Rigidbody;
struct PointerEventData;

// The virtual joystick. Outputs ease towards the raw targets at `speed` per second of real time.
class PlayerInput : public Component {
 public:
  float horizontal = 0, vertical = 0;  // smoothed outputs in [-1, 1]
  float _horizontal = 0, _vertical = 0;
  Ref<RectTransform> parentRectTrs, thisRectTrs;
  Ref<Image> bgImg, thumbImg;
  Ref<CanvasGroup> group;  // the whole joystick's visibility
  Ref<GestureRecogniser> gestureRecogniser;
  float speed = 1;
  float sensitivity = 1;
  bool dragRectTowardFinger = true;
  bool showHud = true;

  bool isDragging() const { return _isDragging; }
  int pointerId() const { return _isDraggingPointerId; }
  void ResetInput();

  // drag handlers (subscribed while enabled)
  void OnBeginDrag(const PointerEventData& e);
  void OnDrag(const PointerEventData& e);
  void OnEndDrag(const PointerEventData& e);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void SetVisible(bool visible);
  bool _isDragging = false;
  int _isDraggingPointerId = -1;
};

// Ragdoll switch of a model: the living bodies go kinematic and stop colliding, the limbs go loose.
class Ragdoll : public Component {
 public:
  std::vector<Ref<Rigidbody>> mainBodies;
  std::vector<Ref<Collider>> mainCharacterCtrls;
  std::vector<Ref<Rigidbody>> bodies;
  Ref<Animator> animator;

  bool isRagdoll() const { return _isRagdoll; }
  void EnableRagdoll();
  void EnableRagdoll(const glm::vec3& dir);
  void DisableRagdoll();
  // A ragdoll without listed limbs takes every body among its children, kinematic and swept.
  void CollectBodies();

  void Start() override { CollectBodies(); }

 private:
  bool _isRagdoll = false;
};

class CharacterAnimationEvents : public Component {
 public:
  Event<> _onAnimationToolDeployedFinished;
  void OnAnimationToolDeployedFinished() { _onAnimationToolDeployedFinished.Invoke(); }
};

// The ball's animation parameters as its controller declares them (BallAnimatorController):
// the speed's name once, and the flags and triggers as ids, so a misspelt name or a flag set
// where a trigger is meant does not compile instead of silently doing nothing.
struct BallAnim {
  static constexpr const char* Speed = "speed";
  enum class Flag : uint8_t { Spikes, Fire, Fall, Success, Dash };
  enum class Trigger : uint8_t { Complete, Deploy };
  static constexpr std::array<const char*, 5> kFlagNames{"spikes", "fire", "fall", "success", "dash"};
  static constexpr std::array<const char*, 2> kTriggerNames{"complete", "deploy"};
  static constexpr const char* Name(Flag flag) { return kFlagNames[static_cast<size_t>(flag)]; }
  static constexpr const char* Name(Trigger trigger) { return kTriggerNames[static_cast<size_t>(trigger)]; }
};

class RollerBall : public Component {
 public:
  static constexpr float kObstacleDistance = 1.5f;  // a dash stops with an obstacle this near ahead

  // --- scene data
  Ref<GameObject> ViewCamera;  // cleared when the ball drowns: the camera stops following
  Ref<PlayerInput> playerInput;
  Ref<Component> _canTurnTrigger;
  std::shared_ptr<const AudioClip> HitSound, CoinSound;
  Ref<GameObject> mMinimapCamTrs;
  float mMinimapTrsDist = 0;
  Ref<Animator> animator;
  Ref<GameObject> vfxTeleportStart, vfxTeleportEnd;
  glm::vec3 camDirection{0.0f, 2.0f, -1.0f};
  float distanceScale = 2;
  float initialDistanceScale = 4;
  // Where the camera looks on the home view, and how far back (in camDirection lengths), so the
  // player sees the whole maze before play; unused while hasOverview is false.
  bool hasOverview = false;
  glm::vec3 overviewCentre{0.0f};
  float overviewDistanceScale = 4;
  // The maze's extent: in play the camera keeps to it and stands back far enough for the ball's
  // row to span kMinCellsAcross cells, and the minimap shows a window of it (maze_camera.h).
  // Unused while hasBounds is false: the camera then simply follows the ball.
  bool hasBounds = false;
  MazeBounds bounds;
  float speedScale = 10;
  bool useJoystick = false;
  bool useLookAtTarget = false;
  Ref<GameObject> hatsParent, glassesParent;
  Ref<RendererColorEx> meshColorForPlayer;
  // While set (the ghost ability), spikes, flames and open holes leave the ball unhurt.
  bool ghost = false;

  // --- public operations
  void teleport(glm::vec3 target, std::function<void()> onEnd);
  // A hop (a teleport) flies over the cells between: while it lasts the ball's body is out of
  // the physics, so nothing it passes over (spikes, flames, the goal) notices it; it touches
  // again where it lands.
  void SetHopping(bool hopping);
  bool isHopping() const { return _hopping; }
  void deploy(const std::function<void()>& onDeploy);
  void success();
  void diefromSpikes();
  void diefromFire(glm::vec3 firePos);
  void diefromDrowning();
  void startRagdoll(glm::vec3 dir);
  void StopDashing();
  void SetCanTurn(bool v, Component* t);
  // The junction the ball is in (its alignment reads the centre), null when none.
  Component* canTurnTrigger() const { return _canTurnTrigger.Get(); }
  int GetWallsTriggerCount() const { return _wallTriggersCount; }
  void ResetWallsTriggerCount();
  void Move(glm::vec3 moveDirection);
  void MoveTo(glm::vec3 target);
  void SetColor(glm::vec4 color);
  void SetHat(const std::string& templateName);
  void SetGlasses(const std::string& templateName);
  // The rush tool: the ball rolls `factor` times as fast for `seconds` of game time. A rush
  // during a rush starts the time again with the new factor.
  void Rush(float factor, float seconds);
  float rushFactor() const { return _rushFactor; }

  // swipe handlers (by the table of the gesture recogniser's swipes)
  void OnSwipeUp() { Dash(0); }
  void OnSwipeRight() { Dash(1); }
  void OnSwipeDown() { Dash(2); }
  void OnSwipeLeft() { Dash(3); }
  void OnTap(const PointerEventData&) { StopDashing(); }

  // --- state, for the HUD, the tests and the tools
  bool isDashing() const { return _isDashing; }
  int dashDirectionIndex() const { return _dashDirectionIndex; }
  bool canTurn() const { return _canTurn; }
  bool floorTouched() const { return mFloorTouched; }
  bool isDrowning() const { return _isDrowning; }
  bool isDead() const;
  float targetDistanceScale() const { return _targetDistanceScale; }

  // --- lifecycle
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionExit(const Collision& collision) override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  void Dash(int index);
  // Steers by the joystick or by swipes (and taps), binding the touch surface to match.
  void ApplySteering(bool joystick);
  bool RaycastObstacle() const;
  void SnapToCenter(float& h, float& v);
  void PlayHit(float volume);
  void RaiseHit();
  void Face(glm::vec3 dir);
  void SetFlag(BallAnim::Flag flag, bool value);
  bool Flag(BallAnim::Flag flag) const;
  void Trigger(BallAnim::Trigger trigger);
  Routine TeleportCo(glm::vec3 target, std::function<void()> onEnd);
  Routine ScaleCo(Ref<GameObject> target, float from, float to, float t);
  Routine RagdollLaterCo(float wait, glm::vec3 dir);
  Routine RushCo(float factor, float seconds);
  RoutineHandle _rush;
  float _rushFactor = 1;

  Ref<Rigidbody> _body;
  Ref<CharacterController> _controller;
  Ref<AudioSource> _audio;
  Ref<GestureRecogniser> _gestures;
  Ref<GameObject> _oldHat, _oldGlasses;
  float _defaultDistanceScale = 2;
  glm::vec3 _focus{0.0f};
  bool _focusSet = false;
  float _targetDistanceScale = 2;
  bool _canTurn = false;
  bool mFloorTouched = false;
  bool _isDashing = false;
  glm::vec3 _dashDirection{0.0f};
  int _dashDirectionIndex = 0;
  bool _hasNewDirection = false;
  int _wallTriggersCount = 0;
  bool _isDrowning = false;
  bool _hopping = false;
  // The flags of the ball's animation, kept here too so a ball without an animation still
  // answers its one-shot guards.
  bool _spikes = false, _fire = false, _fall = false;
};

// A junction volume at a cell's centre.
class CanTurnTrigger : public Component {
 public:
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

// The ball's animation controller: Idle and Run (rolling with the float "speed"), Dash, Deploy,
// and the end states Win and Fail entered by the trigger "complete" with the flag "success".
std::shared_ptr<const class AnimatorController> BallAnimatorController();

}  // namespace hc
