/*
 * Keeps a count per team beside the single count on show, and derives the label and the visibility
 * of the tile's parts from the latter. Both setters end in the virtual UpdateCount, through which
 * each kind of tile supplies its own text.
 */
#include "board/tile.h"

#include <cstdlib>

#include "platform/core/format.h"
#include "platform/render/renderer.h"
#include "platform/render/text_label.h"

namespace hc {

void Tile::SetCount(int value) {
  for (int team = 0; team < 4; ++team) _countByTeamId[team] = value;
  count = value;
  UpdateCount();
}

// After SetCount(5), SetCount(0, 0) hides the label while GetCount(1) still returns 5.
void Tile::SetCount(int teamId, int value) {
  _countByTeamId[teamId] = value;
  count = value;
  UpdateCount();
}

int Tile::GetCount(int teamId) const {
  const auto it = _countByTeamId.find(teamId);
  return it == _countByTeamId.end() ? 0 : it->second;
}

std::string Tile::CountText(int value) { return Format("{0}{1}", value > 0 ? "+" : "", value); }

std::string MultiplicationTile::CountText(int value) {
  return Format("{0}{1}", value > 0 ? "x" : "\xC3\xB7", std::abs(value));
}

void Tile::ShowCount(const std::string& text) {
  const bool shown = count != 0;
  if (shown && textCount) textCount->SetText(text);
  if (GameObject* canvas = canvasGo.Get()) canvas->SetActive(shown);
  if (GameObject* back = backGroundGo.Get()) back->SetActive(shown);
  if (_goundeRenderer) _goundeRenderer->SetEnabled(shown);
}

void Tile::UpdateCount() { ShowCount(count != 0 ? CountText(count) : std::string()); }

// CountText is static, not virtual, so this body must be repeated here; the inherited one would
// show "+2" for "x2".
void MultiplicationTile::UpdateCount() { ShowCount(count != 0 ? CountText(count) : std::string()); }

void Tile::Start() {
  if (GameObject* ground = groundGo.Get()) _goundeRenderer = ground->GetComponent<Renderer>();
  // Counts set before the renderer was found could not switch the ground plate, so the display is
  // refreshed here.
  UpdateCount();
}

}  // namespace hc
