// One frame of a board fight: two crowds of N members a side in contact, with their agents,
// radars, contact checks, deaths, animation and the physics step, and no drawing. Also counts the
// heap allocations made inside the timed frames (operator new is replaced in this program to
// count).
//
// The same run weighs our layer against the bare libraries: after each frame a crowd of the
// library alone is handed a copy of the agents (same surface, settings, positions, targets and
// paths) and updated once, and a Bullet world of its own is handed the colliders' poses and
// stepped once. The counters give medians over the frames of the run:
//   frame_ms, us_per_agent        the whole frame, and per member of both crowds
//   crowd_ms, frame_per_crowd     the bare crowd update, and the frame in units of it
//   physics_ms, bare_physics_ms   our physics step inside the frame, Bullet's bare step
//   physics_per_bare              the first over the second
//   logic_ms                      the game's updates, routines and late updates
//   navigation_ms                 our navigation system inside the frame (wrapper and crowd)
//   animation_ms                  the animators
//   poses_shared                  the share of the animators' poses copied from another figure
//                                 at the same place of the same state rather than evaluated
//   rest_ms                       what follows: the render plan (no drawing), deferred destroys
//   agents_refused                agents the crowd had no room for ("the crowd is full"), in all
//   members_without_agent         most living members without a place in the crowd, in a frame
//
// The set-up skips the run with an error unless the crowds stand at strength, every member with
// its agent, the crowd's clock steps with the frames and the crowds have met; the run is skipped
// afterwards if a timed frame ran no crowd step or the bare libraries were handed nothing.
//
// To find where allocations come from, set HEADCOUNT_ALLOC_STACKS=N: the call stack of every
// Nth allocation in the timed frames goes to stderr as raw frames ("binary(+offset)"), a sample
// spread over the whole run rather than its first frames; turn them into names with
// `addr2line -f -C -e headcount_bench OFFSET...`.
//
// To profile the frame alone, set HEADCOUNT_FRAME_ONLY=1: the bare libraries are then not run
// (their counters read 0), so a sampling profiler sees only the game's frame.
//
// Under an instruction-counting profiler the run lasts only a few frames, all at the start of the
// fight. HEADCOUNT_SETTLE_FRAMES=N steps N frames before the measured ones, and every measured
// frame goes through TimedStep, so that the profiler can count those alone
// (valgrind --tool=callgrind --toggle-collect='hc::(anonymous namespace)::TimedStep*').

