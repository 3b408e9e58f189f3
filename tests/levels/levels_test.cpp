/*
 * Checks a player's stored progress: the current and highest level, the per-level records,
 * replays, the play counts, the level label and the separate progress of the maze mode. A typical
 * case calls the level service or its static accessors, then compares the live value with what
 * OnDisk finds in storage. Most cases work on a set of 30 levels counted from zero, so 29 is the
 * last index and 30 the first one outside. Records are cached in memory, so a case that writes
 * their text straight into Prefs has to unload them before it reads them. The play mode decides
 * which stored keys and which level set are used, and Restart stands for ending the program and
 * starting it again.
 */
#include "levels/levels.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "levels/coins_manager.h"
#include "levels/items_manager.h"
#include "levels/settings.h"
#include "levels/stored_record.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "progression_fixture.h"

namespace hc {
namespace {

using LevelsTest = ProgressionTest;

// With nothing stored, every index and count reads as zero and the records serialize as an empty
// list, not as null or an empty text. The level comparison is between pointers: the service hands
// out the level object the current set owns.
TEST_F(LevelsTest, EmptyStoreStartsAtTheFirstLevelWithNoRecords) {
  EXPECT_EQ(Levels::LevelIndex(), 0);
  EXPECT_EQ(Levels::LastLevelIndex(), 0);
  EXPECT_EQ(Levels::LevelsAfterMysteryBox(), 0);
  EXPECT_EQ(Levels::LastBonusLevelIndex(), 0);
  EXPECT_TRUE(Levels::Records().records.empty());
  EXPECT_EQ(Levels::Records().ToJson().dump(), R"({"records":[]})");
  EXPECT_EQ(LevelsRecords::GetPlayerCountByType(ItemType::Glasses, 0), 0);

  Levels* levels = Levels::Instance();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->GetLevel(), LevelSet::Current().GetLevel(0));
}

// Going 10 and then 3 separates the two indices: the current one follows the last call, while the
// highest stays at 10. The case calls no flush of its own, so the disk checks hold only if each
// setter writes through at once.
TEST_F(LevelsTest, LevelIndexKeepsTheHighestInLastLevelIndexAndIsFlushedAtOnce) {
  Levels::SetLevelIndex(10);
  Levels::SetLevelIndex(3);
  EXPECT_EQ(Levels::LevelIndex(), 3);
  EXPECT_EQ(Levels::AbsoluteLevelIndex(), 3);
  EXPECT_EQ(Levels::LastLevelIndex(), 10);
  EXPECT_EQ(OnDisk(Levels::LEVEL_INDEX_KEY), 3);
  EXPECT_EQ(OnDisk(Levels::LAST_LEVEL_INDEX_KEY), 10);

  Levels::SetLevelsAfterMysteryBox(4);
  Levels::SetLastBonusLevelIndex(6);
  EXPECT_EQ(OnDisk(Levels::LEVELS_AFTER_MYSTERY_BOX_KEY), 4);
  EXPECT_EQ(OnDisk(Levels::LAST_BONUS_LEVEL_INDEX_KEY), 6);
}

// An ordinary step goes from 5 to 6. From 29, the last of 30 levels, the next index wraps to 0,
// and the highest index must survive that wrap, since it is what tells which levels were reached.
TEST_F(LevelsTest, AdvanceLevelMovesOnAndWrapsAfterTheLast) {
  Levels* levels = Levels::Instance();
  LevelSet& set = LevelSet::Current();
  Levels::SetLevelIndex(5);
  EXPECT_EQ(levels->AdvanceLevel(), set.GetLevel(6));
  EXPECT_EQ(Levels::LevelIndex(), 6);

  Levels::SetLevelIndex(29);
  EXPECT_EQ(levels->AdvanceLevel(), set.GetLevel(0));
  EXPECT_EQ(Levels::LevelIndex(), 0);
  EXPECT_GE(Levels::LastLevelIndex(), 29);
  EXPECT_EQ(OnDisk(Levels::LEVEL_INDEX_KEY), 0);
}

// The command names count levels as the player sees them, so ResetToLevel10 stores index 9. The
// highest index may lie beyond the set: 164 and 200 are both kept although the set ends at 29.
TEST_F(LevelsTest, DevelopmentCommandsSetTheStoredIndices) {
  Levels* levels = Levels::Instance();
  levels->ResetToLevel10();
  EXPECT_EQ(Levels::LevelIndex(), 9);
  EXPECT_GE(Levels::LastLevelIndex(), 164);

  levels->GoToLastLevel();
  EXPECT_EQ(Levels::LevelIndex(), 29);
  levels->ResetToLevel0();
  EXPECT_EQ(Levels::LevelIndex(), 0);

  // These two fields are only inputs. Nothing is stored until ContextMenu_SetIndexes copies them,
  // 12 to the current index and 200 to the highest.
  levels->_SetActualLevelIndex = 200;
  levels->_SetLevelIndex = 12;
  levels->ContextMenu_SetIndexes();
  EXPECT_EQ(Levels::LevelIndex(), 12);
  EXPECT_EQ(Levels::LastLevelIndex(), 200);

  levels->ContextMenu_SetRecords();
  EXPECT_EQ(Levels::Records().ToJson().dump(),
            R"({"records":[{"levelIndex":0,"lastPlayedIndex":0,"maxScore":0,"totalScore":15}]})");
  EXPECT_TRUE(OnDisk(LevelsRecords::KEY).is_null()) << "replacing the cached records does not save them";
}

// A stored index at the ends of the int range moves on to the first level: the next index is
// never computed past the range, so no wrapped-around number is ever stored or shown.
TEST_F(LevelsTest, AdvanceFromAStoredIndexAtTheEndsOfTheRangeGoesToTheFirstLevel) {
  // For the largest int, adding one before the range check would overflow; one below it the sum
  // still fits but lies far outside the set. At -1 a plain increment would happen to give 0 as
  // well, and 29 is the ordinary wrap.
  for (int stored : {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1,
                     std::numeric_limits<int>::min(), -1, 29}) {
    SCOPED_TRACE(stored);
    // Written past SetLevelIndex, so the odd value reaches the current index alone and the highest
    // index is not raised to it.
    Prefs::SetInt(Levels::LEVEL_INDEX_KEY, stored);
    LogCapture log;
    EXPECT_EQ(Levels::Instance()->AdvanceLevel(), LevelSet::Current().GetLevel(0));
    EXPECT_EQ(OnDisk(Levels::LEVEL_INDEX_KEY), 0);
    // The smallest int is itself one of the stored cases, so a log line that merely quoted the
    // stored index would fail here too, not just one showing an overflowed sum.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("-2147483648"), std::string::npos) << line.text;
  }
}

// A level whose reward is stored but which was not moved past (the game was killed on its
// completed panel) is moved past at the next start, so it is not paid twice; a paid level the
// game already moved past changes nothing. Each mode keeps its own record.
TEST_F(LevelsTest, APaidLevelThatWasNotMovedPastIsMovedPastAtStart) {
  // Two levels are enough to show both outcomes in the maze: paid level 0 moves on to 1, and paid
  // level 1, the last, wraps to 0.
  auto maze = std::make_shared<LevelSet>();
  maze->levels = {std::make_shared<Level>(), std::make_shared<Level>()};
  // When index and paid are equal the reward was given but the move was not made, so 4 and 4
  // settle to 5. When paid lags behind, as with 5 and 4, the move already happened and 5 must
  // stay.
  struct Case {
    PlayMode mode;
    int index, paid;
    int after;
  } cases[] = {
      {PlayMode::Board, 4, 4, 5}, {PlayMode::Board, 29, 29, 0}, {PlayMode::Board, 5, 4, 5},
      {PlayMode::Maze, 0, 0, 1},  {PlayMode::Maze, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + (c.mode == PlayMode::Maze ? " maze" : " board"));
    Levels::SetMode(c.mode);
    Levels::SetLevelIndex(c.index);
    // PaidLevelIndexKey depends on the mode, so this write must come after SetMode; otherwise a
    // maze case would mark the board's level as paid.
    Prefs::SetInt(Levels::PaidLevelIndexKey(), c.paid);
    Prefs::Flush();
    const char* key = c.mode == PlayMode::Maze ? Levels::MAZE_LEVEL_INDEX_KEY : Levels::LEVEL_INDEX_KEY;
    // Back to the board before the restart: nothing here selects the maze again until settling is
    // done, so the maze cases prove that settling covers both modes and not just the active one.
    Levels::SetMode(PlayMode::Board);
    Restart();
    // Must be in place before settling, because the size of the maze set decides whether the next
    // index is 1 or wraps to 0.
    LevelSet::SetCurrentMaze(maze);
    Levels::SettlePaidLevels();
    EXPECT_EQ(OnDisk(key), c.after);
    Levels::SetMode(c.mode);
    EXPECT_EQ(Levels::LevelIndex(), c.after);
    Levels::SetMode(PlayMode::Board);
  }
}

// Asking for the level repairs the store as a side effect: GetLevel warns, answers the first level
// and writes index 0 to disk. The values are the first index past the end, one far past it and a
// negative one.
TEST_F(LevelsTest, StoredIndexOutsideAShrunkSetPlaysTheFirstLevel) {
  for (int stored : {30, 250, -3}) {
    Levels::SetLevelIndex(stored);
    LogCapture log;
    Level* level = Levels::Instance()->GetLevel();
    EXPECT_EQ(level, LevelSet::Current().GetLevel(0)) << stored;
    EXPECT_TRUE(log.Contains("outside the level set", LogLevel::Warning)) << stored;
    EXPECT_EQ(Levels::LevelIndex(), 0) << stored;
    EXPECT_EQ(OnDisk(Levels::LEVEL_INDEX_KEY), 0) << stored;
  }
}

// A level the set does not hold gives index -1, and an index outside the set gives null. Unlike
// GetLevel, these lookups do not fall back to the first level.
TEST_F(LevelsTest, LookupsOutsideTheSetAnswerNothing) {
  Levels* levels = Levels::Instance();
  Level stranger;
  EXPECT_EQ(levels->GetLevelIndex(&stranger), -1);
  EXPECT_EQ(levels->GetLevelIndex(LevelSet::Current().GetLevel(17)), 17);
  LogCapture log;
  EXPECT_EQ(levels->GetLevelByIndex(30), nullptr);
  EXPECT_EQ(levels->GetLevelByIndex(-1), nullptr);
  EXPECT_EQ(log.Count("outside the level set"), 2);

  // With no levels, the count minus one is -1. GoToLastLevel must leave the stored index alone in
  // that case, or every later start would read a negative index.
  UseLevelSet(0, {});
  EXPECT_EQ(levels->GetLevel(), nullptr);
  levels->GoToLastLevel();
  EXPECT_EQ(Levels::LevelIndex(), 0) << "an empty set does not store index -1";
}

// The service's own set has 3 levels, so advancing from index 2 wraps to 0. Had the current set of
// 30 been used, the same step would have led to index 3.
TEST_F(LevelsTest, ALevelSetOfTheServiceWinsOverTheCurrentOne) {
  auto own = std::make_shared<LevelSet>();
  for (int i = 0; i < 3; ++i) own->levels.push_back(std::make_shared<Level>());
  Levels* levels = Levels::Instance();
  levels->levels = own;
  Levels::SetLevelIndex(2);
  EXPECT_EQ(levels->AdvanceLevel(), own->levels[0].get());
  EXPECT_EQ(&Levels::ActiveLevelSet(), own.get());
}

// ---- records

TEST_F(LevelsTest, MarkLevelKeepsOneRecordPerLevelAndWritesTheExactText) {
  // MarkLevel takes the level, the play counter and the score. Level 5 is marked twice: the play
  // index becomes the later 14, the best score stays max(2, 1) = 2 and the total becomes 2 + 1 =
  // 3. The member order in the text is part of the check.
  LevelsRecords& records = Levels::Records();
  records.MarkLevel(5, 12, 2);
  records.MarkLevel(5, 14, 1);
  records.MarkLevel(7, 15, 3);
  const std::string expected = R"({"records":[{"levelIndex":5,"lastPlayedIndex":14,"maxScore":2,"totalScore":3},)"
                               R"({"levelIndex":7,"lastPlayedIndex":15,"maxScore":3,"totalScore":3}]})";
  EXPECT_EQ(Prefs::GetString(LevelsRecords::KEY), expected);
  EXPECT_EQ(OnDisk(LevelsRecords::KEY), expected);
  // Load parses the stored text into a new object, so this compares storage with the cached
  // records rather than the cache with itself.
  EXPECT_EQ(LevelsRecords::Load().records, records.records) << "the text reads back to the same records";
}

// Index 30 is one past the end. The record can be found in memory for the rest of the run, but the
// stored text must stay exactly as the valid mark of level 2 left it.
TEST_F(LevelsTest, MarkLevelOutsideTheSetUpdatesMemoryOnly) {
  LevelsRecords& records = Levels::Records();
  records.MarkLevel(2, 1, 1);
  const std::string saved = Prefs::GetString(LevelsRecords::KEY);
  LogCapture log;
  records.MarkLevel(30, 2, 3);
  EXPECT_TRUE(log.Contains("outside the level set", LogLevel::Error));
  ASSERT_NE(records.Find(30), nullptr);
  EXPECT_EQ(records.Find(30)->maxScore, 3);
  EXPECT_EQ(Prefs::GetString(LevelsRecords::KEY), saved);
}

TEST_F(LevelsTest, UnreadableRecordsAreKeptAsideAndTheStoreStartsEmpty) {
  // One text for each way to fail: cut off in the middle, a list where an object belongs, records
  // that are not a list, an index that is a string, and no records member at all.
  const char* broken[] = {R"({"records":[{"levelIndex":1,)", "[1,2,3]", R"({"records":5})",
                          R"({"records":[{"levelIndex":"one"}]})", R"({"other":[]})"};
  for (const char* text : broken) {
    Prefs::SetString(LevelsRecords::KEY, text);
    // Drops the cached records so that the next Records call parses the text just stored; without
    // it the cache would answer and the broken text would go unread.
    Levels::UnloadRecords();
    LogCapture log;
    EXPECT_TRUE(Levels::Records().records.empty()) << text;
    EXPECT_TRUE(log.Contains(LevelsRecords::KEY, LogLevel::Warning)) << text;
    // The backup must be the original text unchanged, and on disk before play continues, because
    // the next mark overwrites the main key.
    EXPECT_EQ(Prefs::GetString(StoredRecord::BackupKey(LevelsRecords::KEY)), text);
    EXPECT_EQ(OnDisk(StoredRecord::BackupKey(LevelsRecords::KEY)), text);
    Levels::Records().MarkLevel(4, 9, 1);
    EXPECT_EQ(Prefs::GetString(LevelsRecords::KEY),
              R"({"records":[{"levelIndex":4,"lastPlayedIndex":9,"maxScore":1,"totalScore":1}]})")
        << "play goes on and saves over the broken text";
  }
}

TEST_F(LevelsTest, NumbersThatAreNotIntegersOfTheirRangeSetTheRecordsAside) {
  struct Case {
    const char* text;
    const char* member;  // named in the warning
  };
  // The values are too large, fractional, above the int range and one below it. In the fourth text
  // the first record is valid, yet the whole list is set aside: one bad record is not skipped on
  // its own.
  const Case cases[] = {
      {R"({"records":[{"levelIndex":1,"lastPlayedIndex":0,"maxScore":0,"totalScore":1.8e21}]})", "\"totalScore\""},
      {R"({"records":[{"levelIndex":1,"lastPlayedIndex":2.5,"maxScore":0,"totalScore":0}]})", "\"lastPlayedIndex\""},
      {R"({"records":[{"levelIndex":3000000000}]})", "\"levelIndex\""},
      {R"({"records":[{"levelIndex":0},{"levelIndex":1,"maxScore":-2147483649}]})", "\"maxScore\""},
      {R"({"records":[{"levelIndex":1,"totalScore":-1e400}]})", ""},  // not JSON a double can hold
  };
  for (const Case& c : cases) {
    Prefs::SetString(LevelsRecords::KEY, c.text);
    Levels::UnloadRecords();
    LogCapture log;
    EXPECT_TRUE(Levels::Records().records.empty()) << c.text;
    EXPECT_TRUE(log.Contains(LevelsRecords::KEY, LogLevel::Warning)) << c.text;
    EXPECT_TRUE(log.Contains(c.member, LogLevel::Warning)) << c.text;
    EXPECT_EQ(OnDisk(StoredRecord::BackupKey(LevelsRecords::KEY)), c.text);
  }
  // Whole numbers written as decimals are still whole numbers.
  Prefs::SetString(LevelsRecords::KEY, R"({"records":[{"levelIndex":2.0,"totalScore":-2147483648}]})");
  // 2.0 has no fraction and is read as 2, and -2147483648 is the lowest int, one above the value
  // refused earlier. The members this record lacks do not set it aside.
  Levels::UnloadRecords();
  ASSERT_EQ(Levels::Records().records.size(), 1u);
  EXPECT_EQ(Levels::Records().records[0].levelIndex, 2);
  EXPECT_EQ(Levels::Records().records[0].totalScore, -2147483648LL);
}

// The choice among equally good levels is random, so 40 seeds are tried and the picks gathered in
// a set: comparing sets shows both that each candidate turns up and that no other does.
TEST_F(LevelsTest, FindBestLevelPrefersFreshThenLeastRecentLevels) {
  const std::vector<int> sixLevels = {0, 1, 2, 3, 4, 5};
  std::set<int> picked;
  for (uint32_t seed = 0; seed < 40; ++seed) {
    Random::Seed(seed);
    picked.insert(Levels::Records().FindBestLevel(sixLevels));
  }
  EXPECT_EQ(picked, (std::set<int>{4, 5})) << "never a teaching level, both fresh levels in turn";

  // Levels 0 to 3 are not eligible, so nothing is left to choose from and the answer is 0,
  // although that level is itself excluded from the choice.
  EXPECT_EQ(Levels::Records().FindBestLevel({0, 1, 2, 3}), 0) << "only excluded levels: the fallback";

  LevelsRecords& records = Levels::Records();
  // Level 4 gets play index 2 while the others get 10 to 15, so once no fresh level is left, 4 is
  // the one played longest ago.
  for (int i : sixLevels) records.MarkLevel(i, i == 4 ? 2 : 10 + i, 1);
  EXPECT_EQ(records.FindBestLevel(sixLevels), 4);

  // Two tied for the oldest play: either may come, nothing else.
  records.MarkLevel(5, 2, 1);
  picked.clear();
  for (uint32_t seed = 0; seed < 40; ++seed) {
    Random::Seed(seed);
    picked.insert(records.FindBestLevel(sixLevels));
  }
  EXPECT_EQ(picked, (std::set<int>{4, 5}));
}

// Level 2 is a teaching level and 45 is outside the set of 30, so no candidate remains and the
// fallback 0 is returned. The error names the index that was left out.
TEST_F(LevelsTest, FindBestLevelLeavesOutCandidatesTheSetDoesNotHold) {
  LogCapture log;
  EXPECT_EQ(Levels::Records().FindBestLevel({2, 45}), 0);
  EXPECT_TRUE(log.Contains("45", LogLevel::Error));
}

// The key is built from the type's name and the index, so hat 3 and colour 3 are counted apart.
// Renaming a type or changing this pattern would lose the counts players already have.
TEST_F(LevelsTest, PlayerCountsAreKeptPerTypeAndIndex) {
  LevelsRecords::AddPlayerCountByType(ItemType::Hats, 3);
  LevelsRecords::AddPlayerCountByType(ItemType::Hats, 3);
  LevelsRecords::AddPlayerCountByType(ItemType::Colors, 3);
  EXPECT_EQ(LevelsRecords::GetPlayerCountByType(ItemType::Hats, 3), 2);
  EXPECT_EQ(LevelsRecords::GetPlayerCountByType(ItemType::Colors, 3), 1);
  EXPECT_EQ(LevelsRecords::GetPlayerCountByType(ItemType::Hats, 4), 0);
  EXPECT_EQ(OnDisk("_PlayerCountByType_Hats_3"), 2);
  Prefs::SetInt("_PlayerCountByType_Hats_3", std::numeric_limits<int>::max());
  LevelsRecords::AddPlayerCountByType(ItemType::Hats, 3);
  EXPECT_EQ(OnDisk("_PlayerCountByType_Hats_3"), std::numeric_limits<int>::max()) << "a count saturates";
}

// ---- LevelName

TEST_F(LevelsTest, LevelNameCountsFromOne) {
  struct Case {
    int levelIndex;
    const char* format;
    const char* shown;
  };
  // The shown number is the index plus one: index 11 becomes 12, and D3 pads it to three digits,
  // giving 012.
  for (const Case& c : {Case{0, "LEVEL {0}", "LEVEL 1"}, Case{11, "{0:D3}", "012"}, Case{99, "Lv.{0}", "Lv.100"}}) {
    Levels::SetLevelIndex(c.levelIndex);
    std::string text;
    // The label starts inactive so that its format and text callback are set before activation,
    // which is when the text is written.
    GameObject* label = GameObject::CreateInactive("label");
    LevelName* name = label->AddComponent<LevelName>();
    name->format = c.format;
    name->textLevel = [&text](const std::string& t) { text = t; };
    label->SetActive(true);
    EXPECT_EQ(text, c.shown);
    Destroy(label);
    engine->Step(0.02f);
  }

  // With autoSet off, activation leaves the text alone. The stored index is still 99 from the loop
  // above, so LEVEL 5 shows that SetLevel uses its argument, and the format left unset here is
  // LEVEL {0}.
  std::string text = "unchanged";
  GameObject* label = GameObject::CreateInactive("label");
  LevelName* name = label->AddComponent<LevelName>();
  name->autoSet = false;
  name->textLevel = [&text](const std::string& t) { text = t; };
  label->SetActive(true);
  EXPECT_EQ(text, "unchanged");
  name->SetLevel(4);
  EXPECT_EQ(text, "LEVEL 5");
}

// ---- a second run

TEST_F(LevelsTest, ASecondRunSeesEveryValueTheFirstStored) {
  UseLevelSet(30, {ItemType::Colors, ItemType::Colors, ItemType::Hats, ItemType::Hats, ItemType::Glasses});
  // Stored in this order so that the highest index, 17, differs from the current one, 12;
  // otherwise a mix-up of the two keys would not show after the restart.
  Levels::SetLevelIndex(17);
  Levels::SetLevelIndex(12);
  Levels::SetLevelsAfterMysteryBox(2);
  Levels::SetLastBonusLevelIndex(8);
  Levels::Records().MarkLevel(12, 40, 3);
  LevelsRecords::AddPlayerCountByType(ItemType::Glasses, 1);
  CoinsManager* coins = CoinsManager::Instance();
  coins->AddCoins(345);
  coins->AddDiamonds(7);
  CoinsManager::SetMysteryBoxLevel(3);
  Settings& settings = Settings::Instance();
  settings.music = false;
  // A changed setting is stored by an explicit Save, whereas FinishTutorial comes after it and
  // must store its own result.
  settings.Save();
  settings.FinishTutorial(6);
  ItemsManager* items = ItemsManager::Instance();
  items->Unlock(ItemType::Hats, 1);
  items->SetSelectedIndex(ItemType::Hats, 1);

  Restart();
  // The set is supplied again after the restart, with the same skins in the same order, because
  // unlocked and selected items are stored by type and index within that type: hat 1 is the fourth
  // skin of the list.
  UseLevelSet(30, {ItemType::Colors, ItemType::Colors, ItemType::Hats, ItemType::Hats, ItemType::Glasses});

  EXPECT_EQ(Levels::LevelIndex(), 12);
  EXPECT_EQ(Levels::LastLevelIndex(), 17);
  EXPECT_EQ(Levels::LevelsAfterMysteryBox(), 2);
  EXPECT_EQ(Levels::LastBonusLevelIndex(), 8);
  EXPECT_EQ(Levels::Records().records, (std::vector<LevelRecord>{{12, 40, 3, 3}}));
  EXPECT_EQ(LevelsRecords::GetPlayerCountByType(ItemType::Glasses, 1), 1);
  EXPECT_EQ(CoinsManager::Coins(), 345);
  EXPECT_EQ(CoinsManager::Diamonds(), 7);
  EXPECT_EQ(CoinsManager::MysteryBoxLevel(), 3);
  EXPECT_FALSE(Settings::Instance().music);
  EXPECT_TRUE(Settings::Instance().DidFinishTutorial(6));
  ItemsManager* again = ItemsManager::Instance();
  EXPECT_TRUE(again->IsUnlocked(ItemType::Hats, 1));
  EXPECT_EQ(again->GetSelectedIndex(ItemType::Hats), 1);
  // No colour was unlocked in either run, so of the two colours index 0 is available from the
  // start and index 1 is locked.
  EXPECT_EQ(again->GetAllItemsLockedByType(ItemType::Colors), (std::vector<int>{1}));
}

}  // namespace
}  // namespace hc

