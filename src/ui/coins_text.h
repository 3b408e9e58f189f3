#pragma once
// Coin counters. CoinsText writes a number into a label through a composite format ("{0}",
// "+{0}"); Coins is a CoinsText that always shows the player's balance and follows every
// announced change of it. A write that announces nothing (CoinsManager::AddCoinsDirect) shows on
// the next enable or the next announcement, when the balance is read again.

#include <cstdint>
#include <string>

#include "platform/core/object.h"

namespace hc {

class Text;

class CoinsText : public Component {
 public:
  Ref<Text> textCoins;  // optional: without it the number is only stored
  std::string format = "{0}";
  int32_t value = 10;
  bool autoSetOnEnable = false;  // rewrite the label from `value` each time it is enabled

  // Stores the number and shows it through `format`.
  virtual void SetValue(int32_t v);
  void OnEnable() override;

  // The coin fly-over's hooks. Coins about to fly here are held back (a plain counter ignores
  // that), and each share that lands is counted in.
  virtual void HoldBack(int32_t amount);
  virtual void Land(int32_t amount);
};

// The balance it shows is the stored balance less the coins still flying to it, so however grants
// and fly-overs overlap it never runs ahead of the balance and settles on it when the last coin
// lands.
class Coins : public CoinsText {
 public:
  // Shows the stored balance and starts following the hub's coin announcements.
  void OnEnable() override;
  // Stops following; never makes a hub during teardown.
  void OnDisable() override;
  // The announced total is not trusted: the balance is read again.
  void OnCoinsChanged(int coins);

  void HoldBack(int32_t amount) override;
  void Land(int32_t amount) override;
  int32_t heldBack() const { return _heldBack; }

 private:
  void ShowBalance();
  int32_t _heldBack = 0;
};

}  // namespace hc
