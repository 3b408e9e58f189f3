#include "platform/animation/figure_rig.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace hc {

namespace {

enum Bone { kBodyBone, kHeadBone, kArmLBone, kArmRBone, kLegLBone, kLegRBone, kBoneCount };

// Layout of a figure 1.8 units tall (see the header).
const glm::vec3 kLayout[kBoneCount] = {
    {0, 0.9f, 0}, {0, 1.6f, 0}, {-0.3f, 1.45f, 0}, {0.3f, 1.45f, 0}, {-0.12f, 0.85f, 0}, {0.12f, 0.85f, 0},
};
constexpr float kLayoutHeight = 1.8f;

constexpr float kTau = glm::two_pi<float>();

glm::quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// Lifts every part: they are all children of the figure's root, so the whole figure hops.
void Lift(Pose& pose, float height) {
  for (BonePose& bone : pose) bone.position.y += height;
}

// Breathing: the chest swells a little and the arms drift with it.
void IdleMotion(const MotionInput& in, Pose& pose) {
  const float breath = std::sin(in.normalizedTime * kTau);
  pose[kBodyBone].scale.y *= 1.0f + 0.02f * breath;
  pose[kHeadBone].position.y += 0.015f * breath;
  pose[kArmLBone].rotation = AboutZ(-3.0f - 2.0f * breath) * pose[kArmLBone].rotation;
  pose[kArmRBone].rotation = AboutZ(3.0f + 2.0f * breath) * pose[kArmRBone].rotation;
}

// How far the walk has become a run: 0 at walkSpeed and below, 1 at runSpeed and above. All the
// walk reads of the parameters, so it is also the key under which figures share its pose.
float RunBlend(const FigureRigSettings& settings, const Animator& animator) {
  // By id: the walk reads it every frame.
  static const int32_t kSpeed = Animator::StringToHash("speed");
  const float speed = animator.GetFloat(kSpeed);
  const float span = std::max(settings.runSpeed - settings.walkSpeed, 1e-6f);
  return std::clamp((speed - settings.walkSpeed) / span, 0.0f, 1.0f);
}

// Walk and run in one cycle: the stride, the arm swing, the bob and the forward lean all grow
// from the walk to the run as "speed" goes from walkSpeed to runSpeed.
Motion WalkMotion(FigureRigSettings settings) {
  return [settings](const MotionInput& in, Pose& pose) {
    const float run = RunBlend(settings, in.animator);
    const float swing = std::sin(in.normalizedTime * kTau);
    const float legs = glm::mix(25.0f, 45.0f, run) * swing;
    const float arms = glm::mix(20.0f, 55.0f, run) * swing;
    pose[kLegLBone].rotation = AboutX(legs) * pose[kLegLBone].rotation;
    pose[kLegRBone].rotation = AboutX(-legs) * pose[kLegRBone].rotation;
    pose[kArmLBone].rotation = AboutX(-arms) * pose[kArmLBone].rotation;
    pose[kArmRBone].rotation = AboutX(arms) * pose[kArmRBone].rotation;
    // Two steps per cycle, so the body bobs twice.
    const float bob = glm::mix(0.03f, 0.08f, run) * std::abs(std::sin(in.normalizedTime * kTau));
    const float lean = glm::mix(4.0f, 12.0f, run);
    Lift(pose, bob);
    pose[kBodyBone].rotation = AboutX(lean) * pose[kBodyBone].rotation;
    pose[kHeadBone].rotation = AboutX(lean * 0.5f) * pose[kHeadBone].rotation;
  };
}

// Cheering: both arms up and waving, hopping on the spot.
void SuccessMotion(const MotionInput& in, Pose& pose) {
  const float wave = 12.0f * std::sin(in.normalizedTime * kTau * 2);
  pose[kArmLBone].rotation = AboutZ(-150.0f + wave) * pose[kArmLBone].rotation;
  pose[kArmRBone].rotation = AboutZ(150.0f - wave) * pose[kArmRBone].rotation;
  Lift(pose, 0.25f * std::sin(in.normalizedTime * glm::pi<float>()));
}

// Tipping over backwards about the feet, faster as it goes, and lying still at the end.
void FallMotion(const MotionInput& in, Pose& pose) {
  const float t = in.normalizedTime;
  const glm::quat tip = AboutX(-90.0f * t * t);
  for (BonePose& bone : pose) {
    bone.position = tip * bone.position;
    bone.rotation = tip * bone.rotation;
  }
  pose[kArmLBone].rotation = AboutZ(-30.0f * t) * pose[kArmLBone].rotation;
  pose[kArmRBone].rotation = AboutZ(30.0f * t) * pose[kArmRBone].rotation;
}

std::shared_ptr<const AnimatorController> MakeController(const FigureRigSettings& settings) {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "Figure";
  controller->bones = {FigureRig::kBody, FigureRig::kHead, FigureRig::kArmL,
                       FigureRig::kArmR, FigureRig::kLegL, FigureRig::kLegR};
  controller->parameters = {
      {"speed", AnimatorParameterType::Float},
      {"Success", AnimatorParameterType::Trigger},
      {"fall", AnimatorParameterType::Trigger},
  };
  AnimatorLayer layer;
  layer.defaultState = "Idle";

  // Every motion below is a function of its phase (and the walk of its run blend), so figures
  // at the same place of a state share one evaluation of it.
  AnimatorState idle{.name = "Idle", .length = 2.5f, .motion = IdleMotion, .sharedPose = true};
  idle.transitions.push_back({.destination = "Walk",
                              .conditions = {{AnimatorConditionMode::Greater, "speed", settings.walkThreshold}},
                              .duration = 0.15f});
  AnimatorState walk{.name = "Walk",
                     .length = 0.8f,
                     .clipCount = 2,
                     .motion = WalkMotion(settings),
                     .sharedPose = true,
                     .poseKey = [settings](const Animator& animator) { return RunBlend(settings, animator); }};
  walk.transitions.push_back({.destination = "Idle",
                              .conditions = {{AnimatorConditionMode::Less, "speed", settings.idleThreshold}},
                              .duration = 0.2f});
  AnimatorState success{.name = "Success", .length = 0.6f, .motion = SuccessMotion, .sharedPose = true};
  AnimatorState fall{.name = "Fall", .length = 0.8f, .loop = false, .motion = FallMotion, .sharedPose = true};
  layer.states = {idle, walk, success, fall};
  layer.anyStateTransitions = {
      {.destination = "Success", .conditions = {{AnimatorConditionMode::If, "Success", 0}}, .duration = 0.2f},
      {.destination = "Fall", .conditions = {{AnimatorConditionMode::If, "fall", 0}}, .duration = 0.1f},
  };
  controller->layers.push_back(std::move(layer));
  return controller;
}

}  // namespace

