#pragma once
// The board's hints: a hand that shows a slide on the board, the HUD button that asks for one
// (after a rewarded video) and the first-run hint of the first level.
//
//   HintHand        a hand image that presses on a tile and drags it one cell, a few times over
//   HintButton      a rewarded request ("RV_hint_{0:D3}" with the level number) buys the hint
//                   for the rest of the level: each tap from then on shows the next slide of a
//                   win from the board as it stands, or a short message when no win is left,
//                   with the hand on the undo button (undo is the way back); gone once the run
//                   starts
//   FirstSlideHint  on the first level, while the settings still ask for the tutorial: the hand
//                   shows the first slide until the player has slid a tile, then the settings
//                   record that the tutorial is done; the level's clock waits while it shows
//
// The hand works in screen pixels: the tile's centre projected by the main camera, and the
// point one cell further in the slide's direction.

#include <glm/vec2.hpp>
#include <string>

#include "board/board_hint.h"
#include "frame/texts.h"
#include "platform/core/object.h"

namespace hc {

class CanvasGroup;
class Game;
class Image;
class Text;
class Tile;

class HintHand : public Component {
 public:
  static constexpr float kCycleSeconds = 1.2f;  // one press, drag and lift
  Ref<Image> image;                             // found on the object when not set
  Ref<CanvasGroup> group;  // when set, fades the hand as a whole (outline and fill) instead of `image`

  // Starts showing a drag from one screen point to another, `cycles` times (0: until hidden).
  void Show(glm::vec2 fromScreen, glm::vec2 toScreen, int cycles);
  // Shows the slide `move` of the game's board; false (nothing shown) when its tile is not there.
  bool ShowSlide(const Game& game, const SolverMove& move, int cycles);
  void Hide();
  bool showing() const { return _showing; }
  glm::vec2 from() const { return _from; }
  glm::vec2 to() const { return _to; }

  void Awake() override;
  void Update() override;

 private:
  void Place(glm::vec2 screen, float alpha);
  void SetAlpha(float alpha);
  // Projects the followed slide again (the board camera may still be settling).
  bool Project();

  SolverMove _move;
  bool _followsMove = false;
  glm::vec2 _from{0.0f}, _to{0.0f};
  float _time = 0.0f;
  int _cycles = 0;
  bool _showing = false;
};

class HintButton : public Component {
 public:
  static constexpr const char* NO_WIN_TEXT = Tr(TextId::HintNoWin);
  static constexpr const char* READY_TEXT = Tr(TextId::HintReady);
  static constexpr float kMessageSeconds = 2.5f;
  static constexpr int kHandCycles = 3;

  // --- scene data
  Ref<HintHand> hand;
  Ref<Text> message;           // the message's text
  Ref<GameObject> messageBox;  // what shows and hides the message (its text's object when not set)
  // The undo button the hand taps on when no win is left; when not set, a sibling object named
  // UNDO_BUTTON_NAME is taken if there is one.
  Ref<GameObject> undoButton;
  static constexpr const char* UNDO_BUTTON_NAME = "ButtonUndo";
  Ref<GameObject> videoMark;  // the mark that says a tap costs a video; hidden once paid
  SolverOptions solver{.maxSlides = 16, .stateLimit = kHintStateLimit, .countWinning = false};

  // What the last hint said.
  const HintAdvice& lastAdvice() const { return _advice; }
  int hintsShown() const { return _hintsShown; }
  // Whether the hint of this level has been paid for.
  bool paid() const { return _paid; }

  // The tap: asks for the rewarded video, and shows the hint when it was watched.
  void OnClick();
  // The hint itself, for the board as it stands.
  void ShowHint();

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTileChanged(Tile* tile);

 private:
  void ShowMessage(const std::string& text);
  void MarkPaid();
  GameObject* MessageObject() const;
  void PointAtUndo();

  HintAdvice _advice;
  float _messageLeft = 0.0f;
  int _hintsShown = 0;
  bool _paid = false;
  bool _subscribed = false;
};

class FirstSlideHint : public Component {
 public:
  Ref<HintHand> hand;
  int levelIndex = 0;  // the level it teaches on

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTileChanged(Tile* tile);

 private:
  void Finish();
  // Shows the hand once the board is up, or lets the clock go when there is nothing to show.
  void TryShow(const Game& game);
  // Tells the clock whether the lesson holds it (the hub's onTutorialShown).
  void SetTeaching(bool on);

  bool _waiting = false;   // the board was not built yet when it started
  bool _teaching = false;  // the lesson is on and the clock waits for it
  bool _subscribed = false;
};

}  // namespace hc
