#include "platform/core/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/file_writer.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/web/web_storage.h"

namespace hc {
namespace {

// The keys in the order they were first set (the file keeps that order), with an index, so
// finding or adding a key costs the same however many there are.
class Values {
 public:
  const Json* Find(const std::string& key) const {
    auto at = _index.find(key);
    return at == _index.end() ? nullptr : &_items[at->second].second;
  }
  bool Contains(const std::string& key) const { return _index.contains(key); }
  size_t Size() const { return _items.size(); }
  void Set(const std::string& key, Json value) {
    auto [at, added] = _index.try_emplace(key, _items.size());
    if (added)
      _items.emplace_back(key, std::move(value));
    else
      _items[at->second].second = std::move(value);
  }
  // Rare (a record set aside, a test): the positions after it move down.
  void Erase(const std::string& key) {
    auto at = _index.find(key);
    if (at == _index.end()) return;
    const size_t from = at->second;
    _index.erase(at);
    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(from));
    for (size_t i = from; i < _items.size(); ++i) _index[_items[i].first] = i;
  }
  void Clear() {
    _items.clear();
    _index.clear();
  }
  // Room for about that many keys, so a large file is taken in without growing as it goes.
  void Reserve(size_t keys) {
    _items.reserve(keys);
    _index.reserve(keys);
  }
  // Marks a key's value to be left out (reading a file: a later value of a repeated key was
  // refused); DropMarked() then leaves all of them out at once.
  void Mark(const std::string& key) {
    auto at = _index.find(key);
    if (at == _index.end()) return;
    _items[at->second].second = Json(Json::value_t::discarded);
    _marked = true;
  }
  void DropMarked() {
    if (!_marked) return;
    _marked = false;
    std::erase_if(_items, [](const auto& item) { return item.second.is_discarded(); });
    _index.clear();
    for (size_t i = 0; i < _items.size(); ++i) _index.emplace(_items[i].first, i);
  }
  // The store's file: one key a line, as an indent of one would write it.
  std::string Text() const {
    constexpr auto kReplace = Json::error_handler_t::replace;
    std::string text = "{";
    for (size_t i = 0; i < _items.size(); ++i) {
      text += i == 0 ? "\n " : ",\n ";
      text += Json(_items[i].first).dump(-1, ' ', false, kReplace);
      text += ": ";
      text += _items[i].second.dump(-1, ' ', false, kReplace);
    }
    text += _items.empty() ? "}" : "\n}";
    return text;
  }

