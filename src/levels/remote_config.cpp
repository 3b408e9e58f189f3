/*
 * Answers lookups by name from one table of built-in values, filled at the first lookup and
 * constant afterwards. The three getters take the same path: find the key, check which kind of
 * value the variant holds, then convert it. A failure on the way is logged and gives 0 or an empty
 * result. No getter looks at isInitialized, so lookups work before Start has run.
 */
#include "levels/remote_config.h"

#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/log.h"

namespace hc {

const std::map<std::string, RemoteConfig::Value>& RemoteConfig::Defaults() {
  // Built once, on the first call, so the iterators the getters take from separate Defaults()
  // calls belong to the same map and can be compared.
  static const std::map<std::string, Value> defaults = {
      {k_interstitial_ads_levels, std::string(k_interstitial_ads_levels_values)},
      {k_reward_level_completed, k_reward_level_completed_value},
      {k_double_reward_level_completed, k_double_reward_level_completed_value},
      {k_watch_add_coins_reward, k_watch_add_coins_reward_value},
      {k_price_unlock_skin, std::string(k_price_unlock_skin_value)},
      {k_coins_skin_unlocked, std::string(k_coins_skin_unlocked_value)},
      {k_coins_box_start, k_coins_box_start_value},
      {k_coins_box_end, k_coins_box_end_value},
      {k_coins_box_levels, std::string(k_coins_box_levels_value)},
      {k_rate_url, std::string(k_rate_url_value)},
  };
  return defaults;
}

void RemoteConfig::Start() {
  isInitialized = true;
  DebugLog("[Remote Config] RemoteConfig configured and ready!");
}

int RemoteConfig::GetInt(const std::string& name) {
  auto it = Defaults().find(name);
  if (it == Defaults().end()) {
    DebugLogError(Format("GetInt({0}): no such key", name));
    return 0;
  }
  const int64_t* number = std::get_if<int64_t>(&it->second);
  if (!number) {
    DebugLogError(Format("GetInt({0}): the value is a list, not a number", name));
    return 0;
  }
  // The log shows the full stored number, the caller gets the cut one: 4294967301 (2^32 + 5) would
  // be logged whole and returned as 5.
  DebugLog(Format("GetInt({0}) = {1}", name, *number));
  // The low 32 bits, as a narrowing cast of the stored 64-bit number gives.
  return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(*number)));
}

std::vector<int> RemoteConfig::GetIntList(const std::string& name) {
  auto it = Defaults().find(name);
  if (it == Defaults().end()) {
    DebugLogError(Format("GetIntList({0}): no such key", name));
    return {};
  }
  const std::string* text = std::get_if<std::string>(&it->second);
  if (!text) {
    DebugLogError(Format("GetIntList({0}): the value is a number, not a list", name));
    return {};
  }
  // Parsed anew on each call. The caller sees the same empty list for a missing key, a number and
  // unreadable text; only the log tells them apart.
  std::optional<std::vector<int>> list = ParseIntList(*text);
  if (!list) {
    DebugLogError(Format("GetIntList({0}): \"{1}\" is not a list of integers", name, *text));
    return {};
  }
  return *list;
}

// List keys answer too, with their text unparsed: "coins_box_levels" gives "[5, 5]".
std::string RemoteConfig::GetString(const std::string& name) {
  auto it = Defaults().find(name);
  if (it == Defaults().end()) {
    DebugLogError(Format("GetString({0}): no such key", name));
    return {};
  }
  const std::string* text = std::get_if<std::string>(&it->second);
  if (!text) {
    DebugLogError(Format("GetString({0}): the value is a number, not a text", name));
    return {};
  }
  return *text;
}

void RemoteConfig::DebugLog(const std::string& text) { Log::Debug(text); }
void RemoteConfig::DebugLogError(const std::string& text) { Log::Error(text); }
void RemoteConfig::DebugLogWarning(const std::string& text) { Log::Warning(text); }

}  // namespace hc
