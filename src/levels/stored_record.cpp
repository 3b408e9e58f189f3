#include "levels/stored_record.h"

#include "platform/format.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace hc {

std::optional<Json> StoredRecord::Read(const std::string& key) {
  const std::string text = Prefs::GetString(key, "");
  if (text.empty()) return std::nullopt;
  std::string reason;
  std::optional<Json> json = ParseJson(text, &reason);
  if (!json) SetAside(key, reason);
  return json;
}

void StoredRecord::SetAside(const std::string& key, const std::string& reason) {
  const std::string backup = BackupKey(key);
  Prefs::SetString(backup, Prefs::GetString(key, ""));
  Prefs::DeleteKey(key);
  Prefs::Flush();
  Log::Warning(Format("Stored record \"{0}\" could not be read ({1}); kept as \"{2}\", starting from the defaults", key,
                      reason, backup));
}

void StoredRecord::Write(const std::string& key, const Json& record) {
  Prefs::SetString(key, ToJsonLine(record));
  Prefs::Flush();
}

}  // namespace hc
