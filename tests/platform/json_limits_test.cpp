// Every JSON the game and its tools read stops at the same nesting and at a size of its kind:
// past them the text is refused like any broken file (the place, the reason, kept aside, the
// game goes on), never read into a value no reader can walk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "levels/items_manager.h"
#include "levels/level.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "levels/settings.h"
#include "levels/solution_table.h"
#include "levels/stored_record.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "test_support/temp_dir.h"

namespace hc {
namespace {

// An array nested `depth` deep: "[[[...]]]".
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Tests look for this as a part of a returned reason or a log line, so text around it may change.
// The 64 is written out here while the first test nests by MAX_JSON_DEPTH, so the two have to
// agree.
const std::string kTooDeep = "nested deeper than 64 levels";

TEST(JsonLimits, NestingStopsAtSixtyFourAndTheSizeAtTheLimitOfItsKind) {
  struct Case {
    std::string text;
    size_t maxBytes;
    bool reads;
    std::string reason;  // a part of it, when refused
  };
  // The limits are met from both sides: a depth of MAX_JSON_DEPTH reads and one more is refused.
  // In the size cases the text is 100 letters, two quotes and two brackets, 104 bytes, so a limit
  // of 104 lets it in and 103 refuses it by a single byte.
  const Case cases[] = {
      {Nested(MAX_JSON_DEPTH), MAX_DATA_FILE_BYTES, true, ""},
      {Nested(MAX_JSON_DEPTH + 1), MAX_DATA_FILE_BYTES, false, kTooDeep},
      {Nested(100000), MAX_DATA_FILE_BYTES, false, kTooDeep},
      {"{\"a\":" + Nested(100000) + "}", MAX_DATA_FILE_BYTES, false, kTooDeep},
      {"[\"" + std::string(100, 'x') + "\"]", 104, true, ""},
      {"[\"" + std::string(100, 'x') + "\"]", 103, false, "more than the 103"},
  };
  for (const Case& c : cases) {
    std::string reason;
    const std::optional<Json> json = ParseJson(c.text, &reason, c.maxBytes);
    // The text is cut to 80 characters because the deepest cases are over 200000 bytes long and
    // would flood a failure message.
    EXPECT_EQ(json.has_value(), c.reads) << c.text.substr(0, 80);
    if (!c.reads) {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
  }
}

TEST(JsonLimits, AnObjectOfManyMembersKeepsTheirOrderAndTheLastOfARepeatedName) {
  std::string text = "{";
  // Every member ends in a comma, the last one too, so the repeated names can be appended straight
  // after the loop.
  for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k3\":-3,\"k30\":-30}";
  const std::optional<Json> json = ParseJson(text);
  ASSERT_TRUE(json);
  // 42 members are written, but k3 and k30 repeat, so 40 remain.
  ASSERT_EQ(json->size(), 40u);
  int i = 0;
  for (auto it = json->begin(); it != json->end(); ++it, ++i) {
    EXPECT_EQ(it.key(), "k" + std::to_string(i));
    // A repeated name keeps the place of its first appearance and takes the value of its last: k3
    // is still the fourth member but holds -3.
    EXPECT_EQ(it.value().get<int>(), i == 3 || i == 30 ? -i : i) << it.key();
  }
  EXPECT_EQ(ParseJson(text), Json::parse(text)) << "reads as the library's own reader does";
}

// Data files: refused with the file and the reason.
TEST(JsonLimits, DataFilesNestedTooDeepAreRefusedWithTheFileAndTheReason) {
  const std::string deepField = "{\"width\":" + Nested(100000) + "}";
  const LevelResult level = Level::FromText(deepField, "levels/deep.json");
  ASSERT_FALSE(level.ok());
  EXPECT_EQ(level.error.path, "levels/deep.json");
  EXPECT_NE(level.error.reason.find(kTooDeep), std::string::npos) << level.error.reason;

  // The depth is met at two places, directly under a field and inside an array's element, and both
  // have to end as an error entry as well as a log line.
  for (const std::string& text : {"{\"levels\":" + Nested(100000) + "}", "{\"data\":[" + Nested(100000) + "]}"}) {
    LogCapture log;
    const std::shared_ptr<LevelSet> set = LevelSet::FromText(text, "content/levelset.json");
    ASSERT_FALSE(set->errors.empty());
    EXPECT_EQ(set->errors[0].path, "content/levelset.json");
    EXPECT_NE(set->errors[0].reason.find(kTooDeep), std::string::npos) << set->errors[0].reason;
    EXPECT_TRUE(log.Contains(kTooDeep, LogLevel::Error));
  }

  TempDir dir;
  // The stream is a temporary that closes at the end of this statement, so the whole text is on
  // disk before the table is loaded.
  std::ofstream(dir.path() / SolutionTable::FILE_NAME) << "{\"levels\":" + Nested(100000) + "}";
  LogCapture log;
  // The path names a level set that is never created: it serves to find the folder, and the table
  // there is refused into an empty one.
  EXPECT_TRUE(SolutionTable::LoadBeside(dir.path() / "levelset.json").empty());
  EXPECT_TRUE(log.Contains((dir.path() / SolutionTable::FILE_NAME).string() + ": " + kTooDeep, LogLevel::Warning));
}

// The preferences file: a file past the limits is kept aside whole and the game goes on.
TEST(JsonLimits, APreferencesFilePastTheLimitsIsKeptAsideWholeAndPlayGoesOn) {
  struct Case {
    const char* name;
    // A function rather than a string, so each large text is built when its case runs.
    std::function<std::string()> text;
    const char* reason;
  };
  const Case cases[] = {
      {"deep", [] { return "{\"_coins\": 5, \"deep\": " + Nested(100000) + "}"; }, kTooDeep.c_str()},
      {"large",
       [] {
         std::string text = "{\"_coins\": 5, \"pad\": \"";
         // The padding alone is as long as the limit, so the text around it pushes the file past.
         text += std::string(Prefs::MAX_FILE_BYTES, ' ');
         return text + "\"}";
       },
       "bytes, more than the"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string text = c.text();
    {
      // The inner block closes the stream, and so writes out its buffer, before the store opens
      // the file.
      std::ofstream out(dir.path() / Prefs::FILE_NAME, std::ios::binary);
      out << text;
    }
    LogCapture log;
    Prefs::Open(dir.path());
    // The text does hold a 5 for this key, ahead of the part that breaks the limit; the default
    // shows that nothing is taken from a refused file.
    EXPECT_EQ(Prefs::GetInt("_coins", 0), 0) << c.name;
    EXPECT_TRUE(log.Contains(Prefs::FilePath().string(), LogLevel::Error)) << c.name;
    EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error)) << c.name;
    int aside = 0;
    // A kept file adds to the count when its size equals the original's, so a shortened copy would
    // leave the count at 0.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("prefs.json.broken-"))
        aside += std::filesystem::file_size(entry.path()) == text.size();
    EXPECT_EQ(aside, 1) << c.name << ": kept aside whole";
    Prefs::SetInt("_coins", 7);
    EXPECT_TRUE(Prefs::Flush()) << c.name;
    Prefs::Close();
  }
}

// Records in the store: each set aside under its backup key, its owner on its defaults.
TEST(JsonLimits, StoredRecordsPastTheLimitsAreSetAsideAndTheirOwnersStartFromDefaults) {
  struct Case {
    std::string key;
    std::function<void()> load;
  };
  const Case cases[] = {
      {Settings::FILE_NAME, [] { (void)Settings::Instance(); }},
      {ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY,
       [] { (void)StoredRecord::Read(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY); }},
      {LevelsRecords::KEY, [] { (void)LevelsRecords::Load(); }},
  };
  // As with the preferences file, the padding by itself uses up the limit and the rest exceeds it.
  const std::string large = "{\"records\":[],\"pad\":\"" + std::string(MAX_RECORD_BYTES, ' ') + "\"}";
  for (const std::string& text : {"{\"records\":" + Nested(100000) + "}", large}) {
    for (const Case& c : cases) {
      TempDir dir;
      Prefs::Open(dir.path());
      // Unloaded before the record is planted and again after the checks, so settings loaded in
      // one case don't stand in for those of the next.
      Settings::Unload();
      // The record goes in as a string value: its brackets are plain text to the store, and the
      // depth is met when the owner parses the record.
      Prefs::SetString(c.key, text);
      LogCapture log;
      c.load();
      // Loading has to move the text, not copy it: the key no longer holds it, and the backup key
      // holds it unchanged.
      EXPECT_NE(Prefs::GetString(c.key), text) << c.key;
      EXPECT_EQ(Prefs::GetString(StoredRecord::BackupKey(c.key)), text) << c.key;
      EXPECT_TRUE(log.Contains(c.key, LogLevel::Warning)) << c.key;
      Settings::Unload();
      Prefs::Close();
    }
  }
}

}  // namespace
}  // namespace hc
