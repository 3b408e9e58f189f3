#include "platform/core/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"

namespace hc {
namespace {

using Json = nlohmann::ordered_json;

struct Store {
  std::filesystem::path file;
  Json values = Json::object();
  bool open = false;
  // Why nothing is saved this run (empty while the store saves): the folder cannot be written,
  // or another instance holds it. Reported once, when the store opens.
  std::string noSaveReason;
  // The held advisory lock on the folder's lock file, or -1.
  int lockFd = -1;
  // A flush failed and was reported; the next failure stays quiet until one succeeds again.
  bool flushFailing = false;
  // Numbers the temporary files of this process, so no two writers share one name.
  uint64_t tempCounter = 0;
};

Store& S() {
  static Store store;
  return store;
}

// Keeps an unreadable file under a new name so nothing the player had is thrown away. A store
// that does not save leaves the file where it is: it may belong to another running instance.
void KeepAside(const Store& s, const std::string& reason) {
  const std::filesystem::path& file = s.file;
  if (!s.noSaveReason.empty()) {
    Log::Error("Preferences file " + file.string() + " could not be read (" + reason + "); starting from defaults");
    return;
  }
  auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
  std::filesystem::path aside = file;
  aside += ".broken-" + std::to_string(stamp);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  Log::Error("Preferences file " + file.string() + " could not be read (" + reason + "); kept as " +
             aside.filename().string() + " and starting from defaults");
}

std::string SystemReason(int error) { return std::strerror(error); }

// Takes the folder for this process, or says why nothing can be saved in it.
std::string ClaimFolder(Store& s, const std::filesystem::path& folder, bool& heldElsewhere) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "the data folder " + folder.string() + " cannot be made: " + ec.message();
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "the data folder " + folder.string() + " cannot be written: " + SystemReason(errno);
  const std::filesystem::path lock = folder / Prefs::LOCK_FILE_NAME;
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return "the lock file " + lock.string() + " cannot be opened: " + SystemReason(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    heldElsewhere = error == EWOULDBLOCK;
    if (heldElsewhere) return "another instance of the game is using the data folder " + folder.string();
    return "the lock file " + lock.string() + " cannot be locked: " + SystemReason(error);
  }
  s.lockFd = fd;
  // Holding the folder, any temporary file left in it is from a writer that was killed mid-flush
  // (its rename never happened, so the store itself is whole): tidy them away.
  const std::string stale = std::string(Prefs::FILE_NAME) + ".tmp";
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().starts_with(stale)) std::filesystem::remove(entry.path(), ec);
  }
  return "";
}

void ReleaseFolder(Store& s) {
  if (s.lockFd >= 0) ::close(s.lockFd);  // closing the descriptor drops the lock
  s.lockFd = -1;
}

}  // namespace

void Prefs::Open(const std::filesystem::path& folder) {
  Store& s = S();
  ReleaseFolder(s);
  s.values = Json::object();
  s.open = true;
  s.flushFailing = false;
  s.file = folder / FILE_NAME;
  bool heldElsewhere = false;
  s.noSaveReason = ClaimFolder(s, folder, heldElsewhere);
  if (!s.noSaveReason.empty()) {
    const std::string line = "Preferences: " + s.noSaveReason + "; the game goes on, but nothing is saved this run";
    // A second instance is the player's choice, not a fault.
    if (heldElsewhere)
      Log::Warning(line);
    else
      Log::Error(line);
  }
  if (!std::filesystem::exists(s.file)) return;
  std::ifstream in(s.file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  try {
    Json parsed = Json::parse(text.str());
    if (!parsed.is_object()) {
      KeepAside(s, "the top level is not an object");
      return;
    }
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
      if (it.value().is_number() || it.value().is_string()) s.values[it.key()] = it.value();
    }
  } catch (const Json::exception& e) {
    KeepAside(s, e.what());
  }
}

void Prefs::Close() {
  Store& s = S();
  ReleaseFolder(s);
  s.noSaveReason.clear();
  s.values = Json::object();
  s.file.clear();
  s.open = false;
}

bool Prefs::IsOpen() { return S().open; }
bool Prefs::Saves() { return S().open && S().noSaveReason.empty(); }
std::filesystem::path Prefs::FilePath() { return S().file; }

bool Prefs::HasKey(const std::string& key) { return S().values.contains(key); }
void Prefs::DeleteKey(const std::string& key) { S().values.erase(key); }
void Prefs::DeleteAll() { S().values = Json::object(); }

int Prefs::GetInt(const std::string& key, int defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end() || !it->is_number_integer()) return defaultValue;
  // A hand-edited file may hold any integer; one an int cannot hold reads as absent.
  if (it->is_number_unsigned()) {
    const uint64_t v = it->get<uint64_t>();
    return v > static_cast<uint64_t>(std::numeric_limits<int>::max()) ? defaultValue : static_cast<int>(v);
  }
  const int64_t v = it->get<int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(v);
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end() || !it->is_number_float()) return defaultValue;
  // Likewise a number a float cannot hold (converting it would be undefined).
  const double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return defaultValue;
  return static_cast<float>(v);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end() || !it->is_string()) return defaultValue;
  return it->get<std::string>();
}

void Prefs::SetInt(const std::string& key, int value) { S().values[key] = value; }
void Prefs::SetFloat(const std::string& key, float value) { S().values[key] = static_cast<double>(value); }
void Prefs::SetString(const std::string& key, const std::string& value) { S().values[key] = value; }

bool Prefs::Flush() {
  Store& s = S();
  if (!s.open || s.file.empty()) return false;
  // Already reported when the store opened.
  if (!s.noSaveReason.empty()) return false;
  const std::string text = s.values.dump(1);
  // A name of this process and this write alone: two writers never share a temporary file.
  std::filesystem::path temp = s.file;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++s.tempCounter);
  std::string failure;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    failure = "cannot create " + temp.string() + ": " + SystemReason(errno);
  } else {
    size_t written = 0;
    while (written < text.size()) {
      ssize_t n = ::write(fd, text.data() + written, text.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    if (written != text.size())
      failure = "cannot write " + temp.string() + ": " + SystemReason(errno);
    else if (::fsync(fd) != 0)
      failure = "cannot sync " + temp.string() + ": " + SystemReason(errno);
    if (::close(fd) != 0 && failure.empty()) failure = "cannot close " + temp.string() + ": " + SystemReason(errno);
    if (failure.empty() && std::rename(temp.c_str(), s.file.c_str()) != 0)
      failure = "cannot replace " + s.file.string() + ": " + SystemReason(errno);
    if (!failure.empty()) std::remove(temp.c_str());
  }
  if (!failure.empty()) {
    if (!s.flushFailing)
      Log::Error("Could not write preferences (" + failure + "); changes are not saved until it can be written");
    s.flushFailing = true;
    return false;
  }
  s.flushFailing = false;
  return true;
}

}  // namespace hc
