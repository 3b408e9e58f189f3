/*
 * Plays layered state machines over a set of bones. A controller holds states, transitions and
 * parameters and can serve many figures; an Animator holds one figure's parameter values, its
 * place in each layer and its bind pose. Each frame AnimatorSystem::Simulate calls Advance, which
 * steps the layers, tests transitions, evaluates a pose and writes it to the bone transforms.
 * During that pass, figures with equal pose keys copy a shared pose instead of computing it again.
 * SetController must come first, as it sizes the values and layers that the other calls work on.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefetch.h"

namespace hc {

namespace {

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

// Where a loop's exit point lies: a looping state with an exit time below 1 may leave at that
// point of every cycle; otherwise once its normalised time has reached the exit time.
bool ExitReached(float previous, float now, float exitTime, bool loop) {
  // A state that doesn't loop, or an exit time of 1 or more, needs no search for a point within
  // the cycle.
  if (!loop || exitTime >= 1) return now >= exitTime;
  // Finds the latest exit point at or before now and asks whether this step crossed it. With exit
  // time 0.9, a step from 1.8 to 2.1 first gives 2.9, which is too late, then 1.9, which was
  // crossed. At now = 0.1 in the first cycle the point becomes -0.1 and is refused, as it lies
  // before the start.
  float point = std::floor(now) + exitTime;
  if (point > now) point -= 1;
  return point >= 0 && previous < point && point <= now;
}

// Turns a running time into a place within the state: a loop at 2.25 gives 0.25, while a state
// that plays once stays at 1 after its end.
float Phase(const AnimatorState& state, float normalizedTime) {
  if (state.loop) return normalizedTime - std::floor(normalizedTime);
  return std::clamp(normalizedTime, 0.0f, 1.0f);
}

// Moves each bone of the first pose towards the second, with weight 0 leaving it as it is and 1
// reaching the other. Rotations go through slerp so that they stay unit quaternions.
void Blend(Pose& into, const Pose& toward, float weight) {
  for (size_t i = 0; i < into.size() && i < toward.size(); ++i) {
    into[i].position = glm::mix(into[i].position, toward[i].position, weight);
    into[i].rotation = glm::slerp(into[i].rotation, toward[i].rotation, weight);
    into[i].scale = glm::mix(into[i].scale, toward[i].scale, weight);
  }
}

// Folds one value into the hash. The result depends on the order of the calls, so the same numbers
// in other fields give a different hash.
uint64_t Mix(uint64_t hash, uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  return hash;
}

// Widened to 64 bits so that the caller can shift it into the upper half beside a second float.
uint64_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// Compares as the hash does, by bits: 0.0 and -0.0 count as different, and a NaN equals itself.
// With == on floats, equal keys could have different hashes.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The poses a figure is evaluated in, one set for all figures: a pose lives only from its
// evaluation to its write into the bones, so the memory stays warm from one figure to the next.
struct PoseWork {
  Pose pose;
  Pose scratch;
  Pose scratchNext;
};
// Each thread has its own set. A reference into it holds only until the next evaluation on the
// same thread overwrites it.
PoseWork& Work() {
  static thread_local PoseWork work;
  return work;
}

}  // namespace

// --- shared poses ----------------------------------------------------------------------------

uint64_t AnimatorPoseKey::Hash() const {
  uint64_t hash = Mix(reinterpret_cast<uintptr_t>(controller), static_cast<uint32_t>(bindPose));
  for (int l = 0; l < layers; ++l) {
    const Layer& k = layer[l];
    // The casts to 32 bits keep a negative index such as -1 from spreading its sign over the upper
    // half, where the other index sits.
    hash = Mix(hash, static_cast<uint64_t>(static_cast<uint32_t>(k.current)) << 32 | static_cast<uint32_t>(k.next));
    hash = Mix(hash, Bits(k.phase) << 32 | Bits(k.nextPhase));
    hash = Mix(hash, Bits(k.fade) << 32 | Bits(k.weight));
    hash = Mix(hash, Bits(k.value) << 32 | Bits(k.nextValue));
  }
  return hash;
}

// Settles whether a slot really holds the wanted pose, since different keys can share a hash. Only
// the first `layers` entries count, as in Hash.
bool AnimatorPoseKey::operator==(const AnimatorPoseKey& other) const {
  if (controller != other.controller || bindPose != other.bindPose || layers != other.layers) return false;
  for (int l = 0; l < layers; ++l) {
    const Layer& a = layer[l];
    const Layer& b = other.layer[l];
    if (a.current != b.current || a.next != b.next || !SameBits(a.phase, b.phase) ||
        !SameBits(a.nextPhase, b.nextPhase) || !SameBits(a.fade, b.fade) || !SameBits(a.weight, b.weight) ||
        !SameBits(a.value, b.value) || !SameBits(a.nextValue, b.nextValue))
      return false;
  }
  return true;
}

int32_t AnimatorHash(const std::string& text) {
  uint32_t hash = 2166136261u;  // FNV-1a: stable across runs and builds
  // Taken as unsigned, so bytes above 127 hash alike whether or not the platform's char is signed.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return static_cast<int32_t>(hash);
}

// Accepts the bare state name as well as the form "Layer.State", the two hashes that InfoOf fills
// in.
bool AnimatorStateInfo::IsName(const std::string& name) const {
  if (!valid) return false;
  const int32_t hash = AnimatorHash(name);
  return hash == shortNameHash || hash == fullPathHash;
}

bool AnimatorStateInfo::IsTag(const std::string& tag) const { return valid && AnimatorHash(tag) == tagHash; }

// --- controller ------------------------------------------------------------------------------

int AnimatorController::ParameterIndex(const std::string& parameter) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameter) return static_cast<int>(i);
  return -1;
}

// A layer out of range gives -1 just like an unknown name. CrossFade relies on this when its
// search for a layer finds none.
int AnimatorController::StateIndex(int layer, const std::string& state) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

int AnimatorController::BoneIndex(const std::string& bone) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i] == bone) return static_cast<int>(i);
  return -1;
}

// Resolves names to indices once and flattens all transitions into one list: for each layer its
// any-state transitions, then those of each state in order. The trap hole's controller gives
// destination {1, 0}, firstStateTransition {0, 1} and conditionParameter {0, 0}. The tables are
// not rebuilt, so the controller must not change after the first call.
const AnimatorIndices& AnimatorController::Indices() const {
  if (_indexCache.indices) return *_indexCache.indices;
  auto made = std::make_shared<AnimatorIndices>();
  AnimatorIndices& x = *made;
  auto add = [&](int layer, const std::vector<AnimatorTransition>& list) {
    for (const AnimatorTransition& t : list) {
      x.destination.push_back(StateIndex(layer, t.destination));
      // Noted before the conditions are added, so it points at the first of them; a transition
      // without conditions gets the start of the next one's.
      x.firstCondition.push_back(static_cast<int>(x.conditionParameter.size()));
      for (const AnimatorCondition& c : t.conditions) x.conditionParameter.push_back(ParameterIndex(c.parameter));
    }
  };
  for (const AnimatorParameter& parameter : parameters) x.parameterId.push_back(AnimatorHash(parameter.name));
  int states = 0;
  for (size_t l = 0; l < layers.size(); ++l) {
    x.firstState.push_back(states);
    states += static_cast<int>(layers[l].states.size());
  }
  for (size_t l = 0; l < layers.size(); ++l) {
    const int li = static_cast<int>(l);
    x.firstAnyTransition.push_back(static_cast<int>(x.destination.size()));
    add(li, layers[l].anyStateTransitions);
    for (const AnimatorState& state : layers[l].states) {
      // TryTransitions adds a transition's position in its own list to this start, so the order
      // here must match the order of the lists.
      x.firstStateTransition.push_back(static_cast<int>(x.destination.size()));
      add(li, state.transitions);
    }
  }
  _indexCache.indices = std::move(made);
  return *_indexCache.indices;
}

static_assert(sizeof(BonePose) == 10 * sizeof(float), "bind poses are compared as bytes: a bone pose has no padding");

// Figures whose bones rest in exactly the same pose get the same id. When the table is full the
// result is -1: the figure then uses its own copy and shares no poses.
int AnimatorController::BindPoseId(const Pose& pose) const {
  auto& known = _bindPoses.poses;
  for (size_t i = 0; i < known.size(); ++i)
    if (known[i]->size() == pose.size() &&
        (pose.empty() || std::memcmp(known[i]->data(), pose.data(), pose.size() * sizeof(BonePose)) == 0))
      return static_cast<int>(i);
  if (static_cast<int>(known.size()) >= kMaxBindPoses) return -1;
  // Each pose has its own allocation, because animators keep a pointer to it in _base while this
  // vector may still grow.
  known.push_back(std::make_unique<const Pose>(pose));
  return static_cast<int>(known.size() - 1);
}

// Passing -1 makes at() throw, so callers test the id first, as Rebind does.
const Pose& AnimatorController::KnownBindPose(int id) const { return *_bindPoses.poses.at(static_cast<size_t>(id)); }

// Reports every problem instead of stopping at the first. It matters because playing is silent
// about them: TryTransitions skips a transition to a missing state, and a condition on a missing
// parameter never holds.
bool AnimatorController::Validate() const {
  bool ok = true;
  auto fail = [&](const std::string& why) {
    Log::Error(Format("AnimatorController {0}: {1}", name, why));
    ok = false;
  };
  auto checkTransitions = [&](int layer, const std::string& from, const std::vector<AnimatorTransition>& list) {
    for (const AnimatorTransition& t : list) {
      if (StateIndex(layer, t.destination) < 0)
        fail(Format("transition from {0} goes to missing state \"{1}\"", from, t.destination));
      for (const AnimatorCondition& c : t.conditions)
        if (ParameterIndex(c.parameter) < 0)
          fail(Format("transition from {0} tests missing parameter \"{1}\"", from, c.parameter));
    }
  };
  for (size_t l = 0; l < layers.size(); ++l) {
    const AnimatorLayer& layer = layers[l];
    const int li = static_cast<int>(l);
    if (layer.states.empty()) fail(Format("layer \"{0}\" has no states", layer.name));
    if (!layer.defaultState.empty() && StateIndex(li, layer.defaultState) < 0)
      fail(Format("layer \"{0}\" starts in missing state \"{1}\"", layer.name, layer.defaultState));
    for (const std::string& bone : layer.mask)
      if (BoneIndex(bone) < 0) fail(Format("layer \"{0}\" masks unknown bone \"{1}\"", layer.name, bone));
    checkTransitions(li, "any state", layer.anyStateTransitions);
    for (const AnimatorState& state : layer.states) {
      // Written as a negation so that NaN fails as well as zero and negative lengths.
      if (!(state.length > 0)) fail(Format("state \"{0}\" has length {1}", state.name, state.length));
      if (!state.speedParameter.empty() && ParameterIndex(state.speedParameter) < 0)
        fail(Format("state \"{0}\" takes its speed from missing parameter \"{1}\"", state.name, state.speedParameter));
      checkTransitions(li, "\"" + state.name + "\"", state.transitions);
    }
  }
  return ok;
}

// --- the component ---------------------------------------------------------------------------

Animator::~Animator() {
  // _system is null if the animator was never registered, was unregistered, or if the system went
  // first, so the two may be destroyed in either order.
  if (_system) _system->Unregister(this);
}

void Animator::OnEnable() {
  if (AnimatorSystem* system = AnimatorSystem::Get()) system->Register(this);
}

void Animator::OnDisable() {
  if (_system) _system->Unregister(this);
}

// Starts the figure afresh: parameters take their defaults, each layer enters its starting state
// and the first pose is written at once, without waiting for a frame. The order counts, as
// EnterDefaults fills the layers sized here and Evaluate needs the bind pose from Rebind.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  _controller = std::move(controller);
  // Points into tables the controller owns, which stay alive as long as _controller holds it.
  _indices = _controller ? &_controller->Indices() : nullptr;
  _values.clear();
  _layers.clear();
  _bones.clear();
  _boneTransforms.clear();
  _bindPose.clear();
  // _base may have pointed to a pose inside the former controller, which may be gone by now.
  _base = &_bindPose;
  _reported.clear();
  if (!_controller) return;
  for (const AnimatorParameter& p : _controller->parameters) {
    // Each type is kept as a float at the parameter's own index, with booleans and triggers as 0
    // or 1.
    switch (p.type) {
      case AnimatorParameterType::Float:
        _values.push_back(p.defaultFloat);
        break;
      case AnimatorParameterType::Int:
        _values.push_back(static_cast<float>(p.defaultInt));
        break;
      case AnimatorParameterType::Bool:
        _values.push_back(p.defaultBool ? 1.0f : 0.0f);
        break;
      case AnimatorParameterType::Trigger:
        _values.push_back(0.0f);
        break;
    }
  }
  _layers.resize(_controller->layers.size());
  for (size_t l = 0; l < _layers.size(); ++l) _layers[l].weight = _controller->layers[l].defaultWeight;
  Rebind();
  EnterDefaults();
  Evaluate();
}

// Looks the bones up again by name and keeps the layers and parameters, so it can also follow a
// change of the figure's objects.
void Animator::Rebind() {
  if (!_controller) return;
  const size_t count = _controller->bones.size();
  std::vector<Ref<GameObject>> bones(count);
  Pose bind(count);
  for (size_t i = 0; i < count; ++i) {
    Transform* found = transform()->Find(_controller->bones[i]);
    // A missing bone keeps its place with an empty reference, so that pose index and bone index
    // stay the same; WritePose skips it.
    if (!found) continue;
    bones[i] = found->gameObject();
    // A bone bound before keeps its bind pose: its transform now holds an animated pose.
    if (i < _bones.size() && _bones[i] == found->gameObject()) {
      bind[i] = _bindPose[i];
    } else {
      bind[i] = {found->localPosition(), found->localRotation(), found->localScale()};
    }
  }
  _bones = std::move(bones);
  // Marks the list of transforms as out of date, so the next WritePose builds it from the new
  // bones.
  _bonesCheckedAt = ~uint64_t{0};
  _bindPose = std::move(bind);
  _bindPoseId = _controller->BindPoseId(_bindPose);
  // Figures of one rig read their common bind pose from the controller, which every figure
  // evaluated this frame has just read too.
  _base = _bindPoseId >= 0 ? &_controller->KnownBindPose(_bindPoseId) : &_bindPose;
  // The work poses are filled every frame; sized now, the first cross-fade of a pooled figure
  // in the middle of a fight does not allocate.
  PoseWork& work = Work();
  for (Pose* pose : {&work.pose, &work.scratch, &work.scratchNext}) pose->reserve(count);
}

void Animator::EnterDefaults() {
  for (size_t l = 0; l < _layers.size(); ++l) {
    const AnimatorLayer& layer = _controller->layers[l];
    LayerState& state = _layers[l];
    // Without a named default, or with an unknown one, the layer starts in its first state. A
    // layer without states gets -1, which stepping and evaluating skip.
    state.current = layer.states.empty() ? -1 : 0;
    if (!layer.defaultState.empty()) {
      const int index = _controller->StateIndex(static_cast<int>(l), layer.defaultState);
      if (index >= 0) state.current = index;
    }
    state.currentTime = 0;
    state.next = -1;
  }
}

// --- parameters ------------------------------------------------------------------------------

int Animator::ParameterOf(const std::string& name, AnimatorParameterType type) const {
  if (!_controller) return -1;
  const int index = _controller->ParameterIndex(name);
  const bool boolish = type == AnimatorParameterType::Bool;
  if (index >= 0) {
    const AnimatorParameterType actual = _controller->parameters[static_cast<size_t>(index)].type;
    // Reading a trigger as a bool is how scene code asks whether it is still pending.
    if (actual == type || (boolish && actual == AnimatorParameterType::Trigger)) return index;
  }
  ReportMissing(name, type);
  return -1;
}

// Both lists follow the controller's parameter order, so one index serves for both. Here the type
// must match exactly, without the trigger exception of the lookup by name.
int Animator::ParameterOf(int32_t id, AnimatorParameterType type) const {
  if (!_controller || !_indices) return -1;
  const std::vector<int32_t>& ids = _indices->parameterId;
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id && _controller->parameters[i].type == type) return static_cast<int>(i);
  ReportMissing(Format("#{0}", id), type);
  return -1;
}

// Warns once per name until SetController clears the list, so a call made every frame doesn't
// flood the log. Callers must have a controller, as its name goes into the message.
void Animator::ReportMissing(const std::string& name, AnimatorParameterType type) const {
  if (std::find(_reported.begin(), _reported.end(), name) != _reported.end()) return;
  _reported.push_back(name);
  Log::Warning(Format("Animator on {0}: no {1} parameter \"{2}\" in controller {3}", gameObject()->name(),
                      TypeName(type), name, _controller->name));
}

void Animator::SetFloat(const std::string& name, float value) {
  const int i = ParameterOf(name, AnimatorParameterType::Float);
  if (i >= 0) _values[static_cast<size_t>(i)] = value;
}

void Animator::SetFloat(int32_t id, float value) {
  const int i = ParameterOf(id, AnimatorParameterType::Float);
  if (i >= 0) _values[static_cast<size_t>(i)] = value;
}

void Animator::SetInteger(const std::string& name, int value) {
  const int i = ParameterOf(name, AnimatorParameterType::Int);
  // A float holds whole numbers exactly up to 16,777,216; larger ones may be rounded.
  if (i >= 0) _values[static_cast<size_t>(i)] = static_cast<float>(value);
}

void Animator::SetBool(const std::string& name, bool value) {
  const int i = ParameterOf(name, AnimatorParameterType::Bool);
  // ParameterOf also lets a trigger pass for a bool, which is meant for reading, so the type is
  // tested again before writing.
  if (i >= 0 && _controller->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Bool)
    _values[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

// The trigger stays set until a transition that tests it starts or ResetTrigger clears it, even
// over many frames.
void Animator::SetTrigger(const std::string& name) {
  const int i = ParameterOf(name, AnimatorParameterType::Trigger);
  if (i >= 0) _values[static_cast<size_t>(i)] = 1.0f;
}

void Animator::ResetTrigger(const std::string& name) {
  const int i = ParameterOf(name, AnimatorParameterType::Trigger);
  if (i >= 0) _values[static_cast<size_t>(i)] = 0.0f;
}

float Animator::GetFloat(const std::string& name) const {
  const int i = ParameterOf(name, AnimatorParameterType::Float);
  return i >= 0 ? _values[static_cast<size_t>(i)] : 0.0f;
}

float Animator::GetFloat(int32_t id) const {
  const int i = ParameterOf(id, AnimatorParameterType::Float);
  return i >= 0 ? _values[static_cast<size_t>(i)] : 0.0f;
}

int Animator::GetInteger(const std::string& name) const {
  const int i = ParameterOf(name, AnimatorParameterType::Int);
  return i >= 0 ? static_cast<int>(_values[static_cast<size_t>(i)]) : 0;
}

bool Animator::GetBool(const std::string& name) const {
  const int i = ParameterOf(name, AnimatorParameterType::Bool);
  return i >= 0 && _values[static_cast<size_t>(i)] != 0.0f;
}

// Accepts any type and logs nothing, so it suits asking before a call that would warn.
bool Animator::HasParameter(const std::string& name) const {
  return _controller && _controller->ParameterIndex(name) >= 0;
}

// --- states ----------------------------------------------------------------------------------

int Animator::FindLayerOf(const std::string& state) const {
  for (int l = 0; l < layerCount(); ++l)
    if (_controller->StateIndex(l, state) >= 0) return l;
  return -1;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  // A fade of zero length switches at once and ends a fade already running on that layer.
  CrossFade(state, 0, layer, normalizedTime);
}

void Animator::CrossFade(const std::string& state, float duration, int layer, float normalizedTime) {
  if (!_controller) return;
  if (layer < 0) layer = FindLayerOf(state);
  const int index = _controller->StateIndex(layer, state);
  if (index < 0) {
    Log::Warning(Format("Animator on {0}: no state \"{1}\" to play on layer {2}", gameObject()->name(), state, layer));
    return;
  }
  LayerState& L = _layers[static_cast<size_t>(layer)];
  // With kKeepTime a state that is already playing, and isn't being faded out, goes on
  // undisturbed; otherwise the request starts at time 0.
  if (normalizedTime == kKeepTime) {
    if (index == L.current && L.next < 0) return;
    normalizedTime = 0;
  }
  StartTransition(layer, index, duration, normalizedTime);
}

// A call during a running fade replaces the fade's target and starts it anew from the current
// state. A duration of zero or less never reaches fadeDuration, which keeps the divisions by it
// elsewhere away from zero.
void Animator::StartTransition(int layerIndex, int destination, float duration, float normalizedTime) {
  LayerState& L = _layers[static_cast<size_t>(layerIndex)];
  if (duration <= 0) {
    L.current = destination;
    L.currentTime = normalizedTime;
    L.next = -1;
    return;
  }
  L.next = destination;
  L.nextTime = normalizedTime;
  L.fadeElapsed = 0;
  L.fadeDuration = duration;
}

AnimatorStateInfo Animator::InfoOf(int layer, int state, float normalizedTime) const {
  AnimatorStateInfo info;
  if (!_controller || layer < 0 || layer >= layerCount() || state < 0) return info;
  const AnimatorLayer& l = _controller->layers[static_cast<size_t>(layer)];
  const AnimatorState& s = l.states[static_cast<size_t>(state)];
  info.fullPathHash = AnimatorHash(l.name + "." + s.name);
  info.shortNameHash = AnimatorHash(s.name);
  info.tagHash = AnimatorHash(s.tag);
  // Passed on without wrapping, so for a looping state 2.25 means a quarter into the third round.
  info.normalizedTime = normalizedTime;
  info.length = s.length;
  info.speed = s.speed;
  if (!s.speedParameter.empty()) {
    const int p = _controller->ParameterIndex(s.speedParameter);
    if (p >= 0) info.speedMultiplier = _values[static_cast<size_t>(p)];
  }
  info.loop = s.loop;
  info.valid = true;
  return info;
}

// During a fade this is still the state being left; the one being entered comes from
// GetNextAnimatorStateInfo, which is invalid when no fade runs.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  const LayerState& L = _layers[static_cast<size_t>(layer)];
  return InfoOf(layer, L.current, L.currentTime);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  const LayerState& L = _layers[static_cast<size_t>(layer)];
  return InfoOf(layer, L.next, L.nextTime);
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
  AnimatorTransitionInfo info;
  if (!IsInTransition(layer)) return info;
  const LayerState& L = _layers[static_cast<size_t>(layer)];
  info.duration = L.fadeDuration;
  info.normalizedTime = std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f);
  info.valid = true;
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && _layers[static_cast<size_t>(layer)].next >= 0;
}

int Animator::GetCurrentAnimatorClipInfoCount(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  const LayerState& L = _layers[static_cast<size_t>(layer)];
  if (L.current < 0) return 0;
  return _controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(L.current)].clipCount;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  // The first layer counts as full whatever weight is stored for it, and SetLayerWeight ignores
  // it. EvaluateLayers depends on this.
  return layer == 0 ? 1.0f : _layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer > 0 && layer < layerCount()) _layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// --- playing ---------------------------------------------------------------------------------

float Animator::StateRate(const AnimatorState& state) const {
  float rate = state.speed / std::max(state.length, 1e-4f);
  if (!state.speedParameter.empty()) {
    const int p = _controller->ParameterIndex(state.speedParameter);
    if (p >= 0) rate *= _values[static_cast<size_t>(p)];
  }
  return rate;
}

// All conditions must hold, so a transition without any always passes. `flat` is its place in the
// flattened list, from which the parameter indices are read in the order of the conditions.
bool Animator::ConditionsHold(const AnimatorTransition& transition, int flat) const {
  const int* parameter = _indices->conditionParameter.data() + _indices->firstCondition[static_cast<size_t>(flat)];
  for (const AnimatorCondition& c : transition.conditions) {
    const int p = *parameter++;
    if (p < 0) return false;
    const float v = _values[static_cast<size_t>(p)];
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        holds = v != 0;
        break;
      case AnimatorConditionMode::IfNot:
        holds = v == 0;
        break;
      case AnimatorConditionMode::Greater:
        holds = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // Rounded on both sides, so whole numbers kept as floats compare as integers; a value of
        // 2.6 would equal a threshold of 3.
        holds = std::lround(v) == std::lround(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        holds = std::lround(v) != std::lround(c.threshold);
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Clears every trigger the transition tests, so one SetTrigger call doesn't start a second
// transition.
void Animator::ConsumeTriggers(const AnimatorTransition& transition, int flat) {
  const int* parameter = _indices->conditionParameter.data() + _indices->firstCondition[static_cast<size_t>(flat)];
  for (size_t i = 0; i < transition.conditions.size(); ++i) {
    const int p = *parameter++;
    if (p >= 0 && _controller->parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger)
      _values[static_cast<size_t>(p)] = 0.0f;
  }
}

// Takes the first transition that passes, so the order in the controller is the priority. The
// layer must have a current state, and `first` must be the start of this same list in the
// flattened one.
bool Animator::TryTransitions(int layerIndex, const std::vector<AnimatorTransition>& transitions, int first,
                              bool fromAnyState, float previousTime) {
  LayerState& L = _layers[static_cast<size_t>(layerIndex)];
  const AnimatorState& current =
      _controller->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(L.current)];
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    const int flat = first + static_cast<int>(i);
    const int destination = _indices->destination[static_cast<size_t>(flat)];
    if (destination < 0) continue;
    // Otherwise an any-state transition whose conditions stay true would enter its own state over
    // and over.
    if (fromAnyState && destination == L.current && !t.canTransitionToSelf) continue;
    if (t.hasExitTime && !ExitReached(previousTime, L.currentTime, t.exitTime, current.loop)) continue;
    if (!ConditionsHold(t, flat)) continue;
    // Only done once the transition is certain, so a trigger that is set too early stays pending
    // until the other conditions hold.
    ConsumeTriggers(t, flat);
    StartTransition(layerIndex, destination, t.duration, t.offset);
    return true;
  }
  return false;
}

void Animator::StepLayer(int layerIndex, float deltaTime, glm::vec3& rootMove) {
  LayerState& L = _layers[static_cast<size_t>(layerIndex)];
  if (L.current < 0) return;
  const AnimatorLayer& layer = _controller->layers[static_cast<size_t>(layerIndex)];
  const AnimatorState& current = layer.states[static_cast<size_t>(L.current)];
  const float previous = L.currentTime;
  // Time moves before transitions are tested, so that ExitReached sees the whole span from
  // previous to now.
  L.currentTime += deltaTime * StateRate(current);
  if (L.next >= 0) {
    const AnimatorState& next = layer.states[static_cast<size_t>(L.next)];
    L.nextTime += deltaTime * StateRate(next);
    // The fade runs in seconds while the state times are normalised. With a fade of 0.25 s and
    // steps of 0.1 s the weights are 0.4, 0.8 and 1, and the third step ends it.
    L.fadeElapsed += deltaTime;
    const float f = std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f);
    if (layerIndex == 0) rootMove = glm::mix(current.rootVelocity, next.rootVelocity, f) * deltaTime;
    if (L.fadeElapsed >= L.fadeDuration) {
      L.current = L.next;
      // The new state goes on from the time it reached during the fade instead of starting over.
      L.currentTime = L.nextTime;
      L.next = -1;
    }
    // While a fade runs no transition is tested, not even in the step that ends it. Triggers set
    // meanwhile wait for the next step.
    return;
  }
  if (layerIndex == 0) rootMove = current.rootVelocity * deltaTime;
  const size_t l = static_cast<size_t>(layerIndex);
  if (!TryTransitions(layerIndex, layer.anyStateTransitions, _indices->firstAnyTransition[l], true, previous)) {
    // No any-state transition started, so L.current is still the state whose list is tested here.
    const size_t state = static_cast<size_t>(_indices->firstState[l] + L.current);
    TryTransitions(layerIndex, current.transitions, _indices->firstStateTransition[state], false, previous);
  }
}

void Animator::Advance(float deltaTime) {
  if (!_controller) return;
  // Scales state times, fades and root motion alike. At zero or below no layer is stepped and no
  // transition tested, but the pose is still evaluated and written.
  const float scaled = deltaTime * speed;
  glm::vec3 rootMove(0.0f);
  if (scaled > 0)
    for (int l = 0; l < layerCount(); ++l) StepLayer(l, scaled, rootMove);
  if (applyRootMotion && rootMove != glm::vec3(0.0f)) {
    Transform* t = transform();
    // Root velocity is given in the figure's own axes, so the move is turned by its rotation
    // before it is added to the position.
    t->SetPosition(t->position() + t->rotation() * rootMove);
  }
  Evaluate();
}

// Starts from the bind pose, so bones the motion leaves alone rest there, and a state without
// motion shows the bind pose as a whole. The motion gets its time both as a phase and in seconds.
void Animator::EvaluateState(const AnimatorState& state, float normalizedTime, Pose& out) const {
  out = *_base;
  if (!state.motion) return;
  const float phase = Phase(state, normalizedTime);
  state.motion(MotionInput{*this, phase, phase * state.length}, out);
}

// Gathers what the pose depends on, or returns false if it can't be shared: too many layers or
// bones, a bind pose without an id, or a playing state not marked sharedPose. The key holds no
// parameters, so a shared state whose motion reads one has to reflect it in poseKey.
bool Animator::MakePoseKey(AnimatorPoseKey& key) const {
  if (layerCount() > AnimatorPoseKey::kMaxLayers || _bindPoseId < 0 ||
      _bindPose.size() > AnimatorSystem::kMaxSharedBones)
    return false;
  key.controller = _controller.get();
  key.bindPose = _bindPoseId;
  key.layers = layerCount();
  for (int l = 0; l < layerCount(); ++l) {
    const LayerState& L = _layers[static_cast<size_t>(l)];
    AnimatorPoseKey::Layer& k = key.layer[l];
    // A layer that adds nothing to the pose keeps this blank entry, so figures that differ only in
    // such a layer still match.
    k = {};
    const float weight = GetLayerWeight(l);
    if (L.current < 0 || weight <= 0) continue;
    const AnimatorLayer& layer = _controller->layers[static_cast<size_t>(l)];
    const AnimatorState& current = layer.states[static_cast<size_t>(L.current)];
    if (!current.sharedPose) return false;
    k.current = L.current;
    k.phase = Phase(current, L.currentTime);
    k.weight = weight;
    if (current.poseKey) k.value = current.poseKey(*this);
    if (L.next >= 0) {
      const AnimatorState& next = layer.states[static_cast<size_t>(L.next)];
      if (!next.sharedPose) return false;
      k.next = L.next;
      k.nextPhase = Phase(next, L.nextTime);
      k.fade = std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f);
      if (next.poseKey) k.nextValue = next.poseKey(*this);
    }
  }
  return true;
}

// Sharing is on only during Simulate; a call from elsewhere, such as SetController, computes its
// own pose and leaves the slots alone.
void Animator::Evaluate() {
  if (_bindPose.empty()) return;
  AnimatorSystem* system = _system && _system->_sharing ? _system : nullptr;
  // Counts every evaluation in the pass, including those answered from a slot, which _posesShared
  // counts as well.
  if (system) ++system->_posesMade;
  AnimatorPoseKey key;
  if (!system || !MakePoseKey(key)) {
    const Pose& pose = EvaluateLayers();
    WritePose(pose.data(), pose.size());
    return;
  }
  const uint64_t hash = key.Hash();
  // Each hash has just one slot. Two keys that fall on the same one overwrite each other, which
  // costs a new evaluation but can't give a wrong pose, as the full key is compared.
  AnimatorSystem::SharedPose& slot = system->_shared[hash % AnimatorSystem::kSharedSlots];
  const size_t bones = _bindPose.size();
  // The generation is this frame's stamp, so poses left from earlier frames don't match.
  if (slot.generation == system->_generation && slot.hash == hash && slot.key == key) {
    // Straight from the slot to the bones: the figure's own pose is not needed for this.
    WritePose(slot.bones, bones);
    ++system->_posesShared;
    return;
  }
  const Pose& pose = EvaluateLayers();
  slot.generation = system->_generation;
  slot.hash = hash;
  slot.key = key;
  std::copy(pose.begin(), pose.begin() + static_cast<std::ptrdiff_t>(bones), slot.bones);
  WritePose(pose.data(), pose.size());
}

// Lays the layers over each other from the first to the last and returns the thread's work pose,
// which the caller must use up before the next evaluation.
const Pose& Animator::EvaluateLayers() const {
  PoseWork& work = Work();
  Pose& pose = work.pose;
  // An unmasked first layer replaces the whole pose below; only otherwise does the pose start
  // from the bind pose.
  if (_layers.empty() || _layers[0].current < 0 || !_controller->layers[0].mask.empty()) pose = *_base;
  for (int l = 0; l < layerCount(); ++l) {
    const LayerState& L = _layers[static_cast<size_t>(l)];
    const float weight = GetLayerWeight(l);
    if (L.current < 0 || weight <= 0) continue;
    const AnimatorLayer& layer = _controller->layers[static_cast<size_t>(l)];
    EvaluateState(layer.states[static_cast<size_t>(L.current)], L.currentTime, work.scratch);
    if (L.next >= 0) {
      EvaluateState(layer.states[static_cast<size_t>(L.next)], L.nextTime, work.scratchNext);
      // The fade is finished within the layer before the layer's own weight and mask apply.
      Blend(work.scratch, work.scratchNext, std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f));
    }
    if (layer.mask.empty() && weight >= 1) {
      // Swapping avoids a copy. What lands in scratch doesn't matter, as the next EvaluateState
      // overwrites it.
      pose.swap(work.scratch);
      continue;
    }
    for (size_t b = 0; b < pose.size(); ++b) {
      const bool masked = layer.mask.empty() ||
                          std::find(layer.mask.begin(), layer.mask.end(), _controller->bones[b]) != layer.mask.end();
      if (!masked) continue;
      // Bones outside the mask keep what lower layers gave them. At weight 0.5 a bone at height 0
      // that this layer puts at 2 ends up at 1.
      pose[b].position = glm::mix(pose[b].position, work.scratch[b].position, weight);
      pose[b].rotation = glm::slerp(pose[b].rotation, work.scratch[b].rotation, weight);
      pose[b].scale = glm::mix(pose[b].scale, work.scratch[b].scale, weight);
    }
  }
  return pose;
}

void Animator::WritePose(const BonePose* pose, size_t bones) {
  // The plain pointers are reused until the count of gone objects changes; then each is fetched
  // again through its reference, so a destroyed bone turns into null and is skipped.
  if (_bonesCheckedAt != GameObject::objectsGone()) {
    _boneTransforms.resize(_bones.size());
    for (size_t b = 0; b < _bones.size(); ++b) {
      GameObject* bone = _bones[b].Get();
      _boneTransforms[b] = bone ? bone->transform() : nullptr;
    }
    _bonesCheckedAt = GameObject::objectsGone();
  }
  const size_t count = std::min(_boneTransforms.size(), bones);
  for (size_t b = 0; b < count; ++b) {
    Transform* t = _boneTransforms[b];
    if (!t) continue;
    const BonePose& p = pose[b];
    t->SetLocalPose(p.position, p.rotation, p.scale);
  }
}

// --- the system ------------------------------------------------------------------------------

AnimatorSystem::~AnimatorSystem() {
  // Animators may outlive the system, and their destructors would otherwise call into it.
  for (Animator* animator : _animators) animator->_system = nullptr;
}

// Creates the system on first use and returns null without an engine, in which case OnEnable
// leaves the animator unregistered.
AnimatorSystem* AnimatorSystem::Get() {
  if (!Engine::Exists()) return nullptr;
  Engine& engine = Engine::Current();
  if (auto* system = engine.GetSystem<AnimatorSystem>()) return system;
  return engine.EmplaceSystem<AnimatorSystem>(Engine::kOrderAnimation);
}

void AnimatorSystem::Register(Animator* animator) {
  // The search keeps an animator that registers twice from being advanced twice a frame.
  if (std::find(_animators.begin(), _animators.end(), animator) == _animators.end()) _animators.push_back(animator);
  animator->_system = this;
}

void AnimatorSystem::Unregister(Animator* animator) {
  std::erase(_animators, animator);
  animator->_system = nullptr;
}

void AnimatorSystem::Simulate(float deltaTime) {
  // Raising the stamp makes all shared slots stale at once without clearing them. After a wrap the
  // slots are set to 0 and counting resumes at 1, so an old stamp can't match by chance.
  if (++_generation == 0) {  // after four billion frames the stamps start over
    for (SharedPose& slot : _shared) slot.generation = 0;
    _generation = 1;
  }
  _posesShared = 0;
  _posesMade = 0;
  // Set only for the pass below, in which Evaluate may read and fill the slots.
  _sharing = true;
  // Asked for ahead: an animator's object, then its state and bone lists, then its bones.
  VisitAhead(
      _animators, [](const Animator* a) { Prefetch(a, sizeof(Animator)); },
      [](const Animator* a) {
        Prefetch(a->_values.data());
        Prefetch(a->_layers.data());
        Prefetch(a->_boneTransforms.data());
      },
      [](const Animator* a) {
        for (const Transform* bone : a->_boneTransforms) PrefetchForWrite(bone);
      },
      [deltaTime](Animator* a) { a->Advance(deltaTime); });
  _sharing = false;
}

}  // namespace hc
