#include "fuzz/fuzz_entries.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "levels/items_manager.h"
#include "levels/level.h"
#include "levels/level_generator.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "levels/settings.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace hc::fuzz {
namespace {

// A failed property: abort so the fuzzer (or the regression test, under a death check) sees it.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

// Refused input is logged by the readers; the fuzzers would spend their time printing it.
void QuietLog() {
  static const bool quiet = [] {
    Log::SetMinimumLevel(LogLevel::Error);
    Log::SetSink([](LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
}

void LevelFile(std::string_view input) {
  QuietLog();
  LevelResult read = Level::FromText(std::string(input), "fuzz.json");
  if (!read.ok()) {
    Require(!read.error.reason.empty(), "a refused level says why");
    return;
  }
  LevelResult again = Level::FromText(read.level->ToJsonText(), "again.json");
  Require(again.ok(), "a level that reads writes a file that reads");
  Require(again.level->ToJson() == read.level->ToJson(), "a level reads back the same");
}

void LevelSetFile(std::string_view input) {
  QuietLog();
  // Level files named by the set are looked for beside a folder that does not exist.
  std::shared_ptr<LevelSet> set = LevelSet::FromText(std::string(input), "/nonexistent-headcount-fuzz/levelset.json");
  Require(set != nullptr, "a level set is always made");
  (void)set->ToJson();
}

void RangeRows(std::string_view input) {
  QuietLog();
  std::optional<Json> json = ParseJson(std::string(input));
  if (!json) return;
  // A list of rows, or a level set holding them under "data".
  const Json* rows = &*json;
  if (json->is_object() && json->contains("data")) rows = &(*json)["data"];
  if (!rows->is_array()) rows = &*json;
  const Json one = Json::array({*json});
  if (!rows->is_array()) rows = &one;
  for (const Json& item : *rows) {
    LevelRangeData row;
    LevelError error;
    if (!LevelRangeData::FromJson(item, row, error, "fuzz.json", "data[0]")) {
      Require(!error.reason.empty(), "a refused row says why");
      continue;
    }
    LevelRangeData back;
    Require(LevelRangeData::FromJson(row.ToJson(), back, error), "a row that reads writes a row that reads");
    Require(back.ToJson() == row.ToJson(), "a row reads back the same");
  }
}

// A folder of this process for the preferences file.
const std::filesystem::path& PrefsFolder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("headcount-fuzz-prefs-" + std::to_string(::getpid()));
  return folder;
}

void PrefsFile(std::string_view input) {
  QuietLog();
  const std::filesystem::path& folder = PrefsFolder();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  {
    std::ofstream out(folder / Prefs::FILE_NAME, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  Prefs::Open(folder);
  // Every kind of read of the keys the game uses, then a write of the whole store.
  for (const char* key : {"_challengeLevelIndex", "_challengeLevelIndexMax", "_coins", "settings.json",
                          LevelsRecords::KEY, ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY}) {
    (void)Prefs::GetInt(key, 0);
    (void)Prefs::GetFloat(key, 0.0f);
    (void)Prefs::GetString(key, "");
  }
  Prefs::SetInt("_coins", 1);
  Require(Prefs::Flush(), "a store that opened can be written");
  Prefs::Close();
  Prefs::Open(folder);
  Require(Prefs::GetInt("_coins", 0) == 1, "a written store reads back");
  Prefs::Close();
  std::filesystem::remove_all(folder, ec);
}

// The stored records are read from the store in memory; it is never opened, so nothing is
// written to disk while they are set aside.
void LevelsRecordsText(std::string_view input) {
  QuietLog();
  Prefs::Close();
  Prefs::SetString(LevelsRecords::KEY, std::string(input));
  const LevelsRecords records = LevelsRecords::Load();
  Prefs::SetString(LevelsRecords::KEY, ToJsonLine(records.ToJson()));
  Require(LevelsRecords::Load().records == records.records, "records that read write records that read back");
  Prefs::DeleteAll();
}

void UnlockablesText(std::string_view input) {
  QuietLog();
  std::optional<Json> json = ParseJson(std::string(input), nullptr, MAX_RECORD_BYTES);
  if (!json) return;
  std::string reason;
  std::optional<Unlockables> record = Unlockables::FromJson(*json, reason);
  if (!record) {
    Require(!reason.empty(), "a refused record says why");
    return;
  }
  std::optional<Unlockables> back = Unlockables::FromJson(record->ToJson(), reason);
  Require(back && *back == *record, "unlockables read back the same");
}

void SettingsText(std::string_view input) {
  QuietLog();
  std::optional<Json> json = ParseJson(std::string(input), nullptr, MAX_RECORD_BYTES);
  if (!json) return;
  Settings settings;
  std::string reason;
  if (!Settings::FromJson(*json, settings, reason)) {
    Require(!reason.empty(), "refused settings say why");
    return;
  }
  Settings back;
  Require(Settings::FromJson(settings.ToJson(), back, reason), "settings that read write settings that read");
  Require(back.ToJson() == settings.ToJson(), "settings read back the same");
}

constexpr Target kTargets[] = {
    {"level_file", LevelFile},  {"level_set", LevelSetFile},           {"range_rows", RangeRows},
    {"prefs_file", PrefsFile},  {"levels_records", LevelsRecordsText}, {"unlockables", UnlockablesText},
    {"settings", SettingsText},
};

}  // namespace

std::span<const Target> Targets() { return kTargets; }

const Target* FindTarget(std::string_view name) {
  for (const Target& t : kTargets)
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace hc::fuzz
