#pragma once
// The two outside analytics services, kept on this machine: the platform analytics service
// (custom events, standard level and screen events) and the app-events SDK (named events with
// optional parameters). Every event either of them receives becomes one JSON line appended to
// "analytics.jsonl" in the data folder:
//   {"service":"analytics"|"app_events","event":...,"params":{...},"level":n,"time":unix ms}
// Standard events of the platform service carry "standard":true among their params, and level
// events their level number as "level", so they read apart from custom events of the same name.
// The file is held open for the run (opened again only when it is no longer the file at its name)
// and each line goes to it unbuffered, in one write; past 1 MiB it is moved to "analytics.jsonl.1"
// (replacing an older one) and a new file is begun. Nothing leaves the machine.
//
// Analytics never takes the room the player's progress needs: the sink stops writing for the rest
// of the run (with one warning) when a line cannot be written or the free space in the data
// folder falls under MIN_FREE_BYTES (or under twice the preferences file, if that is larger), and
// it writes nothing in a folder the preferences store does not save in (another instance holds
// it, or it cannot be written).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/json.h"

namespace hc {

class AnalyticsSink {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";
  static constexpr const char* OLD_FILE_NAME = "analytics.jsonl.1";
  static constexpr std::uintmax_t MAX_FILE_BYTES = 1u << 20;   // rotate before passing 1 MiB
  static constexpr std::uintmax_t MIN_FREE_BYTES = 16u << 20;  // left free for the store's flushes

  // The current level number written on every line; unset, lines carry 0.
  static inline std::function<int()> levelNumber;

  // Appends one line; false (and a warning) when it could not be written.
  static bool Append(const std::string& service, const std::string& event, const Json& params);
  // The file lines are appended to: in the preferences store's folder, or empty when none is open.
  static std::filesystem::path FilePath();
  // The bytes free for the data folder (tests stand in for a full disk); unset, the system's.
  static inline std::function<std::uintmax_t(const std::filesystem::path& folder)> freeSpace;
};

// The platform analytics service.
class PlatformAnalytics {
 public:
  static constexpr const char* SERVICE = "analytics";
  static constexpr const char* LEVEL_FAIL = "level_fail";
  static constexpr const char* LEVEL_SKIP = "level_skip";
  static constexpr const char* LEVEL_QUIT = "level_quit";
  static constexpr const char* SCREEN_VISIT = "screen_visit";

  static void CustomEvent(const std::string& name, const Json& params = Json::object());
  // Standard events: params {"level": n, "standard": true} or {"screen": name, "standard": true};
  // `extra` members, when given, come between the level and "standard".
  static void LevelFail(int levelNumber, const Json& extra = Json::object());
  static void LevelSkip(int levelNumber, const Json& extra = Json::object());
  static void LevelQuit(int levelNumber, const Json& extra = Json::object());
  static void ScreenVisit(const std::string& screenName);
};

// The app-events SDK. Initialisation completes at once here; the hide-game callback is kept and
// raised by whatever hides the game (RaiseHideGame), with false while hidden and true when shown.
class AppEvents {
 public:
  static constexpr const char* SERVICE = "app_events";

  static bool IsInitialized();
  static void Init(std::function<void()> onInitComplete = {}, std::function<void(bool)> onHideGame = {});
  static void ActivateApp();
  static void LogEvent(const std::string& name, const Json& params = Json::object());
  static void RaiseHideGame(bool shown);
  // Forgets the initialisation and the callbacks (tests, shutdown).
  static void Reset();
  // Fails every later initialisation (tests of the not-initialised path).
  static inline bool failInit = false;
};

}  // namespace hc
