#include "ui/hint_button.h"

#include <algorithm>
#include <cmath>

#include "board/game.h"
#include "board/tile.h"
#include "frame/game_events.h"
#include "levels/settings.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/ad_manager.h"

namespace hc {

namespace {

Game* SceneGame() { return Game::HasInstance() ? Game::Instance() : nullptr; }

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// --- hand ------------------------------------------------------------------------------------

void HintHand::Awake() {
  if (!image) image = GetComponent<Image>();
  // A hint points; it never takes the touch meant for the tile below it.
  if (Image* img = image.Get()) img->raycastTarget = false;
  if (RectTransform* rect = GetComponent<RectTransform>()) {
    // The hand's rectangle hangs from the fingertip, placed from the top-left of its parent.
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->pivot = {0.42f, 0.03f};
  }
  if (!_showing) SetAlpha(0.0f);
}

void HintHand::SetAlpha(float alpha) {
  if (CanvasGroup* g = group.Get())
    g->alpha = alpha;
  else if (Image* img = image.Get())
    img->color.a = alpha;
}

void HintHand::Show(glm::vec2 fromScreen, glm::vec2 toScreen, int cycles) {
  _followsMove = false;
  _from = fromScreen;
  _to = toScreen;
  _cycles = cycles;
  _time = 0.0f;
  _showing = true;
  Place(_from, 0.0f);
}

bool HintHand::ShowSlide(const Game& /*game*/, const SolverMove& move, int cycles) {
  _move = move;
  _followsMove = true;
  if (!Project()) {
    _followsMove = false;
    return false;
  }
  Show(_from, _to, cycles);
  _followsMove = true;
  return true;
}

bool HintHand::Project() {
  const Game* game = SceneGame();
  const Tile* tile = game ? game->FindTileAt(_move.tile) : nullptr;
  const Camera* camera = Camera::main();
  if (!tile || !camera) return false;
  const glm::vec3 at = tile->transform()->position();
  const glm::vec3 a = camera->WorldToScreenPoint(at);
  const glm::vec3 b = camera->WorldToScreenPoint(at + MapToWorld(_move.target()) - MapToWorld(_move.tile));
  _from = {a.x, a.y};
  _to = {b.x, b.y};
  return true;
}

void HintHand::Hide() {
  _showing = false;
  _followsMove = false;
  SetAlpha(0.0f);
}

void HintHand::Place(glm::vec2 screen, float alpha) {
  if (RectTransform* rect = GetComponent<RectTransform>()) {
    const UiFrame parent = RectTransform::ChildFrameOf(transform()->parent());
    rect->anchoredPosition = parent.ToLayout(screen);
  }
  SetAlpha(alpha);
}

void HintHand::Update() {
  if (!_showing) return;
  // Real time: the hint keeps moving while the game's clock is slowed or stopped.
  _time += Time::unscaledDeltaTime();
  const int cycle = static_cast<int>(_time / kCycleSeconds);
  if (_cycles > 0 && cycle >= _cycles) {
    Hide();
    return;
  }
  if (_followsMove && !Project()) {
    Hide();
    return;
  }
  // Fade in on the tile, drag it over, hold, fade out.
  const float t = std::fmod(_time, kCycleSeconds) / kCycleSeconds;
  const float alpha = std::min({1.0f, t / 0.15f, (1.0f - t) / 0.15f});
  const float travel = Smooth((t - 0.2f) / 0.5f);
  Place(_from + (_to - _from) * travel, alpha);
}

// --- button ----------------------------------------------------------------------------------

void HintButton::Start() {
  if (Button* button = GetComponent<Button>()) button->onClick.AddListener(this, &HintButton::OnClick);
  if (GameEvents* events = GameEvents::Instance()) {
    events->onTileChanged.AddListener(this, &HintButton::OnTileChanged);
    _subscribed = true;
  }
  if (GameObject* box = MessageObject()) box->SetActive(false);
  if (!undoButton)
    if (Transform* parent = transform()->parent())
      if (Transform* undo = parent->Find(UNDO_BUTTON_NAME)) undoButton = undo->gameObject();
}

GameObject* HintButton::MessageObject() const {
  if (GameObject* box = messageBox.Get()) return box;
  const Text* text = message.Get();
  return text ? text->gameObject() : nullptr;
}

void HintButton::OnDestroy() {
  if (_subscribed && GameEvents::HasInstance())
    GameEvents::Instance()->onTileChanged.RemoveListener(this, &HintButton::OnTileChanged);
}

void HintButton::OnClick() {
  const Game* game = SceneGame();
  if (!game || game->DidPlayGame()) return;
  // Paid once, the hint is free for the rest of the level.
  if (_paid) {
    ShowHint();
    return;
  }
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  // A simulated ad answers frames later: the button may be gone by then.
  Ref<HintButton> self(this);
  ads->ShowRewardedAd(
      [self] {
        if (!self) return;
        self->MarkPaid();
        self->ShowHint();
      },
      nullptr, AdManager::RV_HINT, game->levelIndex() + 1);
}

void HintButton::MarkPaid() {
  _paid = true;
  // The video mark goes: the button costs nothing any more.
  if (GameObject* mark = videoMark.Get()) mark->SetActive(false);
}

void HintButton::ShowHint() {
  const Game* game = SceneGame();
  if (!game || game->DidPlayGame()) return;
  _advice = AdviseNextSlide(*game, solver);
  ++_hintsShown;
  switch (_advice.kind) {
    case HintAdvice::Kind::Slide:
      if (HintHand* h = hand.Get()) h->ShowSlide(*game, _advice.move, kHandCycles);
      break;
    case HintAdvice::Kind::AlreadyWinning:
      ShowMessage(READY_TEXT);
      break;
    case HintAdvice::Kind::Hopeless:
      ShowMessage(NO_WIN_TEXT);
      PointAtUndo();
      break;
    case HintAdvice::Kind::NoBoard:
      break;
  }
}

void HintButton::ShowMessage(const std::string& text) {
  if (HintHand* h = hand.Get()) h->Hide();
  Text* label = message.Get();
  if (!label) return;
  label->text = text;
  if (GameObject* box = MessageObject()) box->SetActive(true);
  _messageLeft = kMessageSeconds;
}

void HintButton::PointAtUndo() {
  GameObject* undo = undoButton.Get();
  HintHand* h = hand.Get();
  if (!undo || !undo->activeInHierarchy() || !h) return;
  const RectTransform* rect = undo->GetComponent<RectTransform>();
  if (!rect) return;
  // A tap in place: the hand comes and goes on the button's centre.
  const UiRect r = rect->screenRect();
  const glm::vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  h->Show(centre, centre, kHandCycles);
}

void HintButton::OnTileChanged(Tile* /*tile*/) {
  // The shown slide was played (or another one): the hint is spent.
  if (HintHand* h = hand.Get()) h->Hide();
}

void HintButton::Update() {
  if (_messageLeft > 0.0f) {
    _messageLeft -= Time::unscaledDeltaTime();
    if (_messageLeft <= 0.0f)
      if (GameObject* box = MessageObject()) box->SetActive(false);
  }
  const Game* game = SceneGame();
  if (game && game->DidPlayGame()) {
    // The run has started: no more hints in this level.
    if (HintHand* h = hand.Get()) h->Hide();
    if (GameObject* box = MessageObject()) box->SetActive(false);
    gameObject()->SetActive(false);
  }
}

// --- first-run hint --------------------------------------------------------------------------

void FirstSlideHint::Start() {
  const Game* game = SceneGame();
  if (!Settings::Instance().showTutorial || !game || game->levelIndex() != levelIndex) {
    gameObject()->SetActive(false);
    return;
  }
  if (GameEvents* events = GameEvents::Instance()) {
    events->onTileChanged.AddListener(this, &FirstSlideHint::OnTileChanged);
    _subscribed = true;
  }
  _waiting = true;
  // The clock waits for the lesson from its first frame, also while the board is still coming up.
  SetTeaching(true);
  TryShow(*game);
}

void FirstSlideHint::SetTeaching(bool on) {
  if (on == _teaching) return;
  _teaching = on;
  if (GameEvents::HasInstance()) GameEvents::Instance()->onTutorialShown.Invoke(on);
}

void FirstSlideHint::OnDestroy() {
  if (_subscribed && GameEvents::HasInstance())
    GameEvents::Instance()->onTileChanged.RemoveListener(this, &FirstSlideHint::OnTileChanged);
}

void FirstSlideHint::Update() {
  const Game* game = SceneGame();
  if (!game) return;
  if (game->DidPlayGame()) {
    Finish();
    return;
  }
  TryShow(*game);
}

void FirstSlideHint::TryShow(const Game& game) {
  // The board is built at the controller's first frame and the camera settles after it: show
  // the hand once the board is up and nothing moves.
  if (!_waiting || !game.DidStartGame() || game.isAnyTileMoving()) return;
  _waiting = false;
  const HintAdvice advice = game.tiles().empty() ? HintAdvice{} : AdviseNextSlide(game);
  HintHand* h = hand.Get();
  if (advice.kind != HintAdvice::Kind::Slide || !h || !h->ShowSlide(game, advice.move, 0)) {
    // Nothing to show on this board; the lesson waits for a board that has one, and the clock
    // does not wait for it.
    SetTeaching(false);
  }
}

void FirstSlideHint::OnTileChanged(Tile* /*tile*/) {
  // The player has slid a tile: the lesson is learnt, for good.
  Settings& settings = Settings::Instance();
  if (settings.showTutorial) {
    settings.showTutorial = false;
    settings.Save();
  }
  Finish();
}

void FirstSlideHint::Finish() {
  if (HintHand* h = hand.Get()) h->Hide();
  _waiting = false;
  SetTeaching(false);
  if (_subscribed && GameEvents::HasInstance())
    GameEvents::Instance()->onTileChanged.RemoveListener(this, &FirstSlideHint::OnTileChanged);
  _subscribed = false;
  gameObject()->SetActive(false);
}

}  // namespace hc
