/*
 * Builds the home view's daily button and starts the puzzle behind it. A tap makes the board for
 * today's date, hands it to DailyPuzzle and reloads the game scene. The line of text is read from
 * DailyPuzzle's streak and payment state once, as the button is built.
 */
#include "scenes/daily_button.h"

#include <chrono>
#include <memory>

#include "board/daily_board.h"
#include "frame/scene_manager.h"
#include "frame/texts.h"
#include "levels/daily_puzzle.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "scenes/scenes.h"
#include "scenes/ui_build.h"

namespace hc {

bool StartDailyPuzzle() {
  // Also false, with nothing logged, while a scene is loading, so a second tap then builds no
  // second board.
  if (SceneManager::IsLoading()) return false;
  // Read once, so the board, the log and the stored puzzle share one date even if the day turns
  // meanwhile.
  const DailyDate today = DailyDate::Today();
  const auto began = std::chrono::steady_clock::now();
  DailyBoard daily = MakeDailyBoard(today);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  if (!daily.ok()) {
    Log::Error(Format("Daily {0}: no board proven ({1})", today.ToString(), daily.generated.proof.reason));
    return false;
  }
  Log::Info(Format("Daily {0}: {1} board, shortest solution {2} slides, proven on attempt {3} in {4} ms",
                   today.ToString(), daily.difficulty, daily.shortest(), daily.generated.attempts,
                   static_cast<int>(ms + 0.5)));
  // Must precede LoadScene, so the puzzle is set before the scene reloads. The level is moved out
  // of `daily`, which must not be used for it afterwards.
  DailyPuzzle::Play(std::make_shared<Level>(std::move(*daily.generated.level)), daily.shortest(), today);
  if (SceneManager* loader = SceneManager::Instance()) loader->LoadScene(GAME_SCENE_INDEX);
  return true;
}

std::string DailyLine() {
  const DailyDate today = DailyDate::Today();
  const int streak = DailyPuzzle::CurrentStreak(today);
  // Paid is tested first: with a streak of 3 a paid day reads as done, an unpaid one shows the
  // streak and reward, and a streak of 0 shows the reward alone.
  if (DailyPuzzle::IsPaid(today)) return TrFormat<TextId::DailyDone>(streak);
  const int reward = DailyPuzzle::PendingReward(today);
  if (streak > 0) return TrFormat<TextId::DailyStreakReward>(streak, reward);
  return TrFormat<TextId::DailyReward>(reward);
}

void AddDailyButton(GameObject* homeView) {
  // In the bottom-left corner, across from the mode button: DAILY over one line that tells the
  // streak or the reward still to win.
  PillButton daily = AddPillButton(homeView, "ButtonDaily", {0.0f, 1.0f}, {30, -30}, {250, kMinTapSize},
                                   UiLook::orangeDeep, Tr(TextId::DailyButton));
  // The result is dropped: when no board is proven, no scene load is requested.
  daily.button->onClick.AddListener(daily.button, 0, [] { StartDailyPuzzle(); });
  daily.label->fontSize = 54;
  // The name leaves 54 units free at the bottom for the line added below.
  daily.label->GetComponent<RectTransform>()->Stretch(0, 6, 0, 54);
  GameObject* line = CreateUiObject("DailyLine", daily.label->transform()->parent());
  line->GetComponent<RectTransform>()->Stretch(10, 84, 10, 10);
  AddLabel(line, DailyLine(), 28, UiLook::white);
}

}  // namespace hc
