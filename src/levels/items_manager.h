#pragma once
// Unlockable looks: which items of each type (colours, hats, glasses) the player has unlocked,
// and which one is selected per type. The record of unlocked items is JSON under "__UNLOCKABLES";
// the selections are plain ints under "__UNLOCKABLES_SELECTED_{type name}". The looks themselves
// are the skins of the level set, addressed by type and index among the skins of that type.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/item_type.h"
#include "frame/singleton_component.h"
#include "platform/core/json.h"

namespace hc {

// Two parallel lists: entry i unlocks the item of type unlockedItemsTypes[i] and index
// unlockedItemsIndices[i].
struct Unlockables {
  std::vector<ItemType> unlockedItemsTypes;
  std::vector<int32_t> unlockedItemsIndices;

  // The first item of each type unlocked.
  static void GetDefaultUnlockables(Unlockables& record);
  static Unlockables Default();

  bool GetItemUnlocked(ItemType type, int index, bool defaultValue = false) const;
  bool GetItemsUnlocked(ItemType type, const std::vector<int>& indices) const;
  // Adds the entry when unlocking and it is missing; removes the first match when locking.
  void SetItemUnlocked(ItemType type, int index, bool unlock);
  std::vector<int> GetAllItemsUnlockedByType(ItemType type) const;
  int GetAllItemsUnlockedByTypeCount(ItemType type) const;
  // Unlocks (without saving) and returns the lowest index of that type not yet unlocked, among
  // the skins of the active level set; -1 when all are unlocked.
  int UnlockNext(ItemType type);
  // Kept for the shop's callers; no level lists items.
  static std::vector<int> GetLevelsWithItemType(ItemType type, int index);

  // {"unlockedItemsTypes":[0,1,2],"unlockedItemsIndices":[0,0,0]}
  Json ToJson() const;
  // Nothing (with the reason) when the record is not of this shape. Lists of different lengths
  // are cut to the shorter one, and entries of an unknown type are dropped, each with a warning.
  static std::optional<Unlockables> FromJson(const Json& json, std::string& reason);

  friend bool operator==(const Unlockables&, const Unlockables&) = default;
};

class ItemsManager : public SingletonComponent<ItemsManager> {
 public:
  static constexpr const char* TYPE_NAME = "ItemsManager";
  static constexpr const char* PLAYER_PREFS_UNLOCKABLES_KEY = "__UNLOCKABLES";
  static constexpr const char* PLAYER_PREFS_SELECTED_KEY = "__UNLOCKABLES_SELECTED_{0}";
  using ItemType = hc::ItemType;
  using Unlockables = hc::Unlockables;

  Unlockables unlockables = Unlockables::Default();
  int defaultSkinIndex = 0;
  std::map<ItemType, int> SelectionDict;  // kept empty; selections live in the store

  // Loaded when made, saved when destroyed.
  void Awake() override;
  void OnDestroy() override;

  // Reads the record; an absent or empty text is the default record, and one that cannot be
  // read is set aside and replaced by the default record.
  void Load();
  void Save() const;

  static std::string SelectedKey(ItemType type);
  int GetSelectedIndex(ItemType type) const;
  void SetSelectedIndex(ItemType type, int index);

  bool IsUnlocked(ItemType type, int index) const;
  void Unlock(ItemType type, int index);
  bool AllUnlocked(ItemType type, const std::vector<int>& indices) const;
  std::vector<int> GetAllItemsUnlockedByType(ItemType type) const;
  // 0 to n - 1 for the n skins of that type, ascending, without the unlocked ones.
  std::vector<int> GetAllItemsLockedByType(ItemType type) const;
};

}  // namespace hc
