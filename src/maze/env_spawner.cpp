/*
 * Scatters the backdrop buildings and then tints the scene for the current zone. Start only
 * launches SpawnCo, which waits a frame, places the buildings row by row and applies the style's
 * colours afterwards, so buildings() stays empty until that coroutine has run. Drifting the clouds
 * in Update does not depend on it.
 */
#include "maze/env_spawner.h"

#include "effects/game_materials.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"

namespace hc {

namespace {

// The backdrop box: centred at the origin, 50 units on every side.
constexpr glm::vec3 kAreaCenter{0.0f};
constexpr glm::vec3 kAreaSize{50.0f};

// Never returns less than 1, so the caller can safely take a remainder by it.
int SwatchCount() {
  const GameMaterials* materials = Engine::Exists() ? FindObjectOfType<GameMaterials>(true) : nullptr;
  return materials && !materials->swatches.empty() ? static_cast<int>(materials->swatches.size()) : 1;
}

}  // namespace

const EnvSpawner::EnvStyle* EnvSpawner::EnvStyleCollection::CurrentStyle() const {
  if (styles.empty()) return nullptr;
  const int n = SwatchCount();
  // Adding n before the second remainder keeps a negative zone in range: with 4 swatches, zone -1
  // gives 3 and zone 5 gives 1.
  const int index = ((GameMaterials::CurrentZone() % n) + n) % n;
  // Fewer styles than swatches is a data error; the last style stands in rather than none.
  return &styles[static_cast<size_t>(std::min(index, static_cast<int>(styles.size()) - 1))];
}

const EnvSpawner::EnvStyle* EnvSpawner::CurrentStyle() const {
  return stylesCollection ? stylesCollection->CurrentStyle() : nullptr;
}

const std::vector<EnvSpawner::EnvStyle>* EnvSpawner::styles() const {
  return stylesCollection ? &stylesCollection->styles : nullptr;
}

void EnvSpawner::Start() { StartRoutine(SpawnCo()); }

Routine EnvSpawner::SpawnCo() {
  co_await NextFrame();
  const glm::vec3 min = kAreaCenter - kAreaSize * 0.5f;
  const float extentX = kAreaSize.x * 0.5f;
  const float height = transform()->position().y;
  // A spacing of zero or less would never leave the first row.
  const float step = distanceBetweenBuildings > 0.0f ? distanceBetweenBuildings : kAreaSize.z;
  // Rows start at z = -25 and stop short of 25; a spacing of 10 gives -25, -15, -5, 5 and 15.
  for (float d = 0.0f; d < kAreaSize.z; d += step) {
    const glm::vec3 row(kAreaCenter.x, height, min.z + d);
    const float r1 = Random::Range(0.0f, extentX);
    const float r2 = Random::Range(0.0f, extentX);
    // One building goes on each side of the centre line, at its own random distance of up to 25
    // units.
    for (const glm::vec3& point : {row - glm::vec3(r1, 0, 0), row + glm::vec3(r2, 0, 0)}) {
      if (buildingTemplates.empty()) break;
      const std::string& name =
          buildingTemplates[static_cast<size_t>(Random::Range(0, static_cast<int>(buildingTemplates.size())))];
      GameObject* building = Templates::Instantiate(name, transform());
      if (!building) continue;
      building->transform()->SetPosition(point);
      building->transform()->SetRotation(glm::quat(1, 0, 0, 0));
      glm::vec3 scale = building->transform()->localScale();
      scale.y = Random::Range(scaleY, scaleYMax);
      building->transform()->SetLocalScale(scale);
      // Asked last, so the test sees the final position and height; a rejected building never
      // enters _buildings.
      if (keepOut && keepOut(*building)) {
        building->SetActive(false);
        Destroy(building);
        continue;
      }
      _buildings.push_back(building);
    }
  }
  if (const EnvStyle* style = CurrentStyle()) {
    if (materialToChange) materialToChange->SetBaseColor(style->colorBuildingsDay);
    if (Camera* camera = cameraMain.Get()) camera->backgroundColor = style->colorBackgroundDefault;
    RenderSettings::fogColor() = style->colorBackgroundDefault;
  }
  co_await NextFrame();
}

void EnvSpawner::Update() {
  if (!animateClouds || clouds.empty()) return;
  // The direction is not normalised: (1, 1) at speed 1 drifts about 1.41 units a second.
  const glm::vec3 move = glm::vec3(cloudsDir.x, 0.0f, cloudsDir.y) * cloudsSpeed * Time::deltaTime();
  for (const Ref<GameObject>& cloud : clouds)
    if (GameObject* c = cloud.Get()) c->transform()->Translate(move);
}

}  // namespace hc
