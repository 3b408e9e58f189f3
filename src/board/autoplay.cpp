#include "board/autoplay.h"

#include <algorithm>

#include "board/game.h"
#include "board/known_solutions.h"
#include "board/tile.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "frame/game_events.h"
#include "levels/level_set.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_switcher.h"

namespace hc {

namespace {

// Seconds of game time a slide may take before autoplay decides the game refused it.
constexpr float kSlideTimeout = 1.0f;
// Seconds of game time the start button may take to become pressable.
constexpr float kStartTimeout = 2.0f;
// The board camera glides onto the board as the level starts; a stroke aimed while it still
// moves misses its tile. It counts as settled once it moves less than this (world units) in a
// frame, and autoplay waits for that at most kCameraTimeout seconds of real time.
constexpr float kCameraStill = 0.002f;
constexpr float kCameraTimeout = 4.0f;
// Seconds of real time a result panel's button may take to come up (the completed panel shows
// Continue two seconds after it opens).
constexpr float kPanelTimeout = 8.0f;

// Finger travel in pixels of a 960-pixel-high screen: the press starts this far behind the tile
// so that the drag (which picks the tile where it begins) begins on the tile itself, past the
// event system's drag threshold; then the finger runs on far enough to count as a swipe.
constexpr float kLeadIn = 14.0f;
constexpr float kFollowThrough = 48.0f;
// The drag threshold is 10 screen pixels whatever the screen's size, so on a screen under about
// 690 pixels high the scaled lead-in would fall short of it and the slide would be refused.
constexpr float kMinLeadInPixels = 12.0f;

float PixelScale() { return static_cast<float>(Screen::height()) / static_cast<float>(Screen::kDefaultHeight); }
float LeadInPixels() { return std::max(kLeadIn * PixelScale(), kMinLeadInPixels); }

Game* CurrentGame() { return Game::HasInstance() ? Game::Instance() : nullptr; }

const char* OutcomeName(Autoplay::Outcome outcome) {
  switch (outcome) {
    case Autoplay::Outcome::Completed:
      return "completed";
    case Autoplay::Outcome::Failed:
      return "failed";
    case Autoplay::Outcome::GaveUp:
      break;
  }
  return "gave up";
}

}  // namespace

bool Autoplay::FindPickPoint(const Game& game, const Tile& tile, glm::vec2 direction, glm::vec2& point) {
  const Camera* camera = Camera::main();
  if (!camera) return false;
  // Points over the tile's pick volume, middle first: a neighbouring obstacle may hide the lower
  // part from the tilted camera, and the HUD may cover a tile near the screen's edge.
  static constexpr float kHeights[] = {0.9f, 1.4f, 0.5f};
  static constexpr float kOffsets[] = {0.0f, 0.3f, -0.3f};
  const glm::vec3 base = tile.transform()->position();
  const glm::vec2 leadIn = direction * LeadInPixels();
  for (float h : kHeights) {
    for (float dz : kOffsets) {
      for (float dx : kOffsets) {
        const glm::vec3 s = camera->WorldToScreenPoint(base + glm::vec3(dx, h, dz));
        if (s.z <= 0.0f) continue;
        const glm::vec2 p(s.x, s.y);
        if (EventSystem::RaycastUi(p) || EventSystem::RaycastUi(p - leadIn)) continue;
        const Ray ray = camera->ScreenPointToRay(p);
        RaycastHit hit;
        if (!Physics::Raycast(ray.origin, ray.direction, 1000.0f, game.layerDrag, hit)) continue;
        const GameObject* hitObject = hit.gameObject();
        const Transform* parent = hitObject ? hitObject->transform()->parent() : nullptr;
        if (parent && parent->gameObject()->GetComponent<Tile>() == &tile) {
          point = p;
          return true;
        }
      }
    }
  }
  return false;
}

glm::vec2 Autoplay::ScreenDirection(int direction) {
  // Screen pixels grow downward, so the board's north (+y) is up the screen.
  static constexpr glm::vec2 kDirections[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  return kDirections[direction & 3];
}

void Autoplay::Start() { StartRoutine(RunCo()); }

Routine Autoplay::RunCo() {
  for (;;) {
    // Every level is a new game scene with a new controller; wait for the next one's board.
    co_await Until([this] {
      Game* game = CurrentGame();
      return game && game->DidStartGame() && !(_lastGame == game);
    });
    Game* game = CurrentGame();
    _lastGame = game;
    _busy = true;
    LevelRun run;
    run.levelIndex = game->levelIndex();
    co_await PlayLevelCo(game, run);
    const Outcome outcome = run.outcome;
    Finish(std::move(run));
    _busy = false;
    if (!continueAfterResult) co_return;

    // Let the result show, then go on through the result panel as a player would: Continue
    // after a win, Retry after a loss. A level that cannot be played is given up (the way the
    // timer would end it) and skipped from the failed panel, so that autoplay never stands still.
    co_await WaitRealtime(resultPause);
    if (!(_lastGame == game)) continue;
    if (outcome == Outcome::GaveUp) game->FailGame(0);
    const char* const choice = outcome == Outcome::Completed ? kButtonContinue
                               : outcome == Outcome::Failed  ? kButtonRetry
                                                             : kButtonSkip;
    bool tapped = false;
    co_await TapPanelButtonCo(choice, tapped);
    if (!tapped && outcome == Outcome::GaveUp) {
      // The last level has no skip; there is nothing further to play.
      Log::Error(Format("Autoplay: level {0} cannot be won and cannot be skipped; stopping", game->levelIndex() + 1));
      co_return;
    }
    if (!tapped) Log::Error(Format("Autoplay: the result panel's {0} never came up", choice));
  }
}

GameObject* Autoplay::FindPanelButton(const char* name) {
  GameObject* go = Engine::Current().world().Find(name);
  if (!go) return nullptr;
  Button* button = go->GetComponent<Button>();
  if (!button || !button->IsInteractable()) return nullptr;
  // Shown, and not still fading in behind the panel's show animation.
  const UiRect r = go->GetComponent<RectTransform>()->screenRect();
  const glm::vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  Graphic* hit = EventSystem::RaycastUi(centre);
  for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    if (t == go->transform()) return go;
  return nullptr;
}

Routine Autoplay::TapPanelButtonCo(const char* name, bool& tapped) {
  tapped = false;
  for (float waited = 0.0f; waited < kPanelTimeout; waited += Time::unscaledDeltaTime()) {
    if (GameObject* go = FindPanelButton(name)) {
      // The show animation scales the panel: tap once it stands still.
      co_await WaitRealtime(0.3f);
      if (!(go = FindPanelButton(name))) continue;
      const UiRect r = go->GetComponent<RectTransform>()->screenRect();
      co_await TapCo({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
      tapped = true;
      co_return;
    }
    co_await NextFrame();
  }
}

Routine Autoplay::CameraSettledCo() {
  glm::vec3 last(0.0f);
  int stillFrames = 0;
  for (float waited = 0.0f; waited < kCameraTimeout && stillFrames < 3; waited += Time::unscaledDeltaTime()) {
    const Camera* camera = Camera::main();
    if (!camera) co_return;
    const glm::vec3 now = camera->transform()->position() + camera->transform()->forward();
    stillFrames = glm::length(now - last) < kCameraStill ? stillFrames + 1 : 0;
    last = now;
    co_await NextFrame();
  }
}

Routine Autoplay::TapCo(glm::vec2 point) {
  Input::InjectPointerDown(point);
  co_await NextFrame();
  Input::InjectPointerUp(point);
  co_await NextFrame();
}

Routine Autoplay::SlideCo(glm::vec2 from, glm::vec2 direction) {
  const float scale = PixelScale();
  Input::InjectPointerDown(from - direction * LeadInPixels());
  co_await NextFrame();
  Input::InjectPointerMove(from);
  co_await NextFrame();
  const glm::vec2 end = from + direction * kFollowThrough * scale;
  Input::InjectPointerMove(end);
  co_await NextFrame();
  Input::InjectPointerUp(end);
  co_await NextFrame();
}

Routine Autoplay::PlayLevelCo(Game* game, LevelRun& run) {
  Ref<Game> live(game);

  // The paths are traced one frame after the board is built; let that happen first.
  co_await NextFrame();
  co_await NextFrame();
  if (!live) co_return;

  // The home screen covers the board until it is tapped.
  if (UISwitcher* hud = game->hudSwitcher.Get(); hud && hud->value != 0) {
    co_await TapCo({Screen::width() * 0.5f, Screen::height() * 0.5f});
    co_await NextFrame();
    if (!live) co_return;
  }

  co_await CameraSettledCo();
  if (!live) co_return;

  // Solve the board as it stands (the tiles may have been shuffled at construction).
  std::string error;
  std::optional<BoardModel> model = game->level() ? BoardModel::FromLevel(*game->level(), &error) : std::nullopt;
  if (!model) {
    run.detail = game->level() ? "not a board: " + error : "no level";
    co_return;
  }
  std::vector<CellCoord> cells = model->StartCells();
  const std::vector<Tile*>& tiles = game->tiles();
  if (tiles.size() != cells.size()) {
    run.detail = Format("the board holds {0} tiles, the level {1}", tiles.size(), cells.size());
    co_return;
  }
  for (size_t i = 0; i < tiles.size(); ++i) {
    if ((tiles[i]->obstacle > 0) != model->tiles()[i].obstacle()) {
      run.detail = Format("tile {0} of the board is not the level's", i);
      co_return;
    }
    cells[i] = tiles[i]->coord;
  }
  model->PlaceTiles(cells);
  const SolveResult solved = SolveBoardOnce(*game->level(), *model, solver,
                                            useStoredSolutions ? LevelSet::Current().solutions.get() : nullptr);
  if (!solved.ok() && solved.status != SolveStatus::AlreadyWon) {
    run.detail = solved.reason;
    co_return;
  }
  run.moves = solved.moves;
  run.forecast = solved.end;

  // The slides, one finger stroke each.
  for (const SolverMove& move : solved.moves) {
    Tile* tile = game->FindTileAt(move.tile);
    if (!tile) {
      run.detail = Format("no tile at ({0}, {1})", move.tile.x, move.tile.y);
      co_return;
    }
    Ref<Tile> sliding(tile);
    glm::vec2 point;
    if (!FindPickPoint(*game, *tile, ScreenDirection(move.direction), point)) {
      run.detail = Format("the tile at ({0}, {1}) cannot be picked: hidden under the HUD or another piece", move.tile.x,
                          move.tile.y);
      co_return;
    }
    co_await SlideCo(point, ScreenDirection(move.direction));
    float waited = 0.0f;
    while (live && sliding && (sliding->coord != move.target() || game->isAnyTileMoving()) && waited < kSlideTimeout) {
      co_await NextFrame();
      waited += Time::deltaTime();
    }
    if (!live) co_return;
    if (!sliding || sliding->coord != move.target()) {
      run.detail = "the game refused the slide " + DescribeMove(move);
      co_return;
    }
  }

  // Start: the button turns pressable once the path is traced.
  GameObject* startGo = game->buttonPlayGo.Get();
  Button* start = startGo ? startGo->GetComponent<Button>() : nullptr;
  RectTransform* startRect = startGo ? startGo->GetComponent<RectTransform>() : nullptr;
  float waited = 0.0f;
  while (live && start && !start->IsInteractable() && waited < kStartTimeout) {
    co_await NextFrame();
    waited += Time::deltaTime();
  }
  if (!live) co_return;
  if (!start || !startRect || !start->IsInteractable()) {
    run.detail = "the start button cannot be pressed";
    co_return;
  }
  _completed = _failed = false;
  GameEvents* events = GameEvents::Instance();
  if (events) {
    events->onLevelCompleted.AddListener(this, &Autoplay::OnLevelCompleted);
    events->onLevelFailed.AddListener(this, &Autoplay::OnLevelFailed);
  }
  const UiRect r = startRect->screenRect();
  co_await TapCo({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  if (!live) {
    run.detail = "the level was left before its run";
  } else if (!game->DidPlayGame()) {
    run.detail = "the start button did not start the run";
  } else {
    // The crowds walk their paths before they fight; a long path on a big board takes longer
    // than any fight, so the wait grows with the longer half path.
    const size_t cells = std::max(run.forecast.playerPath.size(), run.forecast.enemyPath.size());
    const float stepSpeed = std::max(game->Speed * game->speedMultiplier, 0.1f);
    const float timeout = resultTimeout + static_cast<float>(cells) * TILE_SIZE / stepSpeed;
    waited = 0.0f;
    while (live && !_completed && !_failed && waited < timeout) {
      co_await NextFrame();
      waited += Time::deltaTime();
    }
    run.outcome = _completed ? Outcome::Completed : _failed ? Outcome::Failed : Outcome::GaveUp;
    if (_completed || _failed) {
      // What the crowds kept against what the solver expected, so a level played with less to
      // spare than designed shows up in the report.
      int left = 0;
      for (Player* leader : game->GetPlayers())
        if (leader && leader->team == 0 && leader->mob) left = leader->mob->Count();
      run.detail = Format("forecast margin {0}, {1} left of the player's crowd, {2} forecast", run.forecast.margin,
                          left, run.forecast.playerLeft);
    } else {
      run.detail = Format("no result within {0:F0} s", timeout);
    }
  }
  // The hub lives with the scene; a new scene's hub never heard of autoplay.
  if (GameEvents::HasInstance() && events == GameEvents::Instance()) {
    events->onLevelCompleted.RemoveListener(this, &Autoplay::OnLevelCompleted);
    events->onLevelFailed.RemoveListener(this, &Autoplay::OnLevelFailed);
  }
}

void Autoplay::Finish(LevelRun run) {
  std::string line = Format("Autoplay: level {0:D3} {1} after {2} slides ({3})", run.levelIndex + 1,
                            OutcomeName(run.outcome), run.moves.size(), run.detail);
  // The slides played, so a level that did not go as forecast can be replayed by hand.
  for (size_t i = 0; i < run.moves.size(); ++i) line += (i == 0 ? ": " : ", ") + DescribeMove(run.moves[i]);
  if (run.outcome == Outcome::Completed)
    Log::Info(line);
  else
    Log::Warning(line);
  _runs.push_back(std::move(run));
}

Autoplay* StartAutoplay() {
  GameObject* player = GameObject::Create("Autoplay");
  DontDestroyOnLoad(player);
  return player->AddComponent<Autoplay>();
}

void Autoplay::OnLevelCompleted(int /*index*/) { _completed = true; }
void Autoplay::OnLevelFailed(int /*index*/) { _failed = true; }

}  // namespace hc
