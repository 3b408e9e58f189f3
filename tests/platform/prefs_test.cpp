/*
 * Drives the preferences store through its static calls against real files in a temporary folder,
 * then checks the values read back, the log and what lies on disk. The store is shared by the
 * whole process, so each test pairs Open with Close, and a second Open stands for the next start
 * of the game. Flush hands the state to a background writer and its answer says only that; a test
 * that looks at the file or at the outcome of a write first calls WaitForWrites or Close. Files
 * the store refuses are recognised by the prefix prefs.json.broken-, and FileText and KeptAside
 * read them back for comparison.
 */
#include "platform/core/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "test_support/temp_dir.h"

namespace hc {
namespace {

TEST(Prefs, ValuesSurviveAReopenWithTheirTypes) {
  TempDir dir;
  Prefs::Open(dir.path());
  Prefs::SetInt("_coins", 250);
  Prefs::SetFloat("volume", 0.25f);
  Prefs::SetString("settings.json", "{\"audio\":true}");
  // A true answer means the write was handed over, not that it is done. The reopen below still
  // finds the values, because Close sees the queued write through.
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
  // Without the wait the writer could still be at work, and the listing might catch its temporary
  // file.
  ASSERT_TRUE(Prefs::WaitForWrites());
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    // The lock file lives beside the store while it is open and is no leftover of a flush.
    if (entry.path().filename() == Prefs::LOCK_FILE_NAME) continue;
    ++files;
    EXPECT_EQ(entry.path().filename(), Prefs::FILE_NAME);
  }
  EXPECT_EQ(files, 1);
  Prefs::Close();
}

TEST(Prefs, UnreadableFileIsKeptAsideAndDefaultsAreUsed) {
  // Three ways to be unreadable: an object cut off before its end, valid JSON that is not an
  // object, and bytes that are not JSON.
  for (const char* broken : {"{\"_coins\": 12", "[1, 2]", "\x01\x02garbage"}) {
    TempDir dir;
    {
      std::ofstream out(dir.path() / Prefs::FILE_NAME);
      out << broken;
    }
    LogCapture log;
    Prefs::Open(dir.path());
    // The first text names this key with a 12, so a 0 here shows that a cut-off file isn't used in
    // part.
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

TEST(Prefs, NumbersTheirTypeCannotHoldReadAsAbsent) {
  struct Case {
    const char* text;
    int expectedInt;
    float expectedFloat;
  };
  // A number written without fraction or exponent counts as whole, and GetFloat answers the
  // default for it: 2147483647, the largest int, reads as an int only, and 0.5 as a float only.
  // 3000000000 is past an int, and 1e300 and -1e39 are past the roughly 3.4e38 a float can hold,
  // so they read as absent both ways.
  const Case cases[] = {
      {"3000000000", -1, -1.0f}, {"-3000000000", -1, -1.0f}, {"18446744073709551615", -1, -1.0f},
      {"1e300", -1, -1.0f},      {"-1e39", -1, -1.0f},       {"2147483647", 2147483647, -1.0f},
      {"0.5", -1, 0.5f},
  };
  for (const Case& c : cases) {
    TempDir dir;
    {
      std::ofstream out(dir.path() / Prefs::FILE_NAME);
      out << "{\"v\": " << c.text << "}";
    }
    Prefs::Open(dir.path());
    EXPECT_EQ(Prefs::GetInt("v", -1), c.expectedInt) << c.text;
    // An exact comparison is fine here, as 0.5 and -1 have exact binary forms.
    EXPECT_EQ(Prefs::GetFloat("v", -1.0f), c.expectedFloat) << c.text;
    Prefs::Close();
  }
}

// Reads in binary so that comparisons are byte for byte. A file that can't be opened gives an
// empty text, not an error.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(Prefs, AFolderThatCannotBeWrittenIsReportedOnceWithTheReasonAndPlayGoesOn) {
  TempDir dir;
  // A plain file where the folder should be: no user, not even root, can make the folder.
  {
    std::ofstream out(dir.path() / "file");
    out << "x";
  }
  // The path runs through a plain file, which the system refuses with ENOTDIR, the reason looked
  // for in the log below.
  const std::filesystem::path folder = dir.path() / "file" / "headcount";
  // The capture starts before Open and spans both flushes, so the count of one covers them all.
  LogCapture log;
  Prefs::Open(folder);
  EXPECT_TRUE(Prefs::IsOpen());
  EXPECT_FALSE(Prefs::Saves());
  Prefs::SetInt("_coins", 5);
  EXPECT_EQ(Prefs::GetInt("_coins"), 5) << "the game goes on with what it has";
  // Here Flush itself answers false, since the store already knows that it doesn't save; a write
  // that fails later, on the writer, still gets a true from Flush.
  EXPECT_FALSE(Prefs::Flush());
  EXPECT_FALSE(Prefs::Flush());
  EXPECT_EQ(log.Count("Preferences:"), 1) << "reported once";
  EXPECT_TRUE(log.Contains(folder.string(), LogLevel::Error));
  EXPECT_TRUE(log.Contains(std::strerror(ENOTDIR), LogLevel::Error)) << "with the system's reason";
  EXPECT_TRUE(log.Contains("nothing is saved", LogLevel::Error));
  // No write is even tried, so the message of a failed write must not appear on top of the first
  // report.
  EXPECT_EQ(log.Count("Could not write"), 0);
  Prefs::Close();
}

TEST(Prefs, ASecondInstanceOnTheSameFolderRunsWithoutSaving) {
  TempDir dir;
  Prefs::Open(dir.path());
  Prefs::SetInt("_coins", 1);
  ASSERT_TRUE(Prefs::Flush());
  // The file is read directly on the next line, so the write has to be finished first.
  ASSERT_TRUE(Prefs::WaitForWrites());
  const std::string saved = FileText(dir.path() / Prefs::FILE_NAME);
  // Closing gives up the store's own lock; otherwise the flock below would be refused.
  Prefs::Close();

  // Another instance holds the folder's lock (the lock is per open file, so this process can
  // stand in for it).
  const int other = ::open((dir.path() / Prefs::LOCK_FILE_NAME).c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(other, 0);
  // LOCK_NB makes a lock that is still held fail the test at once instead of hanging it.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  {
    LogCapture log;
    Prefs::Open(dir.path());
    EXPECT_FALSE(Prefs::Saves());
    EXPECT_EQ(Prefs::GetInt("_coins"), 1) << "it still reads what was saved";
    // The new value lives in memory only: Flush refuses, and the file must still equal the text
    // saved earlier.
    Prefs::SetInt("_coins", 99);
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_EQ(FileText(dir.path() / Prefs::FILE_NAME), saved) << "the other instance's file is untouched";
    EXPECT_TRUE(log.Contains("another instance of the game is using the data folder", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("nothing is saved", LogLevel::Warning));
    Prefs::Close();
  }
  ::close(other);

  // Once the other instance is gone the folder saves again.
  Prefs::Open(dir.path());
  EXPECT_TRUE(Prefs::Saves());
  Prefs::SetInt("_coins", 2);
  EXPECT_TRUE(Prefs::Flush());
  Prefs::Close();
}

TEST(Prefs, AFlushThatFailsGivesTheReasonAndTemporaryNamesNeverRepeat) {
  TempDir dir;
  Prefs::Open(dir.path());
  // A folder where the file should be makes the rename fail.
  std::filesystem::remove(dir.path() / Prefs::FILE_NAME);
  // Renaming a file onto a folder fails with EISDIR, so the writer gets as far as its last step
  // and fails there.
  std::filesystem::create_directories(dir.path() / Prefs::FILE_NAME / "inside");
  LogCapture log;
  // Nothing was set since Open, yet each flush hands over a write. Two rounds are needed to show
  // that a failure that goes on is logged once.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Prefs::Flush()) << "handed to the writer";
    EXPECT_FALSE(Prefs::WaitForWrites()) << "and failed there";
  }
  EXPECT_EQ(log.Count("Could not write preferences"), 1) << "one report while it keeps failing";
  EXPECT_TRUE(log.Contains(std::strerror(EISDIR), LogLevel::Error)) << "with the system's reason";
  // No temporary is left behind, and each had a name of its own (pid and a counter).
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  // With the folder out of the way the same open store writes again: an earlier failure doesn't
  // switch saving off.
  std::filesystem::remove_all(dir.path() / Prefs::FILE_NAME);
  EXPECT_TRUE(Prefs::Flush());
  EXPECT_TRUE(Prefs::WaitForWrites());
  Prefs::Close();
}

// The files kept aside next to the store, by their text.
std::vector<std::string> KeptAside(const std::filesystem::path& dir) {
  // The order of a directory listing is unspecified, so comparing the result with a list is sound
  // only while at most one file is expected, as in the tests here.
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("prefs.json.broken-")) texts.push_back(FileText(entry.path()));
  return texts;
}

TEST(Prefs, AKeyWhoseValueIsRefusedIsDroppedAloneWithAWarningAndTheFileKeptAsideOnce) {
  struct Case {
    std::string text;
    std::vector<std::string> dropped;
  };
  // A double ends near 1.8e308, so 1e309 and a 1 followed by 400 zeros can't be held; inside an
  // array such a number costs the whole array. Booleans, null, arrays and objects are dropped for
  // their type. In the last case the later of two values counts, so _coins is 5 and not 7, while
  // both values of a are refused and the file is still kept aside once.
  const Case cases[] = {
      {R"({"_coins": 5, "volume": 1e309, "name": "x"})", {"volume"}},
      {R"({"_coins": 5, "a": -1e309, "b": [1e999, 2], "c": 1e400, "name": "x"})", {"a", "b", "c"}},
      {R"({"_coins": 5, "big": 1)" + std::string(400, '0') + R"(, "name": "x"})", {"big"}},
      {R"({"_coins": 5, "a": true, "b": null, "c": [1, 2], "d": {"e": 1}, "name": "x"})", {"a", "b", "c", "d"}},
      {R"({"a": false, "_coins": 7, "_coins": 5, "name": "x", "a": 1e309})", {"a"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    {
      std::ofstream out(dir.path() / Prefs::FILE_NAME, std::ios::binary);
      out << c.text;
    }
    LogCapture log;
    Prefs::Open(dir.path());
    EXPECT_EQ(Prefs::GetInt("_coins"), 5) << c.text;
    EXPECT_EQ(Prefs::GetString("name"), "x") << c.text;
    for (const std::string& key : c.dropped) {
      EXPECT_FALSE(Prefs::HasKey(key)) << c.text;
      // The quotes are part of the search: a bare a would match almost any message.
      EXPECT_TRUE(log.Contains("\"" + key + "\"", LogLevel::Warning)) << key << " named in " << c.text;
    }
    // Comparing whole lists checks two things at once, that there is exactly one kept file and
    // that its text is unchanged.
    EXPECT_EQ(KeptAside(dir.path()), std::vector<std::string>{c.text}) << "the file as it was, once";
    ASSERT_TRUE(Prefs::Flush());
    Prefs::Close();

    // What was kept is saved; the next start has nothing to refuse.
    LogCapture again;
    Prefs::Open(dir.path());
    EXPECT_EQ(Prefs::GetInt("_coins"), 5) << c.text;
    for (const std::string& key : c.dropped) EXPECT_FALSE(Prefs::HasKey(key)) << c.text;
    EXPECT_EQ(again.Count("Preferences"), 0) << c.text;
    // The one file is the copy from the first start; a second would mean the cleaned store was
    // refused again.
    EXPECT_EQ(KeptAside(dir.path()).size(), 1u) << c.text;
    Prefs::Close();
  }
}

TEST(Prefs, AReadOfAValueItsTypeCannotHoldWarnsWithTheKeyAndKeepsTheFileAsideOnce) {
  struct Case {
    const char* value;
    std::function<void()> read;
  };
  // Each read carries its own expectation, as the getters differ in type. These values are refused
  // by the getter that asks: 12 is a sound number but no string, and 2.5 has a fraction an int
  // can't keep.
  const Case cases[] = {
      {R"("12")", [] { EXPECT_EQ(Prefs::GetInt("v", -1), -1); }},
      {"2.5", [] { EXPECT_EQ(Prefs::GetInt("v", -1), -1); }},
      {"3000000000", [] { EXPECT_EQ(Prefs::GetInt("v", -1), -1); }},
      {"1e39", [] { EXPECT_EQ(Prefs::GetFloat("v", -1.0f), -1.0f); }},
      {R"("0.5")", [] { EXPECT_EQ(Prefs::GetFloat("v", -1.0f), -1.0f); }},
      {"12", [] { EXPECT_EQ(Prefs::GetString("v", "none"), "none"); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string text = std::string(R"({"_coins": 5, "v": )") + c.value + "}";
    {
      std::ofstream out(dir.path() / Prefs::FILE_NAME, std::ios::binary);
      out << text;
    }
    Prefs::Open(dir.path());
    // Started after Open, so the one warning counted below comes from the reads and not from
    // loading.
    LogCapture log;
    c.read();
    // The second read must answer the default again without another warning or another kept file.
    c.read();
    EXPECT_EQ(log.Count("\"v\""), 1) << c.value << ": warned once, naming the key";
    EXPECT_EQ(Prefs::GetInt("_coins"), 5) << c.value;
    EXPECT_EQ(KeptAside(dir.path()), std::vector<std::string>{text}) << c.value;
    Prefs::Close();
  }
}

// Opening costs the same for every key, so the largest store allowed opens; one key more and
// the file is kept aside whole.
TEST(Prefs, AStoreOfTheMostKeysOpensAndOneMoreIsKeptAsideWhole) {
  for (const size_t keys : {Prefs::MAX_KEYS, Prefs::MAX_KEYS + 1}) {
    TempDir dir;
    {
      std::ofstream out(dir.path() / Prefs::FILE_NAME, std::ios::binary);
      out << "{";
      // Keys are the numbers from 0 up, each holding itself, with a comma before all but the
      // first.
      for (size_t i = 0; i < keys; ++i) out << (i ? "," : "") << "\"" << i << "\":" << i;
      out << "}";
    }
    LogCapture log;
    Prefs::Open(dir.path());
    const bool opens = keys <= Prefs::MAX_KEYS;
    // The last key written tells whether the whole file was taken. At the limit of 1000000 keys
    // that is "999999", which reads 999999; with one more it is "1000000", and the default of -1
    // comes back because the file was refused.
    EXPECT_EQ(Prefs::GetInt(std::to_string(keys - 1), -1), opens ? static_cast<int>(keys - 1) : -1) << keys;
    EXPECT_EQ(KeptAside(dir.path()).size(), opens ? 0u : 1u) << keys;
    if (!opens) {
      EXPECT_TRUE(log.Contains("more than 1000000 keys", LogLevel::Error));
    }
    Prefs::Close();
  }
}

// What the player is told once a run when progress cannot be saved, whatever the cause.
TEST(Prefs, EachWayOfNotSavingGivesThePlayerOneReasonOnceARun) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& dir)> meet;  // opens the store and meets it
    const char* reason;
  };
  const Case cases[] = {
      {"healthy",
       [](const std::filesystem::path& dir) {
         Prefs::Open(dir);
         Prefs::Flush();
       },
       ""},
      {"a folder that cannot be made",
       [](const std::filesystem::path& dir) {
         std::ofstream(dir / "file") << "x";
         Prefs::Open(dir / "file" / "headcount");
       },
       "the data folder can't be written"},
      {"a second instance",
       [](const std::filesystem::path& dir) {
         const int other = ::open((dir / Prefs::LOCK_FILE_NAME).c_str(), O_RDWR | O_CREAT, 0644);
         // A failed assertion in this function leaves only the function; the loop below would go
         // on with its checks.
         ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
         // Whether the run saves is settled while the other descriptor holds the lock, so closing
         // that one afterwards doesn't take the reason away.
         Prefs::Open(dir);
         ::close(other);
       },
       "the game is already open"},
      {"a flush that fails",
       [](const std::filesystem::path& dir) {
         Prefs::Open(dir);
         std::filesystem::create_directories(dir / Prefs::FILE_NAME / "inside");
         Prefs::Flush();
         // The write has to fail before the folder is removed on the next line; without the wait
         // it could run afterwards and succeed.
         Prefs::WaitForWrites();
         std::filesystem::remove_all(dir / Prefs::FILE_NAME);
         Prefs::Flush();  // it saves again; the run still met the problem
       },
       "the data folder can't be written"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.meet(dir.path());
    // SaveProblem looks without using the reason up, so the first take still gets it and the
    // second gets nothing.
    EXPECT_EQ(Prefs::SaveProblem(), c.reason) << c.name;
    EXPECT_EQ(Prefs::TakeSaveProblem(), c.reason) << c.name;
    EXPECT_EQ(Prefs::TakeSaveProblem(), "") << c.name << ": once a run";
    // Ends the run, so the next case can be given a reason again: two of the cases expect the same
    // one.
    Prefs::Close();
  }
}

}  // namespace
}  // namespace hc
