#include "platform/services/analytics_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace hc {

// --- the file --------------------------------------------------------------------------------

std::filesystem::path AnalyticsSink::FilePath() {
  // The empty path is the signal on which Append gives up with a warning.
  if (!Prefs::IsOpen()) return {};
  return Prefs::FilePath().parent_path() / FILE_NAME;
}

namespace {

// The file the sink stopped writing this run (it stops once per data folder), or empty.
std::filesystem::path& StoppedFor() {
  static std::filesystem::path file;
  return file;
}

std::uintmax_t FreeBytes(const std::filesystem::path& folder) {
  if (AnalyticsSink::freeSpace) return AnalyticsSink::freeSpace(folder);
  std::error_code ec;
  const std::filesystem::space_info space = std::filesystem::space(folder, ec);
  return ec ? std::numeric_limits<std::uintmax_t>::max() : space.available;
}

// The room a flush of the store needs beside its file: the new file is whole before the old goes.
std::uintmax_t RoomForTheStore() {
  std::error_code ec;
  const std::uintmax_t store = std::filesystem::file_size(Prefs::FilePath(), ec);
  return std::max(AnalyticsSink::MIN_FREE_BYTES, ec ? 0 : 2 * store);
}

// The file lines go to, held open for the run: opening it for every line cost more than the
// line's write. Lines are appended unbuffered, each with one write, as the file was before.
struct OpenFile {
  std::filesystem::path file;
  int fd = -1;
  std::uintmax_t size = 0;
  dev_t device = 0;
  ino_t inode = 0;
};

OpenFile& Held() {
  static OpenFile held;
  return held;
}

void CloseHeld() {
  OpenFile& held = Held();
  if (held.fd >= 0) ::close(held.fd);
  held = {};
}

// The held descriptor for `file`, opened (at its end) when it is not the one held; -1 when it
// cannot be opened.
int HeldFor(const std::filesystem::path& file) {
  OpenFile& held = Held();
  // Still the file at that name (not removed or moved aside meanwhile): one stat, far cheaper
  // than an open.
  struct stat now {};
  if (held.fd >= 0 && held.file == file && ::stat(file.c_str(), &now) == 0 && now.st_dev == held.device &&
      now.st_ino == held.inode)
    return held.fd;
  CloseHeld();
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    held.size = static_cast<std::uintmax_t>(info.st_size);
    held.device = info.st_dev;
    held.inode = info.st_ino;
  }
  held.file = file;
  held.fd = fd;
  return fd;
}

bool WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

void Stop(const std::filesystem::path& file, const std::string& line) {
  CloseHeld();
  StoppedFor() = file;
  Log::Warning(line + "; no more analytics are written this run");
}

}  // namespace

bool AnalyticsSink::Append(const std::string& service, const std::string& event, const Json& params) {
  const std::filesystem::path file = FilePath();
  if (file.empty()) {
    Log::Warning(Format("Analytics: no data folder; \"{0}\" not written", event));
    return false;
  }
  if (StoppedFor() == file) return false;
  // Another instance's folder (its file is its own) or one that cannot be written.
  if (!Prefs::Saves()) {
    Stop(file, Format("Analytics: the preferences store does not save in {0}; \"{1}\" not written",
                      file.parent_path().string(), event));
    return false;
  }
  if (const std::uintmax_t free = FreeBytes(file.parent_path()); free < RoomForTheStore()) {
    Stop(file, Format("Analytics: {0} bytes free in {1}, less than the store's flushes need; \"{2}\" not written", free,
                      file.parent_path().string(), event));
    return false;
  }
  Json line = Json::object();
  line["service"] = service;
  line["event"] = event;
  line["params"] = params.is_object() ? params : Json::object();
  line["level"] = levelNumber ? levelNumber() : 0;
  line["time"] =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::string text = ToJsonLine(line) + "\n";

  // Rotate before the file would pass its limit, so neither file ever holds more than 1 MiB.
  int fd = HeldFor(file);
  if (fd >= 0 && Held().size > 0 && Held().size + text.size() > MAX_FILE_BYTES) {
    CloseHeld();
    std::error_code ec;
    std::filesystem::rename(file, file.parent_path() / OLD_FILE_NAME, ec);
    if (ec) Log::Warning(Format("Analytics: could not rotate {0}: {1}", file.filename().string(), ec.message()));
    fd = HeldFor(file);
  }
  if (fd < 0 || !WriteAll(fd, text)) {
    Stop(file, Format("Analytics: could not write \"{0}\" to {1}", event, file.filename().string()));
    return false;
  }
  Held().size += text.size();
  return true;
}

// --- the platform analytics service ----------------------------------------------------------

namespace {

Json Level(int levelNumber, const Json& extra) {
  Json params{{"level", levelNumber}};
  params.update(extra);
  return params;
}

// Takes params by value, so the mark goes on its own copy.
void Standard(const char* event, Json params) {
  params["standard"] = true;
  AnalyticsSink::Append(PlatformAnalytics::SERVICE, event, params);
}

}  // namespace

void PlatformAnalytics::CustomEvent(const std::string& name, const Json& params) {
  AnalyticsSink::Append(SERVICE, name, params);
}

void PlatformAnalytics::LevelFail(int levelNumber, const Json& extra) {
  Standard(LEVEL_FAIL, Level(levelNumber, extra));
}
void PlatformAnalytics::LevelSkip(int levelNumber, const Json& extra) {
  Standard(LEVEL_SKIP, Level(levelNumber, extra));
}
void PlatformAnalytics::LevelQuit(int levelNumber, const Json& extra) {
  Standard(LEVEL_QUIT, Level(levelNumber, extra));
}
void PlatformAnalytics::ScreenVisit(const std::string& screenName) { Standard(SCREEN_VISIT, {{"screen", screenName}}); }

// --- the app-events SDK ----------------------------------------------------------------------

namespace {

struct AppEventsState {
  bool initialized = false;
  std::function<void(bool)> onHideGame;
};

AppEventsState& State() {
  static AppEventsState state;
  return state;
}

}  // namespace

bool AppEvents::IsInitialized() { return State().initialized; }

void AppEvents::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
  AppEventsState& s = State();
  // With failInit set, the completion callback still runs, so callers must ask IsInitialized for
  // the outcome.
  s.initialized = !failInit;
  // Calling Init again without a hide callback keeps the earlier one.
  if (onHideGame) s.onHideGame = std::move(onHideGame);
  // Comes last so that the callback can already log events.
  if (onInitComplete) onInitComplete();
}

void AppEvents::ActivateApp() {}

void AppEvents::LogEvent(const std::string& name, const Json& params) {
  // Logging too early throws, unlike a failed write, which only warns.
  if (!IsInitialized()) throw std::runtime_error(Format("app events: \"{0}\" sent before initialisation", name));
  AnalyticsSink::Append(SERVICE, name, params);
}

void AppEvents::RaiseHideGame(bool shown) {
  if (State().onHideGame) State().onHideGame(shown);
}

// failInit lives outside the state and keeps its value through a reset.
void AppEvents::Reset() { State() = {}; }

}  // namespace hc
