// The CPU half of a frame of drawing: gathering renderers, batching them into instanced draws,
// blob shadows, and the UI plan, with the null backend (no GL), for 10 and 1,000 figures.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/window.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"

namespace {

void BM_RenderPlanFigures(benchmark::State& state) {
  hc::Engine engine;
  hc::InstallWindowAndRenderer(engine);
  hc::GameObject* cam = hc::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<hc::Camera>();
  cam->transform()->SetPosition(glm::vec3(0, 30, -20));
  cam->transform()->LookAt(glm::vec3(0.0f));
  auto material = hc::Material::Create("Figure");
  const int figures = static_cast<int>(state.range(0));
  for (int i = 0; i < figures; ++i) {
    auto* r = hc::GameObject::Create("Figure")->AddComponent<hc::MeshRenderer>();
    r->mesh = hc::Meshes::Capsule();
    r->SetMaterial(material);
    r->blobShadow = true;
    r->transform()->SetPosition(glm::vec3(static_cast<float>(i % 32) * 0.4f, 0.3f, static_cast<float>(i / 32) * 0.4f));
    hc::MaterialPropertyBlock team;
    team.SetColor("_BaseColor", i % 2 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1));
    r->SetPropertyBlock(team);
  }
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.counters["draw_calls"] = hc::Renderer::stats().drawCalls;
}
BENCHMARK(BM_RenderPlanFigures)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
