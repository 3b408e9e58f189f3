/*
 * Picks one colour scheme by level zone and serves it in two ways. Static lookups go from the
 * registry of live components through the current zone to a swatch, falling back to a built-in
 * default at each gap, so callers get a usable colour even without an engine, a component or a
 * level. Start instead pushes the same zone's swatch into the materials, camera and water through
 * a routine spread over frames.
 */
#include "effects/game_materials.h"

#include "levels/levels.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace hc {

namespace {

const GameMaterials::Swatch& DefaultSwatch() {
  static const GameMaterials::Swatch swatch;
  return swatch;
}

// A swatch without a texture leaves the surface untextured, which our shaders draw as white.
std::shared_ptr<Texture> OrWhite(const std::shared_ptr<Texture>& texture) {
  return texture ? texture : Texture::White();
}

// A null `texture` pointer leaves each material's map as it is, while a pointer to an empty
// texture replaces the map with white.
void Paint(const std::vector<std::shared_ptr<Material>>& materials, const std::shared_ptr<Texture>* texture,
           const glm::vec4& color) {
  for (const auto& m : materials) {
    if (!m) continue;
    if (texture) m->SetTexture("_BaseMap", OrWhite(*texture));
    m->SetBaseColor(color);
  }
}

// Every GameMaterials alive, so that finding the scene's one (each crowd spawn asks for its team
// colour) does not walk every object of the scene. A scene holds one; only with more than one
// is the scene walked, to pick the one a walk would find first.
std::vector<const GameMaterials*>& LiveMaterials() {
  static std::vector<const GameMaterials*> live;
  return live;
}

// With a single live component, one whose object is already marked for destruction counts as
// absent, so the callers fall back to the default swatch.
const GameMaterials* SceneMaterials() {
  const std::vector<const GameMaterials*>& live = LiveMaterials();
  if (live.empty()) return nullptr;
  if (live.size() == 1) {
    const GameObject* owner = live.front()->gameObject();
    return owner && !owner->isPendingDestroy() ? live.front() : nullptr;
  }
  return FindObjectOfType<GameMaterials>(true);
}

}  // namespace

GameMaterials::GameMaterials() { LiveMaterials().push_back(this); }

GameMaterials::~GameMaterials() { std::erase(LiveMaterials(), this); }

// Adding n after the first remainder keeps negative zones in range, since C++ remainders take the
// sign of the dividend: with 3 swatches, zone -1 gives -1, then 2.
const GameMaterials::Swatch& GameMaterials::SwatchOfZone(int zone) const {
  if (swatches.empty()) return DefaultSwatch();
  const int n = static_cast<int>(swatches.size());
  return swatches[static_cast<size_t>(((zone % n) + n) % n)];
}

int GameMaterials::CurrentZone() {
  Levels* levels = Engine::Exists() ? Levels::Instance() : nullptr;
  const Level* level = levels ? levels->GetLevel() : nullptr;
  return level ? level->zone : 0;
}

const GameMaterials::Swatch& GameMaterials::CurrentSwatch() {
  if (!Engine::Exists()) return DefaultSwatch();
  const GameMaterials* materials = SceneMaterials();
  if (!materials) return DefaultSwatch();
  return materials->SwatchOfZone(CurrentZone());
}

// With the five default entries, team 3 reads entry 4 and team 4 gets grey; team -1 reads entry 0.
glm::vec4 GameMaterials::TeamColor(int team) {
  const std::vector<glm::vec4>& colors = CurrentSwatch().teamColors;
  const int entry = team + 1;
  if (entry < 0 || entry >= static_cast<int>(colors.size())) return {0.5f, 0.5f, 0.5f, 1.0f};
  return colors[static_cast<size_t>(entry)];
}

void GameMaterials::SetTeamColor(int team, const glm::vec4& color) {
  const int entry = team + 1;
  if (entry < 0) return;
  // Only the stored swatches change. The routine does not read teamColors, so later TeamColor
  // calls see the new value without repainting.
  for (Swatch& s : swatches)
    if (entry < static_cast<int>(s.teamColors.size())) s.teamColors[static_cast<size_t>(entry)] = color;
}

void GameMaterials::Start() { StartRoutine(ApplySwatchCo(SwatchOfZone(CurrentZone()))); }

Routine GameMaterials::ApplySwatchCo(const Swatch& swatch) {
  // The routine outlives the caller's reference.
  const Swatch s = swatch;
  Paint(materialsFloor, &s.textureFloor, s.colorFloor);
  Paint(materialsWalls, &s.textureWall, s.colorWall);
  Paint(materialsSlidingWalls, &s.textureSlidingWall, s.colorSlidingWall);
  for (const auto& m : materialsSlidingWalls)
    if (m) m->SetColor("_SColor", s.colorSlidingWall * 0.5f);
  Paint(materialsTrapHoles, &s.textureTrapHoles, s.colortrapHole);
  Paint(materialsTraps, nullptr, s.colorTraps);
  Paint(materialsBonuses, nullptr, s.colorBonuses);
  co_await NextFrame();

  if (Camera* camera = cameraMain.Get()) camera->backgroundColor = s.colorBackgroundDefault;
  if (Renderer* water = waterSurface.Get()) {
    MaterialPropertyBlock block;
    // Reading the current block first keeps the renderer's other overrides when the block is set
    // again.
    water->GetPropertyBlock(block);
    block.SetColor("_WaterColorDeep", s.colorBackgroundDefault);
    block.SetColor("_SurfaceFoamColor2", s.colorWaterFoam);
    water->SetPropertyBlock(block);
  }
  // Three quarters of the way to white: a channel of 0.2 becomes 0.2 + 0.8 * 0.75 = 0.8, and an
  // alpha of 1 stays 1.
  const glm::vec4 shallow = s.colorBackgroundDefault + (glm::vec4(1.0f) - s.colorBackgroundDefault) * 0.75f;
  for (const auto& m : materialsBackground) {
    if (!m) continue;
    m->SetBaseColor(s.colorBackgroundDefault);
    m->SetColor("_WaterColorDeep", s.colorBackgroundDefault);
    m->SetColor("_SurfaceFoamColor2", s.colorWaterFoam);
    m->SetColor("_WaterColorShallow", shallow);
  }
  co_await NextFrame();
}

}  // namespace hc
