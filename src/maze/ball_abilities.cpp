#include "maze/ball_abilities.h"

#include <vector>

#include "effects/mesh_color.h"
#include "frame/game_events.h"
#include "maze/maze_pause.h"
#include "maze/roller_ball.h"
#include "maze/traps.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace hc {

namespace {
float FloorDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// One see-through material for every ghost: the ball's colours stay in its renderers' overrides.
const std::shared_ptr<Material>& GhostMaterial() {
  static const std::shared_ptr<Material> material = [] {
    auto m = Material::Create("MazeBallGhost", glm::vec4(1.0f, 1.0f, 1.0f, 0.45f));
    m->transparent = true;
    return m;
  }();
  return material;
}
}  // namespace

void BallAbilities::OnEnable() {
  if (GameEvents* events = GameEvents::Instance())
    events->onPowerUpUsed.AddListener(this, &BallAbilities::OnPowerUpUsed);
}

void BallAbilities::OnDisable() {
  if (GameEvents::HasInstance())
    GameEvents::Instance()->onPowerUpUsed.RemoveListener(this, &BallAbilities::OnPowerUpUsed);
  // A ghost whose time was cut short by the ball going away leaves no pale ball behind.
  _ghostCo.Stop();
  if (_ghost) SetGhost(false);
}

void BallAbilities::OnPowerUpUsed(Abilities ability) {
  switch (ability) {
    case Abilities::Push:
      Push();
      break;
    case Abilities::Ghost:
      Ghost();
      break;
  }
}

int BallAbilities::Push() {
  const glm::vec3 centre = transform()->position();
  int pushed = 0;
  std::vector<Spikes*> spikes;
  Engine::Current().world().FindObjectsOfType(spikes);
  for (Spikes* s : spikes) {
    if (FloorDistance(s->transform()->position(), centre) > pushRadius) continue;
    // The spiked view belongs to a floor cell: the cell shows plain floor from now on.
    if (Floor* floor = s->GetComponentInParent<Floor>())
      floor->ShowAsDefault();
    else
      s->gameObject()->SetActive(false);
    ++pushed;
  }
  std::vector<FlameJet*> jets;
  Engine::Current().world().FindObjectsOfType(jets);
  for (FlameJet* jet : jets) {
    if (FloorDistance(jet->transform()->position(), centre) > pushRadius) continue;
    jet->gameObject()->SetActive(false);
    ++pushed;
  }
  return pushed;
}

void BallAbilities::Ghost() {
  _ghostCo.Stop();
  SetGhost(true);
  _ghostCo = StartRoutine(GhostCo());
}

Routine BallAbilities::GhostCo() {
  co_await WaitInPlay(ghostTime);
  SetGhost(false);
}

bool BallAbilities::isGhost() const { return _ghost; }

void BallAbilities::SetGhost(bool on) {
  RollerBall* ball = GetComponent<RollerBall>();
  if (ball) ball->ghost = on;
  RendererColorEx* tint = ball ? ball->meshColorForPlayer.Get() : nullptr;
  if (tint) {
    if (on && !_ghost) {
      _colorBefore = tint->color;
      // Pale as well as see-through, so it reads as a ghost on an opaque material too.
      tint->color = glm::vec4(glm::mix(glm::vec3(_colorBefore), glm::vec3(1.0f), 0.55f), ghostAlpha);
    } else if (!on && _ghost) {
      tint->color = _colorBefore;
    }
  }
  // The model (not the compass needle above it) goes see-through.
  if (on && !_ghost) {
    _worn.clear();
    if (Transform* model = transform()->Find("Model")) {
      std::vector<Renderer*> renderers;
      model->gameObject()->GetComponentsInChildren(renderers, true);
      for (Renderer* r : renderers) {
        _worn.emplace_back(r, r->material());
        r->SetMaterial(GhostMaterial());
      }
    }
  } else if (!on && _ghost) {
    for (auto& [ref, material] : _worn)
      if (Renderer* r = ref.Get()) r->SetMaterial(material);
    _worn.clear();
  }
  _ghost = on;
}

}  // namespace hc
