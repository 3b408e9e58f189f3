// The maze's stored templates: a floor cell with its four views (floor, trap hole, goal, spikes),
// a wall with its five (stone, laser, flamethrower, sliding door, edge), corner posts, the flame
// jet, the energy pickup and the rolling ball. Cells are 4 world units, like the board's.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "audio/game_audio.h"
#include "effects/mesh_color.h"
#include "effects/mesh_uv.h"
#include "frame/tags.h"
#include "maze/dynamite_ability.h"
#include "maze/maze_energy.h"
#include "maze/maze_solver.h"
#include "maze/roller_ball.h"
#include "maze/speed_controller.h"
#include "maze/teleport_area.h"
#include "maze/time_freeze.h"
#include "maze/tools_controller.h"
#include "maze/traps.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/layer_mask.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_switcher.h"
#include "scenes/maze_scene.h"
#include "scenes/scene_parts.h"

namespace hc {

namespace {

constexpr float kCell = 4.0f;
constexpr float kWallThickness = 0.5f;
constexpr float kWallHeight = 2.2f;
// Live particles a flame jet keeps at most: the maze may burn in many cells at once.
constexpr int kFlameParticles = 32;
// And the rush's trail behind the ball.
constexpr int kRushParticles = 32;
// The trap holes' water: ripples drift along u and slower along v, in repeats per second.
constexpr glm::vec4 kWaterFlow{0.12f, 0.05f, 0.0f, 0.0f};

// Soft bright bands across the water, a few per repeat; dark enough to read, pale enough to stay
// water.
std::shared_ptr<Texture> RippleTexture() {
  static const std::shared_ptr<Texture> texture = [] {
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
        const float wave = 0.5f + 0.5f * std::sin(2.0f * std::numbers::pi_v<float> *
                                                  (2.0f * u + 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * v)));
        const float shade = 0.82f + 0.18f * wave * wave;
        t->SetPixel(x, y, {shade, shade, shade, 1.0f});
      }
    return t;
  }();
  return texture;
}

// One mesh out of several shapes, each placed by its own matrix: a piece of many parts of one
// material draws as one instance instead of one per part (a maze holds dozens of such pieces).
struct Placed {
  std::shared_ptr<Mesh> mesh;
  glm::mat4 at{1.0f};
};
std::shared_ptr<Mesh> Merged(const char* name, const std::vector<Placed>& parts) {
  auto merged = std::make_shared<Mesh>();
  merged->name = name;
  for (const Placed& part : parts) {
    const uint32_t base = static_cast<uint32_t>(merged->vertices.size());
    const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(part.at)));
    for (Vertex v : part.mesh->vertices) {
      v.position = glm::vec3(part.at * glm::vec4(v.position, 1.0f));
      v.normal = glm::normalize(turn * v.normal);
      merged->vertices.push_back(v);
    }
    for (uint32_t i : part.mesh->indices) merged->indices.push_back(base + i);
  }
  return merged;
}
glm::mat4 At(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f)) {
  const glm::mat4 turn = glm::mat4_cast(glm::quat(glm::radians(eulerDegrees)));
  return glm::translate(glm::mat4(1.0f), position) * turn * glm::scale(glm::mat4(1.0f), scale);
}

BoxCollider* Box(GameObject* go, glm::vec3 size, glm::vec3 center, bool trigger) {
  BoxCollider* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->center = center;
  box->isTrigger = trigger;
  return box;
}

GameObject* View(const std::string& name, Transform* parent) {
  GameObject* view = GameObject::Create(name, parent);
  view->SetActive(false);
  return view;
}

// --- floor cells

