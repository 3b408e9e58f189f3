/*
 * Numbers reach the label through SetValue, which stores before it formats; Coins feeds it the
 * balance from CoinsManager.
 */
#include "ui/coins_text.h"

#include "frame/game_events.h"
#include "levels/coins_manager.h"
#include "platform/core/format.h"
#include "platform/ui/graphic.h"

namespace hc {

void CoinsText::SetValue(int32_t v) {
  value = v;
  if (Text* label = textCoins.Get()) label->text = Format(format, value);
}

void CoinsText::OnEnable() {
  if (autoSetOnEnable && textCoins) SetValue(value);
}

// The base OnEnable is not called, so autoSetOnEnable has no effect on this counter.
void Coins::OnEnable() {
  SetValue(CoinsManager::Coins());
  if (GameEvents* events = GameEvents::Instance()) events->onCoinsChanged.AddListener(this, &Coins::OnCoinsChanged);
}

void Coins::OnDisable() {
  if (GameEvents::HasInstance()) GameEvents::Instance()->onCoinsChanged.RemoveListener(this, &Coins::OnCoinsChanged);
}

void Coins::OnCoinsChanged(int /*coins*/) { SetValue(CoinsManager::Coins()); }

}  // namespace hc
