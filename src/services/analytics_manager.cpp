/*
 * Reports level progress, item unlocks, screens and one-off events to the platform analytics
 * service and the app-events SDK, writing a log line first. Level events from the hub enter
 * through the handlers, which pass a level index to one of two shared helpers; these add one to it
 * and send to the platform before the SDK. Start brings up the SDK and attaches the handlers, a
 * scene load attaches them again, and OnDestroy detaches them. Sending runs inside Guarded, so a
 * standard exception from a service ends as a warning.
 */
#include "services/analytics_manager.h"

#include <exception>

#include "frame/game_events.h"
#include "levels/levels.h"
#include "platform/core/log.h"
#include "platform/services/analytics_sink.h"

namespace hc {

// --- helpers ---------------------------------------------------------------------------------

int AnalyticsManager::CurrentLevelNumber() { return Levels::LevelIndex() + 1; }

// The number travels as text: level 5 gives "level_name" the value "5".
Json AnalyticsManager::LevelParams(int levelNumber) { return Json{{PARAM_LEVEL_NAME, std::to_string(levelNumber)}}; }

namespace {

void LogLine(const std::string& displayName) { Log::Debug(AnalyticsManager::LOG_PREFIX + displayName); }

// One handler's work: a failing service call becomes a warning and skips the rest of the block.
template <typename F>
void Guarded(F&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    Log::Warning(e.what());
  }
}

}  // namespace

void AnalyticsManager::SendAppEvent(const std::string& name, const Json& params) {
  // A missing initialisation is retried at every event.
  if (!AppEvents::IsInitialized()) AppEvents::Init();
  AppEvents::LogEvent(name, params);
}

// --- one-off events --------------------------------------------------------------------------

void AnalyticsManager::SendEvent(const std::string& eventName) {
  Guarded([&] {
    LogLine(eventName);
    SendAppEvent(eventName, Json::object());
  });
  // The platform service hears the event even when the app-events SDK failed.
  Guarded([&] { PlatformAnalytics::CustomEvent(eventName); });
}

void AnalyticsManager::SendEvent(const std::string& eventName, const std::string& key, const std::string& value) {
  // Built outside both blocks because each of them sends the same parameters.
  const Json params{{key, value}};
  Guarded([&] {
    LogLine(eventName);
    SendAppEvent(eventName, params);
  });
  Guarded([&] { PlatformAnalytics::CustomEvent(eventName, params); });
}

void AnalyticsManager::LogScreen(const std::string& name) {
  Guarded([&] {
    const int n = CurrentLevelNumber();
    // The format puts argument 1, the screen, before argument 0, the level: "Home" on level 7
    // becomes "SCREEN_Home_007". The platform gets the bare screen name instead.
    const std::string event = Format(SCREEN_EVENT_FORMAT, n, name);
    LogLine(event);
    PlatformAnalytics::ScreenVisit(name);
    SendAppEvent(event, LevelParams(n));
  });
}

// --- hub handlers ----------------------------------------------------------------------------

namespace {

// Level started, ready and completed: a custom event on the platform, then the same app event.
void CustomLevelEvent(const char* event, int levelIndex) {
  // One block covers both services, so a platform call that throws also skips the app event,
  // unlike in SendEvent, where the two are guarded apart.
  Guarded([&] {
    const int n = levelIndex + 1;
    // The numbered name, "level_begin_008" for index 7, is only for the log; the services get the
    // bare event name, with the level as a parameter.
    LogLine(Format(AnalyticsManager::GENERAL_EVENT_FORMAT, event, n));
    const Json params{{AnalyticsManager::PARAM_LEVEL_NAME, std::to_string(n)}};
    PlatformAnalytics::CustomEvent(event, params);
    // Repeats the check in SendAppEvent, which is private to the class and so out of reach of this
    // free function.
    if (!AppEvents::IsInitialized()) AppEvents::Init();
    AppEvents::LogEvent(event, params);
  });
}

// Level failed, skipped and restarted: the platform's standard event, then the app event. A
// failure said why carries the reason in both, after the parameters the events always had.
void StandardLevelEvent(const char* event, int levelIndex, void (*standard)(int, const Json&),
                        FailReason reason = FailReason::None) {
  Guarded([&] {
    const int n = levelIndex + 1;
    LogLine(Format(AnalyticsManager::GENERAL_EVENT_FORMAT, event, n));
    Json extra = Json::object();
    // A reason with an empty name adds no key, so `extra` stays an empty object.
    if (const std::string_view name = FailReasonName(reason); !name.empty())
      extra[AnalyticsManager::PARAM_REASON] = std::string(name);
    // The platform call takes the level as an integer argument, which is why the level name is
    // added only to the app event's parameters below.
    standard(n, extra);
    if (!AppEvents::IsInitialized()) AppEvents::Init();
    Json params{{AnalyticsManager::PARAM_LEVEL_NAME, std::to_string(n)}};
    params.update(extra);
    AppEvents::LogEvent(event, params);
  });
}

}  // namespace

void AnalyticsManager::OnLevelStarted(int levelIndex) { CustomLevelEvent(EVENT_LEVEL_START, levelIndex); }
void AnalyticsManager::OnLevelReady(int levelIndex) { CustomLevelEvent(EVENT_LEVEL_READY, levelIndex); }
void AnalyticsManager::OnLevelCompleted(int levelIndex) { CustomLevelEvent(EVENT_LEVEL_COMPLETE, levelIndex); }

