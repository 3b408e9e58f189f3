/*
 * Keeps the reasons for a pause as bits of one word, in an engine system that the first Hold
 * creates. Queries and releases only look that system up, so without it nothing counts as paused.
 * The navigation system hears of a change only when the word goes between zero and non-zero.
 */
#include "frame/game_pause.h"

#include "platform/nav/navigation.h"

namespace hc {

namespace {

// Beside the navigation system, which it holds: before it in the frame, though it does nothing
// per frame itself.
constexpr int kOrder = Engine::kOrderNavigation - 1;

}  // namespace

GamePause* GamePause::Find() { return Engine::Exists() ? Engine::Current().GetSystem<GamePause>() : nullptr; }

GamePause* GamePause::Get() {
  if (!Engine::Exists()) return nullptr;
  if (GamePause* pause = Find()) return pause;
  return Engine::Current().EmplaceSystem<GamePause>(kOrder);
}

bool GamePause::Paused() {
  const GamePause* pause = Find();
  return pause && pause->_reasons != 0;
}

bool GamePause::Holds(Reason reason) {
  const GamePause* pause = Find();
  return pause && (pause->_reasons & reason) != 0;
}

void GamePause::Hold(Reason reason, bool on) {
  GamePause* pause = on ? Get() : Find();
  if (!pause) return;
  const uint32_t before = pause->_reasons;
  pause->_reasons = on ? before | reason : before & ~static_cast<uint32_t>(reason);
  // Adding kPanel to kAd takes the word from 1 to 3, so Apply is skipped.
  if ((before != 0) != (pause->_reasons != 0)) pause->Apply();
}

void GamePause::Apply() {
  const bool held = _reasons != 0;
  if (NavigationSystem* crowd = held ? NavigationSystem::Get() : NavigationSystem::Find()) crowd->SetHeld(held);
}

// An ad's hold outlives the scene: kAd with kPlayer, 5, becomes 1.
void GamePause::OnSceneUnload() {
  const uint32_t before = _reasons;
  _reasons &= ~static_cast<uint32_t>(kPanel | kPlayer);
  if ((before != 0) != (_reasons != 0)) Apply();
}

}  // namespace hc
