// Analytics: what reaches the platform analytics service and the app-events SDK, read back from
// the analytics.jsonl file they write, in the order of the calls.

#include "services/analytics_manager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/game_events.h"
#include "frame/scene_manager.h"
#include "levels/levels.h"
#include "platform/core/log.h"
#include "platform/services/analytics_sink.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

std::vector<Json> ReadLines(const std::filesystem::path& file) {
  std::vector<Json> lines;
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text)) {
    auto json = ParseJson(text);
    EXPECT_TRUE(json.has_value()) << text;
    if (json) lines.push_back(*json);
  }
  return lines;
}

// (service, event, params) of a line, the part the tests compare.
struct Sent {
  std::string service, event;
  Json params;
  bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sent& s) {
  return os << s.service << " " << s.event << " " << s.params.dump();
}

class AnalyticsTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    AppEvents::Reset();
    RegisterFrameTemplates();
    RegisterAnalyticsTemplates();
    events = GameEvents::Instance();
    analytics = AnalyticsManager::Instance();
    ASSERT_NE(analytics, nullptr);
    Step(2);  // the start routine subscribes
  }
  void TearDown() override {
    AppEvents::failInit = false;
    AppEvents::Reset();
    HeadlessEngineTest::TearDown();
    AnalyticsSink::levelNumber = nullptr;
  }

  std::filesystem::path File() const { return dir.path() / AnalyticsSink::FILE_NAME; }

  std::vector<Sent> SentSoFar() const {
    std::vector<Sent> sent;
    for (const Json& line : ReadLines(File())) sent.push_back({line["service"], line["event"], line["params"]});
    return sent;
  }

  GameEvents* events = nullptr;
  AnalyticsManager* analytics = nullptr;
};

TEST_F(AnalyticsTest, LevelStartedReachesBothServicesWithTheLevelNumber) {
  LogCapture log;
  events->onLevelStarted.Invoke(0);
  const Json params{{"level_name", "1"}};
  EXPECT_EQ(SentSoFar(),
            (std::vector<Sent>{{"analytics", "level_begin", params}, {"app_events", "level_begin", params}}));
  EXPECT_TRUE(log.Contains("Analytics: level_begin_001", LogLevel::Debug));

  // Every line is a whole record: service, event, params, the current level number, a time.
  const std::vector<Json> lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 2u);
  for (const Json& line : lines) {
    EXPECT_EQ(line["level"], 1);
    EXPECT_GT(line["time"].get<int64_t>(), 1'600'000'000'000);
  }
}

