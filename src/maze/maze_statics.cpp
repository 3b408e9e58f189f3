/*
 * Gathers a maze's plain floor cells, stone walls and corner posts into square chunks, each with
 * one body and one renderer for its floors, one of each for its walls, and a renderer alone for
 * its posts. The Add methods fill flat lists that chunks refer to by index, so they have to run
 * before Build. A broken wall is only marked as down, and its chunk is then filled again from the
 * same lists. Each frame the floor list also serves to work out which cell's junction the ball has
 * entered, and one shared proxy object is moved there. A small second component feeds the
 * renderer's see-through settings.
 */
#include "maze/maze_statics.h"

#include <algorithm>
#include <cmath>

#include "frame/game_events.h"
#include "frame/tags.h"
#include "maze/roller_ball.h"
#include "maze/traps.h"
#include "platform/core/layer_mask.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace hc {

namespace {

// Each half goes through uint32_t so that a negative coordinate does not spread its sign bits over
// the other half: (-1, 2) becomes 0xFFFFFFFF00000002.
uint64_t Key(int32_t a, int32_t b) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// A piece's mesh without the triangles that face down: the camera is always above the maze,
// so they are never seen. Made once per mesh.
std::shared_ptr<Mesh> Trimmed(const std::shared_ptr<Mesh>& piece) {
  // The source is held weakly, so the cache does not keep it alive. An expired entry locks to null
  // and cannot match, since a null piece has already returned.
  static std::vector<std::pair<std::weak_ptr<Mesh>, std::shared_ptr<Mesh>>> made;
  if (!piece) return nullptr;
  for (auto& [from, to] : made)
    if (from.lock() == piece) return to;
  auto out = std::make_shared<Mesh>();
  out->name = piece->name + "-Top";
  // All vertices are kept, even those no triangle uses any more, so the indices can be copied
  // without renumbering.
  out->vertices = piece->vertices;
  for (size_t i = 0; i + 2 < piece->indices.size(); i += 3) {
    const glm::vec3 a = piece->vertices[piece->indices[i]].position,
                    b = piece->vertices[piece->indices[i + 1]].position,
                    c = piece->vertices[piece->indices[i + 2]].position;
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Drops a triangle only when its normal is within about 8 degrees of straight down. One
    // without area has no direction to judge and stays; the length test also avoids dividing by
    // zero.
    if (len > 0.0f && n.y / len < -0.99f) continue;
    for (size_t k = 0; k < 3; ++k) out->indices.push_back(piece->indices[i + k]);
  }
  made.emplace_back(piece, out);
  return out;
}

// A piece's placement in the chunk: at `at`, turned a quarter about y when `turn`.
glm::mat4 Placement(glm::vec3 at, bool turn) {
  glm::mat4 m(1.0f);
  if (turn) {
    // The columns send local x to -z and local z to +x, so a point (x, y, z) lands on (z, y, -x).
    // The turned lambda in BuildChunk has to use the same turn, or bodies and meshes would part.
    m[0] = glm::vec4(0, 0, -1, 0);
    m[2] = glm::vec4(1, 0, 0, 0);
  }
  m[3] = glm::vec4(at, 1.0f);
  return m;
}

// Gives a chunk's renderer the bounds of its pieces, for culling.
void SetBounds(MeshRenderer* r) {
  r->cullByBounds = true;
  const glm::vec3 lo = r->mesh->boundsMin(), hi = r->mesh->boundsMax();
  bool first = true;
  for (const glm::mat4& m : r->placements)
    for (int k = 0; k < 8; ++k) {
      // The bits of k choose a corner of the mesh's box: k = 5 takes hi.x, lo.y and hi.z. All
      // eight are needed because a turned placement swaps which corners are the extremes.
      const glm::vec3 p(m * glm::vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1.0f));
      r->cullMin = first ? p : glm::min(r->cullMin, p);
      r->cullMax = first ? p : glm::max(r->cullMax, p);
      first = false;
    }
}

}  // namespace

void MazeStatics::AddFloor(CellCoord cell, glm::vec3 centre) {
  _floorIndex[Key(cell.x, cell.y)] = static_cast<int>(_floors.size());
  _floors.push_back({cell, centre, ChunkOf(cell)});
  _chunks[static_cast<size_t>(_floors.back().chunk)].floorPieces.push_back(static_cast<int>(_floors.size()) - 1);
}