GameObject* MazeFloor(Transform* parent) {
  const MazeMaterialSet& m = MazeMaterials();
  static const auto slab = MeshBuilder::RoundedSlab({3.9f, 0.5f, 3.9f}, 0.3f, 4);
  static const auto rim = MeshBuilder::RoundedSlab({3.9f, 0.5f, 3.9f}, 0.3f, 4);
  static const auto water = MeshBuilder::Box({3.0f, 0.1f, 3.0f});
  static const auto lid = MeshBuilder::RoundedSlab({3.0f, 0.2f, 3.0f}, 0.2f, 4);
  static const auto pad = MeshBuilder::Cylinder(1.5f, 0.2f, 24);
  static const auto spike = MeshBuilder::Cone(0.34f, 1.1f, 10);
  static const auto spikeBed = [] {
    std::vector<Placed> cones;
    for (int i = 0; i < 9; ++i)
      cones.push_back(
          {spike, At({static_cast<float>(i % 3 - 1) * 1.05f, 0.6f, static_cast<float>(i / 3 - 1) * 1.05f})});
    return Merged("SpikeBed", cones);
  }();
  static const auto plateMesh = MeshBuilder::RoundedSlab({3.3f, 0.06f, 3.3f}, 0.25f, 4);
  static const auto seam = MeshBuilder::Box({2.7f, 0.04f, 0.12f});
  static const auto seams =
      Merged("Seams", {{seam, At({0, 0, -0.75f})}, {seam, At({0, 0, 0})}, {seam, At({0, 0, 0.75f})}});
  static const auto frameSide = MeshBuilder::Box({3.5f, 0.1f, 0.22f});
  static const auto frame = Merged("HatchFrame", {{frameSide, At({0, 0.02f, -1.64f})},
                                                  {frameSide, At({0, 0.02f, 1.64f})},
                                                  {frameSide, At({-1.64f, 0.02f, 0}, {0, 90, 0})},
                                                  {frameSide, At({1.64f, 0.02f, 0}, {0, 90, 0})}});
  static const auto lidMaterial = Material::Create("MazeTrapLid", {0.95f, 0.78f, 0.42f, 1.0f});
  static const auto lidMarks = Material::Create("MazeTrapLidMarks", {0.42f, 0.30f, 0.22f, 1.0f});

  GameObject* root = GameObject::CreateInactive("MazeFloor", parent);
  // The surface the ball rolls on; a trap hole switches it off while open.
  GameObject* ground = GameObject::Create("Ground", root->transform());
  ground->SetTag(Tags::Floor);
  ground->SetLayer(LayerMask::Ground);
  BoxCollider* groundCollider = Box(ground, {kCell, 0.5f, kCell}, {0, -0.25f, 0}, false);
  GameObject* junction = GameObject::Create("Junction", root->transform());
  Box(junction, {3.2f, 2.0f, 3.2f}, {0, 1.0f, 0}, true);
  junction->AddComponent<CanTurnTrigger>();

  GameObject* plain = View("Floor", root->transform());
  Part("Slab", plain->transform(), slab, m.floor, {0, -0.25f, 0});

  GameObject* hole = View("TrapHole", root->transform());
  Part("Rim", hole->transform(), rim, m.trapHoles, {0, -0.3f, 0});
  // The water flows (its ripples scroll) and stands still while time is frozen.
  GameObject* waterGo = Part("Water", hole->transform(), water, m.water, {0, -0.02f, 0});
  MaterialTimeFreeze* still = waterGo->AddComponent<MaterialTimeFreeze>();
  still->ren = waterGo->GetComponent<MeshRenderer>();
  still->defaultSpeed = kWaterFlow;
  still->freezeSpeed = glm::vec4(0.0f);
  // A closed hole shows as one: a hatch of its own colour with dark seams, in a dark frame that
  // stays round the water when the hatch slides away.
  Part("Frame", hole->transform(), frame, lidMarks, glm::vec3(0.0f));
  GameObject* lidGo = GameObject::Create("Lid", hole->transform());
  GameObject* shaker = GameObject::Create("Shake", lidGo->transform());
  GameObject* lidSlab = Part("LidSlab", shaker->transform(), lid, lidMaterial, {0, 0.02f, 0});
  Part("Seams", shaker->transform(), seams, lidMarks, {0, 0.13f, 0});
  BaseMeshColor* lidColour = lidSlab->AddComponent<BaseMeshColor>();
  lidColour->color = {0.95f, 0.78f, 0.42f, 1.0f};
  Animator* holeAnim = hole->AddComponent<Animator>();
  holeAnim->SetController(TrapHoleAnimatorController());
  Box(hole, {3.0f, 2.0f, 3.0f}, {0, 1.0f, 0}, true);
  SlidingFloor* sliding = hole->AddComponent<SlidingFloor>();
  sliding->anim = holeAnim;
  sliding->floorCollider = groundCollider;
  TrapLidTell* lidTell = hole->AddComponent<TrapLidTell>();
  lidTell->hole = sliding;
  lidTell->shaker = shaker;
  lidTell->lid = lidColour;

  GameObject* goal = View("Goal", root->transform());
  Part("Slab", goal->transform(), slab, m.floor, {0, -0.25f, 0});
  Part("Pad", goal->transform(), pad, m.goal, {0, 0.05f, 0});
  Box(goal, {2.4f, 2.0f, 2.4f}, {0, 1.0f, 0}, true);
  GoalTrigger* goalTrigger = goal->AddComponent<GoalTrigger>();
  // Confetti when the ball arrives; sparks rising from the pad once the cage is down.
  GameObject* confetti = GameObject::CreateInactive("Confetti", goal->transform());
  ParticleSystem* burst = confetti->AddComponent<ParticleSystem>();
  burst->SetMaterial(ParticleSystem::DefaultMaterial());
  burst->duration = 0.3f;
  burst->rateOverTime = 0.0f;
  burst->bursts = {ParticleBurst{0.0f, 70}};
  burst->maxParticles = 70;
  burst->startSpeed = 9.0f;
  burst->startLifetime = 1.4f;
  burst->startSize = 0.35f;
  burst->startSizeMax = 0.6f;
  burst->startColor = {1.0f, 0.35f, 0.45f, 1.0f};
  burst->startColorMax = {0.35f, 0.8f, 1.0f, 1.0f};
  burst->gravityModifier = 0.8f;
  burst->coneAngle = 35.0f;
  burst->playOnAwake = true;
  GameObject* sparks = GameObject::CreateInactive("Sparks", goal->transform());
  ParticleSystem* rising = sparks->AddComponent<ParticleSystem>();
  rising->SetMaterial(ParticleSystem::DefaultMaterial());
  rising->looping = true;
  rising->rateOverTime = 14.0f;
  rising->maxParticles = 40;
  rising->startSpeed = 2.5f;
  rising->startLifetime = 1.2f;
  rising->startSize = 0.25f;
  rising->startColor = MazePalette::goal;
  rising->startColorMax = MazePalette::energy;
  rising->coneAngle = 10.0f;
  rising->radius = 1.2f;
  rising->playOnAwake = true;
  goalTrigger->particleEffects = {confetti};
  goalTrigger->particleEffects2 = {sparks};
  goal->AddComponent<TimeFreezeListener>()->particleSystems = {rising};

  // Sharp cones on a dark red plate; they rest low, tips out, and shoot up with a tell as the ball
  // comes near (SpikesTell). The kill volume is the same whatever they show.
  GameObject* spikes = View("Spikes", root->transform());
  Part("Slab", spikes->transform(), slab, m.floor, {0, -0.25f, 0});
  GameObject* plate = Part("Plate", spikes->transform(), plateMesh, m.spikes, {0, 0.03f, 0});
  BaseMeshColor* plateColour = plate->AddComponent<BaseMeshColor>();
  GameObject* points = GameObject::Create("Points", spikes->transform());
  Part("Spike", points->transform(), spikeBed, m.spikes, glm::vec3(0.0f));
  Box(spikes, {3.0f, 1.5f, 3.0f}, {0, 0.75f, 0}, true);
  Spikes* killer = spikes->AddComponent<Spikes>();
  // The tell listens a cell and a half around, so a ball at full speed sees it before it arrives.
  GameObject* near = GameObject::Create("Tell", spikes->transform());
  Box(near, {12.0f, 2.0f, 12.0f}, {0, 1.0f, 0}, true);
  SpikesTell* tell = near->AddComponent<SpikesTell>();
  tell->points = points;
  tell->plate = plateColour;
  plateColour->color = tell->calm;
  killer->tell = tell;

  UISwitcher* switcher = root->AddComponent<UISwitcher>();
  switcher->views = {plain, hole, goal, spikes};
  switcher->value = 0;
  Floor* floor = root->AddComponent<Floor>();
  floor->switcher = switcher;
  root->SetActive(true);
  return root;
}

