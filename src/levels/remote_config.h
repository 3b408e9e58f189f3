#pragma once
// Tunable numbers read by name. The facade is shaped for a remote-configuration service, but the
// game answers only from the built-in defaults below and makes no network call, so every value is
// known at start and the same on every run.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "frame/singleton_component.h"

namespace hc {

class RemoteConfig : public SingletonComponent<RemoteConfig> {
 public:
  static constexpr const char* TYPE_NAME = "RemoteConfig";

  // ---- keys and their defaults
  static constexpr const char* k_interstitial_ads_levels = "interstitial_ads_levels";
  static constexpr const char* k_interstitial_ads_levels_values = "[6, 3]";
  static constexpr const char* k_reward_level_completed = "reward_level_completed";
  static constexpr int64_t k_reward_level_completed_value = 20;
  static constexpr const char* k_double_reward_level_completed = "double_reward_level_completed";
  static constexpr int64_t k_double_reward_level_completed_value = 100;
  static constexpr const char* k_watch_add_coins_reward = "watch_add_coins_reward";
  static constexpr int64_t k_watch_add_coins_reward_value = 50;
  // The trailing comma is how the list was written; it adds no price.
  static constexpr const char* k_price_unlock_skin = "price_unlock_skin";
  static constexpr const char* k_price_unlock_skin_value = "[0, 300, 400, 550, 750, 1000, 1300, 1650, 2050, ]";
  static constexpr const char* k_coins_skin_unlocked = "coins_skin_unlocked";
  static constexpr const char* k_coins_skin_unlocked_value = "[200]";
  static constexpr const char* k_coins_box_start = "coins_box_start";
  static constexpr int64_t k_coins_box_start_value = 12;
  static constexpr const char* k_coins_box_end = "coins_box_end";
  static constexpr int64_t k_coins_box_end_value = 18;
  static constexpr const char* k_coins_box_levels = "coins_box_levels";
  static constexpr const char* k_coins_box_levels_value = "[5, 5]";
  // The store page the rate button opens; empty hides the button.
  static constexpr const char* k_rate_url = "rate_url";
  static constexpr const char* k_rate_url_value = "";

  // A number, or a text holding a JSON list of integers.
  using Value = std::variant<int64_t, std::string>;
  static const std::map<std::string, Value>& Defaults();

  bool isInitialized = false;
  bool isFetching = false;

  void Start() override;

  // The number under name, as its low 32 bits; logged as "GetInt(name) = value". An unknown key
  // or a list key is logged as an error and answers 0.
  static int GetInt(const std::string& name);
  // The list under name. An unknown key, a number key or a text that is not a list of integers
  // is logged as an error and answers an empty list.
  static std::vector<int> GetIntList(const std::string& name);
  // The text under name. An unknown key or a number key is logged as an error and answers "".
  static std::string GetString(const std::string& name);

  static void DebugLog(const std::string& text);
  static void DebugLogError(const std::string& text);
  static void DebugLogWarning(const std::string& text);
};

}  // namespace hc
