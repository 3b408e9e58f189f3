#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/log.h"
#include "test_support/temp_dir.h"

namespace hc {
namespace {

TEST(Prefs, ValuesSurviveAReopenWithTheirTypes) {
  TempDir dir;
  Prefs::Open(dir.path());
  Prefs::SetInt("_coins", 250);
  Prefs::SetFloat("volume", 0.25f);
  Prefs::SetString("settings.json", "{\"audio\":true}");
  ASSERT_TRUE(Prefs::Flush());
  Prefs::Close();

  Prefs::Open(dir.path());
  EXPECT_EQ(Prefs::GetInt("_coins"), 250);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("settings.json"), "{\"audio\":true}");
  EXPECT_FALSE(Prefs::HasKey("missing"));
  EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
  EXPECT_EQ(Prefs::GetInt("settings.json", -1), -1) << "a key of another type answers the default";
  Prefs::Close();
}

TEST(Prefs, FlushReplacesTheFileWholeAndLeavesNoTemporary) {
  TempDir dir;
  Prefs::Open(dir.path());
  Prefs::SetInt("a", 1);
  ASSERT_TRUE(Prefs::Flush());
  Prefs::SetInt("b", 2);
  ASSERT_TRUE(Prefs::Flush());
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_EQ(entry.path().filename(), Prefs::FILE_NAME);
  }
  EXPECT_EQ(files, 1);
  Prefs::Close();
}

TEST(Prefs, UnreadableFileIsKeptAsideAndDefaultsAreUsed) {
  for (const char* broken : {"{\"_coins\": 12", "[1, 2]", "\x01\x02garbage"}) {
    TempDir dir;
    {
      std::ofstream out(dir.path() / Prefs::FILE_NAME);
      out << broken;
    }
    LogCapture log;
    Prefs::Open(dir.path());
    EXPECT_EQ(Prefs::GetInt("_coins", 0), 0) << broken;
    EXPECT_TRUE(log.Contains(Prefs::FilePath().string(), LogLevel::Error)) << broken;
    // The broken text is still on disk under another name.
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind("prefs.json.broken-", 0) == 0) {
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        keptAside = text == broken;
      }
    }
    EXPECT_TRUE(keptAside) << broken;
    // And the game goes on: new values are stored normally.
    Prefs::SetInt("_coins", 5);
    EXPECT_TRUE(Prefs::Flush());
    Prefs::Close();
  }
}

}  // namespace
}  // namespace hc
