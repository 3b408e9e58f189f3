// The game controller's board construction: the pieces of a level, the rim, the walls, the
// walking surface, the path drawer and the camera framing. Where each piece goes is worked out
// by DescribeBoard (board_layout.h); this file makes the scene objects of that plan.
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "board/board_framing.h"
#include "board/button_undo.h"
#include "board/custom_camera_controller.h"
#include "board/game.h"
#include "board/path_drawer.h"
#include "board/tile.h"
#include "board/time_controller.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "levels/better_random.h"
#include "levels/levels.h"
#include "platform/animation/animator.h"
#include "platform/core/format.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/nav/navigation.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"

namespace hc {

namespace {

// What a walking surface is built from: boards built from the same get the same surface.
struct SurfaceRecipe {
  std::vector<NavMeshBuildSource> sources;
  NavMeshBuildSettings settings;
  NavMeshBounds volume;
  bool operator==(const SurfaceRecipe&) const = default;
};

// The walking surface of the last board built, with its recipe. A level played again (a retry,
// or the same level after the home screen) takes it rather than building it anew. Nothing
// changes a surface once built, so one can serve any number of boards.
struct KeptSurface {
  SurfaceRecipe recipe;
  std::shared_ptr<NavMeshData> surface;
};

KeptSurface& LastSurface() {
  static KeptSurface last;
  return last;
}

// An axis-aligned world box that starts empty at a point and grows.
struct WorldBox {
  glm::vec3 min{0.0f}, max{0.0f};
  bool empty = true;

