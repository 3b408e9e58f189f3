#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include "platform/animation/figure_rig.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hc {
namespace {

constexpr float kDt = 0.1f;

// A one-bone controller: "Idle" (1 s loop), "Jump" (0.5 s, once; back to Idle at its end),
// "Run" (entered when "speed" > 0.5, left below 0.1). The bone's x position shows which
// state plays and where: Idle puts it at 0, Jump at 10 + time, Run at 20 + time.
std::shared_ptr<const AnimatorController> TestController() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Test";
  c->bones = {"Bone"};
  c->parameters = {{.name = "speed"}, {.name = "jump", .type = AnimatorParameterType::Trigger}};
  auto at = [](float base) {
    return [base](const MotionInput& in, Pose& pose) { pose[0].position.x = base + in.normalizedTime; };
  };
  AnimatorLayer layer;
  AnimatorState idle{.name = "Idle", .tag = "calm", .length = 1, .motion = [](const MotionInput&, Pose&) {}};
  idle.transitions = {
      {.destination = "Jump", .conditions = {{AnimatorConditionMode::If, "jump", 0}}, .duration = 0},
      {.destination = "Run", .conditions = {{AnimatorConditionMode::Greater, "speed", 0.5f}}, .duration = 0.2f},
  };
  AnimatorState jump{.name = "Jump", .length = 0.5f, .loop = false, .motion = at(10)};
  jump.transitions = {{.destination = "Idle", .hasExitTime = true, .exitTime = 1, .duration = 0}};
  AnimatorState run{.name = "Run", .length = 1, .motion = at(20), .rootVelocity = {0, 0, 2}};
  run.transitions = {
      {.destination = "Idle", .conditions = {{AnimatorConditionMode::Less, "speed", 0.1f}}, .duration = 0}};
  layer.states = {idle, jump, run};
  c->layers.push_back(layer);
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = GameObject::Create("figure");
    bone = GameObject::Create("Bone", object->transform())->transform();
    animator = object->AddComponent<Animator>();
    animator->SetController(TestController());
  }
  std::string Current() const {
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    for (const char* name : {"Idle", "Jump", "Run"})
      if (info.IsName(name)) return name;
    return "?";
  }
  Engine engine;
  GameObject* object = nullptr;
  Transform* bone = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ControllerIsValidAndStartsInItsDefaultState) {
  EXPECT_TRUE(TestController()->Validate());
  EXPECT_EQ(Current(), "Idle");
  const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Base Layer.Idle"));
  EXPECT_TRUE(info.IsTag("calm"));
  EXPECT_FALSE(info.IsName("Run"));
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(3).valid) << "no such layer";
}

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransition) {
  animator->SetTrigger("jump");
  EXPECT_TRUE(animator->GetBool("jump"));
  engine.Step(kDt);
  EXPECT_EQ(Current(), "Jump");
  EXPECT_FALSE(animator->GetBool("jump")) << "taken by the transition";
  engine.StepFrames(5, kDt);  // past the jump's end
  EXPECT_EQ(Current(), "Idle");
  engine.StepFrames(10, kDt);
  EXPECT_EQ(Current(), "Idle") << "one trigger, one jump";

  // A trigger that no transition can take yet waits for one.
  animator->SetFloat("speed", 1);
  engine.StepFrames(4, kDt);
  ASSERT_EQ(Current(), "Run");
  animator->SetTrigger("jump");
  engine.StepFrames(3, kDt);
  EXPECT_EQ(Current(), "Run");
  EXPECT_TRUE(animator->GetBool("jump"));
  animator->SetFloat("speed", 0);
  engine.StepFrames(2, kDt);
  EXPECT_EQ(Current(), "Jump");
  animator->ResetTrigger("jump");
  EXPECT_FALSE(animator->GetBool("jump"));
}

TEST_F(AnimatorTest, FloatParameterDrivesACrossFade) {
  animator->SetFloat("speed", 0.4f);
  engine.Step(kDt);
  EXPECT_FALSE(animator->IsInTransition(0)) << "0.4 is not above 0.5";
  animator->SetFloat("speed", 0.6f);
  engine.Step(kDt);
  ASSERT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(Current(), "Idle");
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
  engine.Step(kDt);
  // Halfway through the 0.2 s fade the bone is halfway between Idle (0) and Run (20 + 0.1).
  EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-4f);
  EXPECT_NEAR(bone->localPosition().x, 0.5f * 20.1f, 1e-3f);
  engine.Step(kDt);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_EQ(Current(), "Run");
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, SpeedScalesAndZeroFreezes) {
  animator->SetFloat("speed", 1);  // keeps Run playing
  struct Case {
    float speed;
    float expected;  // normalised time after 0.3 s
  };
  for (const Case c : {Case{1, 0.3f}, Case{2, 0.6f}, Case{0.5f, 0.15f}, Case{0, 0}}) {
    animator->Play("Run", 0, 0);
    animator->speed = c.speed;
    engine.StepFrames(3, kDt);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expected, 1e-4f) << "speed " << c.speed;
  }
  // Frozen, the pose holds and triggers wait.
  const glm::vec3 held = bone->localPosition();
  animator->SetTrigger("jump");
  animator->SetFloat("speed", 0);
  engine.StepFrames(5, kDt);
  EXPECT_EQ(bone->localPosition(), held);
}

