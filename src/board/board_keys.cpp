#include "board/board_keys.h"

#include <cmath>
#include <limits>

#include "board/board_math.h"
#include "board/game.h"
#include "board/tile.h"
#include "frame/game_pause.h"
#include "platform/core/input.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/ui_switcher.h"

namespace hc {

namespace {

struct Way {
  Key key;
  Key pad;
  glm::vec2 screen;  // x right, y down
};
constexpr Way kWays[] = {
    {Key::kUpArrow, Key::kPadUp, {0, -1}},
    {Key::kRightArrow, Key::kPadRight, {1, 0}},
    {Key::kDownArrow, Key::kPadDown, {0, 1}},
    {Key::kLeftArrow, Key::kPadLeft, {-1, 0}},
};

glm::vec2 ScreenOf(glm::vec3 world) {
  const Camera* camera = Camera::main();
  if (!camera) return glm::vec2(0.0f);
  return glm::vec2(camera->WorldToScreenPoint(world));
}

glm::vec2 ScreenOf(const Tile* tile) { return ScreenOf(tile->transform()->position()); }

// The step on the board that moves a tile most nearly the way an arrow points on the screen,
// whichever way the camera looks at the board.
CellCoord CellsToward(CellCoord from, glm::vec2 screen) {
  const glm::vec2 origin = ScreenOf(MapToWorld(from));
  CellCoord best = BoardDirections::DIRSINT[0];
  float bestDot = -std::numeric_limits<float>::max();
  for (const CellCoord& d : BoardDirections::DIRSINT) {
    const glm::vec2 step = ScreenOf(MapToWorld(from + d)) - origin;
    const float length = glm::length(step);
    if (length <= 0) continue;
    const float dot = glm::dot(step / length, screen);
    if (dot > bestDot) {
      bestDot = dot;
      best = d;
    }
  }
  return best;
}

bool TakesKeys(const Game* game) {
  if (!game || !game->DidStartGame() || game->DidPlayGame() || game->DidFinishGame()) return false;
  const UISwitcher* hud = game->hudSwitcher.Get();
  // A panel or the pause holds the level; the board waits under it.
  return (!hud || hud->value == 0) && !GamePause::Paused();
}

}  // namespace

Tile* BoardKeys::NearestThatWay(glm::vec2 direction) const {
  const Game* game = Game::HasInstance() ? Game::Instance() : nullptr;
  if (!game) return nullptr;
  const Tile* from = _picked.Get();
  const glm::vec2 origin = from ? ScreenOf(from) : glm::vec2(Screen::width() * 0.5f, Screen::height() * 0.5f);
  Tile* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Tile* tile : game->tiles()) {
    if (!tile || tile == from || !tile->gameObject()->activeInHierarchy()) continue;
    const glm::vec2 d = ScreenOf(tile) - origin;
    float score = glm::length(d);
    if (from) {
      const float along = glm::dot(d, direction);
      if (along <= 1.0f) continue;
      score = along + 2.0f * std::abs(d.x * direction.y - d.y * direction.x);
    }
    if (score < bestScore) {
      bestScore = score;
      best = tile;
    }
  }
  return best;
}

void BoardKeys::ShowRing() const {
  const Tile* tile = _picked.Get();
  const Camera* camera = Camera::main();
  FocusRing* ring = FocusRing::Current();
  if (!tile || !camera || !ring) return;
  // The tile's square on the ground, as the camera shows it.
  const glm::vec3 centre = MapToWorld(tile->coord);
  const float half = TILE_SIZE * 0.5f;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const glm::vec3 corner :
       {glm::vec3(-half, 0, -half), glm::vec3(half, 0, -half), glm::vec3(-half, 0, half), glm::vec3(half, 0, half)}) {
    const glm::vec2 p(camera->WorldToScreenPoint(centre + corner));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  ring->FrameRect(UiRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, _holding);
}

void BoardKeys::Update() {
  Game* game = Game::HasInstance() ? Game::Instance() : nullptr;
  const bool ready = TakesKeys(game);
  // Keys of the frame the board became ready belong to what made it ready (the home view's
  // Enter, the pause overlay's resume).
  const bool readyBefore = _readyBefore;
  _readyBefore = ready;
  if (!ready) {
    _holding = false;
    return;
  }
  if (Input::GetPointerDown()) {
    // A finger took over: the keys' pick goes until the next key.
    _picked = {};
    _holding = false;
  }
  if (!readyBefore) {
    ShowRing();
    return;
  }
  if (Input::GetKeyDown(Key::kReturn) || Input::GetKeyDown(Key::kPadY)) {
    _holding = false;
    if (GameObject* start = game->buttonPlayGo.Get())
      if (Button* button = start->GetComponent<Button>()) button->Press();
    return;
  }
  if (Input::GetKeyDown(Key::kSpace) || Input::GetKeyDown(Key::kPadA)) {
    if (!_picked) _picked = NearestThatWay({0, 0});
    _holding = _picked && !_holding;
  }
  if (Input::GetKeyDown(Key::kPadB)) _holding = false;
  for (const Way& way : kWays) {
    if (!Input::GetKeyDown(way.key) && !Input::GetKeyDown(way.pad)) continue;
    if (_holding && _picked) {
      game->SlideTile(_picked.Get(), CellsToward(_picked->coord, way.screen));
    } else if (Tile* next = NearestThatWay(way.screen)) {
      _picked = next;
    }
    break;
  }
  ShowRing();
}

}  // namespace hc