#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "audio/sfx.h"
#include "board/game.h"
#include "crowds/character.h"
#include "crowds/mob.h"
#include "crowds/pool_system.h"
#include "frame/game_events.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"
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
// Objects aligned to a cache line come through these.
void* operator new(std::size_t size, std::align_val_t align) {
  if (gCounting.load(std::memory_order_relaxed)) {
    PrintAllocationStack(size, gAllocations.fetch_add(1, std::memory_order_relaxed));
  }
  const auto alignment = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(alignment, (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace hc {
namespace {

constexpr float kDt = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

// Marks the moment the engine reaches its place in the frame's system order, so a frame can be
// split into its phases without touching the systems being measured.
template <int Mark>
struct Stopwatch : EngineSystem {
  Clock::time_point at;
  void Simulate(float /*deltaTime*/) override { at = Clock::now(); }
};

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

__attribute__((noinline)) void TimedStep(Engine& engine) { engine.Step(kDt); }

double Median(std::vector<double>& samples) {
  if (samples.empty()) return 0.0;
  auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

struct FightScene {
  int side;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  Game* game = nullptr;
  Mob* players = nullptr;
  Mob* enemies = nullptr;
  Stopwatch<0>* beforeNavigation = nullptr;
  Stopwatch<1>* beforePhysics = nullptr;
  Stopwatch<2>* afterPhysics = nullptr;
  Stopwatch<3>* afterAnimation = nullptr;

  explicit FightScene(int side) : side(side) {
    Templates::Clear();
    Random::Seed(3);
    InstallPlatform(*engine, true);
    RegisterGameContent();
    Sfx::WarmUp();
    GameEvents::Instance();
    NavMesh::SetSurface(
        NavMeshBuilder::Build({NavMeshBuildSource::Box({0, -0.5f, 0}, {60, 1, 60})}, NavMesh::GetDefaultSettings()));
    PhysicsWorld::Get();
    beforeNavigation = engine->EmplaceSystem<Stopwatch<0>>(Engine::kOrderNavigation - 1);
    beforePhysics = engine->EmplaceSystem<Stopwatch<1>>(Engine::kOrderPhysics - 1);
    afterPhysics = engine->EmplaceSystem<Stopwatch<2>>(Engine::kOrderPhysics + 1);
    afterAnimation = engine->EmplaceSystem<Stopwatch<3>>(Engine::kOrderAnimation + 1);
    GameObject* host = GameObject::CreateInactive("Game");
    game = host->AddComponent<Game>();
    game->SetEnabled(false);  // no board: the crowds, its pools and its hit handler are what count
    InstallCrowds(game);
    game->poolPlayers->maxToPrewarm = 2 * side + 40;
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

  // A fight thins the crowds; below three quarters of their strength they are topped up.
  void TopUpWhenThin() {
    if (players->Count() < side * 3 / 4 || enemies->Count() < side * 3 / 4) TopUp();
  }
  // Both crowds back to full strength, standing in contact; then a few frames to settle.
  void TopUp() {
    players->AddCount(side - players->Count());
    enemies->AddCount(side - enemies->Count());
    engine->StepFrames(3, kDt);
  }
};

// Members of both crowds that are alive and have no place in the crowd of agents.
int MembersWithoutAgent(const FightScene& scene) {
  int n = 0;
  for (const Mob* mob : {scene.players, scene.enemies})
    for (const Character* member : mob->characters)
      if (!member->agent || !member->agent->isOnNavMesh()) ++n;
  return n;
}

void BM_FightFrame(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  // Refused agents are counted rather than printed (one line each would swamp the run).
  long refusals = 0;
  Log::SetSink([&refusals](LogLevel, std::string_view message) {
    if (message.find("the crowd is full") != std::string_view::npos)
      ++refusals;
    else
      std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  });
  FightScene scene(side);
  // The frame is only a fight frame when both crowds stand at strength, every member walks on
  // the crowd's surface and the crowd's clock moves with the frames.
  const NavigationSystem* navigation = NavigationSystem::Find();
  const int64_t stepBefore = navigation ? navigation->step() : 0;
  scene.engine->Step(kDt);
  if (!navigation || navigation->step() != stepBefore + 1) {
    Log::SetSink(nullptr);
    state.SkipWithError("the crowd's clock did not advance with the frame");
    return;
  }
  if (scene.players->Count() + scene.enemies->Count() < side || MembersWithoutAgent(scene) > 0) {
    Log::SetSink(nullptr);
    state.SkipWithError("the crowds are not at strength, each member with its agent");
    return;
  }
  // Up to a second for the first contact, so that the timed frames are those of a fight.
  for (int frame = 0; frame < 60 && scene.players->Count() == side && scene.enemies->Count() == side; ++frame)
    scene.engine->Step(kDt);
  if (scene.players->Count() == side && scene.enemies->Count() == side) {
    Log::SetSink(nullptr);
    state.SkipWithError("nobody died: the crowds never met");
    return;
  }
  BareCrowd bareCrowd(*NavigationSystem::Find());
  BarePhysicsWorld barePhysics(*PhysicsWorld::Get());
  if (const char* every = std::getenv("HEADCOUNT_ALLOC_STACKS")) gStackEvery = std::atol(every);
  const bool frameOnly = std::getenv("HEADCOUNT_FRAME_ONLY") != nullptr;
  std::vector<double> frameMs, crowdMs, logicMs, navigationMs, physicsMs, animationMs, restMs, barePhysicsMs;
  if (const char* settle = std::getenv("HEADCOUNT_SETTLE_FRAMES")) {
    for (long i = std::atol(settle); i > 0; --i) {
      scene.TopUpWhenThin();
      scene.engine->Step(kDt);
    }
  }
  long frames = 0;
  int deaths = 0;
  int withoutAgent = 0;  // most living members without an agent, over the frames
  const int64_t firstStep = navigation->step();
  long posesShared = 0, posesMade = 0;
  gAllocations = 0;
  for (auto _ : state) {
    scene.TopUpWhenThin();
    const int before = scene.players->Count() + scene.enemies->Count();
    gCounting = true;
    const Clock::time_point start = Clock::now();
    TimedStep(*scene.engine);
    const Clock::time_point end = Clock::now();
    gCounting = false;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    deaths += before - (scene.players->Count() + scene.enemies->Count());
    withoutAgent = std::max(withoutAgent, MembersWithoutAgent(scene));
    if (const AnimatorSystem* animators = AnimatorSystem::Get()) {
      posesShared += animators->posesShared();
      posesMade += animators->posesMade();
    }
    ++frames;
    frameMs.push_back(Ms(start, end));
    logicMs.push_back(Ms(start, scene.beforeNavigation->at));
    navigationMs.push_back(Ms(scene.beforeNavigation->at, scene.beforePhysics->at));
    physicsMs.push_back(Ms(scene.beforePhysics->at, scene.afterPhysics->at));
    animationMs.push_back(Ms(scene.afterPhysics->at, scene.afterAnimation->at));
    restMs.push_back(Ms(scene.afterAnimation->at, end));

    // The same agents and colliders, as they stand after this frame, by the libraries alone.
    if (frameOnly) continue;
    bareCrowd.CopyAgents();
    Clock::time_point t0 = Clock::now();
    bareCrowd.Update(kDt);
    crowdMs.push_back(Ms(t0, Clock::now()));
    barePhysics.CopyColliders();
    t0 = Clock::now();
    barePhysics.Step();
    barePhysicsMs.push_back(Ms(t0, Clock::now()));
  }
  const long allocations = gAllocations.exchange(0);
  Log::SetSink(nullptr);
  // The steps of the top-ups' frames count too: at least one step per timed frame.
  if (navigation->step() - firstStep < frames) state.SkipWithError("the crowd did not step once per frame");
  if (!frameOnly && bareCrowd.activeAgents() == 0) state.SkipWithError("the bare crowd was handed no agents");
  if (!frameOnly && barePhysics.objectCount() == 0) state.SkipWithError("the bare world was handed no colliders");
  const double frame = Median(frameMs);
  const double crowd = Median(crowdMs);
  const double physics = Median(physicsMs);
  const double barePhysicsStep = Median(barePhysicsMs);
  state.counters["frame_ms"] = frame;
  state.counters["us_per_agent"] = frame * 1000.0 / (2.0 * side);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["deaths_per_frame"] = static_cast<double>(deaths) / static_cast<double>(frames);
  state.counters["agents_refused"] = static_cast<double>(refusals);
  state.counters["members_without_agent"] = withoutAgent;
  state.counters["crowd_ms"] = crowd;
  state.counters["frame_per_crowd"] = crowd > 0 ? frame / crowd : 0.0;
  state.counters["logic_ms"] = Median(logicMs);
  state.counters["navigation_ms"] = Median(navigationMs);
  state.counters["animation_ms"] = Median(animationMs);
  state.counters["rest_ms"] = Median(restMs);
  state.counters["poses_shared"] =
      posesMade > 0 ? static_cast<double>(posesShared) / static_cast<double>(posesMade) : 0.0;
  state.counters["physics_ms"] = physics;
  state.counters["bare_physics_ms"] = barePhysicsStep;
  state.counters["physics_per_bare"] = barePhysicsStep > 0 ? physics / barePhysicsStep : 0.0;
}
BENCHMARK(BM_FightFrame)
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace hc