TEST_F(AnimatorTest, PlayStartsAStateAtANormalisedTime) {
  animator->Play("Run", 0, 0.25f);
  EXPECT_EQ(Current(), "Run");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
  animator->SetFloat("speed", 1);  // stay in Run
  engine.Step(kDt);
  EXPECT_NEAR(bone->localPosition().x, 20.35f, 1e-4f);

  // Without a time, a state already playing carries on; another one starts from 0.
  animator->Play("Run");
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.35f, 1e-4f);
  animator->Play("Jump");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);

  // Loops wrap their pose but keep counting; a state past its end holds its last pose.
  animator->Play("Run", 0, 2.5f);
  engine.Step(0);
  EXPECT_NEAR(bone->localPosition().x, 20.5f, 1e-4f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f);

  LogCapture log;
  animator->Play("Swim", 0, 0);
  EXPECT_EQ(Current(), "Run");
  EXPECT_TRUE(log.Contains("no state \"Swim\"", LogLevel::Warning));
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectOnlyWhenOn) {
  animator->SetFloat("speed", 1);
  animator->Play("Run", 0, 0);
  engine.StepFrames(5, kDt);
  EXPECT_EQ(object->transform()->position(), glm::vec3(0));
  animator->applyRootMotion = true;
  object->transform()->SetEulerAngles({0, 90, 0});  // facing +x: the state's +z becomes +x
  engine.StepFrames(5, kDt);
  EXPECT_NEAR(object->transform()->position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(object->transform()->position().z, 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, MissingParametersAreReportedOnceAndIgnored) {
  LogCapture log;
  for (int i = 0; i < 3; ++i) animator->SetFloat("sped", 1);
  animator->SetTrigger("speed");  // a float, not a trigger
  EXPECT_EQ(log.Count("no float parameter \"sped\""), 1);
  EXPECT_TRUE(log.Contains("no trigger parameter \"speed\""));
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0);
  EXPECT_FALSE(animator->HasParameter("sped"));
}

TEST_F(AnimatorTest, AParameterSetByIdIsTheOneOfThatName) {
  LogCapture log;
  animator->SetFloat(Animator::StringToHash("speed"), 0.75f);
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0.75f);
  EXPECT_FLOAT_EQ(animator->GetFloat(Animator::StringToHash("speed")), 0.75f);
  // A trigger of the id, or an id no parameter has, changes nothing and is reported once.
  for (int i = 0; i < 2; ++i) {
    animator->SetFloat(Animator::StringToHash("jump"), 1);
    animator->SetFloat(Animator::StringToHash("sped"), 1);
  }
  EXPECT_FLOAT_EQ(animator->GetFloat(Animator::StringToHash("sped")), 0.0f);
  EXPECT_EQ(log.Count("no float parameter"), 2);
  EXPECT_FALSE(animator->GetBool("jump"));
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0.75f);
}

TEST_F(AnimatorTest, DisabledAnimatorsStandStill) {
  animator->Play("Run", 0, 0);
  animator->SetFloat("speed", 1);
  animator->SetEnabled(false);
  engine.StepFrames(3, kDt);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  animator->SetEnabled(true);
  engine.StepFrames(3, kDt);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);
}

TEST(AnimatorControllerTest, ValidateReportsBrokenDescriptions) {
  LogCapture log;
  AnimatorController c;
  c.name = "Broken";
  AnimatorLayer layer;
  AnimatorState a{.name = "A", .length = 0};
  a.transitions = {{.destination = "Nowhere", .conditions = {{AnimatorConditionMode::If, "missing", 0}}}};
  layer.states = {a};
  c.layers.push_back(layer);
  EXPECT_FALSE(c.Validate());
  EXPECT_TRUE(log.Contains("length 0"));
  EXPECT_TRUE(log.Contains("missing state \"Nowhere\""));
  EXPECT_TRUE(log.Contains("missing parameter \"missing\""));
}

// --- shared poses ----------------------------------------------------------------------------

