/*
 * Keeps the path a leader has still to walk, announces its changes through the game events, and
 * tints the leader's parts in the team colour on waking.
 */
#include "crowds/player.h"

#include "effects/game_materials.h"
#include "effects/mesh_color.h"
#include "frame/game_events.h"

namespace hc {

void Player::SetPath(std::vector<CellCoord> path, bool sendevent) {
  _path = std::move(path);
  if (sendevent) SendPlayerPathChanged();
}

void Player::SendPlayerPathChanged() {
  if (GameEvents* events = GameEvents::Instance()) events->onPlayerPathChanged.Invoke(this);
}

bool Player::Move() {
  // An empty path returns before the event, so listeners hear only of real removals.
  if (_path.empty()) return false;
  _path.erase(_path.begin());
  SendPlayerPathChanged();
  return true;
}

void Player::Awake() {
  const glm::vec4 color = GameMaterials::TeamColor(team);
  for (MeshColor* tint : {meshColorFlag.Get(), meshColorPortal.Get(), lightPortal.Get()})
    if (tint) tint->SetColor(color);
}

}  // namespace hc