// A cell that is plain floor for good (no trap, not the goal): only the plain view, so a big maze
// builds its thousands of such cells without the views they will never show.
GameObject* MazePlainFloor(Transform* parent) {
  static const auto slab = MeshBuilder::RoundedSlab({3.9f, 0.5f, 3.9f}, 0.3f, 4);
  GameObject* root = GameObject::CreateInactive("MazeFloor", parent);
  GameObject* ground = GameObject::Create("Ground", root->transform());
  ground->SetTag(Tags::Floor);
  ground->SetLayer(LayerMask::Ground);
  Box(ground, {kCell, 0.5f, kCell}, {0, -0.25f, 0}, false);
  GameObject* junction = GameObject::Create("Junction", root->transform());
  Box(junction, {3.2f, 2.0f, 3.2f}, {0, 1.0f, 0}, true);
  junction->AddComponent<CanTurnTrigger>();
  GameObject* plain = View("Floor", root->transform());
  Part("Slab", plain->transform(), slab, MazeMaterials().floor, {0, -0.25f, 0});
  UISwitcher* switcher = root->AddComponent<UISwitcher>();
  switcher->views = {plain};
  switcher->value = 0;
  root->AddComponent<Floor>()->switcher = switcher;
  root->SetActive(true);
  return root;
}

// --- walls: laid along x, on the +z side of the cell they are placed for

// Which views a wall is built with: all five, or only the one it will ever show (a big maze's
// thousands of plain stone and border walls build no laser, flame or door they never show).
enum class WallViews { All, StoneOnly, EdgeOnly, StoneMerged };

// The stone wall's block, shared by the walls that show their own and the maze's merged meshes.
const std::shared_ptr<Mesh>& StoneBlock() {
  static const auto block = MeshBuilder::RoundedSlab({kCell + kWallThickness, kWallHeight, kWallThickness}, 0.18f, 3);
  return block;
}
const std::shared_ptr<Mesh>& FloorSlab() {
  static const auto slab = MeshBuilder::RoundedSlab({3.9f, 0.5f, 3.9f}, 0.3f, 4);
  return slab;
}

