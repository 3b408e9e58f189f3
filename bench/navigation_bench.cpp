// Walkable surface builds and crowd updates at the sizes the board mode uses.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"

namespace hc {
namespace {

constexpr int kColumns = 7, kRows = 9;  // the largest board
constexpr float kDt = 1.0f / 60.0f;

// Floor tiles as the board lays them: 4-unit cells, top at y = 0.
std::vector<NavMeshBuildSource> BoardFloor() {
  std::vector<NavMeshBuildSource> sources;
  for (int x = 0; x < kColumns; ++x)
    for (int y = 0; y < kRows; ++y)
      sources.push_back(NavMeshBuildSource::Box({4.0f * x - 2, -0.25f, 4.0f * y - 2}, {4, 0.5f, 4}));
  return sources;
}

// The board's build volume: the floor's box grown by 4 on every axis, its centre snapped down
// to a tenth of the size.
NavMeshBounds BoardBounds() {
  const glm::vec3 lo(-4, -0.5f, -4), hi(4.0f * kColumns - 4, 0, 4.0f * kRows - 4);
  NavMeshBounds bounds;
  bounds.size = hi - lo + glm::vec3(4);
  const glm::vec3 step = bounds.size * 0.1f;
  bounds.center = glm::floor((lo + hi) * 0.5f / step) * step;
  return bounds;
}

NavMeshBuildSettings BoardSettings() {
  NavMeshBuildSettings settings = NavMesh::GetDefaultSettings();
  settings.agentClimb = 0.6f;
  return settings;
}

void BM_BuildBoardSurface(benchmark::State& state) {
  const std::vector<NavMeshBuildSource> floor = BoardFloor();
  const NavMeshBounds bounds = BoardBounds();
  NavMeshBuildSettings settings = BoardSettings();
  settings.voxelSize = static_cast<float>(state.range(0)) / 100.0f;
  int polygons = 0;
  for (auto _ : state) {
    auto data = NavMeshBuilder::Build(floor, settings, bounds);
    polygons = data ? data->polygonCount() : -1;
    benchmark::DoNotOptimize(data);
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildBoardSurface)->Arg(20)->Arg(25)->Arg(30)->Unit(benchmark::kMillisecond);

// The same build a stage at a time, as the board spreads it over its first frames: the time of
// one whole build (the sum of its stages), the longest stage and the number of stages.
void BM_BuildBoardSurfaceInStages(benchmark::State& state) {
  std::vector<NavMeshBuildSource> floor;
  for (const NavMeshBuildSource& box : BoardFloor()) {
    const glm::vec3 lo = box.vertices.front(), hi = box.vertices.back();
    floor.push_back(NavMeshBuildSource::FloorSlab((lo + hi) * 0.5f, hi - lo));
  }
  const NavMeshBounds bounds = BoardBounds();
  const NavMeshBuildSettings settings = BoardSettings();
  using Clock = std::chrono::steady_clock;
  double longestSum = 0;  // over the builds, of each build's longest stage
  int stages = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    NavMeshBuild build(floor, settings, bounds);
    double longest = 0;
    stages = 0;
    for (bool done = build.done(); !done; ++stages) {
      const auto stageBegin = Clock::now();
      done = build.Step();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - stageBegin).count());
    }
    benchmark::DoNotOptimize(build.Finish());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    longestSum += longest;
  }
  state.counters["longest_stage_ms"] = longestSum / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["stages"] = stages;
}
BENCHMARK(BM_BuildBoardSurfaceInStages)->UseManualTime()->Unit(benchmark::kMillisecond);

// Two crowds of 300 members walk at each other along the board, each member following its
// crowd's anchor as the game's members do (a new destination every frame). The anchors sweep
// the board's length and back, so the crowds keep meeting in the middle.
void BM_CrowdUpdateTwoGroups(benchmark::State& state) {
  const int perGroup = 300;
  const auto quality = static_cast<AvoidanceQuality>(state.range(0));
  Engine engine;
  NavMesh::SetSurface(NavMeshBuilder::Build(BoardFloor(), BoardSettings(), BoardBounds()));
  const float near = -2, far = 4.0f * kRows - 6;
  std::vector<NavMeshAgent*> agents;
  for (int group = 0; group < 2; ++group) {
    for (int i = 0; i < perGroup; ++i) {
      GameObject* member = GameObject::Create("member");
      const float x = -2.5f + 0.8f * static_cast<float>(i % 30);
      const float z =
          (group == 0 ? near : far) + (group == 0 ? -1.0f : 1.0f) * 0.8f * static_cast<float>(i / 30) * 0.3f;
      member->transform()->SetPosition({x, 0, z});
      auto* agent = member->AddComponent<NavMeshAgent>();
      agent->radius = 0.3f;
      agent->stoppingDistance = 0.5f;
      agent->speed *= 4;
      agent->acceleration *= 4;
      agent->angularSpeed *= 4;
      agent->obstacleAvoidanceType = quality;
      agents.push_back(agent);
    }
  }
  const float sweep = far - near;
  float t = 0;
  auto anchor = [&](int group) {
    const float phase = std::fmod(t * 12.0f, 2 * sweep);
    const float along = phase < sweep ? phase : 2 * sweep - phase;
    return glm::vec3(10, 0, group == 0 ? near + along : far - along);
  };
  // A frame moves the game clock by kDt, which runs one step of the crowd: the engine's frame
  // holds nothing else here.
  auto frame = [&] {
    t += kDt;
    const glm::vec3 targets[2] = {anchor(0), anchor(1)};
    for (int i = 0; i < 2 * perGroup; ++i) agents[static_cast<size_t>(i)]->SetDestination(targets[i / perGroup]);
    engine.Step(kDt);
  };
  NavigationSystem* system = NavigationSystem::Find();
  const glm::vec3 start = agents.front()->transform()->position();
  const int64_t firstStep = system ? system->step() : 0;
  for (int i = 0; i < 30; ++i) frame();
  if (!system || system->step() - firstStep != 30) {
    state.SkipWithError("the crowd did not step once per frame");
    return;
  }
  if (system->agentsOnSurface() != 2 * perGroup || agents.front()->transform()->position() == start) {
    state.SkipWithError("the agents are not walking on the surface");
    return;
  }
  const int64_t timedFrom = system->step();
  for (auto _ : state) frame();
  if (system->step() - timedFrom != state.iterations()) state.SkipWithError("a timed frame ran no crowd step");
  state.counters["on surface"] = system->agentsOnSurface();
}
BENCHMARK(BM_CrowdUpdateTwoGroups)
    ->Arg(static_cast<int>(AvoidanceQuality::None))
    ->Arg(static_cast<int>(AvoidanceQuality::Low))
    ->Arg(static_cast<int>(AvoidanceQuality::Medium))
    ->Arg(static_cast<int>(AvoidanceQuality::High))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hc