 private:
  std::vector<std::pair<std::string, Json>> _items;
  std::unordered_map<std::string, size_t> _index;
  bool _marked = false;
};

struct Store {
  std::filesystem::path file;
  Values values;
  bool open = false;
  // Why nothing is saved this run (empty while the store saves): the folder cannot be written,
  // or another instance holds it. Reported once, when the store opens.
  std::string noSaveReason;
  // The first reason this run that progress could not be saved.
  Prefs::SaveProblemKind saveProblem = Prefs::SaveProblemKind::None;
  bool saveProblemTaken = false;
  // The held advisory lock on the folder's lock file, or -1.
  int lockFd = -1;
  // A flush failed and was reported; the next failure stays quiet until one succeeds again.
  bool flushFailing = false;
  // Numbers the temporary files of this process, so no two writers share one name.
  uint64_t tempCounter = 0;
  // The file as it was opened has been copied aside this run (a value in it was refused).
  bool copiedAside = false;
  // Keys whose value a read refused, each reported once.
  std::unordered_set<std::string> refusedKeys;
  // Keys past MAX_KEYS were refused and reported.
  bool fullReported = false;
};

Store& S() {
  static Store store;
  return store;
}

std::filesystem::path AsideName(const std::filesystem::path& file) {
  auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
  std::filesystem::path aside = file;
  aside += ".broken-" + std::to_string(stamp);
  return aside;
}

// Keeps an unreadable file under a new name so nothing the player had is thrown away. A store
// that does not save leaves the file where it is: it may belong to another running instance.
void KeepAside(const Store& s, const std::string& reason) {
  const std::filesystem::path& file = s.file;
  if (!s.noSaveReason.empty()) {
    Log::Error("Preferences file " + file.string() + " could not be read (" + reason + "); starting from defaults");
    return;
  }
  const std::filesystem::path aside = AsideName(file);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  Log::Error("Preferences file " + file.string() + " could not be read (" + reason + "); kept as " +
             aside.filename().string() + " and starting from defaults");
}

// Keeps a copy of the file as it is, once a run, before a refused value leaves it at the next
// flush: the rest of the store stays in play, and what the player had is still on disk.
void CopyAside(Store& s) {
  if (s.copiedAside || !s.noSaveReason.empty() || s.file.empty()) return;
  s.copiedAside = true;
  const std::filesystem::path aside = AsideName(s.file);
  std::error_code ec;
  std::filesystem::copy_file(s.file, aside, ec);
  if (ec)
    Log::Error("Preferences file " + s.file.string() + " could not be copied aside: " + ec.message());
  else
    Log::Warning("Preferences file " + s.file.string() + " kept as " + aside.filename().string() +
                 " as it was, before its refused values leave it");
}

// A read found a key holding what its type cannot be: said once, with the key, and the file kept.
void RefuseRead(Store& s, const std::string& key, const std::string& what) {
  if (!s.refusedKeys.insert(key).second) return;
  Log::Warning("Preferences key \"" + key + "\" holds " + what + "; it reads as its default");
  CopyAside(s);
}

std::string SystemReason(int error) { return std::strerror(error); }

// The kind of save problem a failed write with this error is.
Prefs::SaveProblemKind ProblemKindOf(int error) {
  if (error == ENOSPC || error == EDQUOT) return Prefs::SaveProblemKind::DiskFull;
  return Prefs::SaveProblemKind::FolderNotWritable;
}

// The store's own words for a save problem (the game words it for the player from its texts).
std::string ProblemWords(Prefs::SaveProblemKind kind) {
  switch (kind) {
    case Prefs::SaveProblemKind::DiskFull:
      return "the disk is full";
    case Prefs::SaveProblemKind::FolderNotWritable:
      return "the data folder can't be written";
    case Prefs::SaveProblemKind::AlreadyOpen:
      return "the game is already open";
    case Prefs::SaveProblemKind::None:
      break;
  }
  return "";
}

// The writer of the store's flushes, shared by every store this process opens. Made before the
// first store, it is destroyed after it: the program's exit waits for its last write.
FileWriter& Writer() {
  static FileWriter writer;
  return writer;
}

// Reports the flushes the writer has ended since the last look: a failure is logged (once while
// it keeps failing) and becomes the run's save problem. False when one of them failed.
bool TakeOutcomes(Store& s) {
  bool allWritten = true;
  for (const FileWriter::Outcome& outcome : Writer().TakeOutcomes()) {
    if (outcome.failure.empty()) {
      s.flushFailing = false;
      continue;
    }
    allWritten = false;
    if (!s.flushFailing)
      Log::Error("Could not write preferences (" + outcome.failure +
                 "); changes are not saved until it can be written");
    s.flushFailing = true;
    if (s.saveProblem == Prefs::SaveProblemKind::None) s.saveProblem = ProblemKindOf(outcome.error);
  }
  return allWritten;
}

// Reads the store's file: one JSON object whose members are numbers or texts. A member holding
// anything else is refused alone; the file as a whole is refused only when it is no such object
// (its syntax, its nesting, its number of keys).
class StoreReader {
 public:
  // Keys whose number an earlier pass found out of range, with the reason.
  StoreReader(const std::map<std::string, std::string>& outOfRange, Values& into)
      : _outOfRange(outOfRange), _values(into) {}

  // sax events
  bool null() { return Scalar(Json(), "null"); }
  bool boolean(bool v) { return Scalar(Json(v), v ? "true" : "false"); }
  bool number_integer(Json::number_integer_t v) { return Scalar(Json(v), nullptr); }
  bool number_unsigned(Json::number_unsigned_t v) { return Scalar(Json(v), nullptr); }
  bool number_float(Json::number_float_t v, const std::string&) { return Scalar(Json(v), nullptr); }
  bool string(std::string& v) { return Scalar(Json(std::move(v)), nullptr); }
  bool binary(Json::binary_t&) { return Scalar(Json(), "binary data"); }
  bool start_object(std::size_t) { return Open("an object"); }
  bool key(std::string& name) {
    if (_depth != 1) return true;
    if (++_keys > Prefs::MAX_KEYS) return Fail("it holds more than " + std::to_string(Prefs::MAX_KEYS) + " keys");
    _key = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open("a list"); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    // A number no double holds ends the library's parse; the caller blanks it and reads again.
    if (e.id == 406 && _depth >= 1) _overflow = Overflow{position, token, _key};
    _error = e.what();
    return false;
  }

  // results
  struct Overflow {
    size_t end;         // the byte just past the number
    std::string token;  // the number as written
    std::string key;
  };
  const std::optional<Overflow>& overflow() const { return _overflow; }
  const std::string& error() const { return _error; }
  const std::vector<std::pair<std::string, std::string>>& refused() const { return _refused; }