GameObject* MakeWall(Transform* parent, WallViews views) {
  const MazeMaterialSet& m = MazeMaterials();
  const auto& block = StoneBlock();
  static const auto beam = MeshBuilder::Box({kCell, 0.14f, 0.14f});
  static const auto post = MeshBuilder::Cylinder(0.22f, kWallHeight, 10);
  static const auto nozzle = MeshBuilder::Cylinder(0.35f, 0.5f, 12);
  static const auto panel = MeshBuilder::RoundedSlab({kCell - 0.1f, kWallHeight, kWallThickness * 0.8f}, 0.15f, 3);
  const glm::vec3 size(kCell, kWallHeight, kWallThickness);
  const glm::vec3 center(0, kWallHeight * 0.5f, 0);

  GameObject* root = GameObject::CreateInactive("MazeWall", parent);
  auto solidView = [&](const char* name, int layer) {
    GameObject* view = View(name, root->transform());
    view->SetLayer(layer);
    Box(view, size, center, false);
    return view;
  };
  UISwitcher* switcher = root->AddComponent<UISwitcher>();
  Wall* wall = root->AddComponent<Wall>();
  wall->switcher = switcher;
  switcher->value = 0;
  // The views keep their numbers (Wall's): a wall built with fewer leaves the others empty.
  auto finish = [&](std::vector<Ref<GameObject>> shown) {
    switcher->views = std::move(shown);
    root->SetActive(true);
    return root;
  };
  if (views == WallViews::EdgeOnly) {
    GameObject* edge = solidView("Edge", LayerMask::Edge);
    Part("Block", edge->transform(), block, m.edge, center);
    switcher->value = 4;
    return finish({nullptr, nullptr, nullptr, nullptr, edge});
  }
  // A merged stone wall has its body and its block in the maze's chunk (MazeStatics); it keeps
  // its object for the part that breaks.
  GameObject* stone =
      views == WallViews::StoneMerged ? View("Stone", root->transform()) : solidView("Stone", LayerMask::Walls);
  if (views == WallViews::StoneMerged) stone->SetLayer(LayerMask::Walls);
  if (views != WallViews::StoneMerged) Part("Block", stone->transform(), block, m.wall, center);
  // Only stone breaks: the part lives inside the stone view, so it is found only while the wall
  // shows as stone.
  GameObject* breakable = GameObject::Create("Breakable", stone->transform());
  Destroyable* destroyable = breakable->AddComponent<Destroyable>();
  destroyable->objectToDestroy = stone;
  destroyable->piecesTemplate = MazeTemplates::WallDebris;
  if (views == WallViews::StoneOnly || views == WallViews::StoneMerged) return finish({stone});

  GameObject* laser = solidView("Laser", LayerMask::Laser);
  laser->SetTag(Tags::Laser);  // a teleport pick on a laser is ignored
  for (float x : {-kCell * 0.5f, kCell * 0.5f})
    Part("Post", laser->transform(), post, m.wall, {x, kWallHeight * 0.5f, 0});
  for (float y : {0.5f, 1.1f, 1.7f}) Part("Beam", laser->transform(), beam, m.laser, {0, y, 0});

  GameObject* flame = solidView("FlameThrower", LayerMask::Walls);
  Part("Block", flame->transform(), block, m.wall, center);
  Part("Nozzle", flame->transform(), nozzle, m.flame, {0, 1.0f, 0}, {1, 1, 1});

  // The door's panel sinks into the floor and rises again; its collider goes with it.
  GameObject* door = View("SlidingDoor", root->transform());
  GameObject* panelGo = GameObject::Create("Panel", door->transform());
  panelGo->SetLayer(LayerMask::Walls);
  Box(panelGo, size, center, false);
  Part("Leaf", panelGo->transform(), panel, m.slidingWalls, center);
  // The fuse along the panel's top edge, growing from its left end.
  static const auto fuseBar = MeshBuilder::Box({kCell - 0.3f, 0.12f, kWallThickness * 0.9f});
  GameObject* fuseGo = GameObject::Create("Fuse", panelGo->transform());
  fuseGo->transform()->SetLocalPosition({-(kCell - 0.3f) * 0.5f, kWallHeight + 0.02f, 0});
  Part("Strip", fuseGo->transform(), fuseBar, m.laser, {(kCell - 0.3f) * 0.5f, 0, 0});
  Animator* doorAnim = door->AddComponent<Animator>();
  doorAnim->SetController(SlidingDoorAnimatorController());
  SlidingDoor* cycle = door->AddComponent<SlidingDoor>();
  cycle->anim = doorAnim;
  cycle->fuse = fuseGo;
  SlidingWallProximityTrigger* near[2] = {};
  for (int side = 0; side < 2; ++side) {
    GameObject* nearGo = GameObject::Create(side == 0 ? "NearBack" : "NearFront", door->transform());
    nearGo->transform()->SetLocalPosition({0, 0, side == 0 ? -1.6f : 1.6f});
    Box(nearGo, {3.0f, 2.0f, 2.6f}, {0, 1.0f, 0}, true);
    near[side] = nearGo->AddComponent<SlidingWallProximityTrigger>();
    near[side]->anim = doorAnim;
    near[side]->door = cycle;
  }
  near[0]->otherTrigger = near[1];
  near[1]->otherTrigger = near[0];

  GameObject* edge = solidView("Edge", LayerMask::Edge);
  Part("Block", edge->transform(), block, m.edge, center);

  return finish({stone, laser, flame, door, edge});
}

GameObject* MazeWall(Transform* parent) { return MakeWall(parent, WallViews::All); }
GameObject* MazeStoneWall(Transform* parent) { return MakeWall(parent, WallViews::StoneOnly); }
GameObject* MazeMergedStoneWall(Transform* parent) { return MakeWall(parent, WallViews::StoneMerged); }
GameObject* MazeEdgeWall(Transform* parent) { return MakeWall(parent, WallViews::EdgeOnly); }

// The pieces of a broken stone wall: six blocks in two courses filling the wall's shape, loose
// bodies that fall and tumble (on the default layer, so the ball rolls through them).
GameObject* MazeWallDebris(Transform* parent) {
  static const auto block = MeshBuilder::RoundedSlab({1.25f, 1.0f, kWallThickness * 0.9f}, 0.12f, 2);
  GameObject* root = GameObject::CreateInactive("MazeWallDebris", parent);
  for (int course = 0; course < 2; ++course)
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 at(static_cast<float>(k - 1) * 1.33f, 0.55f + 1.1f * static_cast<float>(course), 0.0f);
      GameObject* piece = Part("Piece", root->transform(), block, MazeMaterials().wall, at);
      Box(piece, {1.25f, 1.0f, kWallThickness * 0.9f}, glm::vec3(0.0f), false);
      piece->AddComponent<Rigidbody>()->mass = 0.5f;
    }
  root->SetActive(true);
  return root;
}

const std::shared_ptr<Mesh>& PillarPost() {
  static const auto post = MeshBuilder::RoundedSlab({0.7f, kWallHeight + 0.2f, 0.7f}, 0.25f, 3);
  return post;
}

GameObject* MazePillar(Transform* parent) {
  const auto& post = PillarPost();
  GameObject* root = GameObject::CreateInactive("MazePillar", parent);
  Part("Post", root->transform(), post, MazeMaterials().edge, {0, kWallHeight * 0.5f + 0.1f, 0});
  root->SetActive(true);
  return root;
}

