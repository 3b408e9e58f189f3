#pragma once
// Turns the game's progress events into analytics events for the two outside services (the
// platform analytics service and the app-events SDK, see platform/services/analytics_sink.h).
// It listens to the event hub, and subscribes again after every scene load, since the hub may be
// made anew with a scene; each handler is removed before it is added, so nothing runs twice.

#include <string>

#include "frame/item_type.h"
#include "frame/singleton_component.h"
#include "platform/core/json.h"

namespace hc {

class AnalyticsManager : public SingletonComponent<AnalyticsManager> {
 public:
  static constexpr const char* TYPE_NAME = "AnalyticsManager";

  // event and parameter names
  static constexpr const char* EVENT_LEVEL_START = "level_begin";
  static constexpr const char* EVENT_LEVEL_READY = "level_ready";
  static constexpr const char* EVENT_LEVEL_COMPLETE = "level_finish";
  static constexpr const char* EVENT_LEVEL_FAILED = "level_fail";
  static constexpr const char* EVENT_LEVEL_SKIP = "level_skip";
  static constexpr const char* EVENT_LEVEL_RESTART = "level_restart";
  static constexpr const char* PARAM_LEVEL_NAME = "level_name";
  // Why a level was lost, on "level_fail" (frame/fail_reason.h names the values).
  static constexpr const char* PARAM_REASON = "reason";
  static constexpr const char* SHOP_ITEM_UNLOCKED_FMT = "Shop_ItemUnlocked_{1,0:D2}_{0,0:D3}";
  static constexpr const char* GENERAL_EVENT_FORMAT = "{0}_{1,0:D3}";
  static constexpr const char* SCREEN_EVENT_FORMAT = "SCREEN_{1}_{0,0:D3}";
  static constexpr const char* ScreenHome = "Home";
  static constexpr const char* ScreenGameplay = "Gameplay";
  static constexpr const char* EVENT_TUTORIAL_START = "tutorial_started";
  static constexpr const char* EVENT_TUTORIAL_END = "tutorial_ended";
  static constexpr const char* EVENT_BONUS_START = "bonus_begin";
  static constexpr const char* EVENT_BONUS_COMPLETE = "bonus_finish";
  static constexpr const char* PARAM_ITEM_NAME = "index";
  static constexpr const char* PARAM_TYPE_NAME = "type";
  static constexpr const char* SHOP_ITEM_UNLOCKED = "Shop_ItemUnlocked";
  static constexpr const char* ScreenWin = "Win";
  static constexpr const char* ScreenSettings = "Settings";
  static constexpr const char* ScreenStore = "Store";
  // The start of every analytics line in the developer log.
  static constexpr const char* LOG_PREFIX = "Analytics: ";

  // one-off events
  static void SendEvent(const std::string& eventName);
  static void SendEvent(const std::string& eventName, const std::string& key, const std::string& value);
  // A screen shown: "Home", "Gameplay".
  static void LogScreen(const std::string& name);

  // hub handlers
  void OnLevelStarted(int levelIndex);
  void OnLevelReady(int levelIndex);
  void OnLevelCompleted(int levelIndex);
  void OnLevelFailed(int levelIndex);
  void OnLevelSkip(int levelIndex);
  void OnLevelRestart(int levelIndex);
  void OnItemUnlocked(ItemType type, int index);

  // lifecycle
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Routine StartCo();
  void Subscribe();
  void Unsubscribe();
  static void InitAppEvents();
  // Sends an app event, starting the SDK's initialisation first when it is not initialised.
  static void SendAppEvent(const std::string& name, const Json& params);
  static Json LevelParams(int levelNumber);
  static int CurrentLevelNumber();
};

// Registers the stored template "AnalyticsManager" (kept across scene loads when made at the top).
void RegisterAnalyticsTemplates();

}  // namespace hc
