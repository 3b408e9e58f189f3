// The crowds' stored templates and the pools of the game scene: the crowd member (a small
// figure in its team's colour with a collider on its team's layer and an enemy radar), the short
// particle bursts of spawning, slashing, dying, gaining and losing, the zone swatches and the
// backdrop of rooftops far below the board.
#include "scenes/crowd_templates.h"

#include <string>
#include <vector>

#include "board/game.h"
#include "crowds/character.h"
#include "crowds/effect_burst.h"
#include "crowds/pool_system.h"
#include "effects/game_materials.h"
#include "effects/mesh_color.h"
#include "frame/tags.h"
#include "maze/env_spawner.h"
#include "platform/animation/figure_rig.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/layer_mask.h"
#include "platform/core/screen.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"

namespace hc {

namespace {

// A member is drawn well taller than the rig's default so it reads from the board camera on a
// phone (a crowd member stands over 24 pixels tall in a 540x960 window). Its width grows far
// less: the agents keep members about 0.6 apart, and a head narrower than that keeps a packed
// crowd readable one member at a time.
constexpr float kFigureHeight = 2.5f;
constexpr float kFigureScale = kFigureHeight / 1.8f;
constexpr float kFigureWidth = 1.0f;
constexpr float kHeadRadius = 0.25f * kFigureWidth;
// The body the fights and tiles touch keeps its size: the outcome of a run does not depend on
// how big the figures are drawn.
constexpr float kBodyHeight = 1.9f;

// A copy of a mesh moved by an offset: limb meshes hang from their joint.
std::shared_ptr<Mesh> Shifted(const std::shared_ptr<Mesh>& mesh, glm::vec3 offset) {
  auto copy = std::make_shared<Mesh>(*mesh);
  for (Vertex& v : copy->vertices) v.position += offset;
  copy->MarkChanged();
  return copy;
}

struct FigureMeshes {
  std::shared_ptr<Mesh> torso, head, arm, leg;
  // The team marks worn on the head: a round dome and a square helmet with two horns.
  std::shared_ptr<Mesh> dome, helmet, horn;
};

const FigureMeshes& Figure() {
  static const FigureMeshes meshes = [] {
    const float s = kFigureScale;
    FigureMeshes m;
    const float w = kFigureWidth;
    m.torso = Shifted(MeshBuilder::Capsule(0.27f * w, 0.85f * s, 14, 6), {0, 0.32f * s, 0});
    m.head = Shifted(MeshBuilder::Sphere(kHeadRadius, 16, 8), {0, 0.9f * kHeadRadius, 0});
    m.arm = Shifted(MeshBuilder::Capsule(0.085f * w, 0.62f * s, 8, 4), {0, -0.28f * s, 0});
    m.leg = Shifted(MeshBuilder::Capsule(0.11f * w, 0.86f * s, 8, 4), {0, -0.38f * s, 0});
    m.dome = MeshBuilder::Sphere(kHeadRadius * 1.08f, 16, 8);
    m.helmet = Shifted(
        MeshBuilder::RoundedSlab({1.7f * kHeadRadius, 0.8f * kHeadRadius, 1.7f * kHeadRadius}, 0.12f * kHeadRadius, 2),
        {0, 1.45f * kHeadRadius, 0});
    m.horn = MeshBuilder::Box({0.28f * kHeadRadius, 0.9f * kHeadRadius, 0.28f * kHeadRadius});
    return m;
  }();
  return meshes;
}

struct CrowdMaterials {
  std::shared_ptr<Material> body, skin, limbs, markLight, markDark;
};

const CrowdMaterials& Materials() {
  static const CrowdMaterials set = [] {
    CrowdMaterials m;
    m.body = Material::Create("Crowd-Body", glm::vec4(1.0f));
    m.skin = Material::Create("Crowd-Skin", {1.0f, 0.93f, 0.84f, 1.0f});
    m.limbs = Material::Create("Crowd-Limbs", {0.30f, 0.28f, 0.42f, 1.0f});
    // The marks differ in lightness as well as in shape: light for the player, dark for the enemy.
    m.markLight = Material::Create("Crowd-MarkLight", {0.97f, 0.98f, 1.0f, 1.0f});
    m.markDark = Material::Create("Crowd-MarkDark", {0.26f, 0.24f, 0.36f, 1.0f});
    return m;
  }();
  return set;
}

MeshRenderer* Attach(Transform* part, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
  MeshRenderer* renderer = part->gameObject()->AddComponent<MeshRenderer>();
  renderer->mesh = mesh;
  renderer->SetMaterial(material);
  return renderer;
}

GameObject* CrowdMember(Transform* parent) {
  GameObject* root = GameObject::CreateInactive(CrowdTemplates::Member, parent);
  root->SetTag(Tags::Player);
  root->SetLayer(LayerMask::Player);

  FigureRig* rig = root->AddComponent<FigureRig>();
  rig->height = kFigureHeight;
  rig->Build();
  const FigureMeshes& mesh = Figure();
  const CrowdMaterials& mat = Materials();
  MeshRenderer* body = Attach(rig->Part(FigureRig::kBody), mesh.torso, mat.body);
  body->blobShadow = true;
  body->blobShadowRadius = 0.45f * kFigureWidth;
  Transform* head = rig->Part(FigureRig::kHead);
  Attach(head, mesh.head, mat.skin);
  TeamMark* mark = root->AddComponent<TeamMark>();
  GameObject* dome = GameObject::Create("MarkRound", head);
  Attach(dome->transform(), mesh.dome, mat.markLight);
  // A flattened ball over the crown of the head: a cap whose rim stands out around the head.
  dome->transform()->SetLocalPosition({0, 1.35f * kHeadRadius, 0});
  dome->transform()->SetLocalScale({1.0f, 0.6f, 1.0f});
  GameObject* helmet = GameObject::Create("MarkSquare", head);
  Attach(helmet->transform(), mesh.helmet, mat.markDark);
  for (float side : {-1.0f, 1.0f}) {
    GameObject* horn = GameObject::Create("Horn", helmet->transform());
    horn->transform()->SetLocalPosition({side * 0.72f * kHeadRadius, 2.05f * kHeadRadius, 0});
    horn->transform()->SetLocalEulerAngles({0, 0, -side * 25.0f});
    Attach(horn->transform(), mesh.horn, mat.markDark);
  }
  mark->marks = {dome, helmet};
  mark->Show(-1);
  for (const char* arm : {FigureRig::kArmL, FigureRig::kArmR}) Attach(rig->Part(arm), mesh.arm, mat.limbs);
  for (const char* leg : {FigureRig::kLegL, FigureRig::kLegR}) Attach(rig->Part(leg), mesh.leg, mat.limbs);

  // The crowd paints the torso in its team's colour.
  BaseMeshColor* tint = root->AddComponent<BaseMeshColor>();
  tint->_Renderer = body;
  tint->color = glm::vec4(1.0f);

  // A trigger: the members never push each other (the agents keep them apart), but the
  // contact checks find it.
  CapsuleCollider* collider = root->AddComponent<CapsuleCollider>();
  collider->isTrigger = true;
  collider->radius = 0.3f;
  collider->height = kBodyHeight;
  collider->center = {0, kBodyHeight * 0.5f, 0};

  Character* member = root->AddComponent<Character>();
  member->thisCollider = collider;
  member->_anim = rig->animator();
  member->trapLayerMask = LayerMask::Bit(LayerMask::Trap);
  member->bonusLayerMask = LayerMask::Bit(LayerMask::Bonus);
  member->playerLayerMask = LayerMask::Bit(LayerMask::Player);
  member->enemyLayerMask = LayerMask::Bit(LayerMask::Enemy);
  // The figure's walk blend reads the distance of one frame; a member covers about 0.2 of it
  // at full speed, which is the rig's run.
  member->animationSmoothness = 10.0f;
  member->rotationSmoothness = 12.0f;

  GameObject* radar = GameObject::Create("Radar", root->transform());
  radar->transform()->SetLocalPosition({0, kBodyHeight * 0.5f, 0});
  radar->AddComponent<EnemyRadar>();
  return root;
}

// --- effects ---------------------------------------------------------------------------------

struct BurstLook {
  int count;
  float speed, lifetime, size, gravity;
  glm::vec4 color, colorMax;
  ParticleSystem::Shape shape;
  float coneAngle;
};

GameObject* Burst(const std::string& name, const BurstLook& look, Transform* parent) {
  GameObject* root = GameObject::CreateInactive(name, parent);
  ParticleSystem* ps = root->AddComponent<ParticleSystem>();
  ps->SetMaterial(ParticleSystem::DefaultMaterial());
  ps->duration = 0.2f;
  ps->looping = false;
  ps->rateOverTime = 0.0f;
  ps->bursts = {ParticleBurst{0.0f, look.count}};
  ps->startSpeed = look.speed;
  ps->startLifetime = look.lifetime;
  ps->startSize = look.size;
  ps->startSizeMax = look.size * 1.6f;
  ps->startColor = look.color;
  ps->startColorMax = look.colorMax;
  ps->gravityModifier = look.gravity;
  ps->shape = look.shape;
  ps->coneAngle = look.coneAngle;
  ps->radius = 0.3f;
  ps->maxParticles = look.count;
  root->AddComponent<EffectBurst>();
  return root;
}

void RegisterEffects() {
  using Shape = ParticleSystem::Shape;
  struct Entry {
    const char* name;
    BurstLook look;
  };
  const Entry entries[] = {
      // a puff of ink and white where a member falls
      {CrowdTemplates::VfxDeath,
       {14, 4.0f, 0.45f, 0.35f, 0.6f, {0.95f, 0.95f, 1.0f, 1.0f}, {0.45f, 0.42f, 0.6f, 1.0f}, Shape::kSphere, 0}},
      // green sparkles rising over a crowd that grows
      {CrowdTemplates::VfxAdd,
       {18, 7.0f, 0.6f, 0.3f, 0.8f, {0.45f, 0.95f, 0.55f, 1.0f}, {0.9f, 1.0f, 0.6f, 1.0f}, Shape::kCone, 30}},
      // a red splash over a crowd that shrinks
      {CrowdTemplates::VfxDec,
       {18, 5.0f, 0.6f, 0.32f, 1.4f, {1.0f, 0.35f, 0.4f, 1.0f}, {0.7f, 0.45f, 0.95f, 1.0f}, Shape::kSphere, 0}},
      // a ring of light where a crowd comes out of its portal
      {CrowdTemplates::VfxPlayerSpawn,
       {26, 6.0f, 0.7f, 0.4f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {0.6f, 0.85f, 1.0f, 1.0f}, Shape::kSphere, 0}},
      // a quick white streak over a fight
      {CrowdTemplates::Slash,
       {10, 11.0f, 0.22f, 0.22f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.95f, 0.7f, 1.0f}, Shape::kCone, 8}},
  };
  for (const Entry& e : entries) {
    const std::string name = e.name;
    const BurstLook look = e.look;
    Templates::Register(name, [name, look](Transform* p) { return Burst(name, look, p); });
  }
}

// --- backdrop --------------------------------------------------------------------------------

constexpr const char* kBuilding = "BackdropBuilding{0}";
constexpr int kBuildingKinds = 3;
// The rooftops lie this far below the board, so they read as a town seen from high above and
// never reach up through the floor.
constexpr float kRooftopHeight = -26.0f;

const std::shared_ptr<Material>& BuildingMaterial() {
  static const auto material = Material::Create("Backdrop-Buildings", glm::vec4(1.0f));
  return material;
}

void RegisterBuildings() {
  const glm::vec3 footprints[kBuildingKinds] = {{3.5f, 1.0f, 3.5f}, {5.0f, 1.0f, 3.0f}, {2.5f, 1.0f, 4.5f}};
  for (int i = 0; i < kBuildingKinds; ++i) {
    const glm::vec3 footprint = footprints[i];
    Templates::Register(Format(kBuilding, i), [i, footprint](Transform* p) {
      // The mesh hangs below the root, so the height scale stretches the building downwards.
      static const auto block = Shifted(MeshBuilder::RoundedSlab({1.0f, 0.1f, 1.0f}, 0.08f, 3), {0, -0.1f, 0});
      GameObject* root = GameObject::Create(Format(kBuilding, i), p);
      root->transform()->SetLocalScale(footprint);
      MeshRenderer* renderer = root->AddComponent<MeshRenderer>();
      renderer->mesh = block;
      renderer->SetMaterial(BuildingMaterial());
      return root;
    });
  }
}

// Whether a backdrop building would get in the way: seen from the board camera, the rooftops
// read as a skyline only where they stand wholly behind the board (above it on the screen);
// anywhere else (over the board, beside it or in front of it) they look like boxes floating in
// the sky, so they are left out. Without a board or a camera to judge by, nothing is kept.
bool BuildingInTheWay(const GameObject& building) {
  const Game* game = Game::HasInstance() ? Game::Instance() : nullptr;
  const Camera* camera = Camera::main();
  const MeshRenderer* renderer = building.GetComponent<MeshRenderer>();
  if (!game || !game->levelRoot() || !camera || !renderer || !renderer->mesh) return true;
  // The board's screen rectangle: its cells (the rectangle holds its last row and column), rim
  // and posts, from below the floor to the flags.
  const BoardRect& rect = game->GetWorldRect();
  const glm::vec3 lo = MapToWorld(rect.position()) - glm::vec3(3.0f, 1.5f, 3.0f);
  const glm::vec3 hi = MapToWorld({rect.xMax(), rect.yMax()}) + glm::vec3(3.0f, 5.0f, 3.0f);
  auto screenBox = [camera](glm::vec3 a, glm::vec3 b, const glm::mat4& m) {
    glm::vec2 min(1e9f), max(-1e9f);
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
      const glm::vec2 p(camera->WorldToScreenPoint(glm::vec3(m * glm::vec4(corner, 1.0f))));
      min = glm::min(min, p);
      max = glm::max(max, p);
    }
    return std::pair{min, max};
  };
  const auto [boardMin, boardMax] = screenBox(lo, hi, glm::mat4(1.0f));
  const auto [min, max] =
      screenBox(renderer->mesh->boundsMin(), renderer->mesh->boundsMax(), building.transform()->localToWorldMatrix());
  // Screen y grows downwards: behind the board is wholly above its top edge.
  return max.y >= boardMin.y || max.x < 0.0f || min.x > static_cast<float>(Screen::width()) || max.y < 0.0f ||
         boardMax.y < boardMin.y;
}

