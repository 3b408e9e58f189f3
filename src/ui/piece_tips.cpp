/*
 * Shows a one-time tip card for each kind of special piece the player has not met before. When a
 * level is ready, its tiles are scanned and the untold kinds are queued; they then appear one at a
 * time. The card's button, a touch on the board and a timer all advance through Next(), which
 * shows the next tip or puts the card away. Shown kinds are kept as bits of one stored integer, so
 * they stay told across sessions.
 */
#include "ui/piece_tips.h"

#include <algorithm>

#include "board/game.h"
#include "board/gesture_recogniser.h"
#include "board/tile.h"
#include "frame/game_events.h"
#include "levels/tile_kinds.h"
#include "platform/core/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace hc {

namespace {

// Every tip has one row of the kind table.
static_assert([] {
  for (int tip = 0; tip < PieceTips::kKindCount; ++tip) {
    int rows = 0;
    for (const TileKind& kind : kTileKinds) rows += kind.tip == tip ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}());

// The tip of kind k: its row of the kind table.
const TileKind& TipRow(PieceTips::Kind k) {
  for (const TileKind& kind : kTileKinds)
    if (kind.tip == static_cast<int>(k)) return kind;
  // Not reached for kinds below kKindCount, since the assertion above gives each of them a row.
  return kTileKinds.back();
}

int Seen() { return Prefs::GetInt(PieceTips::SEEN_KEY, 0); }

GameEvents* Events() { return GameEvents::HasInstance() ? GameEvents::Instance() : nullptr; }

}  // namespace

bool PieceTips::KindOf(const Tile& tile, Kind& out) {
  // A stone by its flag, a counted piece by its family and the sense of its count.
  const TileKind* kind = tile.obstacle > 0 ? FindTileKind(LevelEntityType::Obstacle)
                         : tile.count != 0 ? CountedTileKind(tile.IsFactor(), tile.count > 0)
                                           : nullptr;
  // Plain tiles find no row and some rows carry no tip; `out` is left unwritten then, so check the
  // result first.
  if (!kind || kind->tip < 0) return false;
  out = static_cast<Kind>(kind->tip);
  return true;
}

// Bit k stands for kind k: a stored 5 (binary 101) means kinds 0 and 2 were told and kind 1 was
// not.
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
  // A repeated event must not queue the same kinds again while tips are showing or waiting.
  if (!game || _showing >= 0 || !_waiting.empty()) return;
  bool present[kKindCount] = {};
  for (const Tile* tile : game->tiles()) {
    Kind kind;
    if (tile && KindOf(*tile, kind)) present[static_cast<int>(kind)] = true;
  }
  // Tips queue in enum order, once per kind however many tiles share it.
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
  // Unhooking first keeps a single listener when one tip follows another, as Tell() calls this
  // each time.
  if (GestureRecogniser* board = _board.Get())
    board->onPointerDownImmediate.RemoveListener(this, &PieceTips::OnBoardTouched);
  _board = {};
  if (!on || !Game::HasInstance()) return;
  _board = Game::Instance()->gestureRecognizer;
  if (GestureRecogniser* board = _board.Get())
    board->onPointerDownImmediate.AddListener(this, &PieceTips::OnBoardTouched);
}

void PieceTips::OnBeginPlaying() {
  // Emptying the queue first makes Next() hide the card; the dropped kinds were never marked, so a
  // later level can still tell them.
  _waiting.clear();
  Next();
}

void PieceTips::Tell(Kind kind) {
  const TileKind& look = TipRow(kind);
  if (Text* t = line.Get()) t->text = look.tipLine;
  if (Text* t = pictureText.Get()) t->text = look.tipMark;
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
  // A timer left from an earlier tip carries an older number and must not dismiss the current one.
  if (shown == _told) Next();
}

}  // namespace hc
