#pragma once
// Structured records kept as one-line JSON texts in the preferences store (progression records,
// settings, unlockables). Every write is flushed at once.
//
// A stored text that cannot be read back (not JSON, or not the record's shape) must not cost the
// player the rest of their data, nor crash the game: it is logged as a warning naming its key,
// moved under BackupKey(key) so nothing is thrown away, and the owner starts from its defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace hc {

class StoredRecord {
 public:
  // Where a text that could not be read is kept.
  static std::string BackupKey(const std::string& key) { return key + ".broken"; }

  // The JSON kept under key; nothing when the key is absent or empty, or when the text is not
  // JSON (it is then set aside, see above).
  static std::optional<Json> Read(const std::string& key);
  // Sets the text under key aside: copied to BackupKey(key), removed from key, warned about.
  static void SetAside(const std::string& key, const std::string& reason);
  // Stores the record as one line under key and flushes the store.
  static void Write(const std::string& key, const Json& record);

  // --- reading numbers
  // A stored number is only taken when it is a whole number of the field's range: anything
  // else (1.8e21, 2.5, a string) would be converted with undefined behaviour or silently wrapped.
  // True with the value for a JSON integer, or a number with no fraction, from -2^31 to 2^31 - 1.
  static bool ToInt(const Json& value, int32_t& out);
  // Reads the member `name` of object into out; an absent member leaves out as it is. False,
  // with a reason naming the member, for any other kind or range.
  static bool IntMember(const Json& object, const char* name, int32_t& out, std::string& reason);
  // Reads a list of such integers; false, with a reason naming the member and the element.
  static bool IntList(const Json& list, const char* name, std::vector<int32_t>& out, std::string& reason);
};

}  // namespace hc