namespace hc {
namespace {

// Switching the mode redirects the same accessors to other keys and another set. The board stays
// at 4 while the maze goes from 0 to 1 and wraps by its own size of two levels.
TEST_F(LevelsTest, TheMazeModeKeepsItsOwnLevelIndexAndLevelSet) {
  Levels::SetLevelIndex(4);
  auto maze = std::make_shared<LevelSet>();
  maze->levels = {std::make_shared<Level>(), std::make_shared<Level>()};
  LevelSet::SetCurrentMaze(maze);
  Levels::SetMode(PlayMode::Maze);
  EXPECT_EQ(Levels::LevelIndex(), 0) << "the maze starts at its own first level";
  Levels::SetLevelIndex(1);
  EXPECT_EQ(OnDisk(Levels::MAZE_LEVEL_INDEX_KEY), 1);
  EXPECT_EQ(OnDisk(Levels::LEVEL_INDEX_KEY), 4) << "the board's stored index is untouched";
  EXPECT_EQ(&Levels::ActiveLevelSet(), maze.get());
  EXPECT_EQ(Levels::Instance()->GetLevel(), maze->levels[1].get());
  Levels::Instance()->AdvanceLevel();
  EXPECT_EQ(Levels::LevelIndex(), 0) << "past the last maze level play wraps to the first";
  Levels::SetMode(PlayMode::Board);
  EXPECT_EQ(Levels::LevelIndex(), 4);
}

}  // namespace
}  // namespace hc