// Four one-bone figures on a controller whose motions count their evaluations. "Sway" shares its
// pose and keys it on "lean"; "Own" is the same motion without sharing. The bone's x is its
// bind x + phase + 10 × lean, so a pose copied from the wrong figure shows.
class SharedPoseTest : public ::testing::Test {
 protected:
  static constexpr int kFigures = 4;
  void SetUp() override {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Counting";
    c->bones = {"Bone"};
    c->parameters = {{.name = "lean"}};
    auto motion = [calls = calls](const MotionInput& in, Pose& pose) {
      ++*calls;
      pose[0].position.x += in.normalizedTime + 10 * in.animator.GetFloat("lean");
    };
    auto lean = [](const Animator& animator) { return animator.GetFloat("lean"); };
    AnimatorLayer layer;
    layer.states = {{.name = "Sway", .length = 1, .motion = motion, .sharedPose = true, .poseKey = lean},
                    {.name = "Own", .length = 1, .motion = motion}};
    c->layers.push_back(layer);
    for (int i = 0; i < kFigures; ++i) {
      GameObject* figure = GameObject::Create("figure");
      bones[i] = GameObject::Create("Bone", figure->transform())->transform();
      animators[i] = figure->AddComponent<Animator>();
      animators[i]->SetController(c);
    }
  }
  std::shared_ptr<int> calls = std::make_shared<int>(0);
  Engine engine;
  Transform* bones[kFigures]{};
  Animator* animators[kFigures]{};
};

TEST_F(SharedPoseTest, EqualKeysEvaluateOnceAndEveryFigureGetsItsOwnPose) {
  struct Case {
    const char* what;
    std::function<void(Animator* last, Transform* lastBone)> change;
    int evaluations;  // of the motion, in one frame of the four figures
    int ownPoses;     // poses not copied from another figure
  };
  const Case cases[] = {
      {"all alike", [](Animator*, Transform*) {}, 1, 1},
      {"one at another time", [](Animator* a, Transform*) { a->Play("Sway", 0, 0.5f); }, 2, 2},
      {"one a whole cycle on", [](Animator* a, Transform*) { a->Play("Sway", 0, 1.0f); }, 1, 1},
      {"one leaning", [](Animator* a, Transform*) { a->SetFloat("lean", 0.3f); }, 2, 2},
      {"one in a cross-fade", [](Animator* a, Transform*) { a->CrossFade("Sway", 0.5f, 0, 0.5f); }, 3, 2},
      {"one with another bind pose",
       [](Animator* a, Transform* bone) {
         bone->SetLocalPosition({5, 0, 0});
         a->SetController(a->controller());  // binds again: bind x 5
       },
       2, 2},
      {"all in a state that does not share",
       [this](Animator*, Transform*) {
         for (Animator* a : animators) a->Play("Own", 0, 0);
       },
       kFigures, kFigures},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < kFigures; ++i) {
      bones[i]->SetLocalPosition({0, 0, 0});
      animators[i]->SetController(animators[i]->controller());  // back to Sway at 0, bind x 0
    }
    c.change(animators[kFigures - 1], bones[kFigures - 1]);
    *calls = 0;
    engine.Step(0.25f);
    EXPECT_EQ(*calls, c.evaluations);
    EXPECT_EQ(AnimatorSystem::Get()->posesMade(), kFigures);
    EXPECT_EQ(AnimatorSystem::Get()->posesShared(), kFigures - c.ownPoses);
    // What each figure holds is what it evaluates alone (outside a frame nothing is shared).
    for (int i = 0; i < kFigures; ++i) {
      const float shared = bones[i]->localPosition().x;
      animators[i]->Advance(0);
      EXPECT_FLOAT_EQ(bones[i]->localPosition().x, shared) << "figure " << i;
    }
  }
  EXPECT_NE(bones[0]->localPosition().x, 0.0f) << "the motion moved the bone";
}

// --- the procedural figure -------------------------------------------------------------------

class FigureRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    figure = GameObject::Create("figure");
    rig = figure->AddComponent<FigureRig>();
  }
  glm::vec3 World(const char* part, const glm::vec3& local = glm::vec3(0)) const {
    return rig->Part(part)->TransformPoint(local);
  }
  Engine engine;
  GameObject* figure = nullptr;
  FigureRig* rig = nullptr;
};

