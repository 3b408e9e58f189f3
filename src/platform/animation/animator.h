#pragma once
// Animation controllers for procedural figures.
//
//   AnimatorController  a state machine described in code: parameters, layers of named states,
//                       transitions with conditions on the parameters, exit times and durations.
//                       Shared by every Animator that plays it; never changed while played.
//   Animator            the component that plays a controller on its object: parameter values,
//                       the current (and next) state of each layer, and the pose it writes into
//                       the local transforms of named child objects ("bones").
//   AnimatorSystem      the engine system that advances every enabled Animator once per frame,
//                       after navigation and physics, with the scaled frame time.
//
// A state's motion is a function of its normalised time and the parameters that fills a Pose;
// the poses of the current and the next state are blended during a transition, and layers above
// the first blend over it by their weight. Notes on timing are at the end of this file.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace hc {

class Animator;
class AnimatorSystem;

// --- controller description ------------------------------------------------------------------

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name{};
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// How a condition compares its parameter. If / IfNot test bools and triggers; Greater / Less
// test floats and ints; Equals / NotEqual test ints.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter{};
  float threshold = 0;
};

struct AnimatorTransition {
  std::string destination{};                    // state name on the same layer
  std::vector<AnimatorCondition> conditions{};  // all must hold; triggers among them are consumed
  bool hasExitTime = false;                     // also wait for the source's normalised time ...
  float exitTime = 1;                           // ... to reach this point [>= 0]
  float duration = 0.1f;                        // seconds of cross-fade [>= 0]
  float offset = 0;                             // normalised time the destination starts at [0, 1]
  // Only for transitions from any state: whether it may restart the state already playing.
  bool canTransitionToSelf = false;
};

// The local pose of every bone the controller animates, in the order of AnimatorController::bones.
struct BonePose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};
using Pose = std::vector<BonePose>;

// What a motion is told. `pose` arrives holding the bind pose (the bones' local transforms
// when the Animator bound them), so a motion only moves what it animates.
struct MotionInput {
  const Animator& animator;  // for the parameters
  float normalizedTime;      // place in the cycle [0, 1]: wrapped for loops, held at 1 for others
  float time;                // normalizedTime × the state's length, seconds
};
using Motion = std::function<void(const MotionInput& input, Pose& pose)>;

struct AnimatorState {
  std::string name{};
  std::string tag{};
  float length = 1;              // seconds of one cycle at speed 1 [> 0]
  float speed = 1;               // playback factor of this state
  std::string speedParameter{};  // a float parameter that also multiplies the speed; empty for none
  bool loop = true;
  int clipCount = 1;  // clips the motion blends (a walk/run blend counts two)
  Motion motion{};    // may be empty: the state then holds the bind pose
  // Movement of the object, in its own space, per second, applied while root motion is on.
  glm::vec3 rootVelocity{0.0f};
  std::vector<AnimatorTransition> transitions{};
  // The members of a crowd mostly play the same state at the same time, so their poses are
  // equal. With `sharedPose` on, the system evaluates the motion once a frame for all Animators
  // of one controller and bind pose that stand at the same phase of this state (and of the
  // same cross-fade), and copies the pose to the others. The motion must then depend on nothing
  // but its phase and what `poseKey` makes of the parameters (empty: the phase alone).
  bool sharedPose = false;
  std::function<float(const Animator& animator)> poseKey{};
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  float defaultWeight = 1;        // layer 0 always counts fully
  std::vector<std::string> mask;  // bones this layer moves; empty for all
  std::vector<AnimatorState> states;
  std::string defaultState;                             // empty for the first state
  std::vector<AnimatorTransition> anyStateTransitions;  // tried before the current state's own
};

// A controller's names resolved to indices, for the per-frame work of its Animators. Lists are
// flat: the states of all layers in order, and the transitions of every layer's any state and of
// every state, each list after the other.
struct AnimatorIndices {
  std::vector<int> firstState;            // per layer: the flat index of its first state
  std::vector<int> firstAnyTransition;    // per layer: the flat index of its first any-state transition
  std::vector<int> firstStateTransition;  // per flat state: the flat index of its first transition
  std::vector<int> destination;           // per flat transition: its destination state, -1 when missing
  std::vector<int> firstCondition;        // per flat transition: the index of its first condition
  std::vector<int> conditionParameter;    // per condition: its parameter, -1 when missing
  std::vector<int32_t> parameterId;       // per parameter: Animator::StringToHash of its name
};

class AnimatorController {
 public:
  std::string name;
  std::vector<std::string> bones;  // names of the child objects the motions move
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // Looks up by name; -1 when missing.
  int ParameterIndex(const std::string& parameter) const;
  int StateIndex(int layer, const std::string& state) const;
  int BoneIndex(const std::string& bone) const;
  // Reports (logs) transitions to missing states, conditions on missing parameters and bad
  // lengths; true when the controller can be played as described.
  bool Validate() const;

  // The names above resolved to indices, made when first asked for: a controller is not
  // changed once it is played, and its Animators then compare no names frame after frame.
  const AnimatorIndices& Indices() const;

