/*
 * Turns path changes into lines and a meeting cross. A change reaches OnPathChanged, which lifts
 * the path's cells to points, and TracePath, which creates or updates that player's line and keeps
 * a copy of the points. TracePath also starts a routine that waits a frame before
 * UpdateCrossPosition reads the copies of all players together. On an even split that step edits
 * the copies and redraws the lines, so it relies on freshly traced points.
 */
#include "board/path_drawer.h"

#include <algorithm>
#include <cmath>

#include "board/game.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "effects/game_materials.h"
#include "frame/game_events.h"
#include "platform/core/engine.h"
#include "platform/render/line_renderer.h"

namespace hc {

namespace {
template <typename List>
auto FindEntry(List& list, const Player* player) {
  // Compares by object identity. A linear scan serves because the lists must keep their insertion
  // order, which a map keyed by player would lose.
  return std::find_if(list.begin(), list.end(), [player](const auto& entry) { return entry.first.Get() == player; });
}
}  // namespace

void PathDrawer::OnEnable() {
  if (GameEvents* events = GameEvents::Instance()) {
    events->onPlayerPathChanged.AddListener(this, &PathDrawer::OnPathChanged);
    events->onBeginPlaying.AddListener(this, &PathDrawer::OnBeginPlaying);
  }
}

void PathDrawer::OnDisable() {
  if (!GameEvents::HasInstance()) return;
  GameEvents* events = GameEvents::Instance();
  events->onPlayerPathChanged.RemoveListener(this, &PathDrawer::OnPathChanged);
  events->onBeginPlaying.RemoveListener(this, &PathDrawer::OnBeginPlaying);
}

void PathDrawer::Update() {
  // Every line shares the template's material, so scrolling it once moves all the dashes.
  const std::shared_ptr<Material>& material = _material;
  // The material is taken from the first line made, so there is nothing to scroll until a path has
  // been traced.
  if (lineTemplate.empty() || !material) return;
  glm::vec4 st = material->HasProperty("_MainTex_ST") ? material->GetVector("_MainTex_ST") : glm::vec4(1, 1, 0, 0);
  // With an offset of 0.1 and a step of 0.25, z falls to -0.15; its floor is -1, so the next step
  // wraps it to 0.85.
  st.z -= animationSpeed * Time::deltaTime();
  // Keep the offset small; the dashes repeat every whole texture width.
  st.z -= std::floor(st.z);
  material->SetVector("_MainTex_ST", st);
}

void PathDrawer::OnPathChanged(Player* player) {
  if (!player) return;
  const Mob* mob = player->mob.Get();
  // The line follows the height of the player and its mob, with a further 0.1 on top; offsetY is
  // added separately, on the line's own object.
  const float y = player->transform()->localPosition().y + (mob ? mob->offsetY : 0.0f) + 0.1f;
  TracePath(player, Game::MapCoordsToLocalPositions(player->GetPath(), y));
}

void PathDrawer::TracePath(Player* player, const std::vector<glm::vec3>& points) {
  auto line = FindEntry(_lineRenderersDict, player);
  if (line == _lineRenderersDict.end()) {
    GameObject* made = lineTemplate.empty() ? nullptr : Templates::Instantiate(lineTemplate, transform());
    LineRenderer* renderer = made ? made->GetComponentInChildren<LineRenderer>(true) : nullptr;
    if (made) {
      made->transform()->SetLocalPosition(glm::vec3(0.0f));
      made->SetActive(true);
      // The lift is applied in world space after the local position is zeroed, so it moves the
      // whole line and leaves the points in _pathsDict without it.
      made->transform()->SetPosition(made->transform()->position() + glm::vec3(0, offsetY, 0));
    }
    if (renderer) {
      if (!_material) _material = renderer->material();
      const glm::vec4 color = GameMaterials::TeamColor(player->team);
      renderer->startColor = renderer->endColor = color;
      // The points are local positions, so the line must read them relative to its own transform.
      renderer->useWorldSpace = false;
    }
    // The entry is stored even when no renderer was found, so later changes for this player do not
    // instantiate the template again.
    _lineRenderersDict.emplace_back(player, renderer);
    line = std::prev(_lineRenderersDict.end());
  }
  if (LineRenderer* renderer = line->second.Get()) renderer->SetPositions(points);

  auto path = FindEntry(_pathsDict, player);
  if (path == _pathsDict.end())
    _pathsDict.emplace_back(player, points);
  else
    path->second = points;

  // Several changes before the routine resumes share one run. Starting one for each would repeat
  // the even split on points it had already edited.
  if (!_WaitAndUpdateCrossPositionCo.IsRunning())
    _WaitAndUpdateCrossPositionCo = StartRoutine(WaitAndUpdateCrossPositionCo());
}

Routine PathDrawer::WaitAndUpdateCrossPositionCo() {
  co_await NextFrame();
  UpdateCrossPosition();
}

void PathDrawer::UpdateCrossPosition() {
  if (_pathsDict.empty()) return;
  // Parity comes from the first player's own path, not from the copied points, whose length
  // changes below.
  const Player* first = _pathsDict.front().first.Get();
  const bool even = first && first->GetPath().size() % 2 == 0;
  glm::vec3 sum(0.0f);
  int counted = 0;
  for (auto& [player, points] : _pathsDict) {
    if (points.empty() || !player) continue;
    // Example for an even split: the first line ends at x = 3 and the other team's ends at 4, then
    // 3. Dropping that last 3 leaves ends at 3 and 4, so the mean is 3.5, and both lines are then
    // extended to it.
    if (even && player->team != 0) points.pop_back();
    if (points.empty()) continue;
    if (!_crossGo && !crossTemplate.empty()) _crossGo = Templates::Instantiate(crossTemplate, transform());
    sum += points.back();
    ++counted;
  }
  // Without a single end point there is no mean to take, so the cross is hidden before the
  // division.
  if (counted == 0) {
    if (GameObject* cross = _crossGo.Get()) cross->SetActive(false);
    return;
  }
  const glm::vec3 mean = sum / static_cast<float>(counted);
  if (GameObject* cross = _crossGo.Get()) {
    cross->transform()->SetLocalPosition(mean + glm::vec3(0, crossOffsetY, 0));
    cross->SetActive(true);
  }
  // On an odd path the lines are left as traced; only an even split needs them redrawn up to the
  // mean.
  if (!even) return;
  for (auto& [player, points] : _pathsDict) {
    if (points.empty()) continue;
    points.push_back(mean);
    auto line = FindEntry(_lineRenderersDict, player.Get());
    if (line != _lineRenderersDict.end() && line->second) line->second->SetPositions(points);
  }
}

// The objects are hidden and the lists kept, so LineOf and PointsOf still answer during the run.
void PathDrawer::OnBeginPlaying() {
  if (GameObject* cross = _crossGo.Get()) cross->SetActive(false);
  for (auto& [player, line] : _lineRenderersDict)
    if (line) line->gameObject()->SetActive(false);
  SetEnabled(false);
}

LineRenderer* PathDrawer::LineOf(const Player* player) const {
  auto it = std::find_if(_lineRenderersDict.begin(), _lineRenderersDict.end(),
                         [player](const auto& entry) { return entry.first.Get() == player; });
  return it == _lineRenderersDict.end() ? nullptr : it->second.Get();
}

// The pointer leads into _pathsDict and may dangle once another player is added, so use it at
// once. After an even split the points include the added mean.
const std::vector<glm::vec3>* PathDrawer::PointsOf(const Player* player) const {
  auto it = std::find_if(_pathsDict.begin(), _pathsDict.end(),
                         [player](const auto& entry) { return entry.first.Get() == player; });
  return it == _pathsDict.end() ? nullptr : &it->second;
}

}  // namespace hc