TEST_F(AnalyticsTest, EachLevelEventSendsItsNamesInOrder) {
  struct Case {
    Event<int> GameEvents::*event;
    int levelIndex;
    Sent platform, app;
    const char* logLine;
  };
  const Json n5{{"level_name", "5"}};
  const std::vector<Case> cases = {
      {&GameEvents::onLevelReady,
       4,
       {"analytics", "level_ready", n5},
       {"app_events", "level_ready", n5},
       "level_ready_005"},
      {&GameEvents::onLevelCompleted,
       4,
       {"analytics", "level_finish", n5},
       {"app_events", "level_finish", n5},
       "level_finish_005"},
      // Failures, skips and restarts are the platform's standard events, not custom ones.
      {&GameEvents::onLevelFailed,
       4,
       {"analytics", "level_fail", {{"level", 5}, {"standard", true}}},
       {"app_events", "level_fail", n5},
       "level_fail_005"},
      {&GameEvents::onLevelSkipped,
       4,
       {"analytics", "level_skip", {{"level", 5}, {"standard", true}}},
       {"app_events", "level_skip", n5},
       "level_skip_005"},
      {&GameEvents::onLevelRestarted,
       11,
       {"analytics", "level_quit", {{"level", 12}, {"standard", true}}},
       {"app_events", "level_restart", {{"level_name", "12"}}},
       "level_restart_012"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(File());
    LogCapture log;
    (events->*c.event).Invoke(c.levelIndex);
    EXPECT_EQ(SentSoFar(), (std::vector<Sent>{c.platform, c.app})) << c.logLine;
    EXPECT_TRUE(log.Contains(std::string("Analytics: ") + c.logLine)) << c.logLine;
  }
}

TEST_F(AnalyticsTest, ItemsAndScreensAreNamedAfterTheCurrentLevel) {
  Levels::SetLevelIndex(11);
  events->onItemUnlocked.Invoke(ItemType::Hats, 3);
  Levels::SetLevelIndex(0);
  AnalyticsManager::LogScreen(AnalyticsManager::ScreenHome);
  EXPECT_EQ(SentSoFar(), (std::vector<Sent>{
                             {"analytics", "Shop_ItemUnlocked_03_012", Json::object()},
                             {"app_events", "Shop_ItemUnlocked_03_012", Json::object()},
                             {"analytics", "screen_visit", {{"screen", "Home"}, {"standard", true}}},
                             {"app_events", "SCREEN_Home_001", {{"level_name", "1"}}},
                         }));
}

TEST_F(AnalyticsTest, SubscribingAgainAfterASceneLoadDoesNotDouble) {
  // The hub kept across the load: the handlers are added again to the same hub.
  DontDestroyOnLoad(events->gameObject());
  Scenes::Register(7, [] {});
  engine->LoadSceneNow(7);
  Step(2);
  events->onLevelFailed.Invoke(0);
  EXPECT_EQ(SentSoFar().size(), 2u);

  // A hub made anew with the next scene is heard too.
  Destroy(events->gameObject());
  Step();
  Scenes::Register(8, [] { GameEvents::Instance(); });
  engine->LoadSceneNow(8);
  Step();
  GameEvents* fresh = GameEvents::Instance();
  ASSERT_NE(fresh, nullptr);
  std::filesystem::remove(File());
  fresh->onLevelCompleted.Invoke(2);
  EXPECT_EQ(SentSoFar().size(), 2u);
}

TEST_F(AnalyticsTest, OneOffEventsGoToTheSdkFirstAndThePlatformEvenWhenTheSdkFails) {
  AnalyticsManager::SendEvent("IN_007");
  AnalyticsManager::SendEvent("RV_done", "placement", "skip");
  AppEvents::Reset();
  AppEvents::failInit = true;
  LogCapture log;
  AnalyticsManager::SendEvent("IN_008");
  EXPECT_TRUE(log.Contains("IN_008", LogLevel::Warning));
  EXPECT_EQ(SentSoFar(), (std::vector<Sent>{
                             {"app_events", "IN_007", Json::object()},
                             {"analytics", "IN_007", Json::object()},
                             {"app_events", "RV_done", {{"placement", "skip"}}},
                             {"analytics", "RV_done", {{"placement", "skip"}}},
                             {"analytics", "IN_008", Json::object()},
                         }));
  // The hub handlers skip the rest of their block instead: the platform event went first.
  events->onLevelStarted.Invoke(0);
  EXPECT_EQ(SentSoFar().back(), (Sent{"analytics", "level_begin", {{"level_name", "1"}}}));
}

TEST_F(AnalyticsTest, TheSdkHidingTheGameStopsItsTime) {
  AppEvents::RaiseHideGame(false);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  AppEvents::RaiseHideGame(true);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(AnalyticsTest, TheFileRotatesAtOneMebibyteKeepingOneOldFile) {
  const std::string filler(1000, 'x');
  const auto old = dir.path() / AnalyticsSink::OLD_FILE_NAME;
  int written = 0;
  while (!std::filesystem::exists(old)) {
    PlatformAnalytics::CustomEvent("fill", {{"n", written++}, {"pad", filler}});
    ASSERT_LT(written, 3000);
  }
  EXPECT_LE(std::filesystem::file_size(old), AnalyticsSink::MAX_FILE_BYTES);
  EXPECT_GT(std::filesystem::file_size(old), AnalyticsSink::MAX_FILE_BYTES - 2000);
  // The old file ends with the line before the newest one, which began the new file.
  std::vector<Json> current = ReadLines(File());
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(current[0]["params"]["n"], written - 1);
  EXPECT_EQ(ReadLines(old).back()["params"]["n"], written - 2);

  // A second rotation replaces the old file; nothing else piles up.
  for (int i = 0; i < written; ++i) PlatformAnalytics::CustomEvent("fill", {{"n", written + i}, {"pad", filler}});
  EXPECT_LE(std::filesystem::file_size(File()), AnalyticsSink::MAX_FILE_BYTES);
  // The old file is now the one begun at the first rotation.
  EXPECT_EQ(ReadLines(old).front()["params"]["n"], written - 1);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    files += entry.path().filename().string().starts_with("analytics") ? 1 : 0;
  EXPECT_EQ(files, 2);
}

// Opening the file costs more than writing a line: the sink holds it open between lines, and
// opens it again only when it is no longer the file at that name.
TEST_F(AnalyticsTest, TheFileIsHeldOpenBetweenLinesAndOpenedAgainOnceMovedAway) {
  auto descriptorsOnTheFile = [this] {
    int count = 0;
    const std::filesystem::path file = std::filesystem::canonical(File());
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      if (std::filesystem::read_symlink(entry.path(), ec) == file) ++count;
    }
    return count;
  };
  PlatformAnalytics::CustomEvent("one");
  PlatformAnalytics::CustomEvent("two");
  EXPECT_EQ(descriptorsOnTheFile(), 1);
  std::filesystem::rename(File(), dir.path() / "moved.jsonl");
  PlatformAnalytics::CustomEvent("three");
  EXPECT_EQ(descriptorsOnTheFile(), 1);
  ASSERT_EQ(SentSoFar().size(), 1u) << "a new file, begun at its name";
  EXPECT_EQ(SentSoFar()[0].event, "three");
}

TEST_F(AnalyticsTest, AWriteFailureIsAWarningNotACrash) {
  std::filesystem::create_directory(File());  // a folder where the file should be
  LogCapture log;
  events->onLevelStarted.Invoke(0);
  AnalyticsManager::SendEvent("IN_001");
  EXPECT_TRUE(log.Contains("could not write", LogLevel::Warning));
}

// Analytics gives way to the store: in a folder it must not write, short of room or after a
// failed write it stops for the run, with one line.
TEST_F(AnalyticsTest, AnalyticsStopsWithOneLineWhereItWouldTakeTheStoresPlace) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& folder)> meet;  // opens the store there
  };
  int other = -1;
  const Case cases[] = {
      {"a second instance",
       [&](const std::filesystem::path& folder) {
         other = ::open((folder / Prefs::LOCK_FILE_NAME).c_str(), O_RDWR | O_CREAT, 0644);
         ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
         Prefs::Open(folder);
       }},
      {"too little room",
       [](const std::filesystem::path& folder) {
         Prefs::Open(folder);
         AnalyticsSink::freeSpace = [](const std::filesystem::path&) { return std::uintmax_t{1} << 20; };
       }},
      {"a write that fails",
       [](const std::filesystem::path& folder) {
         Prefs::Open(folder);
         std::filesystem::create_directory(folder / AnalyticsSink::FILE_NAME);
       }},
  };
  for (const Case& c : cases) {
    const std::filesystem::path folder = dir.path() / c.name;
    std::filesystem::create_directories(folder);
    Prefs::Close();
    c.meet(folder);
    LogCapture log;
    for (int i = 0; i < 3; ++i) PlatformAnalytics::CustomEvent("after", {{"n", i}});
    EXPECT_FALSE(std::filesystem::is_regular_file(folder / AnalyticsSink::FILE_NAME)) << c.name << ": nothing written";
    EXPECT_EQ(log.Count("no more analytics are written this run"), 1) << c.name;
    AnalyticsSink::freeSpace = nullptr;
    if (other >= 0) ::close(other);
    other = -1;
  }
  // A folder of its own, with room, is written as before.
  Prefs::Close();
  Prefs::Open(dir.path());
  PlatformAnalytics::CustomEvent("fresh");
  ASSERT_FALSE(SentSoFar().empty());
  EXPECT_EQ(SentSoFar().back().event, "fresh");
}

}  // namespace
}  // namespace hc