// The jet burns: a hot core along the cell and flames licking up from it (a looping emitter,
// its count bounded), which a freeze holds still with the rest of the maze.
GameObject* MazeFlameJet(Transform* parent) {
  static const auto flame = MeshBuilder::Capsule(0.3f, 2.9f, 12, 6);
  static const auto core = Material::Create("MazeFlameCore", {1.0f, 0.78f, 0.3f, 1.0f}, ShaderKind::kUnlit);
  GameObject* root = GameObject::CreateInactive("MazeFlameJet", parent);
  GameObject* body = Part("Flame", root->transform(), flame, core, {0, 0.45f, 0});
  body->transform()->SetLocalEulerAngles({90, 0, 0});
  GameObject* firesGo = GameObject::Create("Flames", root->transform());
  firesGo->transform()->SetLocalPosition({0, 0.7f, 0});
  ParticleSystem* fire = firesGo->AddComponent<ParticleSystem>();
  fire->SetMaterial(ParticleSystem::DefaultMaterial());
  fire->looping = true;
  fire->duration = 1.0f;
  fire->rateOverTime = 48.0f;
  fire->maxParticles = kFlameParticles;
  fire->shape = ParticleSystem::Shape::kSphere;
  fire->radius = 1.4f;
  fire->startSpeed = 0.7f;
  fire->gravityModifier = -0.9f;  // flames rise
  fire->startLifetime = 0.55f;
  fire->startSize = 0.55f;
  fire->startSizeMax = 1.0f;
  fire->startColor = {1.0f, 0.38f, 0.08f, 0.95f};
  fire->startColorMax = {1.0f, 0.86f, 0.30f, 0.95f};
  fire->playOnAwake = true;
  root->AddComponent<TimeFreezeListener>()->particleSystems = {fire};
  Box(root, {3.2f, 2.0f, 3.2f}, {0, 1.0f, 0}, true);
  root->AddComponent<FlameJet>();
  root->SetActive(true);
  return root;
}

GameObject* MazeEnergyPickup(Transform* parent) {
  static const auto gem = MeshBuilder::Sphere(0.5f, 16, 8);
  GameObject* root = GameObject::CreateInactive("MazeEnergyPickup", parent);
  root->SetTag(Tags::Coin);
  Part("Gem", root->transform(), gem, MazeMaterials().energy, {0, 1.0f, 0}, {1.0f, 1.3f, 1.0f});
  Box(root, {1.6f, 2.0f, 1.6f}, {0, 1.0f, 0}, true);
  root->AddComponent<EnergyPickup>();
  root->SetActive(true);
  return root;
}

// Three red sticks taped together with a dark wick and a glowing spark at its end: the dynamite
// as it lies in the maze and as it burns once lit. The spark carries its own colour component,
// so a lit charge can make it fizz.
GameObject* DynamiteBundle(const char* name, Transform* parent) {
  static const auto stick = MeshBuilder::Cylinder(0.2f, 1.2f, 14);
  static const auto band = MeshBuilder::Cylinder(0.43f, 0.16f, 18);
  static const auto wick = MeshBuilder::Box({0.07f, 0.45f, 0.07f});
  static const auto sparkMesh = MeshBuilder::Sphere(0.16f, 10, 6);
  static const auto red = Material::Create("MazeToolDynamite", ToolSlot::IconColorOf(Tools::Dynamite));
  static const auto dark = Material::Create("MazeToolDark", {0.25f, 0.2f, 0.22f, 1.0f});
  static const auto glowSpark = [] {
    auto mat = Material::Create("MazeToolSpark", {1.0f, 0.9f, 0.4f, 1.0f}, ShaderKind::kUnlit);
    mat->transparent = true;
    return mat;
  }();
  static const auto sticks = Merged(
      "DynamiteSticks", {{stick, At({-0.22f, 0, -0.05f})}, {stick, At({0.22f, 0, -0.05f})}, {stick, At({0, 0, 0.2f})}});
  static const auto tape = Merged(
      "DynamiteTape",
      {{band, At({0, -0.3f, 0.05f})}, {band, At({0, 0.3f, 0.05f})}, {wick, At({0.05f, 0.78f, 0.05f}, {0, 0, -25})}});
  GameObject* model = GameObject::Create(name, parent);
  Part("Charge", model->transform(), sticks, red, glm::vec3(0.0f));
  Part("Tape", model->transform(), tape, dark, glm::vec3(0.0f));
  Part("Spark", model->transform(), sparkMesh, glowSpark, {0.16f, 1.02f, 0.05f})->AddComponent<BaseMeshColor>()->color =
      {1.0f, 0.9f, 0.4f, 1.0f};
  return model;
}