  void Encapsulate(const glm::vec3& lo, const glm::vec3& hi) {
    if (empty) {
      min = lo;
      max = hi;
      empty = false;
      return;
    }
    min = glm::min(min, lo);
    max = glm::max(max, hi);
  }
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};

// The world box of a mesh renderer's mesh.
bool RendererBounds(const MeshRenderer* renderer, glm::vec3& lo, glm::vec3& hi) {
  if (!renderer || !renderer->mesh) return false;
  const glm::vec3 bmin = renderer->mesh->boundsMin(), bmax = renderer->mesh->boundsMax();
  const glm::mat4& m = renderer->transform()->localToWorldMatrix();
  lo = glm::vec3(std::numeric_limits<float>::max());
  hi = glm::vec3(std::numeric_limits<float>::lowest());
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? bmax.x : bmin.x, i & 2 ? bmax.y : bmin.y, i & 4 ? bmax.z : bmin.z);
    const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return true;
}

// The visible mesh of a floor piece: the renderer of its first child.
MeshRenderer* FloorMesh(const GameObject* piece) {
  const Transform* trs = piece->transform();
  if (trs->childCount() == 0) return nullptr;
  return trs->GetChild(0)->gameObject()->GetComponent<MeshRenderer>();
}

// Sets the layer of a piece and its parts; a part on the ground layer (the surface a finger picks
// the piece by) keeps it, so that drags do not depend on the piece's kind.
void SetLayerRecursively(GameObject* object, int layer) {
  if (object->layer() == LayerMask::Ground) return;
  object->SetLayer(layer);
  for (Transform* child : object->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

}  // namespace

// A board's surface on its way, with the recipe it is kept under once built.
struct Game::SurfaceBuild {
  explicit SurfaceBuild(SurfaceRecipe from)
      : recipe(std::move(from)), build(recipe.sources, recipe.settings, recipe.volume) {}
  SurfaceRecipe recipe;
  NavMeshBuild build;
};

Game::Game() = default;
Game::~Game() = default;

GameObject* Game::MakePiece(const std::string& templateName, CellCoord cell) {
  if (templateName.empty()) return nullptr;
  GameObject* piece = Templates::Instantiate(templateName, _levelRoot->transform());
  if (piece) piece->transform()->SetLocalPosition(hc::MapToWorld(cell));
  return piece;
}

GameObject* Game::GenerateLevel(int levelIndex, const Level& level) {
  // A board is laid out from its floor; a level without one cannot be built.
  if (!HasFloorCell(level)) return nullptr;
  const BoardLayout layout = DescribeBoard(level);
  _cameraOrthoSize = level.cameraOrthoSize;

  GameObject* root = GameObject::Create(Format("Level {0}", levelIndex), transform());
  root->transform()->SetLocalPosition(glm::vec3(0.0f));
  _levelRoot = root;

  std::vector<GameObject*> floorPieces;
  for (const auto& e : level.entities)
    if (e->type == LevelEntityType::Tile)
      if (GameObject* piece = MakePiece(tileTemplate, e->position)) floorPieces.push_back(piece);

  for (LevelEntityType kind : {LevelEntityType::TilePlayer, LevelEntityType::TileEnemy}) {
    const std::string& name = kind == LevelEntityType::TilePlayer ? playerTemplate : targetTemplate;
    for (const auto& e : level.entities) {
      if (e->type != kind) continue;
      GameObject* piece = MakePiece(name, e->position);
      if (!piece) continue;
      floorPieces.push_back(piece);
      if (Player* leader = piece->GetComponentInChildren<Player>(true)) {
        leader->coord = e->position;
        if (Mob* mob = leader->mob.Get()) {
          mob->count = e->count;
          // The crowd walks away from its leader, so it hangs from the level root.
          mob->transform()->SetParent(root->transform(), true);
        }
      }
    }
  }
  _players.clear();
  root->GetComponentsInChildren<Player>(_players);

  for (const TileKind& kind : kTileKinds) {
    for (const auto& e : level.entities) {
      if (e->type != kind.type) continue;
      GameObject* piece = MakePiece(kind.templateName, e->position);
      if (!piece) continue;
      // The whole piece goes on the layer, so that the crowd members find its body.
      if (kind.layer >= 0) SetLayerRecursively(piece, kind.layer);
      Tile* tile = piece->GetComponentInChildren<Tile>(true);
      if (tile) {
        tile->kind = &kind;
        tile->coord = e->position;
        if (kind.sign != 0) tile->SetCount(kind.sign * e->count);
      }
      if (Animator* animator = piece->GetComponentInChildren<Animator>(true); animator && animator->hasBoundPlayables())
        animator->Play("Idle", -1, 0.1f * static_cast<float>(e->position.x + e->position.y));
    }
  }
  _tiles.clear();
  root->GetComponentsInChildren<Tile>(_tiles);

  _board.SetFloor(layout.floorCells, layout.crowdCells);
  SyncBoardTiles();

  GenerateNavMesh(floorPieces);
  PlaceEdgePieces(layout);
  GeneratePathDrawer(root);
  GenerateWalls(root->transform(), layout);
  SetupCamera(floorPieces);
  if (shuffleLevel) ShuffleLevel();
  return root;
}

void Game::GenerateNavMesh(const std::vector<GameObject*>& spawnedTiles) {
  WorldBox bounds;
  std::vector<NavMeshBuildSource> sources;
  for (const GameObject* piece : spawnedTiles) {
    const MeshRenderer* renderer = FloorMesh(piece);
    glm::vec3 lo, hi;
    if (!RendererBounds(renderer, lo, hi)) continue;
    bounds.Encapsulate(lo, hi);
    // The visible slabs leave a thin gap between cells, which the agents' margin would widen
    // into a cut; the walking surface covers the whole cell so neighbouring cells join up.
    const glm::vec3 size(std::max(hi.x - lo.x, TILE_SIZE), hi.y - lo.y, std::max(hi.z - lo.z, TILE_SIZE));
    sources.push_back(NavMeshBuildSource::FloorSlab((lo + hi) * 0.5f, size));
  }
  if (bounds.empty) bounds.Encapsulate(glm::vec3(0.0f), glm::vec3(0.0f));
  // Room around the floor for the walls' foot and the agents' radius.
  bounds.min -= glm::vec3(2.0f);
  bounds.max += glm::vec3(2.0f);
  _tilesBoundsMin = bounds.min;
  _tilesBoundsMax = bounds.max;

  NavMeshBuildSettings settings = NavMesh::GetDefaultSettings();
  settings.agentClimb = 0.6f;
  // The volume's centre is moved down to a multiple of a tenth of the floor's size, and the
  // volume grows on the far side by what the centre moved, so it still holds the whole floor. A
  // volume of the floor's own size would lose up to a tenth of it there: from 28 cells a side
  // the last row and column, where the crowds could then never walk to meet.
  NavMeshBounds volume;
  volume.center = Quantize(bounds.center(), bounds.size() * 0.1f);
  volume.size = 2.0f * (bounds.max - volume.center);
  NavMesh::RemoveAllNavMeshData();
  StopRoutine(_surfaceCo);
  _surfaceBuild.reset();
  if (sources.empty()) return;
  SurfaceRecipe recipe{std::move(sources), settings, volume};
  const KeptSurface& kept = LastSurface();
  if (kept.surface && kept.recipe == recipe) {
    NavMesh::SetSurface(kept.surface);
    return;
  }
  _surfaceBuild = std::make_unique<SurfaceBuild>(std::move(recipe));
  _surfaceCo = StartRoutine(BuildSurfaceCo());
}

Routine Game::BuildSurfaceCo() {
  // The board's first frame is the heaviest of a level; the build begins on the next. The
  // crowd's set-up on the new surface gets a frame of its own after the last stage.
  co_await NextFrame();
  while (_surfaceBuild && !_surfaceBuild->build.Step()) co_await NextFrame();
  co_await NextFrame();
  FinishSurface();
}

void Game::FinishSurface() {
  if (!_surfaceBuild) return;
  const std::unique_ptr<SurfaceBuild> done = std::move(_surfaceBuild);
  KeptSurface& kept = LastSurface();
  kept.surface = done->build.Finish();
  kept.recipe = std::move(done->recipe);
  NavMesh::SetSurface(kept.surface);
}

void Game::PlaceEdgePieces(const BoardLayout& layout) {
  auto nameOf = [this](const EdgePiece& p) -> const std::string& {
    const size_t i = static_cast<size_t>(p.element);
    switch (p.set) {
      case EdgeSet::GroundEdges:
        return tileGroundEdges[i];
      case EdgeSet::GroundCorners:
        return tileGroundCorners[i];
      case EdgeSet::GroundEdgeEnds:
        return tileGroundEdgeEnds[i];
      case EdgeSet::InnerCorners:
        return tileInnerCorners[i];
      case EdgeSet::InnerHole:
        break;
    }
    return tileInnerHole;
  };
  for (const EdgePiece& p : layout.rim) MakePiece(nameOf(p), p.cell);
  for (const EdgePiece& p : layout.inner) MakePiece(nameOf(p), p.cell);
}

void Game::GeneratePathDrawer(GameObject* levelGo) {
  PathDrawer* drawer = levelGo->AddComponent<PathDrawer>();
  // The dashes lie just over the floor, so a counted tile on the way covers them instead of
  // their running across its number; the cross stands clear above whatever the meeting cell holds.
  drawer->offsetY = 0.2f;
  drawer->crossOffsetY = 2.0f;
  drawer->animationSpeed *= 0.5f;
  drawer->lineTemplate = lineTemplate;
  drawer->crossTemplate = crossTemplate;
}

void Game::GenerateWalls(Transform* levelTrs, const BoardLayout& layout) {
  for (const glm::vec3& post : layout.posts) {
    if (pillonTemplate.empty()) break;
    if (GameObject* piece = Templates::Instantiate(pillonTemplate, levelTrs))
      piece->transform()->SetLocalPosition(post);
  }
  std::vector<GameObject*> walls;
  for (const WallPiece& wall : layout.walls) {
    GameObject* piece = wallTemplate.empty() ? nullptr : Templates::Instantiate(wallTemplate, levelTrs);
    if (piece) {
      piece->transform()->SetLocalPosition(wall.position);
      piece->transform()->SetLocalEulerAngles({0.0f, wall.yawDegrees, 0.0f});
    }
    walls.push_back(piece);
  }
  for (const EndPost& end : layout.endPosts) {
    GameObject* wall = walls[static_cast<size_t>(end.wall)];
    if (!wall || pillon2Template.empty()) continue;
    GameObject* piece = Templates::Instantiate(pillon2Template, levelTrs);
    if (!piece) continue;
    piece->transform()->SetPosition(levelTrs->TransformPoint(end.position));
    piece->transform()->SetParent(wall->transform(), true);
  }
}

void Game::SetupCamera(const std::vector<GameObject*>& spawnedTiles) {
  WorldBox box;
  for (const GameObject* piece : spawnedTiles) {
    glm::vec3 lo, hi;
    if (RendererBounds(FloorMesh(piece), lo, hi)) box.Encapsulate(lo, hi);
  }
  GameObject* center = GameObject::Create("_Center");
  center->transform()->SetPosition(box.center());
  Camera* camera = Camera::main();
  if (!camera) return;
  if (CustomCameraController* controller = camera->GetComponent<CustomCameraController>()) {
    controller->Follow = center;
    controller->LookAt = center;
    Player* leader = GetPlayerGo(0);
    Mob* crowd = leader ? leader->mob.Get() : nullptr;
    controller->Follow2 = crowd ? crowd->gameObject() : nullptr;
    controller->LookAt2 = crowd ? crowd->gameObject() : nullptr;
  }
  camera->orthographicSize = _cameraOrthoSize;

  // The whole board and both flags stay in the picture, whatever the window's shape.
  BoardFraming* framing = camera->GetComponent<BoardFraming>();
  if (!framing) framing = camera->gameObject()->AddComponent<BoardFraming>();
  framing->minimumSize = _cameraOrthoSize;
  framing->points.clear();
  framing->followed.clear();
  const Transform* root = _levelRoot ? _levelRoot->transform() : nullptr;
  const float half = TILE_SIZE * 0.5f;
  for (const CellCoord& c : _board.floorCells()) {
    const glm::vec3 centre = hc::MapToWorld(c);
    for (const glm::vec2 corner :
         {glm::vec2(-half, -half), glm::vec2(half, -half), glm::vec2(-half, half), glm::vec2(half, half)}) {
      const glm::vec3 local = centre + glm::vec3(corner.x, 0.0f, corner.y);
      framing->points.push_back(root ? root->TransformPoint(local) : local);
    }
  }
  // The rims and fences stand outside the cells and above the floor: the corners of every
  // piece's bounds count too, the crowds' own pieces aside (their flags are followed below).
  if (_levelRoot) {
    std::vector<MeshRenderer*> pieces;
    _levelRoot->GetComponentsInChildren<MeshRenderer>(pieces);
    for (const MeshRenderer* piece : pieces) {
      if (!piece->mesh || piece->GetComponentInParent<Player>()) continue;
      const glm::vec3 lo = piece->mesh->boundsMin(), hi = piece->mesh->boundsMax();
      const Transform* t = piece->transform();
      for (int i = 0; i < 8; ++i)
        framing->points.push_back(
            t->TransformPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    }
  }
  for (Player* leader : _players)
    if (Transform* label = leader->transform()->Find("FlagCount")) framing->followed.emplace_back(label->gameObject());
  // The gameplay HUD's bars: the level label, the timer and undo at the top, START below.
  framing->covers.clear();
  auto cover = [&](GameObject* go) {
    if (RectTransform* rect = go ? go->GetComponent<RectTransform>() : nullptr) framing->covers.emplace_back(rect);
  };
  cover(buttonPlayGo.Get());
  if (TimeController* timer = timeController.Get()) cover(timer->gameObject());
  if (LevelName* label = FindObjectOfType<LevelName>(true)) cover(label->gameObject());
  if (ButtonUndo* undo = FindObjectOfType<ButtonUndo>(true)) cover(undo->gameObject());
  // And the scene's own pieces over the board: the home view's title, counters and buttons.
  for (const Ref<GameObject>& piece : hudCovers) cover(piece.Get());
}

void Game::ShuffleLevel() {
  const std::vector<CellCoord> cells = ShuffleCells(_board.floorCells(), static_cast<int>(_tiles.size()));
  for (size_t i = 0; i < _tiles.size(); ++i) {
    _tiles[i]->transform()->SetLocalPosition(hc::MapToWorld(cells[i]));
    _tiles[i]->coord = cells[i];
  }
  SyncBoardTiles();
}

}  // namespace hc
