// Physics queries and steps at the sizes of a board fight: 600 crowd members and 40 tile
// triggers on a 16 x 16 board of 4-unit cells.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layer_mask.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace hc {
namespace {

constexpr float kBoard = 64.0f;  // 16 cells of 4 units

// Each benchmark below builds its own scene before its timed loop. The engine is created by a
// member initializer, so it exists before the constructor body makes any object, and being
// declared first it is destroyed last.
struct FightScene {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::vector<GameObject*> members;
  std::vector<glm::vec3> probes;

  FightScene() {
    // A fixed seed gives every scene the same layout, so runs stay comparable.
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      // The top 24 bits over 2^24 give a value from 0 up to, but not including, 1; a float holds
      // 24 bits exactly, so nothing rounds up to 1.
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 40; ++i) {
      GameObject* tile = GameObject::Create("tile");
      tile->SetLayer(i % 2 ? LayerMask::Trap : LayerMask::Bonus);
      // Rows of 16 tiles start at z = 18 and lie edge to edge: i = 17 is column 1, row 1, centred
      // at x = 6, z = 22.
      tile->transform()->SetPosition(
          {4.0f * static_cast<float>(i % 16) + 2.0f, 0.1f, 4.0f * static_cast<float>(i / 16) + 18.0f});
      auto* box = tile->AddComponent<BoxCollider>();
      box->size = {4.0f, 0.2f, 4.0f};
      box->isTrigger = true;
    }
    for (int i = 0; i < 600; ++i) {
      GameObject* member = GameObject::Create("member");
      member->SetLayer(i < 300 ? LayerMask::Player : LayerMask::Enemy);
      member->transform()->SetPosition({next() * kBoard, 0.5f, next() * kBoard});
      auto* capsule = member->AddComponent<CapsuleCollider>();
      capsule->radius = 0.3f;
      capsule->height = 1.2f;
      members.push_back(member);
    }
    for (int i = 0; i < 1000; ++i) probes.push_back({next() * kBoard, 0.0f, next() * kBoard});
    // Stepping once here keeps the first step's work out of the timed loops.
    engine->Step(1.0f / 60.0f);
  }
};

void BM_OverlapSphere600(benchmark::State& state) {
  FightScene scene;
  // Room for one collider is enough, since only the returned count is used.
  Collider* buffer[1];
  const int tiles = LayerMask::Bit(LayerMask::Trap) | LayerMask::Bit(LayerMask::Bonus);
  const int enemies = LayerMask::Bit(LayerMask::Enemy);
  int found = 0;
  for (auto _ : state) {
    for (GameObject* member : scene.members) {
      const glm::vec3 p = member->transform()->position();
      found += Physics::OverlapSphere(p, 1.0f, buffer, 1, enemies, true);
      found += Physics::OverlapSphere(p, 1.0f, buffer, 1, tiles, true);
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetLabel("600 members x (enemy check + tile check) per iteration");
  state.SetItemsProcessed(state.iterations() * 1200);
}
BENCHMARK(BM_OverlapSphere600)->Unit(benchmark::kMicrosecond);

void BM_Raycast1000(benchmark::State& state) {
  FightScene scene;
  int hits = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < scene.probes.size(); ++i) {
      RaycastHit hit;
      const glm::vec3 from = scene.probes[i] + glm::vec3(0, 20, 0);
      // Odd probes look straight down. Even ones move about 88 in x over their 100 units and sink
      // only about 17.6, from y = 20 to about 2.4.
      const glm::vec3 dir = i % 2 ? glm::vec3(0, -1, 0) : glm::normalize(glm::vec3(1, -0.2f, 0.5f));
      hits += Physics::Raycast(from, dir, 100.0f, LayerMask::Everything, hit) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

// One physics step while every member has moved: the cost a fighting frame pays for physics.
void BM_StepWith600MovedMembers(benchmark::State& state) {
  FightScene scene;
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.01f;
    // Odd members shift by +0.01 in x and even ones by -0.01, so none is at rest when the step
    // runs; the shifts add up over the iterations.
    for (size_t i = 0; i < scene.members.size(); ++i)
      scene.members[i]->transform()->Translate({0.01f * ((i % 2) ? 1.0f : -1.0f), 0.0f, 0.0f});
    scene.engine->Step(1.0f / 60.0f);
  }
  benchmark::DoNotOptimize(t);
}
BENCHMARK(BM_StepWith600MovedMembers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hc