TEST_F(FigureRigTest, BuildsTheNamedPartsAndAValidController) {
  for (const char* name :
       {FigureRig::kBody, FigureRig::kHead, FigureRig::kArmL, FigureRig::kArmR, FigureRig::kLegL, FigureRig::kLegR})
    EXPECT_TRUE(rig->Part(name)) << name;
  EXPECT_EQ(figure->transform()->childCount(), 6);
  rig->Build();
  EXPECT_EQ(figure->transform()->childCount(), 6) << "building again reuses the parts";
  ASSERT_TRUE(rig->animator());
  EXPECT_TRUE(FigureRig::Controller()->Validate());
  EXPECT_TRUE(rig->animator()->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(FigureRigTest, SpeedSwingsTheLegsAndARunSwingsThemWider) {
  Animator* animator = rig->animator();
  auto strideAt = [&](float speed) {
    animator->SetFloat("speed", speed);
    animator->Play("Walk", 0, 0.25f);  // the peak of the swing
    animator->Advance(0);
    return glm::distance(World(FigureRig::kLegL, {0, -0.8f, 0}), World(FigureRig::kLegR, {0, -0.8f, 0}));
  };
  const float walk = strideAt(0.05f), run = strideAt(0.2f);
  EXPECT_GT(walk, 0.5f);
  EXPECT_GT(run, walk * 1.4f);

  animator->Play("Idle", 0, 0);
  animator->SetFloat("speed", 0.1f);
  engine.StepFrames(5, 0.05f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  animator->SetFloat("speed", 0);
  engine.StepFrames(6, 0.05f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(FigureRigTest, FiguresShareAWalkOnlyAtTheSameStride) {
  GameObject* other = GameObject::Create("other");
  FigureRig* second = other->AddComponent<FigureRig>();
  auto legAngle = [](FigureRig* r) { return glm::angle(r->Part(FigureRig::kLegL)->localRotation()); };
  struct Case {
    float speedA, speedB;
    bool sameStride;
  };
  // Between walkSpeed (0.05) and runSpeed (0.2) the stride grows; beyond them it stays.
  for (const Case& c : {Case{0.1f, 0.15f, false}, Case{0.3f, 0.5f, true}, Case{0.12f, 0.12f, true}}) {
    SCOPED_TRACE(testing::Message() << c.speedA << " / " << c.speedB);
    rig->animator()->SetFloat("speed", c.speedA);
    second->animator()->SetFloat("speed", c.speedB);
    rig->animator()->Play("Walk", 0, 0.2f);
    second->animator()->Play("Walk", 0, 0.2f);
    engine.Step(0.0125f);  // to the peak of the swing
    const float a = legAngle(rig), b = legAngle(second);
    EXPECT_EQ(AnimatorSystem::Get()->posesShared(), c.sameStride ? 1 : 0);
    if (c.sameStride) {
      EXPECT_FLOAT_EQ(a, b);
    } else {
      EXPECT_GT(std::abs(a - b), glm::radians(2.0f));
    }
    second->animator()->Advance(0);
    EXPECT_FLOAT_EQ(legAngle(second), b) << "the copied pose is the figure's own";
  }
}

TEST_F(FigureRigTest, CheerRaisesTheArmsAndFallLaysTheFigureDown) {
  Animator* animator = rig->animator();
  const float shoulder = World(FigureRig::kArmL).y;
  animator->SetTrigger("Success");
  engine.StepFrames(10, 0.05f);
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Success"));
  EXPECT_GT(World(FigureRig::kArmL, {0, -0.6f, 0}).y, shoulder);
  EXPECT_GT(World(FigureRig::kArmR, {0, -0.6f, 0}).y, shoulder);

  animator->SetTrigger("fall");
  engine.StepFrames(30, 0.05f);
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
  EXPECT_LT(World(FigureRig::kHead).y, 0.3f) << "lying on the ground";
  EXPECT_LT(World(FigureRig::kHead).z, -1.0f) << "fell backwards";
}

// The pose goes to the bones through plain pointers, checked again whenever any object is
// destroyed: a bone destroyed mid-play is left alone from then on, and so is the object that
// takes its memory, while the bones that remain keep moving.
TEST_F(FigureRigTest, ABoneDestroyedMidPlayIsSkippedAndTheOthersKeepMoving) {
  Animator* animator = rig->animator();
  animator->SetFloat("speed", 0.2f);
  animator->Play("Walk", 0, 0);
  engine.StepFrames(2, 0.05f);
  Destroy(rig->Part(FigureRig::kLegL)->gameObject());
  engine.StepFrames(1, 0.05f);  // the destroy lands at the end of this frame
  GameObject* newcomer = GameObject::Create("newcomer");
  newcomer->transform()->SetLocalPosition({5, 6, 7});
  const glm::quat legBefore = rig->Part(FigureRig::kLegR)->localRotation();
  engine.StepFrames(3, 0.05f);
  EXPECT_EQ(rig->Part(FigureRig::kLegL), nullptr);
  EXPECT_EQ(newcomer->transform()->localPosition(), glm::vec3(5, 6, 7));
  EXPECT_EQ(newcomer->transform()->localRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_NE(rig->Part(FigureRig::kLegR)->localRotation(), legBefore) << "the other leg still swings";
}

}  // namespace
}  // namespace hc
