// How the maze's tools and traps show themselves in the maze scene: each tool lies as its own
// readable model, a rush leaves streaks only while it lasts, a blast flashes, raises dust and
// jolts the camera briefly, spikes warn before they rise, a closed trap hole shows its lid and
// blinks before it opens, and flame jets burn with a bounded flame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/camera_shake.h"
#include "effects/mesh_color.h"
#include "frame/game_events.h"
#include "levels/settings.h"
#include "maze/dynamite_ability.h"
#include "maze/maze_fixture.h"
#include "maze/speed_controller.h"
#include "maze/tools_controller.h"
#include "maze/traps.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "scenes/maze_scene.h"

namespace hc {
namespace {

class MazeLooks : public HeadlessMazeTest {
 protected:
  // Null both when no object has the name and when the object lacks the component.
  template <typename T>
  static T* Find(const char* name) {
    GameObject* go = Engine::Current().world().Find(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Skips components whose object, or a parent of it, is switched off. Null therefore means that
  // nothing of the type is showing, which is how the blast test sees that the flash is over.
  template <typename T>
  static T* FindActive() {
    std::vector<T*> all;
    Engine::Current().world().FindObjectsOfType(all);
    for (T* t : all)
      if (t->gameObject()->activeInHierarchy()) return t;
    return nullptr;
  }
  // A stand-in for the ball in a volume's callbacks.
  static Collider* Visitor() {
    // Tagged like the ball, but placed far below the maze so that it stays clear of the real
    // trigger volumes; the tests pass it to the callbacks themselves.
    GameObject* go = GameObject::Create("Visitor");
    go->SetTag("Player");
    go->transform()->SetPosition({0, -50, 0});
    return go->AddComponent<SphereCollider>();
  }
};

TEST_F(MazeLooks, EveryToolLiesAsItsOwnModelBigEnoughToReadFromThePlayCamera) {
  // The level holds no tool items; each tool below is made from the template.
  ASSERT_NE(BootToMaze({MazeLevelFromRows({"g..", "S.."})}), nullptr);
  const char* const models[] = {"Stick", "Crystal", "Ring", "Arrow"};
  struct Case {
    Tools tool;
    const char* model;
  };
  const Case cases[] = {
      {Tools::Dynamite, "Stick"}, {Tools::FreezeTime, "Crystal"}, {Tools::Teleport, "Ring"}, {Tools::Rush, "Arrow"}};
  // The play camera looks down on the maze from the south at about 60 degrees.
  const glm::vec3 view = glm::normalize(glm::vec3(0.0f, -11.0f, 6.5f));
  const glm::vec3 right(1.0f, 0.0f, 0.0f);
  // At right angles to both other axes, about (0, -0.51, -0.86). Only the spread between the
  // smallest and largest value along it is used, so its sign makes no difference.
  const glm::vec3 up = glm::cross(right, view);
  for (const Case& c : cases) {
    GameObject* item = Templates::Instantiate(MazeTemplates::Tool);
    ShowToolKind(item, c.tool);
    Engine::Current().Step(kFrame);
    // Every model hangs under the one template, so the wanted one must be on and the other three
    // off.
    for (const char* name : models) {
      Transform* model = item->transform()->Find(name);
      ASSERT_NE(model, nullptr) << name;
      EXPECT_EQ(model->gameObject()->activeSelf(), std::string(name) == c.model) << ToolSlot::NameOf(c.tool);
    }
    // The silhouette the camera sees: the shown model's vertices on the screen's two axes.
    std::vector<MeshRenderer*> parts;
    item->transform()->Find(c.model)->gameObject()->GetComponentsInChildren<MeshRenderer>(parts, false);
    ASSERT_FALSE(parts.empty());
    // The bounds start inside out, so the first vertex sets all four.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (MeshRenderer* part : parts)
      for (const Vertex& v : part->mesh->vertices) {
        // Measured in world space, so the tilt and scale of the model and its parents count.
        const glm::vec3 p = glm::vec3(part->transform()->localToWorldMatrix() * glm::vec4(v.position, 1.0f));
        minX = std::min(minX, glm::dot(p, right)), maxX = std::max(maxX, glm::dot(p, right));
        minY = std::min(minY, glm::dot(p, up)), maxY = std::max(maxY, glm::dot(p, up));
      }
    EXPECT_GE(maxX - minX, 0.9f) << ToolSlot::NameOf(c.tool) << " is too narrow on screen";
    EXPECT_GE(maxY - minY, 0.9f) << ToolSlot::NameOf(c.tool) << " is seen edge on";
    Destroy(item);
  }
}

TEST_F(MazeLooks, ARushLeavesStreaksOnlyWhileItLastsAndTheBallMoves) {
  // Ten cells of 4 units give the ball a long straight run, so it is still moving when the streaks
  // are sampled.
  ASSERT_NE(Play(MazeLevelFromRows({"G.........", "S........."}, 60)), nullptr);
  RushStreaks* streaks = Find<RushStreaks>("RushStreaks");
  ASSERT_NE(streaks, nullptr);
  ASSERT_EQ(streaks->trails.size(), 2u);
  // Sums one counter over both trails: emittedCount for what was shed so far, particleCount for
  // what is still alive. Each call also checks that no trail exceeds its cap.
  auto count = [&](int (ParticleSystem::*of)() const) {
    int n = 0;
    for (Ref<ParticleSystem>& trail : streaks->trails) {
      EXPECT_LE(trail->particleCount(), trail->maxParticles);
      n += (trail.Get()->*of)();
    }
    return n;
  };
  FlickRight(0.5f);
  EXPECT_EQ(count(&ParticleSystem::emittedCount), 0) << "no streaks without a rush";
  // Sends the ball back to the left end and lets it come to rest, so the dash with the rush has
  // the full run ahead.
  Flick({-160, 0}, 2.0f);
  // Raises the event a used tool raises, so no item has to be picked up first.
  GameEvents::Instance()->onToolUsed.Invoke(Tools::Rush);
  StepSeconds(0.5f);
  EXPECT_EQ(count(&ParticleSystem::emittedCount), 0) << "none while the ball stands";
  // The short wait catches the ball in the middle of its dash.
  FlickRight(0.15f);
  EXPECT_TRUE(streaks->emitting());
  EXPECT_GT(count(&ParticleSystem::particleCount), 0);
  StepSeconds(4.0f);  // the rush lasts 4 s
  EXPECT_FLOAT_EQ(Ball()->rushFactor(), 1.0f);
  // Taken once the rush is over; the dash at the end must not add to it.
  const int shed = count(&ParticleSystem::emittedCount);
  StepSeconds(1.0f);
  EXPECT_EQ(count(&ParticleSystem::particleCount), 0) << "the last streaks fade";
  Flick({-160, 0}, 1.0f);
  EXPECT_EQ(count(&ParticleSystem::emittedCount), shed) << "none after the rush";
}

TEST_F(MazeLooks, ABlastFlashesRaisesDustAndJoltsTheCameraBriefly) {
  ASSERT_NE(Play(MazeLevelFromRows({"...", ".S.", "..."}, 60)), nullptr);
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  StepSeconds(3.0f);  // the camera has settled behind the ball
  const glm::vec3 still = camera->transform()->position();
  GameObject* charge = Templates::Instantiate(MazeTemplates::Dynamite);
  // The ball starts in cell (1, 1), whose centre is at 4 * 1 - 2 = 2 on both axes, so the charge
  // lies in the ball's own cell.
  charge->transform()->SetPosition({2.0f, 0.0f, 2.0f});
  DynamiteAbility* dynamite = charge->GetComponent<DynamiteAbility>();
  // Waits for the fuse, but no longer than 600 steps; the assertion after it tells a charge that
  // never went off from a missing effect.
  for (int i = 0; i < 600 && !dynamite->exploded(); ++i) Step();
  ASSERT_TRUE(dynamite->exploded());
  Step();
  CameraShake* shake = camera->GetComponent<CameraShake>();
  ASSERT_NE(shake, nullptr);
  EXPECT_TRUE(shake->shaking());
  BlastFlash* flash = FindActive<BlastFlash>();
  ASSERT_NE(flash, nullptr) << "the blast flashes";
  ParticleSystem* dust = Find<ParticleSystem>("Dust");
  ASSERT_NE(dust, nullptr);
  EXPECT_GT(dust->particleCount(), 0);
  float largest = 0.0f, moved = 0.0f;
  // Keeps the peak over 60 frames, because the offset of a single frame may happen to be near
  // zero. The shake's own offset and the camera's real movement are tracked apart, so a shake that
  // never reaches the camera is noticed.
  for (int i = 0; i < 60; ++i) {
    largest = std::max(largest, glm::length(shake->offset()));
    moved = std::max(moved, glm::length(camera->transform()->position() - still));
    Step();
  }
  EXPECT_GT(largest, 0.0f);
  EXPECT_GT(moved, 0.01f) << "the camera itself jolts";
  // The extra 1 % allows for rounding.
  EXPECT_LE(largest, dynamite->shakeAmplitude * 1.01f) << "a small jolt";
  EXPECT_FALSE(shake->shaking()) << "over within a second";
  EXPECT_EQ(FindActive<BlastFlash>(), nullptr) << "the flash is gone";
  Step();
  EXPECT_LT(glm::length(camera->transform()->position() - still), 1e-3f) << "the camera is back where it was";

  // With less motion asked for, the same blast leaves the camera where it stood.
  Settings::Instance().reducedMotion = true;
  // Measured afresh, so the comparison does not lean on the first blast having settled exactly.
  const glm::vec3 before = camera->transform()->position();
  GameObject* second = Templates::Instantiate(MazeTemplates::Dynamite);
  second->transform()->SetPosition({2.0f, 0.0f, 2.0f});
  DynamiteAbility* calm = second->GetComponent<DynamiteAbility>();
  for (int i = 0; i < 600 && !calm->exploded(); ++i) Step();
  ASSERT_TRUE(calm->exploded());
  // Checked on every frame after the blast, since even a jolt of one frame would break the
  // setting.
  for (int i = 0; i < 30; ++i) {
    Step();
    EXPECT_FALSE(shake->shaking());
    EXPECT_LT(glm::length(camera->transform()->position() - before), 1e-4f);
  }
}

TEST_F(MazeLooks, SpikesWarnBeforeTheyRiseAndSinkOnceTheBallHasGone) {
  ASSERT_NE(BootToMaze({MazeLevelFromRows({"g.^", "S.."})}), nullptr);
  SpikesTell* tell = FindActive<SpikesTell>();
  ASSERT_NE(tell, nullptr);
  BaseMeshColor* plate = tell->plate.Get();
  ASSERT_NE(plate, nullptr);
  GameObject* points = tell->points.Get();
  ASSERT_NE(points, nullptr);
  const float restY = points->transform()->localPosition().y;
  Collider* ball = Visitor();
  using S = SpikesTell::State;
  // From here the callbacks are called by hand, so the times below count from a known moment.
  EXPECT_EQ(tell->state(), S::Rest);
  tell->OnTriggerEnter(ball);
  struct Phase {
    float at;  // seconds after the ball came near
    S state;
    float height;
  };
  const float warn = SpikesTell::kWarnSeconds, rise = SpikesTell::kRiseSeconds;
  // A height of -1 means it is not checked: just after the warning the state is already Raised
  // while the points are still on their way up.
  const Phase phases[] = {
      {warn * 0.5f, S::Warning, 0.0f}, {warn + 0.03f, S::Raised, -1.0f}, {warn + rise + 0.05f, S::Raised, 1.0f}};
  float now = 0.0f;
  for (const Phase& p : phases) {
    // The phase times are absolute, so only the difference from the last one is stepped.
    StepSeconds(p.at - now);
    now = p.at;
    EXPECT_EQ(tell->state(), p.state) << "at " << p.at << " s";
    if (p.height >= 0.0f) {
      EXPECT_FLOAT_EQ(tell->height(), p.height) << "at " << p.at << " s";
    }
    if (p.state == S::Warning) {
      EXPECT_NE(plate->writtenColor(), tell->calm) << "the plate flares during the tell";
    }
  }
  // At rest the points sit restDrop below their raised place, so a full rise moves them by exactly
  // that much.
  EXPECT_NEAR(points->transform()->localPosition().y - restY, tell->restDrop, 1e-4f) << "the points stand up";
  tell->OnTriggerExit(ball);
  StepSeconds(SpikesTell::kSinkSeconds + 0.1f);
  EXPECT_EQ(tell->state(), S::Rest);
  EXPECT_FLOAT_EQ(tell->height(), 0.0f);
  EXPECT_EQ(plate->writtenColor(), tell->calm);
  // A touch during the tell stabs at once.
  tell->OnTriggerEnter(ball);
  StepSeconds(warn * 0.3f);
  ASSERT_EQ(tell->state(), S::Warning);
  tell->Stab();
  // Leaves time for the rise only, so the 70 % of the warning still to come must have been
  // skipped.
  StepSeconds(rise + 0.03f);
  EXPECT_FLOAT_EQ(tell->height(), 1.0f);
}

TEST_F(MazeLooks, AClosedTrapHoleShowsItsLidAndBlinksFromItsTriggerUntilItOpens) {
  ASSERT_NE(BootToMaze({MazeLevelFromRows({"g.e", "S.o"})}), nullptr);
  TrapLidTell* tell = FindActive<TrapLidTell>();
  ASSERT_NE(tell, nullptr);
  SlidingFloor* hole = tell->hole.Get();
  ASSERT_NE(hole, nullptr);
  // The lid is not the plain floor: a closed hole is seen before it opens.
  MeshRenderer* lid = tell->lid->GetComponent<MeshRenderer>();
  ASSERT_NE(lid, nullptr);
  EXPECT_NE(lid->material()->GetColor("_BaseColor"), MazeMaterials().floor->GetColor("_BaseColor"));
  // Read before the trigger, as the colour that blinking frames are told from and that the lid
  // must return to.
  const glm::vec4 calm = tell->lid->writtenColor();
  Collider* ball = Visitor();
  // The ball enters and leaves at once: the hole must go on to open even though nothing stands on
  // it any more.
  hole->OnTriggerEnter(ball);
  hole->OnTriggerExit(ball);
  std::vector<glm::vec4> seen;
  while (hole->status() == SlidingFloor::Status::Triggered) {
    Step();
    // The step may be the one that opens the hole, and then the warning may already be off; the
    // second half allows for that last frame.
    EXPECT_TRUE(tell->warning() || hole->status() != SlidingFloor::Status::Triggered);
    seen.push_back(tell->lid->writtenColor());
  }
  const auto blinking = std::count_if(seen.begin(), seen.end(), [&](const glm::vec4& c) { return c != calm; });
  // Blinking alternates with the calm colour, so not every frame can differ; more than a third
  // must.
  EXPECT_GT(blinking, static_cast<long>(seen.size() / 3)) << "the lid blinks through the warning";
  // One more frame lets the tell follow the hole's new state.
  Step();
  EXPECT_FALSE(tell->warning());
  EXPECT_EQ(tell->lid->writtenColor(), calm);
}

TEST_F(MazeLooks, FlameJetsBurnWithABoundedFlameThatAFreezeHolds) {
  // The jet is on side 3 (x-1) of cell (2, 1), the right end of the top row, so it stands between
  // that cell and its left neighbour.
  ASSERT_NE(Play(MazeLevelFromRows({"g..", "S.."}, 0, {{{2, 1}, 3, LevelEntityType::WallFlameThrower}})), nullptr);
  FlameJet* jet = FindActive<FlameJet>();
  ASSERT_NE(jet, nullptr);
  ParticleSystem* flames = jet->GetComponentInChildren<ParticleSystem>();
  ASSERT_NE(flames, nullptr);
  StepSeconds(1.0f);
  EXPECT_TRUE(flames->isPlaying());
  EXPECT_GT(flames->particleCount(), 0);
  EXPECT_LE(flames->particleCount(), flames->maxParticles);
  // The cap is itself checked, because staying below a very large one would prove little.
  EXPECT_LE(flames->maxParticles, 32);
  GameEvents::Instance()->onTimeFreezeChanged.Invoke(true);
  // No step lies between the event and the check, so the flame has to pause within the call, and
  // likewise resume below.
  EXPECT_TRUE(flames->isPaused());
  GameEvents::Instance()->onTimeFreezeChanged.Invoke(false);
  EXPECT_TRUE(flames->isPlaying());
}

}  // namespace
}  // namespace hc
