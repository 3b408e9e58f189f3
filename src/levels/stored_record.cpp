/*
 * Moves JSON records between the preferences store and their owners, and takes whole numbers out
 * of them without wrapping or rounding. Reading parses the stored text and sets it aside itself
 * when the parse fails. The member and list readers share one integer check and only hand back a
 * reason, so a record that parses but has the wrong shape is set aside by its owner.
 */
#include "levels/stored_record.h"

#include <cmath>
#include <limits>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace hc {

std::optional<Json> StoredRecord::Read(const std::string& key) {
  const std::string text = Prefs::GetString(key, "");
  if (text.empty()) return std::nullopt;
  std::string reason;
  std::optional<Json> json = ParseJson(text, &reason, MAX_RECORD_BYTES);
  if (!json) SetAside(key, reason);
  return json;
}

void StoredRecord::SetAside(const std::string& key, const std::string& reason) {
  const std::string backup = BackupKey(key);
  // Copied before the key is deleted, with one flush after both changes. A later failure under the
  // same key replaces the backup kept here.
  Prefs::SetString(backup, Prefs::GetString(key, ""));
  Prefs::DeleteKey(key);
  Prefs::Flush();
  Log::Warning(Format("Stored record \"{0}\" could not be read ({1}); kept as \"{2}\", starting from the defaults", key,
                      reason, backup));
}

bool StoredRecord::ToInt(const Json& value, int32_t& out) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Tested before the signed case, which also accepts unsigned values: 18446744073709551615 read
  // as int64_t would become -1 and pass the range check.
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(kMax)) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (value.is_number_integer()) {
    const int64_t v = value.get<int64_t>();
    if (v < kMin || v > kMax) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (value.is_number_float()) {
    // Compared as doubles before any conversion: both bounds are exact in a double.
    const double v = value.get<double>();
    if (!std::isfinite(v) || v != std::trunc(v) || v < static_cast<double>(kMin) || v > static_cast<double>(kMax))
      return false;
    // Whole and in range by now, so the cast is exact: 3.0 gives 3, while 2.5 and 2147483648.0
    // were refused above.
    out = static_cast<int32_t>(v);
    return true;
  }
  return false;
}

namespace {

std::string NotAnInt(const std::string& name, const Json& value) {
  std::string text = value.dump();
  // A long value is cut to 37 bytes plus three dots, 40 in all, so a large nested entry does not
  // swamp the log line.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return Format("\"{0}\" is not an integer from {1} to {2}: {3}", name, std::numeric_limits<int32_t>::min(),
                std::numeric_limits<int32_t>::max(), text);
}

}  // namespace

bool StoredRecord::IntMember(const Json& object, const char* name, int32_t& out, std::string& reason) {
  if (!object.is_object()) {
    reason = Format("an entry holding \"{0}\" is not a JSON object", name);
    return false;
  }
  auto it = object.find(name);
  if (it == object.end()) return true;
  if (ToInt(*it, out)) return true;
  reason = NotAnInt(name, *it);
  return false;
}

bool StoredRecord::IntList(const Json& list, const char* name, std::vector<int32_t>& out, std::string& reason) {
  if (!list.is_array()) {
    reason = Format("\"{0}\" is not a list", name);
    return false;
  }
  // Gathered apart and moved into out only once every element has passed, so a bad element leaves
  // the caller's list as it was.
  std::vector<int32_t> read;
  read.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    int32_t v = 0;
    if (!ToInt(list[i], v)) {
      reason = NotAnInt(Format("{0}[{1}]", name, i), list[i]);
      return false;
    }
    read.push_back(v);
  }
  out = std::move(read);
  return true;
}

void StoredRecord::Write(const std::string& key, const Json& record) {
  Prefs::SetString(key, ToJsonLine(record));
  Prefs::Flush();
}

}  // namespace hc