// Indexed by the object's id, which is how OnWallDestroyed finds the piece again. A null wall gets
// no piece at all.
void MazeStatics::AddWall(GameObject* wall, CellCoord cell, glm::vec3 centre, bool alongX) {
  if (!wall) return;
  _wallIndex[wall->id()] = static_cast<int>(_walls.size());
  _walls.push_back({Ref<GameObject>(wall), centre, alongX, true, ChunkOf(cell)});
  _chunks[static_cast<size_t>(_walls.back().chunk)].wallPieces.push_back(static_cast<int>(_walls.size()) - 1);
}

void MazeStatics::AddPost(CellCoord cell, glm::vec3 at) {
  _posts.emplace_back(at, ChunkOf(cell));
  _chunks[static_cast<size_t>(_posts.back().second)].postPieces.push_back(static_cast<int>(_posts.size()) - 1);
}

// Finds the chunk of a cell, or adds an empty one. With chunkCells at 4, cell (5, 2) falls in
// chunk (1, 0). Adding may move the chunks in memory, so no reference to one may be held across
// this call.
int MazeStatics::ChunkOf(CellCoord cell) {
  const int n = std::max(chunkCells, 1);
  const uint64_t key = Key(cell.x / n, cell.y / n);
  auto it = _chunkIndex.find(key);
  if (it != _chunkIndex.end()) return it->second;
  _chunkIndex[key] = static_cast<int>(_chunks.size());
  _chunks.emplace_back();
  return static_cast<int>(_chunks.size()) - 1;
}

// A quarter turn swaps the half sizes along x and z: (2, 1.1, 0.25) becomes (0.25, 1.1, 2).
glm::vec3 MazeStatics::WallHalf(const WallPiece& w) const {
  const glm::vec3 h = wallBoxSize * 0.5f;
  return w.alongX ? h : glm::vec3(h.z, h.y, h.x);
}

void MazeStatics::Build() {
  if (!_junction) {
    GameObject* go = GameObject::Create("Junction", transform());
    _junction = go->AddComponent<CanTurnTrigger>();
  }
  for (int i = 0; i < static_cast<int>(_chunks.size()); ++i) BuildChunk(i);
}