namespace hc {
namespace {

// Level 7 of 30 reached: the map chooses levels 1 to 7 only, and a replay moves nothing stored
// but the level index, until play returns to level 7.
TEST_F(LevelsTest, TheLevelMapChoosesReachedLevelsAndAReplayReturnsWherePlayStood) {
  Levels* levels = Levels::Instance();
  Levels::SetLevelIndex(6);
  // The highest reached index is 6, so 7 is refused although the set holds it; 29 is the last
  // level, 30 lies outside and -1 is negative. A refusal must store neither an index nor a return
  // point.
  for (int refused : {7, 29, 30, -1}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(Levels::ChooseLevel(refused));
    EXPECT_EQ(OnDisk(Levels::LEVEL_INDEX_KEY), 6);
    EXPECT_TRUE(OnDisk(Levels::REPLAY_RETURN_INDEX_KEY).is_null());
  }

  // The first choice remembers 6 as the place to return to. The second is made during the replay
  // and must keep that 6 instead of storing 2, the level being replayed.
  ASSERT_TRUE(Levels::ChooseLevel(2));
  ASSERT_TRUE(Levels::ChooseLevel(4)) << "a later level, still reached";
  EXPECT_EQ(OnDisk(Levels::LEVEL_INDEX_KEY), 4);
  EXPECT_EQ(OnDisk(Levels::LAST_LEVEL_INDEX_KEY), 6);
  EXPECT_EQ(OnDisk(Levels::REPLAY_RETURN_INDEX_KEY), 6);
  Restart();
  EXPECT_TRUE(Levels::IsReplaying()) << "a replay outlives the program";
  // Advancing from replayed level 4 goes to the return point 6, not to 5, and clears the stored
  // return index.
  EXPECT_EQ(Levels::Instance()->AdvanceLevel(), LevelSet::Current().levels[6].get());
  EXPECT_FALSE(Levels::IsReplaying());
  EXPECT_TRUE(OnDisk(Levels::REPLAY_RETURN_INDEX_KEY).is_null());

  // A replay won and paid, and the game killed on its result panel: the next start goes back too.
  ASSERT_TRUE(Levels::ChooseLevel(2));
  // Stands in for a paid win that was not moved past. Settling must use the return point here as
  // well: the index becomes 6, not 2 + 1 = 3.
  Prefs::SetInt(Levels::PaidLevelIndexKey(), 2);
  Prefs::Flush();
  Restart();
  Levels::SettlePaidLevels();
  EXPECT_EQ(Levels::LevelIndex(), 6);
  EXPECT_FALSE(Levels::IsReplaying());

  // Choosing the level play stands on ends a replay; the next level follows it as usual.
  ASSERT_TRUE(Levels::ChooseLevel(3));
  ASSERT_TRUE(Levels::ChooseLevel(6));
  EXPECT_FALSE(Levels::IsReplaying());
  Levels::Instance()->AdvanceLevel();
  EXPECT_EQ(Levels::LevelIndex(), 7);

  // Past the last level play wraps to the first and goes on from there, every level reached.
  Levels::SetLevelIndex(29);
  // Fetched again because the pointer taken at the top of the case dates from before the two
  // restarts.
  levels = Levels::Instance();
  levels->AdvanceLevel();
  // Index 0 after the wrap is not a replay: the highest index is still 29, yet the next advance
  // goes to 1 and does not jump back to where play had been.
  EXPECT_EQ(Levels::ReachedLevelIndex(), 29);
  levels->AdvanceLevel();
  EXPECT_EQ(Levels::LevelIndex(), 1);
}

// The second win on level 1 brings fewer stars and must not lower the stored 2. The maze writes
// its records under a key of its own, with the stars as maxScore, so winning its level 0 leaves
// the board's level 0 unwon.
TEST_F(LevelsTest, AWinMarksTheLevelOfItsOwnModeAndKeepsTheBestStars) {
  auto maze = std::make_shared<LevelSet>();
  maze->levels = {std::make_shared<Level>(), std::make_shared<Level>()};
  LevelSet::SetCurrentMaze(maze);
  Levels::MarkLevelWon(1, 2);
  Levels::MarkLevelWon(1, 1);
  EXPECT_TRUE(Levels::IsLevelWon(1));
  EXPECT_EQ(Levels::LevelStars(1), 2);
  EXPECT_FALSE(Levels::IsLevelWon(0));
  Levels::SetMode(PlayMode::Maze);
  EXPECT_FALSE(Levels::IsLevelWon(1)) << "the maze's level 2 is not the board's";
  Levels::MarkLevelWon(0, 3);
  EXPECT_EQ(OnDisk(LevelsRecords::MAZE_KEY),
            R"({"records":[{"levelIndex":0,"lastPlayedIndex":0,"maxScore":3,"totalScore":3}]})");
  Levels::SetMode(PlayMode::Board);
  EXPECT_FALSE(Levels::IsLevelWon(0));
}

}  // namespace
}  // namespace hc
