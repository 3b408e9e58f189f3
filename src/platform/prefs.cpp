/*
 * Holds named numbers and strings in one JSON object in memory, which the static methods share
 * through S(). Open fills it from the file, the getters and setters work on memory alone, and
 * Flush writes it to disk. Close discards the values without writing, so Flush has to come first
 * if changes are to last.
 */
#include "platform/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"

namespace hc {
namespace {

using Json = nlohmann::ordered_json;

struct Store {
  std::filesystem::path file;
  Json values = Json::object();
  bool open = false;
};

Store& S() {
  static Store store;
  return store;
}

// Keeps an unreadable file under a new name so nothing the player had is thrown away.
void KeepAside(const std::filesystem::path& file, const std::string& reason) {
  // The clock's tick count in the name keeps one set-aside file from replacing an earlier one.
  auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
  std::filesystem::path aside = file;
  aside += ".broken-" + std::to_string(stamp);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  Log::Error("Preferences file " + file.string() + " could not be read (" + reason + "); kept as " +
             aside.filename().string() + " and starting from defaults");
}

}  // namespace

void Prefs::Open(const std::filesystem::path& folder) {
  Store& s = S();
  s.values = Json::object();
  s.open = true;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  s.file = folder / FILE_NAME;
  // No file is the normal first start: the store is open and empty, and the first Flush creates
  // the file.
  if (!std::filesystem::exists(s.file)) return;
  std::ifstream in(s.file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  try {
    Json parsed = Json::parse(text.str());
    if (!parsed.is_object()) {
      KeepAside(s.file, "the top level is not an object");
      return;
    }
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
      // Booleans, nulls, arrays and nested objects are dropped, so the next Flush writes the file
      // without them.
      if (it.value().is_number() || it.value().is_string()) s.values[it.key()] = it.value();
    }
  } catch (const Json::exception& e) {
    KeepAside(s.file, e.what());
  }
}

void Prefs::Close() {
  Store& s = S();
  s.values = Json::object();
  s.file.clear();
  s.open = false;
}

bool Prefs::IsOpen() { return S().open; }
std::filesystem::path Prefs::FilePath() { return S().file; }

bool Prefs::HasKey(const std::string& key) { return S().values.contains(key); }
void Prefs::DeleteKey(const std::string& key) { S().values.erase(key); }
void Prefs::DeleteAll() { S().values = Json::object(); }

int Prefs::GetInt(const std::string& key, int defaultValue) {
  auto it = S().values.find(key);
  // The stored type has to match: a key written by SetFloat or SetString gives the default here.
  if (it == S().values.end() || !it->is_number_integer()) return defaultValue;
  return it->get<int>();
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  auto it = S().values.find(key);
  // An integer is not accepted either, so a bare 2 in the file gives the default while 2.0 is
  // read.
  if (it == S().values.end() || !it->is_number_float()) return defaultValue;
  return it->get<float>();
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end() || !it->is_string()) return defaultValue;
  return it->get<std::string>();
}

void Prefs::SetInt(const std::string& key, int value) { S().values[key] = value; }
// Widening to double is exact, so GetFloat narrows it back to the same float.
void Prefs::SetFloat(const std::string& key, float value) { S().values[key] = static_cast<double>(value); }
void Prefs::SetString(const std::string& key, const std::string& value) { S().values[key] = value; }

bool Prefs::Flush() {
  Store& s = S();
  if (!s.open || s.file.empty()) return false;
  const std::string text = s.values.dump(1);
  // The text goes to a neighbouring file that is then renamed over the real one, so a failure
  // midway leaves the previous preferences intact.
  std::filesystem::path temp = s.file;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    Log::Error("Could not write preferences to " + temp.string());
    return false;
  }
  size_t written = 0;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. A result of
  // zero or less ends it, and the length check below turns that into a failure.
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a power loss could leave the real name on
  // an incomplete file.
  bool ok = written == text.size() && ::fsync(fd) == 0;
  // close stands first in the expression so the descriptor is released even when writing already
  // failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), s.file.c_str()) != 0) {
    Log::Error("Could not write preferences to " + s.file.string());
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace hc
