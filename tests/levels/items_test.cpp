/*
 * Checks which looks the player has unlocked and selected, how that record is stored, and how
 * looks are found in the level set. ItemsManager holds an Unlockables record made of two parallel
 * lists, where a type and an index at the same position form one unlocked item. Unlocking through
 * the service saves the record, while changing the record directly does not until the service is
 * destroyed. The loading tests put text in the store, call Load and then compare the record, the
 * warning and, where the text was refused, the backup.
 */
#include <gtest/gtest.h>

#include "levels/items_manager.h"
#include "levels/stored_record.h"
#include "platform/core/log.h"
#include "progression_fixture.h"

namespace hc {
namespace {

using enum ItemType;

class ItemsTest : public ProgressionTest {
 protected:
  // The base set-up runs first, then the level set is replaced. Mixing the types makes an item's
  // index within its type differ from its position in the list: colours sit at 1, 4, 6 and 9.
  void SetUp() override {
    ProgressionTest::SetUp();
    // four colours, five hats, two glasses, interleaved
    UseLevelSet(3, {Hats, Colors, Hats, Glasses, Colors, Hats, Colors, Hats, Glasses, Colors, Hats});
  }
};

TEST_F(ItemsTest, EmptyStoreUnlocksTheFirstItemOfEachType) {
  ItemsManager* items = ItemsManager::Instance();
  EXPECT_TRUE(items->IsUnlocked(Hats, 0));
  EXPECT_FALSE(items->IsUnlocked(Hats, 1));
  EXPECT_EQ(items->GetAllItemsLockedByType(Hats), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(items->GetAllItemsLockedByType(Glasses), (std::vector<int>{1}));
  EXPECT_EQ(items->GetAllItemsUnlockedByType(Colors), (std::vector<int>{0}));
  // The stored numbers stand for Colors 0, Hats 1 and Glasses 2, each unlocked at index 0. Saved
  // games hold these numbers, so reordering ItemType would change what they mean.
  EXPECT_EQ(items->unlockables.ToJson().dump(), R"({"unlockedItemsTypes":[0,1,2],"unlockedItemsIndices":[0,0,0]})");
  EXPECT_EQ(items->GetSelectedIndex(Glasses), 0);
  // The changed default shows up at once, so the earlier read did not store its 0 as a selection.
  items->defaultSkinIndex = 2;
  EXPECT_EQ(items->GetSelectedIndex(Glasses), 2) << "an absent selection reads the default";
}

TEST_F(ItemsTest, SelectionsAreKeptPerTypeName) {
  ItemsManager* items = ItemsManager::Instance();
  items->SetSelectedIndex(Glasses, 1);
  items->SetSelectedIndex(Colors, 3);
  // The keys end in the type's name. If those names changed, selections already stored would no
  // longer be found.
  EXPECT_EQ(OnDisk("__UNLOCKABLES_SELECTED_Glasses"), 1);
  EXPECT_EQ(OnDisk("__UNLOCKABLES_SELECTED_Colors"), 3);
  EXPECT_EQ(items->GetSelectedIndex(Glasses), 1);
  EXPECT_EQ(items->GetSelectedIndex(Hats), 0);
}

TEST_F(ItemsTest, UnlockSavesOneEntryWithTheExactText) {
  ItemsManager* items = ItemsManager::Instance();
  items->Unlock(Colors, 3);
  // The repeated unlock must not add a second pair.
  items->Unlock(Colors, 3);
  const std::string expected = R"({"unlockedItemsTypes":[0,1,2,0],"unlockedItemsIndices":[0,0,0,3]})";
  EXPECT_EQ(OnDisk(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY), expected);
  EXPECT_TRUE(items->AllUnlocked(Colors, {0, 3}));
  EXPECT_FALSE(items->AllUnlocked(Colors, {0, 1, 3}));
  // No items asked for counts as all unlocked.
  EXPECT_TRUE(items->AllUnlocked(Hats, {}));
  EXPECT_EQ(items->GetAllItemsLockedByType(Colors), (std::vector<int>{1, 2}));
}

TEST_F(ItemsTest, DestroyingTheServiceSavesTheRecord) {
  ItemsManager* items = ItemsManager::Instance();
  // This goes past the service's Unlock, so nothing is written yet. The null below confirms it,
  // and leaves the destruction as the only thing that can have saved hat 4.
  items->unlockables.SetItemUnlocked(Hats, 4, true);
  EXPECT_TRUE(OnDisk(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY).is_null());
  Destroy(items->gameObject());
  engine->Step(0.02f);
  EXPECT_EQ(OnDisk(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY),
            R"({"unlockedItemsTypes":[0,1,2,1],"unlockedItemsIndices":[0,0,0,4]})");
  EXPECT_TRUE(ItemsManager::Instance()->IsUnlocked(Hats, 4)) << "a new service loads what the last one saved";
}

TEST(Unlockables, SetItemUnlockedAddsAndRemovesOneEntry) {
  Unlockables record = Unlockables::Default();
  record.SetItemUnlocked(Glasses, 0, false);
  // Removing an item takes its entry out of both lists, keeping the remaining pairs aligned.
  // Removing it again changes nothing.
  EXPECT_EQ(record.unlockedItemsTypes, (std::vector<ItemType>{Colors, Hats}));
  EXPECT_EQ(record.unlockedItemsIndices, (std::vector<int32_t>{0, 0}));
  record.SetItemUnlocked(Glasses, 0, false);
  EXPECT_EQ(record.unlockedItemsTypes.size(), 2u);
  record.SetItemUnlocked(Hats, 2, true);
  record.SetItemUnlocked(Hats, 2, true);
  EXPECT_EQ(record.GetAllItemsUnlockedByType(Hats), (std::vector<int>{0, 2}));
  EXPECT_EQ(record.GetAllItemsUnlockedByTypeCount(Hats), 2);
  EXPECT_TRUE(record.GetItemUnlocked(Glasses, 0, true)) << "the default answers a missing entry";
  EXPECT_FALSE(record.GetItemUnlocked(Glasses, 0));
  EXPECT_TRUE(Unlockables::GetLevelsWithItemType(Hats, 0).empty());
}

TEST_F(ItemsTest, UnlockNextTakesTheLowestLockedIndexUntilNoneIsLeft) {
  Unlockables record = Unlockables::Default();
  record.SetItemUnlocked(Colors, 2, true);
  EXPECT_EQ(record.UnlockNext(Colors), 1);
  EXPECT_EQ(record.UnlockNext(Colors), 3);
  EXPECT_EQ(record.UnlockNext(Colors), -1);
  // New items are appended, so the list shows the order of unlocking and is not sorted: 0 and 2
  // were there first, then came 1 and 3. Callers must not expect ascending indices.
  EXPECT_EQ(record.GetAllItemsUnlockedByType(Colors), (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(record.UnlockNext(Glasses), 1);
  EXPECT_EQ(record.UnlockNext(Glasses), -1);
}

TEST_F(ItemsTest, UnreadableRecordIsKeptAsideAndTheDefaultsAreUsed) {
  ItemsManager* items = ItemsManager::Instance();
  // The four ways to be unreadable are text cut short, a list missing, a string in place of a
  // list, and JSON that is not an object.
  for (const char* text : {R"({"unlockedItemsTypes":[0,1)", R"({"unlockedItemsTypes":[0]})",
                           R"({"unlockedItemsTypes":"0,1","unlockedItemsIndices":[0,0]})", "7"}) {
    Prefs::SetString(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY, text);
    LogCapture log;
    items->Load();
    EXPECT_EQ(items->unlockables, Unlockables::Default()) << text;
    EXPECT_TRUE(log.Contains(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY, LogLevel::Warning)) << text;
    // The refused text is kept unchanged under the backup key, so saving the defaults later does
    // not destroy the only copy.
    EXPECT_EQ(OnDisk(StoredRecord::BackupKey(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY)), text);
  }
}

TEST_F(ItemsTest, NumbersThatAreNotIntegersOfTheirRangeSetTheRecordAside) {
  struct Case {
    const char* text;
    const char* member;  // named in the warning
  };
  // 4294967296 is 2 to the power 32, which would become 0 if cut down to 32 bits and pass as a
  // valid index. The 0.5 must likewise be refused, not rounded. The warning names the list and
  // position of the bad number.
  const Case cases[] = {
      {R"({"unlockedItemsTypes":[0,1e30],"unlockedItemsIndices":[0,1]})", "\"unlockedItemsTypes[1]\""},
      {R"({"unlockedItemsTypes":[0,1],"unlockedItemsIndices":[0.5,1]})", "\"unlockedItemsIndices[0]\""},
      {R"({"unlockedItemsTypes":[0],"unlockedItemsIndices":[4294967296]})", "\"unlockedItemsIndices[0]\""},
  };
  ItemsManager* items = ItemsManager::Instance();
  for (const Case& c : cases) {
    Prefs::SetString(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY, c.text);
    LogCapture log;
    items->Load();
    EXPECT_EQ(items->unlockables, Unlockables::Default()) << c.text;
    EXPECT_TRUE(log.Contains(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY, LogLevel::Warning)) << c.text;
    EXPECT_TRUE(log.Contains(c.member, LogLevel::Warning)) << c.text;
    EXPECT_EQ(OnDisk(StoredRecord::BackupKey(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY)), c.text);
  }
}

TEST_F(ItemsTest, ListsOfDifferentLengthsKeepTheCommonPart) {
  struct Case {
    const char* text;
    std::vector<ItemType> types;
    std::vector<int32_t> indices;
  };
  // These records are repaired, not replaced by the defaults. Entries without a partner at the end
  // of the longer list are dropped. In the last case the lengths agree but 7 is no known type, so
  // the whole pair goes and Hats keeps its own index, 2.
  const Case cases[] = {
      {R"({"unlockedItemsTypes":[0,1,2,1],"unlockedItemsIndices":[0,0,0]})", {Colors, Hats, Glasses}, {0, 0, 0}},
      {R"({"unlockedItemsTypes":[0,1],"unlockedItemsIndices":[0,0,0,3]})", {Colors, Hats}, {0, 0}},
      {R"({"unlockedItemsTypes":[0,7,1],"unlockedItemsIndices":[0,0,2]})", {Colors, Hats}, {0, 2}},
  };
  ItemsManager* items = ItemsManager::Instance();
  for (const Case& c : cases) {
    Prefs::SetString(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY, c.text);
    LogCapture log;
    items->Load();
    EXPECT_EQ(items->unlockables.unlockedItemsTypes, c.types) << c.text;
    EXPECT_EQ(items->unlockables.unlockedItemsIndices, c.indices) << c.text;
    EXPECT_TRUE(log.Contains(ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY, LogLevel::Warning)) << c.text;
    // The second text has a 3 with no type beside it; it must not turn into an unlocked hat.
    EXPECT_FALSE(items->IsUnlocked(Hats, 3)) << c.text;
  }
}

// ---- looks in the level set

TEST_F(ItemsTest, SkinsAreCountedWithinTheirType) {
  const LevelSet& set = LevelSet::Current();
  EXPECT_EQ(set.GetSkin(Hats, 0), &set.skins[0]);
  // The index counts only looks of the asked type: the second hat comes after a colour, so it is
  // at position 2 of the whole list.
  EXPECT_EQ(set.GetSkin(Hats, 1), &set.skins[2]);
  EXPECT_EQ(set.GetSkin(Colors, 0), &set.skins[1]);
  EXPECT_EQ(set.GetSkin(Colors, 3), &set.skins[9]);
  EXPECT_EQ(set.GetSkin(Glasses, 1), &set.skins[8]);
  // Four colours have indices 0 to 3, so 4 is the first one past the end. Callers get null there
  // and for negative indices, and must check before using the look.
  EXPECT_EQ(set.GetSkin(Colors, 4), nullptr);
  EXPECT_EQ(set.GetSkin(Hats, -1), nullptr);
  EXPECT_EQ(set.GetItemsCount(Colors), 4);
  EXPECT_EQ(set.GetItemsCount(Hats), 5);
  EXPECT_EQ(set.GetItemsCount(Glasses), 2);
  EXPECT_EQ(set.GetColorFor(Colors, 1), set.skins[4].color);
  EXPECT_EQ(set.GetColorFor(Colors, 9), glm::vec4(1.0f)) << "white when there is no such look";
  EXPECT_EQ(set.GetIconFor(Glasses, 5), "");
}

}  // namespace
}  // namespace hc