// A tool lying in the maze, taken when the ball rolls over it (the level's rules hand it to the
// tool slot). Each kind stands in the same place, one shown at a time (ShowToolKind), each a
// picture of what it does, in the colours of the slot's icon: a bundle of red dynamite sticks
// with a lit wick, a snowflake (freeze), a violet portal ring round a glowing swirl (teleport),
// a golden lightning bolt (rush). They lean back towards the camera, which looks down from the
// south.
GameObject* MazeToolPickup(Transform* parent) {
  static const auto arm = MeshBuilder::Box({1.7f, 0.16f, 0.16f});
  static const auto twig = MeshBuilder::Box({0.42f, 0.12f, 0.12f});
  static const auto hub = MeshBuilder::Sphere(0.2f, 12, 6);
  // Three bars crossing make the six arms; each arm end carries a pair of twigs.
  static const auto flake = [] {
    std::vector<Placed> parts;
    for (int k = 0; k < 3; ++k) {
      const glm::mat4 spoke = At(glm::vec3(0.0f), {0, 0, 60.0f * static_cast<float>(k) + 90.0f});
      parts.push_back({arm, spoke});
      for (float end : {-1.0f, 1.0f})
        for (float side : {-1.0f, 1.0f})
          parts.push_back({twig, spoke * At({end * 0.55f, side * 0.13f, 0}, {0, 0, end * side * 50.0f})});
    }
    return Merged("Snowflake", parts);
  }();
  static const auto ring = MeshBuilder::Torus(0.62f, 0.14f, 28, 8);
  static const auto swirl = MeshBuilder::Cylinder(0.5f, 0.05f, 24);
  static const auto bolt =
      Merged("Bolt", {{MeshBuilder::Prism({{0.18f, 0.78f}, {-0.42f, -0.1f}, {0.12f, -0.1f}}, 0.22f)},
                      {MeshBuilder::Prism({{-0.12f, 0.1f}, {0.42f, 0.1f}, {-0.18f, -0.78f}}, 0.22f)}});
  auto colour = [](const char* name, Tools tool, ShaderKind kind = ShaderKind::kLit) {
    return Material::Create(name, ToolSlot::IconColorOf(tool), kind);
  };
  static const auto ice = colour("MazeToolFreeze", Tools::FreezeTime);
  static const auto violet = colour("MazeToolTeleport", Tools::Teleport);
  static const auto gold = colour("MazeToolRush", Tools::Rush);
  static const auto glowSwirl = [] {
    auto mat = Material::Create("MazeToolSwirl", {0.82f, 0.7f, 1.0f, 0.85f}, ShaderKind::kUnlit);
    mat->transparent = true;
    return mat;
  }();
  static const auto snow = Material::Create("MazeToolSnow", {0.88f, 0.96f, 1.0f, 1.0f}, ShaderKind::kUnlit);
  // Degrees about x that turn a face in the xy plane up towards the camera (which looks down at
  // about 60 degrees from the south), and a ring lying flat up to the same facing.
  constexpr float kLean = 50.0f;
  constexpr float kRingLean = -40.0f;

  GameObject* root = GameObject::CreateInactive("MazeToolPickup", parent);
  GameObject* model = DynamiteBundle("Stick", root->transform());
  model->transform()->SetLocalPosition({0, 0.95f, 0});
  model->transform()->SetLocalEulerAngles({kLean - 20.0f, 0, 12});
  model->transform()->SetLocalScale(glm::vec3(1.35f));

  GameObject* freeze = GameObject::Create("Crystal", root->transform());
  freeze->transform()->SetLocalPosition({0, 1.05f, 0});
  freeze->transform()->SetLocalEulerAngles({kLean, 0, 0});
  Part("Flake", freeze->transform(), flake, ice, glm::vec3(0.0f));
  Part("Hub", freeze->transform(), hub, snow, glm::vec3(0.0f));

  GameObject* hop = GameObject::Create("Ring", root->transform());
  hop->transform()->SetLocalPosition({0, 1.05f, 0});
  hop->transform()->SetLocalEulerAngles({kRingLean, 0, 0});
  Part("Rim", hop->transform(), ring, violet, glm::vec3(0.0f));
  Part("Swirl", hop->transform(), swirl, glowSwirl, glm::vec3(0.0f));

  GameObject* rush = GameObject::Create("Arrow", root->transform());
  rush->transform()->SetLocalPosition({0, 1.05f, 0});
  rush->transform()->SetLocalEulerAngles({kLean, 0, -12});
  Part("Bolt", rush->transform(), bolt, gold, glm::vec3(0.0f), glm::vec3(1.25f));

  for (GameObject* other : {freeze, hop, rush}) other->SetActive(false);
  Box(root, {1.6f, 2.0f, 1.6f}, {0, 1.0f, 0}, true);
  root->AddComponent<PickUpable>()->tool = Tools::Dynamite;
  root->AddComponent<ToolPickup>();
  root->SetActive(true);
  return root;
}

// A lit charge: the red bundle, swelling over its fuse while its spark blinks, then blows up the walls
// around the cell it stands in (a cell is 4 wide, so 2.5 reaches its four sides and no further).
GameObject* MazeDynamite(Transform* parent) {
  GameObject* root = GameObject::CreateInactive("MazeDynamite", parent);
  GameObject* body = DynamiteBundle("Stick", root->transform());
  body->transform()->SetLocalPosition({0, 0.7f, 0});
  body->transform()->SetLocalEulerAngles({0, 0, 12});
  // The fuse blinks the spark at the wick's end.
  BaseMeshColor* flash = body->transform()->Find("Spark")->gameObject()->GetComponent<BaseMeshColor>();
  DynamiteAbility* dynamite = root->AddComponent<DynamiteAbility>();
  dynamite->explosionLength = 2.5f;
  dynamite->time = 1.5f;
  dynamite->scaleUp = 1.6f;
  dynamite->body = body;
  dynamite->flash = flash;
  dynamite->explosionTemplate = MazeTemplates::Explosion;
  dynamite->shakeAmplitude = 0.22f;
  dynamite->shakeSeconds = 0.3f;
  root->SetActive(true);
  return root;
}

// A blast: a flash, one burst of warm sparks and a cloud of dust, its object off once they have run.
GameObject* MazeExplosion(Transform* parent) {
  GameObject* root = GameObject::CreateInactive("MazeExplosion", parent);
  ParticleSystem* burst = root->AddComponent<ParticleSystem>();
  burst->SetMaterial(ParticleSystem::DefaultMaterial());
  burst->duration = 0.8f;
  burst->rateOverTime = 0.0f;
  burst->bursts = {ParticleBurst{0.0f, 40}};
  burst->maxParticles = 40;
  burst->startSpeed = 7.0f;
  burst->startLifetime = 0.7f;
  burst->startSize = 0.5f;
  burst->startSizeMax = 0.9f;
  burst->startColor = {1.0f, 0.55f, 0.15f, 1.0f};
  burst->startColorMax = {1.0f, 0.9f, 0.4f, 1.0f};
  burst->shape = ParticleSystem::Shape::kSphere;
  // Dust: a slower cloud of grey-brown puffs that drifts up and thins out after the sparks.
  GameObject* dustGo = GameObject::Create("Dust", root->transform());
  ParticleSystem* dust = dustGo->AddComponent<ParticleSystem>();
  dust->SetMaterial(ParticleSystem::DefaultMaterial());
  dust->duration = 1.3f;  // keeps the group on while the dust lives
  dust->rateOverTime = 0.0f;
  dust->bursts = {ParticleBurst{0.0f, 18}};
  dust->maxParticles = 18;
  dust->startSpeed = 2.6f;
  dust->startLifetime = 1.2f;
  dust->startSize = 0.9f;
  dust->startSizeMax = 1.6f;
  dust->startColor = {0.62f, 0.56f, 0.50f, 0.7f};
  dust->startColorMax = {0.80f, 0.75f, 0.68f, 0.7f};
  dust->gravityModifier = -0.06f;
  dust->shape = ParticleSystem::Shape::kSphere;
  dust->radius = 0.8f;
  // The flash: a white-hot ball that swells and is gone within a fifth of a second.
  static const auto flashMesh = MeshBuilder::Sphere(0.5f, 16, 8);
  static const auto flashMaterial = [] {
    auto mat = Material::Create("MazeBlastFlash", {1.0f, 0.86f, 0.45f, 1.0f}, ShaderKind::kUnlit);
    mat->transparent = true;
    return mat;
  }();
  GameObject* flashGo = Part("Flash", root->transform(), flashMesh, flashMaterial, glm::vec3(0.0f));
  BaseMeshColor* flashColour = flashGo->AddComponent<BaseMeshColor>();
  flashColour->color = {1.0f, 0.86f, 0.45f, 1.0f};
  flashGo->AddComponent<BlastFlash>()->color = flashColour;
  ParticleSystemGroup* group = root->AddComponent<ParticleSystemGroup>();
  group->particleSystems = {burst, dust};
  group->disableTimed = true;
  group->timeAlive = 0.0f;  // the burst's own length
  root->SetActive(true);
  group->Play();
  return root;
}