void AnalyticsManager::OnLevelFailed(int levelIndex) {
  // The hub's event carries only the index, so the reason must already be set on the hub when the
  // failure is announced. Without a hub it counts as None.
  const FailReason reason = GameEvents::HasInstance() ? GameEvents::Instance()->levelFailReason : FailReason::None;
  StandardLevelEvent(EVENT_LEVEL_FAILED, levelIndex, &PlatformAnalytics::LevelFail, reason);
}
void AnalyticsManager::OnLevelSkip(int levelIndex) {
  StandardLevelEvent(EVENT_LEVEL_SKIP, levelIndex, &PlatformAnalytics::LevelSkip);
}
void AnalyticsManager::OnLevelRestart(int levelIndex) {
  // The platform hears a restart as a quit, while the app event keeps the name "level_restart".
  StandardLevelEvent(EVENT_LEVEL_RESTART, levelIndex, &PlatformAnalytics::LevelQuit);
}

void AnalyticsManager::OnItemUnlocked(ItemType /*type*/, int index) {
  Guarded([&] {
    // The index is printed before the level, in two and three digits: index 3 on level 7 gives
    // "Shop_ItemUnlocked_03_007".
    const std::string event = Format(SHOP_ITEM_UNLOCKED_FMT, CurrentLevelNumber(), index);
    LogLine(event);
    PlatformAnalytics::CustomEvent(event);
    SendAppEvent(event, Json::object());
  });
}

// --- lifecycle -------------------------------------------------------------------------------

void AnalyticsManager::Awake() {
  // The sink is given a function, not a number, so the level is worked out when it is asked for.
  AnalyticsSink::levelNumber = [] { return CurrentLevelNumber(); };
  Engine::Current().AddSceneLoadedListener(this, [this](int) { Subscribe(); });
}

void AnalyticsManager::Start() { StartRoutine(StartCo()); }

Routine AnalyticsManager::StartCo() {
  InitAppEvents();
  Subscribe();
  // Nothing follows this wait, but it is what makes the function a coroutine.
  co_await NextFrame();
}

void AnalyticsManager::InitAppEvents() {
  if (AppEvents::IsInitialized()) {
    AppEvents::ActivateApp();
    return;
  }
  // The first callback checks the state again, since being called does not by itself mean success.
  // In the second, `shown` refers to the game: true runs the clock at 1, false stops it at 0.
  AppEvents::Init(
      [] {
        if (AppEvents::IsInitialized())
          AppEvents::ActivateApp();
        else
          Log::Error("Analytics: the app-events SDK failed to initialise");
      },
      // The SDK hides the game while it shows something of its own: the game stands still.
      [](bool shown) { Time::SetTimeScale(shown ? 1.0f : 0.0f); });
}

void AnalyticsManager::Subscribe() {
  GameEvents* events = GameEvents::Instance();
  // With no hub there is nothing to attach to; the next scene load tries again.
  if (!events) return;
  Unsubscribe();
  events->onLevelStarted.AddListener(this, &AnalyticsManager::OnLevelStarted);
  events->onLevelReady.AddListener(this, &AnalyticsManager::OnLevelReady);
  events->onLevelCompleted.AddListener(this, &AnalyticsManager::OnLevelCompleted);
  events->onLevelFailed.AddListener(this, &AnalyticsManager::OnLevelFailed);
  events->onLevelSkipped.AddListener(this, &AnalyticsManager::OnLevelSkip);
  events->onLevelRestarted.AddListener(this, &AnalyticsManager::OnLevelRestart);
  events->onItemUnlocked.AddListener(this, &AnalyticsManager::OnItemUnlocked);
}

void AnalyticsManager::Unsubscribe() {
  if (!GameEvents::HasInstance()) return;
  GameEvents* events = GameEvents::Instance();
  events->onLevelStarted.RemoveListener(this, &AnalyticsManager::OnLevelStarted);
  events->onLevelReady.RemoveListener(this, &AnalyticsManager::OnLevelReady);
  events->onLevelCompleted.RemoveListener(this, &AnalyticsManager::OnLevelCompleted);
  events->onLevelFailed.RemoveListener(this, &AnalyticsManager::OnLevelFailed);
  events->onLevelSkipped.RemoveListener(this, &AnalyticsManager::OnLevelSkip);
  events->onLevelRestarted.RemoveListener(this, &AnalyticsManager::OnLevelRestart);
  events->onItemUnlocked.RemoveListener(this, &AnalyticsManager::OnItemUnlocked);
}

void AnalyticsManager::OnDestroy() {
  // The scene listener captures `this`, so it must not outlive the component.
  if (Engine::Exists()) Engine::Current().RemoveSceneLoadedListener(this);
  Unsubscribe();
}

// --- template --------------------------------------------------------------------------------

void RegisterAnalyticsTemplates() {
  Templates::Register(AnalyticsManager::TYPE_NAME, [](Transform* parent) {
    GameObject* object = GameObject::CreateInactive(AnalyticsManager::TYPE_NAME, parent);
    // Set while the object is still inactive, so the flag is in place before activation.
    object->AddComponent<AnalyticsManager>()->dontDestroyOnLoad = parent == nullptr;
    object->SetActive(true);
    return object;
  });
}

}  // namespace hc
