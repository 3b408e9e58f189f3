#include "platform/core/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/prefs.h"
#include "test_support/temp_dir.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

std::string TextOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first job's temporary file is a named pipe, so the writer stands still inside that job
// until the test reads from it: what the queue does meanwhile can be seen without any timing.
TEST(FileWriter, QueuesReturnAtOnceAndRunInOrderAWaitingTextOfTheSameFileIsReplacedAndFailuresAreKept) {
  TempDir dir;
  const fs::path a = dir.path() / "a.json";
  const fs::path b = dir.path() / "b.json";
  const fs::path pipe = dir.path() / "a.json.tmp-1";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  FileWriter writer;
  writer.Replace(a, pipe, "a1");
  writer.Replace(b, dir.path() / "b.json.tmp-2", "b1");
  writer.Replace(a, dir.path() / "a.json.tmp-3", "a2");
  writer.Replace(a, dir.path() / "a.json.tmp-4", "a3");  // takes the place of a2, the last one waiting
  EXPECT_EQ(writer.Pending(), 3u) << "the blocked job, b1 and a3";
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b)) << "b1 waits for the job queued before it";

  const int in = ::open(pipe.c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  std::string piped;
  char buffer[64];
  for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;) piped.append(buffer, static_cast<size_t>(n));
  ::close(in);
  writer.Wait();
  EXPECT_EQ(piped, "a1");
  EXPECT_EQ(writer.Pending(), 0u);

  const auto outcomes = writer.TakeOutcomes();
  ASSERT_EQ(outcomes.size(), 3u);
  // A pipe cannot be synced: that job fails, with the system's reason, and leaves no temporary.
  EXPECT_EQ(outcomes[0].file, a);
  EXPECT_NE(outcomes[0].failure.find("cannot sync"), std::string::npos) << outcomes[0].failure;
  EXPECT_NE(outcomes[0].error, 0);
  EXPECT_FALSE(fs::exists(pipe));
  EXPECT_EQ(outcomes[1].file, b);
  EXPECT_EQ(outcomes[1].failure, "");
  EXPECT_EQ(outcomes[2].file, a);
  EXPECT_EQ(outcomes[2].failure, "");
  EXPECT_EQ(TextOf(a), "a3");
  EXPECT_EQ(TextOf(b), "b1");
  EXPECT_TRUE(writer.TakeOutcomes().empty()) << "each outcome is handed out once";
}

// A build without threads runs the same job in the call that queues it.
TEST(FileWriter, WithoutAThreadTheFileIsReplacedBeforeTheCallReturns) {
  TempDir dir;
  const fs::path file = dir.path() / "a.json";
  FileWriter writer(false);
  writer.Replace(file, dir.path() / "a.json.tmp-1", "one");
  EXPECT_EQ(TextOf(file), "one");
  EXPECT_EQ(writer.Pending(), 0u);
  writer.Replace(file, dir.path() / "missing" / "a.json.tmp-2", "two");
  const auto outcomes = writer.TakeOutcomes();
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].failure, "");
  EXPECT_NE(outcomes[1].failure.find("cannot create"), std::string::npos) << outcomes[1].failure;
  EXPECT_EQ(TextOf(file), "one") << "a failed job leaves the file as it was";
}

// Many flushes in a burst (the writer coalesces some of them): once the store closes, the file
// holds the last state flushed, and nothing set after it.
TEST(FileWriter, AfterABurstOfFlushesTheStoreClosesOnTheLastFlushedState) {
  TempDir dir;
  Prefs::Open(dir.path());
  for (int i = 1; i <= 200; ++i) {
    Prefs::SetInt("_coins", i);
    Prefs::SetInt("_paidLevelIndex", i);
    ASSERT_TRUE(Prefs::Flush());
  }
  Prefs::SetInt("_coins", 999);  // never flushed
  Prefs::Close();
  EXPECT_EQ(TextOf(dir.path() / Prefs::FILE_NAME), "{\n \"_coins\": 200,\n \"_paidLevelIndex\": 200\n}");
}

// The save-problem notice only asks for the problem each frame: a write that failed on the writer
// reaches it without anything waiting for the writer.
TEST(FileWriter, AFailedFlushReachesTheSaveProblemTheNoticeAsksFor) {
  TempDir dir;
  Prefs::Open(dir.path());
  fs::create_directories(dir.path() / Prefs::FILE_NAME / "inside");  // the rename fails
  ASSERT_TRUE(Prefs::Flush());
  std::string problem;
  for (int tries = 0; tries < 500 && problem.empty(); ++tries) {
    problem = Prefs::TakeSaveProblem();
    if (problem.empty()) ::usleep(10000);
  }
  EXPECT_EQ(problem, "the data folder can't be written");
  Prefs::Close();
}

}  // namespace
}  // namespace hc