// The ball: a controller capsule on the "Player" layer carrying the model (a sphere with a face
// stripe) whose body doubles as the ragdoll's loose limb.
GameObject* MazeBall(Transform* parent) {
  static const auto sphere = MeshBuilder::Sphere(0.8f, 24, 12);
  static const auto stripe = MeshBuilder::Box({0.3f, 1.64f, 1.64f});
  const MazeMaterialSet& m = MazeMaterials();
  GameObject* root = GameObject::CreateInactive("MazeBall", parent);
  root->SetTag(Tags::Player);
  root->SetLayer(LayerMask::Player);
  CharacterController* controller = root->AddComponent<CharacterController>();
  controller->radius = 0.75f;
  controller->height = 1.5f;
  controller->center = {0, 0.8f, 0};
  // The ball rolls on its own line; floors and triggers do not stop it, walls do.
  controller->collisionMask =
      LayerMask::Bit(LayerMask::Walls) | LayerMask::Bit(LayerMask::Edge) | LayerMask::Bit(LayerMask::Laser);
  Rigidbody* body = root->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  AudioSource* audio = root->AddComponent<AudioSource>();
  audio->playOnAwake = false;
  audio->outputAudioMixerGroup = GameMixer::SfxGroup();

  GameObject* model = GameObject::Create("Model", root->transform());
  GameObject* bodyGo = GameObject::Create("Body", model->transform());
  bodyGo->transform()->SetLocalPosition({0, 0.8f, 0});
  MeshRenderer* ballRenderer =
      Part("Shell", bodyGo->transform(), sphere, m.ball, {0, 0, 0})->GetComponent<MeshRenderer>();
  ballRenderer->blobShadow = true;
  ballRenderer->blobShadowRadius = 0.9f;
  Part("Stripe", bodyGo->transform(), stripe, m.ballStripe, {0, 0, 0});
  SphereCollider* limb = bodyGo->AddComponent<SphereCollider>();
  limb->radius = 0.8f;
  Rigidbody* limbBody = bodyGo->AddComponent<Rigidbody>();
  limbBody->isKinematic = true;
  limbBody->detectCollisions = false;
  limbBody->continuousCollision = true;
  GameObject* hats = GameObject::Create("Hats", bodyGo->transform());
  hats->transform()->SetLocalPosition({0, 0.8f, 0});
  GameObject* glasses = GameObject::Create("Glasses", bodyGo->transform());
  glasses->transform()->SetLocalPosition({0, 0.2f, 0.75f});

  Animator* animator = model->AddComponent<Animator>();
  animator->SetController(BallAnimatorController());
  Ragdoll* ragdoll = model->AddComponent<Ragdoll>();
  ragdoll->mainBodies = {body};
  ragdoll->mainCharacterCtrls = {controller};
  ragdoll->bodies = {limbBody};
  ragdoll->animator = animator;
  model->AddComponent<CharacterAnimationEvents>();
  // The look's colour goes on the shell alone, so the stripe keeps showing the roll.
  RendererColorEx* tint = ballRenderer->gameObject()->AddComponent<RendererColorEx>();
  tint->color = MazePalette::ball;

  // The teleport area: off until a teleport is used; then a violet disc under the ball fades in
  // and waits for the press that picks the floor cell to hop to.
  static const auto disc = MeshBuilder::Cylinder(1.5f, 0.06f, 28);
  static const auto discMaterial = [] {
    auto mat = Material::Create("MazeTeleportArea", {0.70f, 0.50f, 1.0f, 1.0f}, ShaderKind::kUnlit);
    mat->transparent = true;
    return mat;
  }();
  GameObject* areaGo = GameObject::CreateInactive("TeleportArea", root->transform());
  GameObject* discGo = Part("Disc", areaGo->transform(), disc, discMaterial, {0, 0.04f, 0});
  MeshColor* bubbleColor = discGo->AddComponent<MeshColor>();
  bubbleColor->color = {0.70f, 0.50f, 1.0f, 0.0f};
  discGo->SetActive(false);
  TeleportArea* area = areaGo->AddComponent<TeleportArea>();
  area->meshColorSphere = bubbleColor;
  area->player = root;
  area->SetEnabled(false);
  areaGo->SetActive(true);

  // The rush's trail: two emitters at the ball's sides shed specks while the rush lasts
  // (RushStreaks); shed densely and briefly, they draw two speed lines behind the moving ball.
  GameObject* trailGo = GameObject::Create("RushStreaks", root->transform());
  std::vector<Ref<ParticleSystem>> trails;
  for (float side : {-1.0f, 1.0f}) {
    GameObject* sideGo = GameObject::Create("Streak", trailGo->transform());
    sideGo->transform()->SetLocalPosition({side * 0.78f, 0.75f, -0.1f});
    ParticleSystem* trail = sideGo->AddComponent<ParticleSystem>();
    trail->SetMaterial(ParticleSystem::DefaultMaterial());
    trail->looping = true;
    trail->duration = 1.0f;
    trail->rateOverTime = 150.0f;
    trail->maxParticles = kRushParticles;
    trail->radius = 0.05f;
    trail->startSpeed = 0.0f;
    trail->startLifetime = 0.2f;
    trail->startSize = 0.34f;
    trail->startSizeMax = 0.42f;
    trail->startColor = {1.0f, 0.92f, 0.55f, 1.0f};
    trail->startColorMax = {1.0f, 1.0f, 0.9f, 1.0f};
    trails.emplace_back(trail);
  }

  RollerBall* ball = root->AddComponent<RollerBall>();
  ball->animator = animator;
  ball->hatsParent = hats;
  ball->glassesParent = glasses;
  ball->meshColorForPlayer = tint;
  ball->HitSound = GameSounds::Clip("Hit");
  ball->CoinSound = GameSounds::Clip("PowerUpPickUp");
  // Quicker than a plain ball, so the maze's energy can be gathered within its time; the solver
  // plans with the same speed.
  ball->speedScale = kBallSpeed;
  RushStreaks* streaks = trailGo->AddComponent<RushStreaks>();
  streaks->ball = ball;
  streaks->trails = std::move(trails);
  root->SetActive(true);
  return root;
}

}  // namespace

