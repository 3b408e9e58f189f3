/*
 * Tests three effect components in a stepped engine: one that sends texture rectangles to a
 * renderer, one that plays a group of particle systems and switches it off in time, and one that
 * shifts an animation's phase by position. Objects are set up while inactive, so the components
 * find their fields filled in when they start. The rectangle tests read the property block and the
 * component's own write counter, which shows whether a frame did needless work. The timing tests
 * count frames of 0.1 s.
 */
#include "effects/mesh_uv.h"

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/render/particle_system.h"

namespace hc {
namespace {

constexpr float kDt = 0.1f;

glm::vec4 Written(const Renderer* renderer, const char* name) {
  MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block);
  // The fallback of -1 marks an absent property; the rectangles used here have no negative part.
  return block.GetVector(name, glm::vec4(-1.0f));
}

class MeshUVTest : public ::testing::Test {
 protected:
  // Leaves the figure inactive, so a test can add overrides or change rectangles before the first
  // write.
  void SetUp() override {
    figure = GameObject::CreateInactive("Figure");
    renderer = figure->AddComponent<MeshRenderer>();
    renderer->mesh = Meshes::Box();
    renderer->SetMaterial(Material::Create("Atlas", glm::vec4(1.0f)));
    uv = figure->AddComponent<MeshUV>();
  }
  Engine engine;
  GameObject* figure = nullptr;
  MeshRenderer* renderer = nullptr;
  MeshUV* uv = nullptr;
};

TEST_F(MeshUVTest, WritesAllFourSlotsOnlyWhenARectangleChanged) {
  MaterialPropertyBlock tint;
  tint.SetColor("_BaseColor", glm::vec4(1, 0, 0, 1));
  renderer->SetPropertyBlock(tint);
  figure->SetActive(true);
  engine.StepFrames(1, kDt);
  // The first frame writes the defaults: the whole texture in slot 0, nothing in the others.
  EXPECT_EQ(uv->writes(), 1);
  EXPECT_EQ(Written(renderer, "_uv0"), glm::vec4(0, 0, 1, 1));
  for (const char* name : {"_uv1", "_uv2", "_uv3"}) EXPECT_EQ(Written(renderer, name), glm::vec4(0.0f)) << name;
  EXPECT_EQ(Written(renderer, "_BaseColor"), glm::vec4(1, 0, 0, 1));  // other overrides kept
  EXPECT_TRUE(renderer->rendererBlock().instanceable());              // the rectangles travel per instance

  engine.StepFrames(3, kDt);
  EXPECT_EQ(uv->writes(), 1) << "standing rectangles cost no writes";

  struct Case {
    int slot;
    glm::vec4 rect;
  };
  // The changes add up, as a rectangle set for an earlier case stays in place for the later ones.
  const Case cases[] = {{0, {0.5f, 0, 0.5f, 0.5f}}, {1, {0, 0.5f, 0.25f, 0.25f}}, {3, {0.75f, 0.75f, 0.25f, 0.25f}}};
  int expectedWrites = 1;
  for (const Case& c : cases) {
    uv->uvs[static_cast<size_t>(c.slot)] = c.rect;
    // The first of the two frames writes the change and the second must not, so the counter goes
    // up by exactly one per case: 2, 3, 4.
    engine.StepFrames(2, kDt);
    ++expectedWrites;
    EXPECT_EQ(uv->writes(), expectedWrites) << "slot " << c.slot;
    EXPECT_EQ(Written(renderer, MeshUV::_shaderParams[static_cast<size_t>(c.slot)].c_str()), c.rect);
    // Asks for the value that material slot 0 ends up with, not just what the block stores.
    EXPECT_EQ(renderer->EffectiveVector(0, MeshUV::_shaderParams[static_cast<size_t>(c.slot)]), c.rect);
  }
}

TEST_F(MeshUVTest, AddUVFillsFourSlotsAndIncUVSkipsOne) {
  const glm::vec4 a{0.1f, 0, 0, 0}, b{0.2f, 0, 0, 0}, c{0.3f, 0, 0, 0}, d{0.4f, 0, 0, 0}, e{0.5f, 0, 0, 0};
  // Moves on without writing, so slot 0 keeps its default and the next rectangle lands in slot 1.
  uv->IncUV();
  uv->AddUV(a);  // slot 1
  uv->AddUV(b);
  uv->AddUV(c);
  uv->AddUV(d);  // past the last slot: ignored
  uv->AddUV(e);
  EXPECT_EQ(uv->uvs[0], glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(uv->uvs[1], a);
  EXPECT_EQ(uv->uvs[2], b);
  EXPECT_EQ(uv->uvs[3], c);
}

TEST_F(MeshUVTest, ParticleGroupStopsEveryEmitterAndSwitchesOffAfterTheLongest) {
  GameObject* group = GameObject::CreateInactive("Blast");
  std::vector<ParticleSystem*> emitters;
  // The second emitter is the longest at 1.5 s, even with the first one's delay counted: 0.2 + 1.0
  // = 1.2 s.
  const std::pair<float, float> delayDuration[] = {{0.2f, 1.0f}, {0.0f, 1.5f}};
  for (auto [delay, duration] : delayDuration) {
    auto* ps = GameObject::Create("Emitter", group->transform())->AddComponent<ParticleSystem>();
    ps->startDelay = delay;
    ps->duration = duration;
    // A looping emitter does not end by itself, so finding it stopped later proves that Stop
    // reached it.
    ps->looping = true;
    emitters.push_back(ps);
  }
  auto* effect = group->AddComponent<ParticleSystemGroup>();
  effect->particleSystems = emitters;
  effect->disableTimed = true;
  effect->timeAlive = 0.0f;  // the longest emitter decides
  group->SetActive(true);
  // Being switched on once is enough to replace the zero in timeAlive with the longest time.
  // Switching off again means Play has to activate the group itself.
  group->SetActive(false);
  EXPECT_FLOAT_EQ(effect->timeAlive, 1.5f);

  effect->Play();
  EXPECT_TRUE(group->activeSelf());
  for (ParticleSystem* ps : emitters) EXPECT_TRUE(ps->isPlaying());
  engine.StepFrames(5, kDt);
  effect->Stop();
  for (ParticleSystem* ps : emitters) EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(group->activeSelf()) << "stopping leaves the object on";
  // Comes 0.5 s after the first play. If it restarted the timer, the group would stay on until 2.0
  // s and the check at 1.6 s would fail.
  effect->Play();             // a second play does not move the first switch-off
  engine.StepFrames(8, kDt);  // 1.3 s after the first play
  EXPECT_TRUE(group->activeSelf());
  engine.StepFrames(3, kDt);  // 1.6 s
  EXPECT_FALSE(group->activeSelf());
}

TEST_F(MeshUVTest, AnimatorUpdateByXAdvancesByMaskedPositionTimesPlayingClips) {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "Bob";
  AnimatorLayer layer;
  // With a length of 10 s, normalized time is the number of seconds skipped divided by ten.
  layer.states = {AnimatorState{.name = "Loop", .length = 10}};
  controller->layers.push_back(layer);

  struct Case {
    glm::vec3 position;
    glm::vec3 mask;
    bool withAnimator;
    float expectedNormalized;
  };
  const Case cases[] = {
      {{4, 7, 2}, {1, 0, 1}, true, 0.3f},    // 0.5 × (4 + 2) = 3 s of a 10 s loop
      {{4, 7, 2}, {0, 1, 0}, true, 0.35f},   // 0.5 × 7
      {{0, 5, 0}, {1, 0, 1}, true, 0.0f},    // the masked axes are at zero
      {{4, 7, 2}, {1, 0, 1}, false, -1.0f},  // no controller: nothing to do, nothing breaks
  };
  for (const Case& c : cases) {
    GameObject* row = GameObject::CreateInactive("Row");
    row->transform()->SetPosition(c.position);
    Animator* animator = nullptr;
    if (c.withAnimator) {
      animator = row->AddComponent<Animator>();
      animator->SetController(controller);
    }
    auto* phase = row->AddComponent<AnimatorUpdateByX>();
    phase->axisMask = c.mask;
    row->SetActive(true);
    // At normal speed the frame itself would add 0.1 s, giving 0.31 instead of 0.3, far outside
    // the tolerance of 1e-4.
    Time::SetTimeScale(0.0f);  // only the start's skip moves the clock
    engine.StepFrames(1, kDt);
    // The time scale is static, so it would otherwise carry over into the next row.
    Time::SetTimeScale(1.0f);
    // The row without an animator only has to get through its frame; its expected -1 is not
    // compared with anything.
    if (animator) {
      EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expectedNormalized, 1e-4f);
    }
    Destroy(row);
    engine.StepFrames(1, kDt);
  }
}

}  // namespace
}  // namespace hc