// Makes the chunk's objects on the first call and refills the same ones later, so it can run again
// whenever a wall goes down.
void MazeStatics::BuildChunk(int index) {
  Chunk& chunk = _chunks[static_cast<size_t>(index)];
  auto part = [&](Ref<GameObject>& slot, const char* name, int layer, const char* tag) -> GameObject* {
    if (GameObject* go = slot.Get()) return go;
    // Created inactive so that it does not go live before fill has given it boxes, mesh and
    // material; fill then switches it on.
    GameObject* go = GameObject::CreateInactive(name, transform());
    go->SetLayer(layer);
    if (tag) go->SetTag(tag);
    go->AddComponent<BoxSetCollider>();
    go->AddComponent<MeshRenderer>();
    slot = go;
    return go;
  };
  auto fill = [&](GameObject* go, const std::vector<BoxSetCollider::Box>& boxes, const std::shared_ptr<Mesh>& mesh,
                  std::vector<glm::mat4>& placed, const std::shared_ptr<Material>& material) {
    BoxSetCollider* body = go->GetComponent<BoxSetCollider>();
    body->boxes = boxes;
    body->MarkChanged();
    MeshRenderer* renderer = go->GetComponent<MeshRenderer>();
    renderer->mesh = Trimmed(mesh);
    renderer->SetMaterial(material);
    // The swap leaves the renderer's former placements in placed, so the caller must clear it
    // before using it for the next kind of piece.
    renderer->placements.swap(placed);
    if (renderer->mesh) SetBounds(renderer);
    // A chunk left with nothing in it goes out of the physics and off the screen.
    go->SetActive(!boxes.empty());
  };

  std::vector<BoxSetCollider::Box> boxes;
  std::vector<glm::mat4> placed;
  for (int i : chunk.floorPieces) {
    const FloorPiece& f = _floors[static_cast<size_t>(i)];
    boxes.push_back({f.centre + floorBoxCenter, floorBoxSize});
    placed.push_back(Placement(f.centre + floorMeshOffset, false));
  }
  // A chunk that never had floors gets no object, while one that already has an object is filled
  // even with nothing, so that it is switched off. The walls below follow the same rule, which
  // matters when a chunk's last wall breaks.
  if (!boxes.empty() || chunk.floors)
    fill(part(chunk.floors, "MazeFloors", LayerMask::Ground, Tags::Floor), boxes, floorMesh, placed, floorMaterial);

  boxes.clear();
  placed.clear();
  auto turned = [](glm::vec3 v) { return glm::vec3(v.z, v.y, -v.x); };
  for (int i : chunk.wallPieces) {
    const WallPiece& w = _walls[static_cast<size_t>(i)];
    if (!w.standing) continue;
    boxes.push_back({w.centre + (w.alongX ? wallBoxCenter : turned(wallBoxCenter)), WallHalf(w) * 2.0f});
    placed.push_back(Placement(w.centre + (w.alongX ? wallMeshOffset : turned(wallMeshOffset)), !w.alongX));
  }
  if (!boxes.empty() || chunk.walls)
    fill(part(chunk.walls, "MazeWalls", LayerMask::Walls, nullptr), boxes, wallMesh, placed, wallMaterial);

  // The posts have no body; they are made once.
  if (chunk.posts || !postMesh) return;
  placed.clear();
  for (int i : chunk.postPieces)
    placed.push_back(Placement(_posts[static_cast<size_t>(i)].first + postMeshOffset, false));
  if (placed.empty()) return;
  GameObject* go = GameObject::Create("MazePosts", transform());
  MeshRenderer* renderer = go->AddComponent<MeshRenderer>();
  renderer->mesh = Trimmed(postMesh);
  renderer->SetMaterial(postMaterial);
  renderer->placements.swap(placed);
  SetBounds(renderer);
  chunk.posts = go;
}

int MazeStatics::standingWallCount() const {
  return static_cast<int>(std::count_if(_walls.begin(), _walls.end(), [](const WallPiece& w) { return w.standing; }));
}

// Adds to out without clearing it. Clamping the offset to the half sizes gives the box's nearest
// point: 3 units along x from the centre of a wall with half length 2, the distance is 1. A point
// inside the box has distance 0.
void MazeStatics::StandingWallsWithin(const glm::vec3& point, float radius, std::vector<GameObject*>& out) const {
  const glm::vec3 local = transform()->InverseTransformPoint(point);
  for (const WallPiece& w : _walls) {
    GameObject* go = w.wall.Get();
    if (!w.standing || !go) continue;
    const glm::vec3 c =
        w.centre + (w.alongX ? wallBoxCenter : glm::vec3(wallBoxCenter.z, wallBoxCenter.y, -wallBoxCenter.x));
    const glm::vec3 h = WallHalf(w);
    if (glm::length(local - c - glm::clamp(local - c, -h, h)) <= radius) out.push_back(go);
  }
}

bool MazeStatics::IsFloorChunk(const GameObject* go) const {
  // Without this a null object would match the first chunk that has no floors object.
  if (!go) return false;
  for (const Chunk& c : _chunks)
    if (c.floors.Get() == go) return true;
  return false;
}

bool MazeStatics::PlainCellAt(const glm::vec3& point, glm::vec3& centre) const {
  const glm::vec3 local = transform()->InverseTransformPoint(point);
  // Cells are centred on multiples of cellSize, so half a cell is added before rounding down. With
  // size 4, x = 5.9 gives cell 1 and x = -2.1 gives cell -1, where a bare cast would give 0.
  const int x = static_cast<int>(std::floor(local.x / cellSize + 0.5f)),
            z = static_cast<int>(std::floor(local.z / cellSize + 0.5f));
  auto it = _floorIndex.find(Key(x, z));
  if (it == _floorIndex.end()) return false;
  centre = transform()->TransformPoint(_floors[static_cast<size_t>(it->second)].centre);
  return true;
}

// ---------------------------------------------------------------------------------------------
// walls that break, and the junctions