  // A number for each different bind pose of the Animators playing this controller, so that
  // those with the same one can share poses (AnimatorState::sharedPose) without comparing the
  // poses every frame; -1 once kMaxBindPoses are known.
  static constexpr int kMaxBindPoses = 16;
  int BindPoseId(const Pose& pose) const;
  // The bind pose a number stands for; kept as long as the controller.
  const Pose& KnownBindPose(int id) const;

 private:
  struct BindPoseCache {                             // not copied with the controller, like the indices
    std::vector<std::unique_ptr<const Pose>> poses;  // where they are does not move
    BindPoseCache() = default;
    BindPoseCache(const BindPoseCache&) {}
    BindPoseCache& operator=(const BindPoseCache&) {
      poses.clear();
      return *this;
    }
  };
  mutable BindPoseCache _bindPoses;
  // Not copied with the controller: a copy may still be changed before it is played.
  struct IndexCache {
    std::shared_ptr<const AnimatorIndices> indices;
    IndexCache() = default;
    IndexCache(const IndexCache&) {}
    IndexCache& operator=(const IndexCache&) {
      indices.reset();
      return *this;
    }
  };
  mutable IndexCache _indexCache;
};

// Everything a pose that may be shared depends on, besides the controller's description and the
// bind pose (see AnimatorState::sharedPose). Compared bit for bit: equal keys give equal poses.
struct AnimatorPoseKey {
  static constexpr int kMaxLayers = 2;  // figures with more layers are evaluated one by one
  struct Layer {
    int current = -1;  // -1: the layer adds nothing (no state or no weight)
    int next = -1;     // -1 outside a cross-fade
    float phase = 0;   // of the current state, as its motion is given it
    float nextPhase = 0;
    float fade = 0;  // progress of the cross-fade [0, 1]
    float weight = 0;
    float value = 0;  // the states' poseKey values
    float nextValue = 0;
  };
  const AnimatorController* controller = nullptr;
  int bindPose = -1;  // AnimatorController::BindPoseId
  int layers = 0;
  Layer layer[kMaxLayers];

  uint64_t Hash() const;
  bool operator==(const AnimatorPoseKey& other) const;
};

// --- state queries ---------------------------------------------------------------------------

// The same hash Animator::StringToHash gives; state infos carry it for name comparisons.
int32_t AnimatorHash(const std::string& text);

struct AnimatorStateInfo {
  int32_t fullPathHash = 0;   // hash of "Layer.State"
  int32_t shortNameHash = 0;  // hash of "State"
  int32_t tagHash = 0;
  float normalizedTime = 0;   // integer part: loops done; fraction: progress of this cycle
  float length = 0;           // seconds of one cycle
  float speed = 1;            // the state's own speed
  float speedMultiplier = 1;  // its speed parameter's value (1 without one)
  bool loop = false;
  bool valid = false;  // false for a layer or a next state that does not exist

  // True for the state's short name or its "Layer.State" path.
  bool IsName(const std::string& name) const;
  bool IsTag(const std::string& tag) const;
};

struct AnimatorTransitionInfo {
  float normalizedTime = 0;  // progress of the cross-fade [0, 1]
  float duration = 0;        // seconds
  bool valid = false;
};

// --- the component ---------------------------------------------------------------------------

class Animator : public Component {
 public:
  // playback
  float speed = 1;               // multiplies every state's speed; 0 freezes the figure
  bool applyRootMotion = false;  // states' root movement moves this object

  ~Animator() override;

  static int32_t StringToHash(const std::string& name) { return AnimatorHash(name); }

  // The controller to play; binding it finds the bones among the children, remembers their
  // bind pose and enters each layer's default state. Null stops animating.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return _controller; }
  bool hasBoundPlayables() const { return _controller != nullptr; }
  // Finds the bones again (after children were added or renamed) and re-reads their bind pose.
  void Rebind();
  int layerCount() const { return static_cast<int>(_layers.size()); }