 private:
  bool Fail(std::string reason) {
    _error = std::move(reason);
    return false;
  }
  // A value at the top (the object's members) is kept or refused; deeper ones belong to a
  // member already refused.
  bool Scalar(Json value, const char* refusedAs) {
    if (_depth == 0) return Fail("the top level is not an object");
    if (_depth > 1) return true;
    if (auto known = _outOfRange.find(_key); known != _outOfRange.end()) {
      Refuse(known->second);
    } else if (refusedAs) {
      Refuse(std::string(refusedAs) + ", not a number or a text");
    } else {
      _values.Set(_key, std::move(value));
    }
    return true;
  }
  bool Open(const char* what) {
    if (_depth == 0 && std::string_view(what) != "an object") return Fail("the top level is not an object");
    if (_depth >= MAX_JSON_DEPTH) return Fail("nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels");
    if (_depth == 1) Refuse(std::string(what) + ", not a number or a text");
    ++_depth;
    return true;
  }
  bool Close() {
    --_depth;
    return true;
  }
  // The member now read is dropped (and an earlier value of the same key with it: the last
  // value of a repeated key is the one that counts).
  void Refuse(std::string reason) {
    _values.Mark(_key);
    _refused.emplace_back(_key, std::move(reason));
  }

  const std::map<std::string, std::string>& _outOfRange;
  int _depth = 0;
  size_t _keys = 0;
  std::string _key;
  Values& _values;
  std::vector<std::pair<std::string, std::string>> _refused;
  std::optional<Overflow> _overflow;
  std::string _error;
};

// Reads the file's text into the store, keeping every member that can be kept.
void Load(Store& s, std::string text) {
  std::map<std::string, std::string> outOfRange;
  // A guess at the keys from the size (a member of a large store takes a few dozen bytes), so a
  // large file is mostly taken in without the index growing; a wrong guess only costs growth.
  const size_t expected = text.size() / 32;
  for (int pass = 0;; ++pass) {
    s.values.Clear();
    s.values.Reserve(std::min(expected, Prefs::MAX_KEYS));
    StoreReader reader(outOfRange, s.values);
    if (Json::sax_parse(text, &reader)) {
      s.values.DropMarked();
      const auto& refused = reader.refused();
      constexpr size_t kNamed = 20;  // a file of nothing but refused keys does not flood the log
      for (size_t i = 0; i < refused.size() && i < kNamed; ++i)
        Log::Warning("Preferences key \"" + refused[i].first + "\" holds " + refused[i].second +
                     "; dropped, the rest of the store is kept");
      if (refused.size() > kNamed)
        Log::Warning("Preferences: " + std::to_string(refused.size() - kNamed) + " more keys dropped likewise");
      if (!refused.empty()) CopyAside(s);
      return;
    }
    // Blank the number (with spaces, so every later position stays) and read again, its key
    // refused; a few such numbers at most, so a file of nothing else costs a few reads.
    const std::optional<StoreReader::Overflow>& overflow = reader.overflow();
    if (overflow && pass < Prefs::MAX_BAD_NUMBERS && overflow->token.size() >= 4 &&
        overflow->end >= overflow->token.size() &&
        text.compare(overflow->end - overflow->token.size(), overflow->token.size(), overflow->token) == 0) {
      const size_t from = overflow->end - overflow->token.size();
      text.replace(from, overflow->token.size(), "null" + std::string(overflow->token.size() - 4, ' '));
      outOfRange.emplace(overflow->key, "the number " + overflow->token + ", out of range");
      continue;
    }
    s.values.Clear();
    KeepAside(s, reader.error());
    return;
  }
}

// Takes the folder for this process, or says why nothing can be saved in it.
std::string ClaimFolder(Store& s, const std::filesystem::path& folder, bool& heldElsewhere) {
  // A second tab of the browser build shares the folder's saved copy but not its lock.
  if (WebStorageHeldElsewhere()) {
    heldElsewhere = true;
    return "another tab of the game is using the data folder " + folder.string();
  }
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
  // The last store's flushes land (and are reported) before its folder is let go.
  WaitForWrites();
  ReleaseFolder(s);
  s.values.Clear();
  s.open = true;
  s.flushFailing = false;
  s.copiedAside = false;
  s.fullReported = false;
  s.refusedKeys.clear();
  s.saveProblem = SaveProblemKind::None;
  s.saveProblemTaken = false;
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
    s.saveProblem = heldElsewhere ? SaveProblemKind::AlreadyOpen : SaveProblemKind::FolderNotWritable;
  }
  if (!std::filesystem::exists(s.file)) return;
  std::string reason;
  std::optional<std::string> text = ReadTextFile(s.file.string(), &reason, MAX_FILE_BYTES);
  if (!text) {
    KeepAside(s, reason);
    return;
  }
  Load(s, std::move(*text));
}