std::shared_ptr<const AnimatorController> FigureRig::Controller(const FigureRigSettings& settings) {
  static const FigureRigSettings defaults;
  static const std::shared_ptr<const AnimatorController> shared = MakeController(defaults);
  const bool isDefault = settings.walkThreshold == defaults.walkThreshold &&
                         settings.idleThreshold == defaults.idleThreshold && settings.walkSpeed == defaults.walkSpeed &&
                         settings.runSpeed == defaults.runSpeed;
  return isDefault ? shared : MakeController(settings);
}

void FigureRig::Awake() {
  if (!_built) Build();
}

void FigureRig::Build(const FigureRigSettings& settings) {
  _built = true;
  const char* names[kBoneCount] = {kBody, kHead, kArmL, kArmR, kLegL, kLegR};
  const float scale = height / kLayoutHeight;
  for (int i = 0; i < kBoneCount; ++i) {
    Transform* part = Part(names[i]);
    if (!part) part = GameObject::Create(names[i], transform())->transform();
    part->SetLocalPosition(kLayout[i] * scale);
    part->SetLocalRotation(glm::quat(1, 0, 0, 0));
    part->SetLocalScale(glm::vec3(1));
  }
  Animator* animator = GetComponent<Animator>();
  if (!animator) animator = gameObject()->AddComponent<Animator>();
  animator->SetController(Controller(settings));
  _animator = animator;
}

Transform* FigureRig::Part(const std::string& name) const {
  for (Transform* child : transform()->children())
    if (child->gameObject()->name() == name) return child;
  return nullptr;
}

}  // namespace hc
