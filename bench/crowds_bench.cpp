// One frame of a board fight: two crowds of 300 members in contact, with their agents, radars,
// contact checks, deaths, animation and the physics step, and no drawing. Also counts the heap
// allocations made inside the timed frames (operator new is replaced in this program to count).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "audio/sfx.h"
#include "board/game.h"
#include "crowds/character.h"
#include "crowds/mob.h"
#include "crowds/pool_system.h"
#include "frame/game_events.h"
#include "platform/engine.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "scenes/boot.h"
#include "scenes/crowd_templates.h"
#include "scenes/scenes.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// The replacements pair malloc with free; g++ cannot see that they belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace hc {
namespace {

constexpr int kSide = 300;
constexpr float kDt = 1.0f / 60.0f;

struct FightScene {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  Game* game = nullptr;
  Mob* players = nullptr;
  Mob* enemies = nullptr;

  FightScene() {
    Templates::Clear();
    Random::Seed(3);
    InstallPlatform(*engine, true);
    RegisterGameContent();
    Sfx::WarmUp();
    GameEvents::Instance();
    NavMesh::SetSurface(
        NavMeshBuilder::Build({NavMeshBuildSource::Box({0, -0.5f, 0}, {60, 1, 60})}, NavMesh::GetDefaultSettings()));
    GameObject* host = GameObject::CreateInactive("Game");
    game = host->AddComponent<Game>();
    game->SetEnabled(false);  // no board: the crowds, its pools and its hit handler are what count
    InstallCrowds(game);
    game->poolPlayers->maxToPrewarm = 2 * kSide + 40;
    host->SetActive(true);
    engine->Step(kDt);
    players = MakeMob(0, {0, 0, -1.0f});
    enemies = MakeMob(1, {0, 0, 1.0f});
    TopUp();
  }
  ~FightScene() {
    engine.reset();
    Templates::Clear();
  }

  Mob* MakeMob(int team, glm::vec3 at) {
    GameObject* go = GameObject::CreateInactive("Crowd");
    go->transform()->SetPosition(at);
    Mob* mob = go->AddComponent<Mob>();
    mob->teamId = team;
    go->SetActive(true);
    return mob;
  }

  // Both crowds back to full strength, standing in contact; then a few frames to settle.
  void TopUp() {
    players->AddCount(kSide - players->Count());
    enemies->AddCount(kSide - enemies->Count());
    engine->StepFrames(3, kDt);
  }
};

void BM_Fight300v300Frame(benchmark::State& state) {
  FightScene scene;
  long allocations = 0;
  long frames = 0;
  int deaths = 0;
  for (auto _ : state) {
    if (scene.players->Count() < kSide * 3 / 4 || scene.enemies->Count() < kSide * 3 / 4) {
      state.PauseTiming();
      scene.TopUp();
      state.ResumeTiming();
    }
    const int before = scene.players->Count() + scene.enemies->Count();
    gCounting = true;
    scene.engine->Step(kDt);
    gCounting = false;
    deaths += before - (scene.players->Count() + scene.enemies->Count());
    ++frames;
  }
  allocations = gAllocations.exchange(0);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  state.counters["deaths_per_frame"] = benchmark::Counter(static_cast<double>(deaths) / static_cast<double>(frames));
}
BENCHMARK(BM_Fight300v300Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace hc
