/*
 * Keeps coin labels in step with their numbers, with the balance counter redrawn from the stored
 * balance at each change.
 */
#include "ui/coins_text.h"

#include <algorithm>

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

void CoinsText::HoldBack(int32_t /*amount*/) {}

void CoinsText::Land(int32_t amount) { SetValue(value + amount); }

void Coins::OnEnable() {
  ShowBalance();
  if (GameEvents* events = GameEvents::Instance()) events->onCoinsChanged.AddListener(this, &Coins::OnCoinsChanged);
}

void Coins::OnDisable() {
  if (GameEvents::HasInstance()) GameEvents::Instance()->onCoinsChanged.RemoveListener(this, &Coins::OnCoinsChanged);
}

void Coins::OnCoinsChanged(int /*coins*/) { ShowBalance(); }

void Coins::HoldBack(int32_t amount) {
  _heldBack += std::max(0, amount);
  ShowBalance();
}

void Coins::Land(int32_t amount) {
  // Frees no more than is held: with 30 held, landing 50 leaves 0, and a negative amount frees
  // nothing.
  _heldBack -= std::clamp(amount, 0, _heldBack);
  ShowBalance();
}

// Floored at zero: a balance of 20 with 50 held back shows 0, not -30.
void Coins::ShowBalance() { SetValue(std::max(0, CoinsManager::Coins() - _heldBack)); }

}  // namespace hc
