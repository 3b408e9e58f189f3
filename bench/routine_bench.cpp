// Cost of resuming many waiting routines in one frame.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace hc {
namespace {

class Host : public Component {};

Routine Tick() {
  // Never finishes, so the same routines stay waiting for the whole run and no iteration has to
  // start new ones.
  for (;;) co_await NextFrame();
}

void BM_Resume10000WaitingRoutines(benchmark::State& state) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  for (int i = 0; i < 10000; ++i) host->StartRoutine(Tick());
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000WaitingRoutines)->Unit(benchmark::kMicrosecond);

void BM_Resume10000TimedWaits(benchmark::State& state) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  for (int i = 0; i < 10000; ++i)
    host->StartRoutine([]() -> Routine {
      // The wait is far shorter than the 1/60 s step (about 0.0167 s), so each one is due again by
      // the next step. The lambda captures nothing, so the routine can outlive it.
      for (;;) co_await Wait(0.001f);
    }());
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000TimedWaits)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hc