// --- swatches --------------------------------------------------------------------------------

// One swatch per zone of the level set, each with the default team colours.
std::vector<GameMaterials::Swatch> ZoneSwatches() {
  struct Zone {
    glm::vec4 floor, wall, traps, bonuses, background;
  };
  const Zone zones[] = {
      // morning: cream floor, peach walls, sky background
      {{0.98f, 0.96f, 0.92f, 1},
       {0.99f, 0.80f, 0.62f, 1},
       {1.0f, 0.55f, 0.58f, 1},
       {0.42f, 0.82f, 0.55f, 1},
       {0.80f, 0.90f, 0.98f, 1}},
      // meadow: pale green floor, butter walls, mint background
      {{0.94f, 0.98f, 0.90f, 1},
       {0.98f, 0.88f, 0.55f, 1},
       {0.98f, 0.50f, 0.50f, 1},
       {0.36f, 0.76f, 0.62f, 1},
       {0.80f, 0.95f, 0.86f, 1}},
      // dusk: lilac floor, rose walls, lavender background
      {{0.95f, 0.93f, 0.99f, 1},
       {0.96f, 0.72f, 0.80f, 1},
       {0.96f, 0.48f, 0.56f, 1},
       {0.46f, 0.80f, 0.72f, 1},
       {0.86f, 0.84f, 0.98f, 1}},
  };
  std::vector<GameMaterials::Swatch> swatches;
  for (const Zone& z : zones) {
    GameMaterials::Swatch s;
    s.colorFloor = z.floor;
    s.colorWall = z.wall;
    s.colorSlidingWall = z.wall;
    s.colorTraps = z.traps;
    s.colorBonuses = z.bonuses;
    s.colorBackgroundDefault = z.background;
    swatches.push_back(s);
  }
  return swatches;
}

