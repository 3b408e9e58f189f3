// One frame of a board fight: two crowds of 300 members in contact, with their agents, radars,
// contact checks, deaths, animation and the physics step, and no drawing. Also counts the heap
// allocations made inside the timed frames (operator new is replaced in this program to count).
//
// To find where those allocations come from, set HEADCOUNT_ALLOC_STACKS=N: the call stack of every
// Nth allocation in the timed frames goes to stderr as raw frames ("binary(+offset)"), a sample
// spread over the whole run rather than its first frames; turn them into names with
// `addr2line -f -C -e headcount_bench OFFSET...`.

#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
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
// Every how many allocations a stack is printed (HEADCOUNT_ALLOC_STACKS); 0 prints none.
long gStackEvery = 0;
thread_local bool tInsideTrace = false;

// Prints the current call stack without touching the heap (backtrace_symbols_fd writes straight
// to the descriptor). The guard keeps backtrace's own first-use allocation from recursing.
void PrintAllocationStack(std::size_t size, long index) {
  if (tInsideTrace || gStackEvery <= 0 || index % gStackEvery != 0) return;
  tInsideTrace = true;
  void* frames[32];
  const int depth = backtrace(frames, 32);
  char header[64];
  const int n = std::snprintf(header, sizeof header, "--- allocation of %zu bytes\n", size);
  if (n > 0) (void)!write(STDERR_FILENO, header, static_cast<std::size_t>(n));
  backtrace_symbols_fd(frames + 1, depth - 1, STDERR_FILENO);
  tInsideTrace = false;
}
}  // namespace

// The replacements pair malloc with free; g++ cannot see that they belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) {
    PrintAllocationStack(size, gAllocations.fetch_add(1, std::memory_order_relaxed));
  }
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
  if (const char* every = std::getenv("HEADCOUNT_ALLOC_STACKS")) gStackEvery = std::atol(every);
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
