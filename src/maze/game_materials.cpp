/*
 * Picks the colours and textures of a zone and paints them onto the shared materials once, in
 * Start. The static lookups serve callers without a GameMaterials at hand and fall back to a
 * default swatch.
 */
#include "maze/game_materials.h"

#include "levels/levels.h"
#include "platform/engine.h"

namespace hc {

namespace {
// A function static, so the returned reference stays valid after the call.
const GameMaterials::Swatch& DefaultSwatch() {
  static const GameMaterials::Swatch swatch;
  return swatch;
}
}  // namespace

const GameMaterials::Swatch& GameMaterials::SwatchOfZone(int zone) const {
  if (swatches.empty()) return DefaultSwatch();
  const int n = static_cast<int>(swatches.size());
  return swatches[static_cast<size_t>(((zone % n) + n) % n)];
}

// Without a level, zone 0 is used. The reference may point into the component's own swatches, so
// don't keep it beyond that component.
const GameMaterials::Swatch& GameMaterials::CurrentSwatch() {
  if (!Engine::Exists()) return DefaultSwatch();
  const GameMaterials* materials = FindObjectOfType<GameMaterials>(true);
  if (!materials) return DefaultSwatch();
  Levels* levels = Levels::Instance();
  const Level* level = levels ? levels->GetLevel() : nullptr;
  return materials->SwatchOfZone(level ? level->zone : 0);
}

glm::vec4 GameMaterials::TeamColor(int team) {
  const std::vector<glm::vec4>& colors = CurrentSwatch().teamColors;
  // Colours are stored one place up: team -1 reads entry 0, team 0 entry 1. Teams outside the list
  // get grey.
  const int entry = team + 1;
  if (entry < 0 || entry >= static_cast<int>(colors.size())) return {0.5f, 0.5f, 0.5f, 1.0f};
  return colors[static_cast<size_t>(entry)];
}

void GameMaterials::Start() {
  Levels* levels = Levels::Instance();
  const Level* level = levels ? levels->GetLevel() : nullptr;
  const Swatch& s = SwatchOfZone(level ? level->zone : 0);
  for (auto& m : materialsFloor) {
    if (!m) continue;
    // A swatch without a texture leaves the material's present one in place; the colour is set
    // regardless.
    if (s.textureFloor) m->SetTexture("_BaseMap", s.textureFloor);
    m->SetBaseColor(s.colorFloor);
  }
  for (auto& m : materialsWalls) {
    if (!m) continue;
    if (s.textureWall) m->SetTexture("_BaseMap", s.textureWall);
    m->SetBaseColor(s.colorWall);
  }
  for (auto& m : materialsTraps)
    if (m) m->SetBaseColor(s.colorTraps);
  for (auto& m : materialsBonuses)
    if (m) m->SetBaseColor(s.colorBonuses);
}

}  // namespace hc