std::shared_ptr<const EnvSpawner::EnvStyleCollection> ZoneStyles() {
  auto styles = std::make_shared<EnvSpawner::EnvStyleCollection>();
  for (const GameMaterials::Swatch& s : ZoneSwatches()) {
    // Rooftops a little deeper than the sky, so they stay quiet behind the board.
    const glm::vec4 buildings = glm::mix(s.colorBackgroundDefault, glm::vec4(0.55f, 0.60f, 0.78f, 1.0f), 0.18f);
    styles->styles.push_back({buildings, s.colorBackgroundDefault});
  }
  return styles;
}

}  // namespace

void RegisterCrowdTemplates() {
  Templates::Register(CrowdTemplates::Member, [](Transform* p) {
    GameObject* member = CrowdMember(p);
    member->SetActive(true);
    return member;
  });
  RegisterEffects();
  RegisterBuildings();
}

void InstallCrowds(Game* game) {
  if (!game) return;
  if (!Templates::Has(CrowdTemplates::Member)) RegisterCrowdTemplates();
  Transform* host = game->transform();

  auto simplePool = [host](const char* name, const char* templateName, int size) {
    SimplePoolSystem* pool = GameObject::Create(name, host)->AddComponent<SimplePoolSystem>();
    pool->templateName = templateName;
    pool->maxToPrewarm = size;
    pool->copiesPerFrame = kPoolCopiesPerFrame;
    return pool;
  };
  game->poolPlayers = simplePool("PoolPlayers", CrowdTemplates::Member, kMembersPoolSize);
  game->poolVfxDeath = simplePool("PoolVfxDeath", CrowdTemplates::VfxDeath, kEffectsPoolSize);
  game->poolVfxAdd = simplePool("PoolVfxAdd", CrowdTemplates::VfxAdd, kEffectsPoolSize);
  game->poolVfxDec = simplePool("PoolVfxDec", CrowdTemplates::VfxDec, kEffectsPoolSize);
  PoolSystem* effects = GameObject::Create("PoolEffects", host)->AddComponent<PoolSystem>();
  effects->templates = {CrowdTemplates::VfxPlayerSpawn, CrowdTemplates::Slash};
  effects->maxToPrewarm = kEffectsPoolSize;
  effects->copiesPerFrame = kPoolCopiesPerFrame;
  game->poolEffects = effects;

  if (GameMaterials* materials = game->gameMaterials.Get()) {
    materials->swatches = ZoneSwatches();
    if (!materials->cameraMain) materials->cameraMain = Camera::main();
  }

  GameObject* backdrop = GameObject::CreateInactive(EnvSpawner::TYPE_NAME);
  backdrop->transform()->SetPosition({0.0f, kRooftopHeight, 0.0f});
  EnvSpawner* spawner = backdrop->AddComponent<EnvSpawner>();
  for (int i = 0; i < kBuildingKinds; ++i) spawner->buildingTemplates.push_back(Format(kBuilding, i));
  spawner->materialToChange = BuildingMaterial();
  spawner->stylesCollection = ZoneStyles();
  spawner->scaleYMax = 60.0f;
  spawner->cameraMain = Camera::main();
  spawner->keepOut = BuildingInTheWay;
  backdrop->SetActive(true);
}

}  // namespace hc