void ShowToolKind(GameObject* item, Tools kind) {
  if (!item) return;
  if (PickUpable* marker = item->GetComponent<PickUpable>()) marker->tool = kind;
  const std::pair<const char*, Tools> models[] = {
      {"Stick", Tools::Dynamite}, {"Crystal", Tools::FreezeTime}, {"Ring", Tools::Teleport}, {"Arrow", Tools::Rush}};
  for (const auto& [name, shows] : models)
    if (Transform* model = item->transform()->Find(name)) model->gameObject()->SetActive(shows == kind);
}

const MazeMaterialSet& MazeMaterials() {
  static const MazeMaterialSet set = [] {
    MazeMaterialSet s;
    s.floor = Material::Create("MazeFloor", MazePalette::floor);
    s.wall = Material::Create("MazeWall", MazePalette::wall);
    s.edge = Material::Create("MazeEdge", MazePalette::edge);
    s.slidingWalls = Material::Create("MazeSlidingWall", MazePalette::door);
    // The walls, posts and doors fade where they stand between the camera and the ball.
    for (const auto& m : {s.wall, s.edge, s.slidingWalls}) m->seeThrough = true;
    s.trapHoles = Material::Create("MazeTrapHole", MazePalette::trapHole);
    s.water = Material::Create("MazeWater", MazePalette::water);
    s.water->SetTexture("_BaseMap", RippleTexture());
    s.water->SetVector("_BaseMap_ST", {2.0f, 2.0f, 0.0f, 0.0f});
    s.laser = Material::Create("MazeLaser", MazePalette::laser);
    s.flame = Material::Create("MazeFlame", MazePalette::flame);
    s.spikes = Material::Create("MazeSpikes", MazePalette::spikes);
    s.goal = Material::Create("MazeGoal", MazePalette::goal);
    s.energy = Material::Create("MazeEnergy", MazePalette::energy);
    s.ball = Material::Create("MazeBall", MazePalette::ball);
    s.ballStripe = Material::Create("MazeBallStripe", MazePalette::ballStripe);
    return s;
  }();
  return set;
}

MazePieceMeshes MazeMergedMeshes() {
  return {FloorSlab(),  {0, -0.25f, 0},
          StoneBlock(), {0, kWallHeight * 0.5f, 0},
          PillarPost(), {0, kWallHeight * 0.5f + 0.1f, 0}};
}

void RegisterMazeTemplates() {
  Templates::Register(MazeTemplates::Floor, MazeFloor);
  Templates::Register(MazeTemplates::PlainFloor, MazePlainFloor);
  Templates::Register(MazeTemplates::Wall, MazeWall);
  Templates::Register(MazeTemplates::StoneWall, MazeStoneWall);
  Templates::Register(MazeTemplates::MergedStoneWall, MazeMergedStoneWall);
  Templates::Register(MazeTemplates::EdgeWall, MazeEdgeWall);
  Templates::Register(MazeTemplates::Pillar, MazePillar);
  Templates::Register(MazeTemplates::FlameJet, MazeFlameJet);
  Templates::Register(MazeTemplates::Energy, MazeEnergyPickup);
  Templates::Register(MazeTemplates::Tool, MazeToolPickup);
  Templates::Register(MazeTemplates::Dynamite, MazeDynamite);
  Templates::Register(MazeTemplates::WallDebris, MazeWallDebris);
  Templates::Register(MazeTemplates::Explosion, MazeExplosion);
  Templates::Register(MazeTemplates::Ball, MazeBall);
  // The game-speed service, made on first use.
  Templates::Register(SpeedController::TYPE_NAME, [](Transform* parent) {
    GameObject* go = GameObject::Create(SpeedController::TYPE_NAME, parent);
    go->AddComponent<SpeedController>();
    return go;
  });
}

}  // namespace hc