void MazeStatics::OnEnable() {
  if (GameEvents* events = GameEvents::Instance())
    events->onWallDestroyed.AddListener(this, &MazeStatics::OnWallDestroyed);
}

void MazeStatics::OnDisable() {
  if (GameEvents::HasInstance())
    GameEvents::Instance()->onWallDestroyed.RemoveListener(this, &MazeStatics::OnWallDestroyed);
}

// Walls that were not added here are ignored, and a second event for the same wall does not
// rebuild. The piece stays in the list, so the stored indices remain valid.
void MazeStatics::OnWallDestroyed(Wall* wall) {
  if (!wall) return;
  auto it = _wallIndex.find(wall->gameObject()->id());
  if (it == _wallIndex.end()) return;
  WallPiece& w = _walls[static_cast<size_t>(it->second)];
  if (!w.standing) return;
  w.standing = false;
  BuildChunk(w.chunk);
}

void MazeStatics::JunctionsReached(std::vector<int>& out) const {
  out.clear();
  const RollerBall* b = ball.Get();
  const CharacterController* body = b ? b->GetComponent<CharacterController>() : nullptr;
  if (!body || !body->isActiveAndEnabled() || !body->isRegistered()) return;
  // The ball's volume as the physics holds it: a sphere when its capsule is no taller than wide.
  const glm::vec3 p = transform()->InverseTransformPoint(body->worldCenter());
  const float r = body->worldExtents().x, half = body->worldExtents().y;
  const int cx = static_cast<int>(std::floor(p.x / cellSize + 0.5f)),
            cz = static_cast<int>(std::floor(p.z / cellSize + 0.5f));
  const glm::vec3 h = junctionSize * 0.5f;
  // The neighbours count too, since the ball can reach over a cell's edge. Two cells away is out
  // of reach at the default sizes: that box begins 6.4 units from the centre of the ball's cell,
  // and the ball is at most 2 from it.
  for (int dz = -1; dz <= 1; ++dz)
    for (int dx = -1; dx <= 1; ++dx) {
      auto it = _floorIndex.find(Key(cx + dx, cz + dz));
      if (it == _floorIndex.end()) continue;
      const glm::vec3 c = _floors[static_cast<size_t>(it->second)].centre + junctionCenter;
      // The nearest point of the capsule's axis to the box, then that point's distance to it.
      glm::vec3 axis = p;
      axis.y = std::clamp(c.y, p.y - half, p.y + half);
      const glm::vec3 d = axis - c - glm::clamp(axis - c, -h, h);
      if (glm::dot(d, d) <= r * r) out.push_back(it->second);
    }
}

void MazeStatics::LateUpdate() {
  RollerBall* b = ball.Get();
  Component* proxy = _junction.Get();
  if (!b || !proxy) return;
  // Last frame's set has to be put aside first, because JunctionsReached clears and refills the
  // list it is given.
  _reachedBefore.swap(_reached);
  JunctionsReached(_reached);
  auto has = [](const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); };
  // As with a volume per cell: the junction the ball reaches last is the one it is in; leaving
  // an older one changes nothing.
  int entered = -1;
  // If several are entered in the same frame, the last in scan order wins.
  for (int i : _reached)
    if (!has(_reachedBefore, i)) entered = i;
  if (entered >= 0) {
    _current = entered;
    // The proxy is moved before the ball is told, so the ball reads the new cell's centre from it.
    proxy->transform()->SetLocalPosition(_floors[static_cast<size_t>(entered)].centre);
    b->SetCanTurn(true, proxy);
  } else if (_current >= 0 && !has(_reached, _current)) {
    // An older junction the ball still touches does not take over; it has to be left and entered
    // again.
    _current = -1;
    // Another trigger may have taken the ball over in the meantime, and its permission to turn
    // must not be withdrawn here.
    if (b->canTurnTrigger() == proxy) b->SetCanTurn(false, nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// KeepInSight

void KeepInSight::LateUpdate() {
  RenderSettings::seeThroughTarget() = transform()->TransformPoint(offset);
  RenderSettings::seeThroughRadius() = radius;
}

// The settings are shared and outlive this component, so the radius is put to zero to stop the
// fading around the last target.
void KeepInSight::OnDisable() { RenderSettings::seeThroughRadius() = 0.0f; }

}  // namespace hc
