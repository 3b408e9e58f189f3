#include "maze/maze_autoplay.h"

#include <algorithm>
#include <cmath>

#include "board/game.h"
#include "frame/game_events.h"
#include "levels/level.h"
#include "levels/settings.h"
#include "maze/maze_layout.h"
#include "maze/roller_ball.h"
#include "maze/tools_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_switcher.h"

namespace hc {

namespace {

// A flick of this many pixels (of a 960-pixel-high screen) over kFlickFrames frames is a swipe.
constexpr float kFlickPixels = 160.0f;
constexpr int kFlickFrames = 4;
// The ball is at rest once it moves less than this (world units) in a frame.
constexpr float kStill = 0.001f;
// A dash is given up after this long, more the time to roll the maze's longest straight line (a
// big open maze has dashes far longer than a small one's).
constexpr float kDashTimeout = 6.0f;
// Seconds from the press of a flick to the ball rolling: the swipe, then the roll's start.
constexpr float kFlickDelay = 4.0f / 60.0f;
constexpr glm::vec3 kDashVectors[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};

Game* CurrentGame() { return Game::HasInstance() ? Game::Instance() : nullptr; }

RollerBall* FindBall() {
  GameObject* go = Engine::Current().world().Find("MazeBall");
  return go ? go->GetComponent<RollerBall>() : nullptr;
}

glm::vec2 ScreenCentre() { return {Screen::width() * 0.5f, Screen::height() * 0.5f}; }

}  // namespace

void MazeAutoplay::Start() { StartRoutine(RunCo()); }

Routine MazeAutoplay::RunCo() {
  for (;;) {
    co_await Until([this] {
      Game* game = CurrentGame();
      return game && game->DidStartGame() && game->levelRoot() && !(_lastGame == game) && FindBall();
    });
    Game* game = CurrentGame();
    _lastGame = game;
    LevelRun run;
    run.levelIndex = game->levelIndex();
    co_await PlayLevelCo(game, run);
    const Outcome outcome = run.outcome;
    Log::Info(Format("Maze autoplay: level {0} {1} after {2} dashes ({3})", run.levelIndex + 1,
                     outcome == Outcome::Completed ? "completed"
                     : outcome == Outcome::Failed  ? "failed"
                                                   : "gave up",
                     run.moves.size(), run.detail));
    _runs.push_back(std::move(run));
    if (!continueAfterResult) co_return;
    co_await WaitRealtime(resultPause);
    Game* now = CurrentGame();
    if (!now || !(_lastGame == now)) continue;
    if (outcome == Outcome::Completed)
      now->MoveToNextLevel();
    else if (outcome == Outcome::Failed)
      now->ReloadThisLevel();
    else
      now->SkipLevel();
  }
}

Routine MazeAutoplay::TapToolSlotCo() {
  GameObject* slot = Engine::Current().world().Find("ToolSlot");
  const RectTransform* rect = slot ? slot->GetComponent<RectTransform>() : nullptr;
  if (!rect) co_return;
  const UiRect r = rect->screenRect();
  const glm::vec2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  Input::InjectPointerDown(at);
  co_await NextFrame();
  Input::InjectPointerUp(at);
  co_await NextFrame();
}

Routine MazeAutoplay::FlickCo(int dash) {
  const float scale = static_cast<float>(Screen::height()) / static_cast<float>(Screen::kDefaultHeight);
  const glm::vec2 from = ScreenCentre();
  const glm::vec2 travel = glm::vec2(kDashFingerX[dash & 3], kDashFingerY[dash & 3]) * kFlickPixels * scale;
  Input::InjectPointerDown(from);
  co_await NextFrame();
  for (int i = 1; i <= kFlickFrames; ++i) {
    Input::InjectPointerMove(from + travel * (static_cast<float>(i) / kFlickFrames));
    co_await NextFrame();
  }
  Input::InjectPointerUp(from + travel);
  co_await NextFrame();
}

// The wall object of a level side: each side is laid out once, by the cell on its lower side
// (see the maze scene), named by the spawner "wall_{row}_{column}_{side}".
GameObject* FindWallObject(CellCoord c, int d) {
  int row = c.y, column = c.x, side = 0;
  switch (d & 3) {
    case 1:
      side = 1;
      break;
    case 2:
      side = 0;
      break;
    case 3:
      if (c.x == 0)
        side = 3;
      else
        column -= 1, side = 1;
      break;
    default:
      if (c.y == 0)
        side = 2;
      else
        row -= 1, side = 0;
      break;
  }
  return Engine::Current().world().Find(Format("wall_{0}_{1}_{2}", row, column, side));
}

Routine MazeAutoplay::DoorDownCo(const MazeMove& move) {
  GameObject* wall = FindWallObject(move.doorCell, move.doorDirection);
  Transform* doorView = wall ? wall->transform()->Find("SlidingDoor") : nullptr;
  Animator* anim = doorView ? doorView->gameObject()->GetComponent<Animator>() : nullptr;
  if (!anim) co_return;
  // The door freezes as the ball comes near it; it must be down by then and stay down.
  const float arrive = kFlickDelay + move.doorTravel / kBallSpeed;
  const float target = (kDoorDownFrom + kDoorDownTo) * 0.5f;
  for (int frames = 0; frames < 60 * 4; ++frames) {
    const float phase = std::fmod(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f) * kDoorCycle;
    const float at = std::fmod(phase + arrive, kDoorCycle);
    if (std::abs(at - target) < 0.05f) co_return;
    co_await NextFrame();
  }
}

Routine MazeAutoplay::ChooseAbilityCo() {
  // The ability choice starts with the play view; when it waits for a tap, the autoplay keeps
  // the ability already marked (the first offered one when none was).
  co_await NextFrame();
  std::vector<SkillSelect*> skills;
  Engine::Current().world().FindObjectsOfType(skills);
  SkillSelect* pick = nullptr;
  for (SkillSelect* skill : skills) {
    const Image* mark = skill->selected.Get();
    if (!pick || (mark && mark->gameObject()->activeInHierarchy())) pick = skill;
  }
  if (!pick) co_return;
  const UiRect rect = pick->GetComponent<RectTransform>()->screenRect();
  const glm::vec2 at{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
  Input::InjectPointerDown(at);
  co_await NextFrame();
  Input::InjectPointerUp(at);
  co_await NextFrame();
}

Routine MazeAutoplay::TapStopCo(const MazeMove& move) {
  // A tap as the ball reaches the centre of the cell the plan stops in: the press goes down a
  // frame ahead, the release (the click) stops the dash before the ball moves again.
  const glm::vec3 target(kCellSize * static_cast<float>(move.to.x) - 2.0f, 0.0f,
                         kCellSize * static_cast<float>(move.to.y) - 2.0f);
  const glm::vec3 dir = kDashVectors[move.dash & 3];
  for (float waited = 0; waited < _dashTimeout; waited += Time::deltaTime()) {
    RollerBall* ball = FindBall();
    if (!ball || !ball->isDashing()) co_return;
    const float left = glm::dot(target - ball->transform()->position(), dir);
    if (left <= ball->speedScale * Time::deltaTime() * 1.5f) break;
    co_await NextFrame();
  }
  const glm::vec2 at = ScreenCentre();
  Input::InjectPointerDown(at);
  co_await NextFrame();
  Input::InjectPointerUp(at);
  co_await NextFrame();
}

Routine MazeAutoplay::PlayLevelCo(Game* game, LevelRun& run) {
  Ref<Game> gameRef(game);
  _completed = _failed = false;
  GameEvents* events = GameEvents::Instance();
  events->onLevelCompleted.AddListener(this, &MazeAutoplay::OnLevelCompleted);
  events->onLevelFailed.AddListener(this, &MazeAutoplay::OnLevelFailed);

  // The home view first: a tap anywhere shows the gameplay view and starts the clock.
  if (game->hudSwitcher && game->hudSwitcher->value != 0) {
    Input::InjectPointerDown(ScreenCentre());
    co_await NextFrame();
    Input::InjectPointerUp(ScreenCentre());
    co_await NextFrame();
  }
  co_await ChooseAbilityCo();
  const Level* level = game->level();
  _dashTimeout = kDashTimeout;
  if (level) _dashTimeout += kCellSize * static_cast<float>(std::max(level->width, level->height)) / kBallSpeed;
  MazeSolveResult plan;
  if (!script.empty()) {
    plan.solved = true;
    for (int dash : script) {
      MazeMove move;
      move.dash = dash;
      plan.moves.push_back(move);
    }
  } else if (level) {
    plan = SolveMaze(MazeLayout::FromLevel(*level), level->time, solver);
  }
  if (!plan.solved) {
    run.detail = level ? "no plan: " + plan.reason : "no level";
    co_return;
  }
  // The plan counts time from here; every dash waits for its planned moment, so the holes the
  // ball sets off open when the plan expects them to.
  const float planStart = Time::time();
  for (const MazeMove& move : plan.moves) {
    if (!gameRef || gameRef->DidFinishGame()) break;
    co_await Until([&] { return Time::time() - planStart >= move.start; });
    if (move.door && move.doorDown) co_await DoorDownCo(move);
    if (!gameRef || gameRef->DidFinishGame()) break;
    if (move.dash == kUseTool) {
      co_await TapToolSlotCo();
      continue;
    }
    co_await FlickCo(move.dash);
    run.moves.push_back(move);
    if (move.tapCells > 0) co_await TapStopCo(move);
    // Until the ball rests (the dash ended against something) or the level is over.
    glm::vec3 last(1e9f);
    float waited = 0;
    for (;;) {
      co_await NextFrame();
      waited += Time::deltaTime();
      RollerBall* ball = FindBall();
      if (!ball || !gameRef || gameRef->DidFinishGame()) break;
      const glm::vec3 p = ball->transform()->position();
      const bool still = glm::length(p - last) < kStill;
      last = p;
      if (!ball->isDashing() && still) break;
      if (waited > _dashTimeout) break;
    }
  }
  float waited = 0;
  while (!_completed && !_failed && waited < resultTimeout) {
    co_await NextFrame();
    waited += Time::deltaTime();
  }
  if (GameEvents::HasInstance()) {
    GameEvents::Instance()->onLevelCompleted.RemoveListener(this, &MazeAutoplay::OnLevelCompleted);
    GameEvents::Instance()->onLevelFailed.RemoveListener(this, &MazeAutoplay::OnLevelFailed);
  }
  run.outcome = _completed ? Outcome::Completed : _failed ? Outcome::Failed : Outcome::GaveUp;
  run.detail =
      Format("{0} dashes planned, energy full at {1} s", plan.moves.size(), static_cast<int>(plan.timeToFull + 0.5f));
  if (!_completed && !_failed) run.detail += ", no result";
}

MazeAutoplay* StartMazeAutoplay() {
  // Autoplay steers by swipes; the joystick is switched off for this run only: the player's
  // stored choice is left as it was, whatever saves the settings meanwhile.
  Settings::Instance().useJoysticksThisRun = false;
  GameObject* player = GameObject::Create("MazeAutoplay");
  DontDestroyOnLoad(player);
  return player->AddComponent<MazeAutoplay>();
}

}  // namespace hc
