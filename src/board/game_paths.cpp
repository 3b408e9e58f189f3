// The game controller's tile sliding and crowd paths.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "board/game.h"
#include "board/tile.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "frame/game_events.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"

namespace hc {

// --- board queries ---------------------------------------------------------------------------

void Game::SyncBoardTiles() {
  _board.tiles.resize(_tiles.size());
  for (size_t i = 0; i < _tiles.size(); ++i) _board.tiles[i] = {_tiles[i]->coord, _tiles[i]->obstacle};
}

bool Game::CheckHasInitialTileAt(CellCoord coord, const std::vector<CellCoord>& tiles) {
  return std::find(tiles.begin(), tiles.end(), coord) != tiles.end();
}

Tile* Game::FindTileAt(CellCoord coord) const {
  for (Tile* tile : _tiles)
    if (tile->coord == coord) return tile;
  return nullptr;
}

Tile* Game::FindClosestTile(CellCoord coord) const {
  if (Tile* here = FindTileAt(coord)) return here;
  for (const CellCoord& d : DIRSINT) {
    if (!CheckHasInitialTileAt(coord + d)) continue;
    if (Tile* there = FindTileAt(coord + d)) return there;
  }
  return nullptr;
}

bool Game::FindClosestTileCoord(CellCoord coord, CellCoord& result) const {
  return _board.FindClosestTileCoord(coord, result);
}

// --- sliding ---------------------------------------------------------------------------------

void Game::OnBeginDrag(const PointerEventData& e) {
  if (_isAnyTileMoving) return;
  _draggingTile = nullptr;
  // The board is frozen once the crowds walk and once the level is decided (won, lost or out of
  // time): a slide then would retrace the paths under walking crowds or change a finished board.
  if (_didPlayGame || _didFinishGame) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  const Ray ray = camera->ScreenPointToRay(e.position);
  RaycastHit hit;
  if (!Physics::Raycast(ray.origin, ray.direction, 1000.0f, layerDrag, hit)) return;
  GameObject* hitObject = hit.gameObject();
  Transform* parent = hitObject ? hitObject->transform()->parent() : nullptr;
  Tile* tile = parent ? parent->gameObject()->GetComponent<Tile>() : nullptr;
  if (tile)
    _draggingTile = tile;
  else
    Log::Error(
        Format("Game: the drag hit {0}, which is not part of a tile", hitObject ? hitObject->name() : "nothing"));
}

void Game::OnSwipe(CellCoord dir) {
  Tile* tile = _draggingTile;
  // One drag slides a tile at most once, and a refused swipe ends the drag's pick.
  _draggingTile = nullptr;
  if (!tile || _didPlayGame || _didFinishGame) return;
  const CellCoord target = tile->coord + dir;
  // Off the board, into a hole, onto a crowd or another tile.
  if (!CheckHasInitialTileAt(target) || _board.IsCrowdCell(target) || FindTileAt(target)) {
    RefuseSlide(tile, dir);
    return;
  }
  StopBump();
  _isAnyTileMoving = true;
  Sfx::Play(Sfx::SfxID::Swipe);
  StartRoutine(SlideCo(tile, target, true));
}

void Game::SlideTile(Tile* tile, CellCoord dir) {
  if (_isAnyTileMoving) return;
  _draggingTile = tile;
  OnSwipe(dir);
}

void Game::RefuseSlide(Tile* tile, CellCoord dir) {
  ++_slidesRefused;
  // The finger felt the tile stop: a nudge the player can see and a pulse they can feel say
  // the rule refused the slide, rather than that the swipe was not seen.
  Sfx::Instance()->VibrateLight();
  Sfx::Play(Sfx::SfxID::SlideRefused);
  StopBump();
  _bumpedTile = tile;
  _bumpCo = StartRoutine(BumpCo(tile, dir));
}

void Game::StopBump() {
  StopRoutine(_bumpCo);
  if (Tile* tile = _bumpedTile.Get()) tile->transform()->SetLocalPosition(hc::MapToWorld(tile->coord));
  _bumpedTile = {};
}

Routine Game::BumpCo(Tile* tile, CellCoord dir) {
  // A quarter of a cell out and back: far enough to read as the tile knocking against what
  // stops it, quick enough (under a fifth of a second) not to hold up the next swipe.
  constexpr float kBumpTime = 0.08f;
  constexpr float kBumpDistance = TILE_SIZE * 0.25f;
  Ref<Tile> bumped(tile);
  Transform* trs = tile->transform();
  const glm::vec3 home = hc::MapToWorld(tile->coord);
  const glm::vec3 out = home + glm::vec3(static_cast<float>(dir.x), 0.0f, static_cast<float>(dir.y)) * kBumpDistance;
  auto ease = [](float k) { return std::sin(k * std::numbers::pi_v<float> * 0.5f); };
  co_await MoveLocalCo(trs, home, out, kBumpTime, ease, {});
  if (bumped) co_await MoveLocalCo(trs, out, home, kBumpTime, ease, {});
  _bumpedTile = {};
}

bool Game::CanUndo() const { return !_slides.empty() && !_isAnyTileMoving && !_didPlayGame && !_didFinishGame; }

bool Game::UndoLastSlide() {
  if (!CanUndo()) return false;
  const PlayedSlide last = _slides.back();
  _slides.pop_back();
  // A tile destroyed with its board cannot come back; nothing else moved it.
  if (!last.tile) return false;
  StopBump();
  _isAnyTileMoving = true;
  Sfx::Play(Sfx::SfxID::Swipe);
  StartRoutine(SlideCo(last.tile.Get(), last.from, false));
  return true;
}

Routine Game::SlideCo(Tile* tile, CellCoord target, bool remember) {
  Ref<Tile> moving(tile);
  const CellCoord from = tile->coord;
  Transform* trs = tile->transform();
  co_await MoveLocalCo(trs, trs->localPosition(), hc::MapToWorld(target), TILE_MOVE_TIME,
                       [](float k) { return std::sin(k * std::numbers::pi_v<float> * 0.5f); }, {});
  _isAnyTileMoving = false;
  if (!moving) co_return;
  moving->coord = target;
  if (remember) _slides.push_back({moving, from});
  if (GameEvents* events = GameEvents::Instance()) events->onTileChanged.Invoke(moving.Get());
}

void Game::OnTileChanged(Tile* /*tile*/) { TraceInitialPaths(); }

// --- paths -----------------------------------------------------------------------------------

Player* Game::GetTargetOf(const Player* player) const {
  const auto it = std::find(_players.begin(), _players.end(), player);
  if (it == _players.end() || _players.empty()) return nullptr;
  const size_t next = (static_cast<size_t>(it - _players.begin()) + 1) % _players.size();
  return _players[next];
}

std::vector<std::pair<Player*, Player*>> Game::GetPlayersPairs() const {
  std::vector<std::pair<Player*, Player*>> pairs;
  for (const auto& [a, b] : PairLeaders(static_cast<int>(_players.size())))
    pairs.emplace_back(_players[static_cast<size_t>(a)], _players[static_cast<size_t>(b)]);
  return pairs;
}

void Game::TraceInitialPaths() {
  SyncBoardTiles();
  bool available = true;
  for (const auto& [leader, target] : GetPlayersPairs()) {
    // Once a pair has failed, the later pairs keep their old paths.
    if (!available) break;
    available = TracePathSplitBetween(leader, target);
  }
  if (GameEvents* events = GameEvents::Instance()) events->onPathAvailableChanged.Invoke(available);
}

bool Game::TracePathSplitBetween(Player* player, Player* target) {
  std::vector<CellCoord> playerPath, targetPath;
  if (!_board.TracePathSplit(player->coord, target->coord, playerPath, targetPath)) {
    player->SetPath({}, true);
    target->SetPath({}, true);
    return false;
  }
  player->SetPath(std::move(playerPath), false);
  target->SetPath(std::move(targetPath), false);
  player->SendPlayerPathChanged();
  target->SendPlayerPathChanged();
  return true;
}

std::vector<CellCoord> Game::CreatePathBetweenPoints(const BoardRect& world, CellCoord start, CellCoord destination) {
  SyncBoardTiles();
  return _board.CreatePathBetweenPoints(world, start, destination);
}

std::vector<glm::vec3> Game::MapCoordsToLocalPositions(const std::vector<CellCoord>& path, float y) {
  std::vector<glm::vec3> points;
  points.reserve(path.size());
  for (const CellCoord& c : path) points.push_back(hc::MapToWorld(c, y));
  return points;
}

void Game::OnPlayerMoved(Player* player, CellCoord /*coord*/) {
  if (!player) return;
  // The user's crowd sets the pace: every crowd steps when it arrives.
  if (player->team == 0) {
    TraceIndividualPath(player);
    return;
  }
  // On a path of even length the other crowd has one cell more to walk than the user's; once the
  // user's crowd has ended, nothing would step it again and the level would never be decided,
  // so a crowd left behind walks its own last steps.
  const Player* pacer = GetPlayerGo(0);
  const auto pace = _playerMovingStatesDict.find(pacer);
  if (pacer && pace != _playerMovingStatesDict.end() && !pace->second) {
    player->Move();
    if (Mob* mob = player->mob.Get()) mob->MoveToNextPathPoint(player, speedMultiplier * Speed);
  }
}

void Game::TraceIndividualPath(Player* /*player*/) {
  const std::vector<Player*> leaders = _players;
  for (Player* leader : leaders) {
    leader->Move();
    if (Mob* mob = leader->mob.Get()) mob->MoveToNextPathPoint(leader, speedMultiplier * Speed);
  }
}

}  // namespace hc
