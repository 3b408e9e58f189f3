#pragma once
// The first time a board shows a kind of piece the player has not met (a multiply, minus or
// divide tile, a stone), a one-line tip with a picture of the piece says what it does. Each kind
// is told once: the kinds already told are kept in the preferences store, so a tip never comes
// back, not after a restart either. Several new kinds on one board are told one after another.
// A tap on the tip or the board, the run starting, or a few seconds put it away: it covers the
// top of the HUD while it shows.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Button;
class GestureRecogniser;
struct PointerEventData;
class Image;
class Text;
class Tile;

class PieceTips : public Component {
 public:
  // The kinds that get a tip, in the order they are told when several come at once. The values
  // are the bits of the stored key: never renumber them.
  enum class Kind : int32_t { Multiply = 0, Minus = 1, Divide = 2, Stone = 3 };
  static constexpr int kKindCount = 4;
  // Preferences key: the bit set of the kinds already told.
  static constexpr const char* SEEN_KEY = "_pieceTipsSeen";

  Ref<GameObject> card;        // the tip, shown while a tip is told
  Ref<Button> button;          // on the card: a tap puts the tip away
  Ref<Image> picture;          // a small tile in the piece's colour
  Ref<Text> pictureText;       // the mark on it ("×2", "−3", ...)
  Ref<GameObject> pictureCap;  // the light cap a stone wears, shown for stones only
  Ref<Text> line;              // the one line of the tip
  float showSeconds = 5.0f;    // real time before a tip goes by itself

  // The kind of a board piece; false for a piece without a tip (a plus tile is taught by the
  // first board's hand).
  static bool KindOf(const Tile& tile, Kind& out);
  static bool WasTold(Kind kind);
  // The kind being told, or -1.
  int showing() const { return _showing; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Tells the kinds on the board not told yet (the game's onLevelReady).
  void OnLevelReady(int levelIndex);
  // Puts the tip away and tells the next kind waiting, if any.
  void Next();
  // Puts every tip away (the run started).
  void OnBeginPlaying();
  // A finger on the board: the player has read enough.
  void OnBoardTouched(const PointerEventData& e);

 private:
  void Tell(Kind kind);
  void ListenToBoard(bool on);
  Routine HideLater(int shown);

  std::vector<Kind> _waiting;
  int _showing = -1;
  int _told = 0;  // tips told since the component woke, to let an old timer pass
  RoutineHandle _hideCo;
  Ref<GestureRecogniser> _board;  // listened to while a tip shows
};

}  // namespace hc
