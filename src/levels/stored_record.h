#pragma once
// Structured records kept as one-line JSON texts in the preferences store (progression records,
// settings, unlockables). Every write is flushed at once.
//
// A stored text that cannot be read back (not JSON, or not the record's shape) must not cost the
// player the rest of their data, nor crash the game: it is logged as a warning naming its key,
// moved under BackupKey(key) so nothing is thrown away, and the owner starts from its defaults.

#include <optional>
#include <string>

#include "platform/json.h"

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
};

}  // namespace hc