void Prefs::Close() {
  Store& s = S();
  WaitForWrites();
  ReleaseFolder(s);
  s.noSaveReason.clear();
  s.saveProblem = SaveProblemKind::None;
  s.values.Clear();
  s.refusedKeys.clear();
  s.file.clear();
  s.open = false;
}

bool Prefs::IsOpen() { return S().open; }
bool Prefs::Saves() { return S().open && S().noSaveReason.empty(); }
std::string Prefs::SaveProblem() { return ProblemWords(SaveProblemKindNow()); }
std::string Prefs::TakeSaveProblem() { return ProblemWords(TakeSaveProblemKind()); }
Prefs::SaveProblemKind Prefs::SaveProblemKindNow() {
  TakeOutcomes(S());
  return S().saveProblem;
}
Prefs::SaveProblemKind Prefs::TakeSaveProblemKind() {
  Store& s = S();
  TakeOutcomes(s);
  if (s.saveProblemTaken || s.saveProblem == SaveProblemKind::None) return SaveProblemKind::None;
  s.saveProblemTaken = true;
  return s.saveProblem;
}
std::filesystem::path Prefs::FilePath() { return S().file; }

bool Prefs::HasKey(const std::string& key) { return S().values.Contains(key); }
void Prefs::DeleteKey(const std::string& key) { S().values.Erase(key); }
void Prefs::DeleteAll() { S().values.Clear(); }

int Prefs::GetInt(const std::string& key, int defaultValue) {
  Store& s = S();
  const Json* v = s.values.Find(key);
  if (!v) return defaultValue;
  if (!v->is_number_integer()) {
    RefuseRead(s, key, v->is_string() ? "a text, not an integer" : "a number with a fraction, not an integer");
    return defaultValue;
  }
  // A hand-edited file may hold any integer; one an int cannot hold reads as absent.
  if (v->is_number_unsigned()) {
    const uint64_t u = v->get<uint64_t>();
    if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
  } else {
    const int64_t i = v->get<int64_t>();
    if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
  }
  RefuseRead(s, key, "an integer out of the range of an int");
  return defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  Store& s = S();
  const Json* v = s.values.Find(key);
  if (!v) return defaultValue;
  if (!v->is_number_float()) {
    RefuseRead(s, key,
               v->is_string() ? "a text, not a number with a fraction" : "an integer, not a number with a fraction");
    return defaultValue;
  }
  // Likewise a number a float cannot hold (converting it would be undefined).
  const double d = v->get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    RefuseRead(s, key, "a number out of the range of a float");
    return defaultValue;
  }
  return static_cast<float>(d);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  Store& s = S();
  const Json* v = s.values.Find(key);
  if (!v) return defaultValue;
  if (!v->is_string()) {
    RefuseRead(s, key, "a number, not a text");
    return defaultValue;
  }
  return v->get<std::string>();
}

namespace {

// Sets a key, unless it is new and the store already holds all it may: a store that saves must
// open again.
void SetValue(const std::string& key, Json value) {
  Store& s = S();
  if (s.values.Size() >= Prefs::MAX_KEYS && !s.values.Contains(key)) {
    if (!s.fullReported)
      Log::Error("Preferences: the store holds " + std::to_string(Prefs::MAX_KEYS) + " keys, the most it may; \"" +
                 key + "\" and any other new key are not kept");
    s.fullReported = true;
    return;
  }
  s.values.Set(key, std::move(value));
}

}  // namespace

void Prefs::SetInt(const std::string& key, int value) { SetValue(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { SetValue(key, static_cast<double>(value)); }
void Prefs::SetString(const std::string& key, const std::string& value) { SetValue(key, value); }

bool Prefs::Flush() {
  Store& s = S();
  if (!s.open || s.file.empty()) return false;
  // Already reported when the store opened.
  if (!s.noSaveReason.empty()) return false;
  TakeOutcomes(s);
  // A name of this process and this write alone: two writers never share a temporary file.
  std::filesystem::path temp = s.file;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++s.tempCounter);
  // The text is taken now, whole: everything set before this call lands in one file replace.
  Writer().Replace(s.file, temp, s.values.Text());
  // The browser build's writer has run the job already; its copy in IndexedDB follows at once.
  SyncWebStorage();
  return true;
}

bool Prefs::WaitForWrites() {
  Writer().Wait();
  return TakeOutcomes(S());
}

}  // namespace hc