  // parameters; a missing name or a wrong type is logged once per name and otherwise ignored
  void SetFloat(const std::string& name, float value);
  // The same by the parameter's id (StringToHash of its name), for code that sets it every
  // frame: the look-up compares numbers rather than names. A missing id is logged once.
  void SetFloat(int32_t id, float value);
  void SetInteger(const std::string& name, int value);
  void SetBool(const std::string& name, bool value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  float GetFloat(int32_t id) const;  // by id, as SetFloat(id, value)
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;  // triggers read as set until consumed
  bool HasParameter(const std::string& name) const;

  // Starts a state at once (no cross-fade) on a layer (-1 means the first layer holding a state
  // of that name). Without a normalised time a state already playing keeps its time and
  // another state starts at 0. Unknown states are logged and ignored.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
  void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
  // Cross-fades to a state over a time in seconds.
  void CrossFade(const std::string& state, float duration, int layer = -1, float normalizedTime = kKeepTime);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // Clips the current state of a layer plays (its clipCount); 0 for a layer that does not exist.
  int GetCurrentAnimatorClipInfoCount(int layer) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Advances the state machines by deltaTime × speed seconds and writes the pose. The system
  // calls it every frame with the scaled frame time; scene code may call it to skip ahead.
  void Advance(float deltaTime);

  // lifecycle
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;

  struct LayerState {
    int current = -1;
    float currentTime = 0;  // normalised
    int next = -1;          // -1 unless in a transition
    float nextTime = 0;
    float fadeElapsed = 0;  // seconds
    float fadeDuration = 0;
    float weight = 1;
  };

  void EnterDefaults();
  void StepLayer(int layerIndex, float deltaTime, glm::vec3& rootMove);
  // `first` is the flat index of the list's first transition (see AnimatorIndices).
  bool TryTransitions(int layerIndex, const std::vector<AnimatorTransition>& transitions, int first, bool fromAnyState,
                      float previousTime);
  bool ConditionsHold(const AnimatorTransition& transition, int flat) const;
  void ConsumeTriggers(const AnimatorTransition& transition, int flat);
  void StartTransition(int layerIndex, int destination, float duration, float normalizedTime);
  float StateRate(const AnimatorState& state) const;
  // Makes the pose (or takes one this frame's figures share) and writes it into the bones.
  void Evaluate();
  // Evaluates the layers into the work pose all figures share, and answers it.
  const Pose& EvaluateLayers() const;
  // Fills the key of the current pose; false when a state playing does not share its pose.
  bool MakePoseKey(AnimatorPoseKey& key) const;
  void EvaluateState(const AnimatorState& state, float normalizedTime, Pose& out) const;
  void WritePose(const BonePose* pose, size_t bones);
  int FindLayerOf(const std::string& state) const;
  int ParameterOf(const std::string& name, AnimatorParameterType type) const;
  int ParameterOf(int32_t id, AnimatorParameterType type) const;
  // Logs, once per name, that the controller has no parameter of that name and type.
  void ReportMissing(const std::string& name, AnimatorParameterType type) const;
  AnimatorStateInfo InfoOf(int layer, int state, float normalizedTime) const;

  std::shared_ptr<const AnimatorController> _controller;
  const AnimatorIndices* _indices = nullptr;  // the controller's, while it is bound
  std::vector<float> _values;                 // one per parameter; bools and triggers as 0 / 1
  std::vector<LayerState> _layers;
  std::vector<Ref<GameObject>> _bones;  // empty Ref for a bone not found
  // The bones' transforms as plain pointers, as _bones stood when GameObject::objectsGone() was
  // _bonesCheckedAt: writing the pose then needs no look at each bone's life token.
  std::vector<Transform*> _boneTransforms;
  uint64_t _bonesCheckedAt = ~uint64_t{0};
  Pose _bindPose;
  int _bindPoseId = -1;                        // the controller's number for _bindPose
  const Pose* _base = &_bindPose;              // the controller's copy of _bindPose, or _bindPose itself
  mutable std::vector<std::string> _reported;  // parameter names already logged as missing
  AnimatorSystem* _system = nullptr;
};

// Advances every enabled Animator in the animation phase of the frame.
class AnimatorSystem : public EngineSystem {
 public:
  ~AnimatorSystem() override;
  // The current engine's system, added on first use; null when no engine runs.
  static AnimatorSystem* Get();

  void Simulate(float deltaTime) override;
  int animatorCount() const { return static_cast<int>(_animators.size()); }
  // Of the last Simulate: poses copied from an Animator with the same key, and all poses made.
  int posesShared() const { return _posesShared; }
  int posesMade() const { return _posesMade; }

 private:
  friend class Animator;
  // A pose evaluated in this Simulate, kept for others with the same key to copy. The slots are
  // few and hold the pose itself, so a figure finds a pose to copy in memory it just used; a
  // key meeting another in its slot takes it over.
  static constexpr size_t kSharedSlots = 64;
  static constexpr size_t kMaxSharedBones = 8;  // figures with more bones are evaluated one by one
  struct SharedPose {
    uint32_t generation = 0;  // the Simulate that filled it; older slots are empty
    uint64_t hash = 0;
    AnimatorPoseKey key;
    BonePose bones[kMaxSharedBones];
  };

  void Register(Animator* animator);
  void Unregister(Animator* animator);

  std::vector<Animator*> _animators;
  SharedPose _shared[kSharedSlots];
  uint32_t _generation = 0;
  bool _sharing = false;  // only inside Simulate: a pose found is one of this frame's
  int _posesShared = 0;
  int _posesMade = 0;
};

}  // namespace hc

// Notes
//
// Time: a state's normalised time grows by deltaTime × Animator::speed × state speed × its speed
// parameter ÷ its length. Looping states wrap their pose every 1; others hold the pose at 1 and
// their normalised time keeps counting, so an exit time above 1 still fires.
//
// Transitions: each frame, outside a cross-fade, a layer tries its any-state transitions, then
// the current state's, in declared order; the first whose conditions all hold (and whose exit
// time was reached this frame, when it has one) starts. Starting consumes the triggers it
// tested, so one SetTrigger makes at most one transition. A cross-fade is not interrupted; at its
// end the next state becomes the current one. Triggers no transition used stay set.
//
// Root motion: with applyRootMotion on, the current state's rootVelocity (blended with the next
// state's during a cross-fade) moves the object in its own space.
