#include "ui/piece_tips.h"

#include <algorithm>

#include "board/game.h"
#include "board/gesture_recogniser.h"
#include "board/tile.h"
#include "frame/game_events.h"
#include "frame/texts.h"
#include "platform/core/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace hc {

namespace {

struct TipLook {
  const char* mark;  // on the picture
  const char* line;
  glm::vec4 color;  // the piece's own colour on the board
};

// In Kind order.
const TipLook kLooks[PieceTips::kKindCount] = {
    {"\xC3\x97"
     "2",
     Tr(TextId::TipMultiply),
     {0.98f, 0.76f, 0.26f, 1.0f}},
    {"\xE2\x88\x92"
     "3",
     Tr(TextId::TipSubtract),
     {1.00f, 0.55f, 0.58f, 1.0f}},
    {"\xC3\xB7"
     "2",
     Tr(TextId::TipDivide),
     {0.70f, 0.55f, 0.95f, 1.0f}},
    {"", Tr(TextId::TipStone), {0.62f, 0.64f, 0.74f, 1.0f}},
};

int Seen() { return Prefs::GetInt(PieceTips::SEEN_KEY, 0); }

GameEvents* Events() { return GameEvents::HasInstance() ? GameEvents::Instance() : nullptr; }

}  // namespace

bool PieceTips::KindOf(const Tile& tile, Kind& out) {
  if (tile.obstacle > 0) {
    out = Kind::Stone;
    return true;
  }
  const bool factor = dynamic_cast<const MultiplicationTile*>(&tile) != nullptr;
  if (tile.count > 0 && factor) {
    out = Kind::Multiply;
    return true;
  }
  if (tile.count < 0) {
    out = factor ? Kind::Divide : Kind::Minus;
    return true;
  }
  return false;
}

bool PieceTips::WasTold(Kind kind) { return (Seen() >> static_cast<int>(kind) & 1) != 0; }

void PieceTips::Awake() {
  if (GameObject* c = card.Get()) c->SetActive(false);
  if (Button* b = button.Get()) b->onClick.AddListener(this, &PieceTips::Next);
}

void PieceTips::OnEnable() {
  if (GameEvents* events = Events()) {
    events->onLevelReady.AddListener(this, &PieceTips::OnLevelReady);
    events->onBeginPlaying.AddListener(this, &PieceTips::OnBeginPlaying);
  }
}

void PieceTips::OnDisable() {
  ListenToBoard(false);
  if (GameEvents* events = Events()) {
    events->onLevelReady.RemoveListener(this, &PieceTips::OnLevelReady);
    events->onBeginPlaying.RemoveListener(this, &PieceTips::OnBeginPlaying);
  }
}

void PieceTips::OnLevelReady(int /*levelIndex*/) {
  const Game* game = Game::HasInstance() ? Game::Instance() : nullptr;
  if (!game || _showing >= 0 || !_waiting.empty()) return;
  bool present[kKindCount] = {};
  for (const Tile* tile : game->tiles()) {
    Kind kind;
    if (tile && KindOf(*tile, kind)) present[static_cast<int>(kind)] = true;
  }
  for (int k = 0; k < kKindCount; ++k)
    if (present[k] && !WasTold(static_cast<Kind>(k))) _waiting.push_back(static_cast<Kind>(k));
  Next();
}

void PieceTips::Next() {
  StopRoutine(_hideCo);
  _showing = -1;
  if (_waiting.empty()) {
    ListenToBoard(false);
    if (GameObject* c = card.Get()) c->SetActive(false);
    return;
  }
  const Kind kind = _waiting.front();
  _waiting.erase(_waiting.begin());
  Tell(kind);
}

void PieceTips::OnBoardTouched(const PointerEventData& /*e*/) { Next(); }

void PieceTips::ListenToBoard(bool on) {
  if (GestureRecogniser* board = _board.Get())
    board->onPointerDownImmediate.RemoveListener(this, &PieceTips::OnBoardTouched);
  _board = {};
  if (!on || !Game::HasInstance()) return;
  _board = Game::Instance()->gestureRecognizer;
  if (GestureRecogniser* board = _board.Get())
    board->onPointerDownImmediate.AddListener(this, &PieceTips::OnBoardTouched);
}

void PieceTips::OnBeginPlaying() {
  _waiting.clear();
  Next();
}

void PieceTips::Tell(Kind kind) {
  const TipLook& look = kLooks[static_cast<int>(kind)];
  if (Text* t = line.Get()) t->text = look.line;
  if (Text* t = pictureText.Get()) t->text = look.mark;
  if (Image* p = picture.Get()) p->color = look.color;
  if (GameObject* cap = pictureCap.Get()) cap->SetActive(kind == Kind::Stone);
  if (GameObject* c = card.Get()) c->SetActive(true);
  _showing = static_cast<int>(kind);
  ListenToBoard(true);
  // Stored the moment it shows: a tip the player saw once is not shown again, even if the game
  // is closed before it goes away.
  Prefs::SetInt(SEEN_KEY, Seen() | 1 << static_cast<int>(kind));
  Prefs::Flush();
  _hideCo = StartRoutine(HideLater(++_told));
}

Routine PieceTips::HideLater(int shown) {
  co_await WaitRealtime(showSeconds);
  if (shown == _told) Next();
}

}  // namespace hc
