/*
 * Keeps the player's unlocked looks and the selected look per type in the stored preferences.
 * ItemsManager holds one Unlockables value, fills it in Awake and writes it back after each Unlock
 * and in OnDestroy. Unlockables answers questions by walking its two lists together, so an edit
 * has to touch both at the same position. Selections bypass that record: they are read from and
 * written to Prefs directly, one key per type.
 */
#include "levels/items_manager.h"

#include <algorithm>

#include "levels/better_random.h"
#include "levels/levels.h"
#include "levels/skin.h"
#include "levels/stored_record.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace hc {

// ---------------------------------------------------------------------------------------------
// Unlockables

void Unlockables::GetDefaultUnlockables(Unlockables& record) {
  // Assigning whole lists discards whatever the record held, so this also resets a used record.
  record.unlockedItemsTypes = {ItemType::Colors, ItemType::Hats, ItemType::Glasses};
  record.unlockedItemsIndices = {0, 0, 0};
}

Unlockables Unlockables::Default() {
  Unlockables record;
  GetDefaultUnlockables(record);
  return record;
}

// An entry can only say "unlocked", so a missing one yields defaultValue; with the usual false
// that means locked.
bool Unlockables::GetItemUnlocked(ItemType type, int index, bool defaultValue) const {
  for (size_t i = 0; i < unlockedItemsTypes.size() && i < unlockedItemsIndices.size(); ++i)
    if (unlockedItemsTypes[i] == type && unlockedItemsIndices[i] == index) return true;
  return defaultValue;
}

bool Unlockables::GetItemsUnlocked(ItemType type, const std::vector<int>& indices) const {
  // An empty index list gives true, as all_of does on an empty range.
  return std::all_of(indices.begin(), indices.end(), [&](int index) { return GetItemUnlocked(type, index); });
}

void Unlockables::SetItemUnlocked(ItemType type, int index, bool unlock) {
  for (size_t i = 0; i < unlockedItemsTypes.size() && i < unlockedItemsIndices.size(); ++i) {
    if (unlockedItemsTypes[i] != type || unlockedItemsIndices[i] != index) continue;
    if (!unlock) {
      // Both lists lose the same position, so later entries stay paired: removing entry 1 of three
      // moves entry 2 to position 1 in each.
      unlockedItemsTypes.erase(unlockedItemsTypes.begin() + static_cast<std::ptrdiff_t>(i));
      unlockedItemsIndices.erase(unlockedItemsIndices.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Leaving at the first match keeps a repeated unlock from adding a duplicate, and ends the
    // loop before i is used on the shortened lists.
    return;
  }
  if (unlock) {
    unlockedItemsTypes.push_back(type);
    unlockedItemsIndices.push_back(index);
  }
}

std::vector<int> Unlockables::GetAllItemsUnlockedByType(ItemType type) const {
  std::vector<int> indices;
  for (size_t i = 0; i < unlockedItemsTypes.size() && i < unlockedItemsIndices.size(); ++i)
    if (unlockedItemsTypes[i] == type) indices.push_back(unlockedItemsIndices[i]);
  return indices;
}

int Unlockables::GetAllItemsUnlockedByTypeCount(ItemType type) const {
  return static_cast<int>(GetAllItemsUnlockedByType(type).size());
}

int Unlockables::UnlockNext(ItemType type) {
  // The count comes from the active level set, so the same record can have something left to
  // unlock in one set and nothing in another.
  const int count = Levels::ActiveLevelSet().GetItemsCount(type);
  for (int index = 0; index < count; ++index) {
    // Walking up from 0 fills gaps first: with 0 and 2 unlocked out of 4, the result is 1.
    if (GetItemUnlocked(type, index)) continue;
    SetItemUnlocked(type, index, true);
    return index;
  }
  return -1;
}

std::vector<int> Unlockables::GetLevelsWithItemType(ItemType /*type*/, int /*index*/) { return {}; }

Json Unlockables::ToJson() const {
  Json types = Json::array();
  // Types are stored as their numbers, so renumbering ItemType would change what saved records
  // mean.
  for (ItemType t : unlockedItemsTypes) types.push_back(static_cast<int>(t));
  Json j;
  j["unlockedItemsTypes"] = std::move(types);
  j["unlockedItemsIndices"] = unlockedItemsIndices;
  return j;
}

std::optional<Unlockables> Unlockables::FromJson(const Json& json, std::string& reason) {
  std::vector<int32_t> types;
  std::vector<int32_t> indices;
  // The shape is tested first, so the lookups below only ask for keys that exist.
  if (!json.is_object() || !json.contains("unlockedItemsTypes") || !json.contains("unlockedItemsIndices")) {
    reason = "not an object holding \"unlockedItemsTypes\" and \"unlockedItemsIndices\"";
    return std::nullopt;
  }
  if (!StoredRecord::IntList(json["unlockedItemsTypes"], "unlockedItemsTypes", types, reason) ||
      !StoredRecord::IntList(json["unlockedItemsIndices"], "unlockedItemsIndices", indices, reason))
    return std::nullopt;
  const std::string key = ItemsManager::PLAYER_PREFS_UNLOCKABLES_KEY;
  if (types.size() != indices.size()) {
    // An entry is only whole with both halves; the unmatched tail cannot say what it unlocks.
    Log::Warning(Format("Stored record \"{0}\": {1} item types but {2} indices; using the first {3}", key, types.size(),
                        indices.size(), std::min(types.size(), indices.size())));
    // With 3 types and 2 indices, common is 2 and the third type is dropped.
    const size_t common = std::min(types.size(), indices.size());
    types.resize(common);
    indices.resize(common);
  }
  Unlockables record;
  for (size_t i = 0; i < types.size(); ++i) {
    // The number comes from storage, so it is tested before the cast below turns it into an
    // ItemType. Skipping the entry drops both halves, which keeps the lists in step.
    if (!IsItemType(types[i])) {
      Log::Warning(Format("Stored record \"{0}\": entry {1} has unknown item type {2}; dropped", key, i, types[i]));
      continue;
    }
    record.unlockedItemsTypes.push_back(static_cast<ItemType>(types[i]));
    record.unlockedItemsIndices.push_back(indices[i]);
  }
  return record;
}

// ---------------------------------------------------------------------------------------------
// ItemsManager

void ItemsManager::Awake() { Load(); }

void ItemsManager::OnDestroy() { Save(); }

void ItemsManager::Load() {
  // The default goes in first, so both a missing and an unreadable record leave a usable value
  // behind. A record that reads well replaces it whole; the default items are not merged in.
  unlockables = Unlockables::Default();
  std::optional<Json> json = StoredRecord::Read(PLAYER_PREFS_UNLOCKABLES_KEY);
  if (!json) return;
  std::string reason;
  if (std::optional<Unlockables> record = Unlockables::FromJson(*json, reason))
    unlockables = std::move(*record);
  else
    StoredRecord::SetAside(PLAYER_PREFS_UNLOCKABLES_KEY, reason);
}

void ItemsManager::Save() const { StoredRecord::Write(PLAYER_PREFS_UNLOCKABLES_KEY, unlockables.ToJson()); }

// The type's name is part of the key, so changing what ItemTypeName returns would orphan stored
// selections.
std::string ItemsManager::SelectedKey(ItemType type) { return Format(PLAYER_PREFS_SELECTED_KEY, ItemTypeName(type)); }

int ItemsManager::GetSelectedIndex(ItemType type) const { return Prefs::GetInt(SelectedKey(type), defaultSkinIndex); }

// The index is stored as given, without asking whether that item is unlocked; callers that care
// ask IsUnlocked first.
void ItemsManager::SetSelectedIndex(ItemType type, int index) {
  Prefs::SetInt(SelectedKey(type), index);
  Prefs::Flush();
}

bool ItemsManager::IsUnlocked(ItemType type, int index) const { return unlockables.GetItemUnlocked(type, index); }

void ItemsManager::Unlock(ItemType type, int index) {
  // Saving at once means an unlock does not depend on OnDestroy running. An item already unlocked
  // adds no entry, but the record is still written.
  unlockables.SetItemUnlocked(type, index, true);
  Save();
}

bool ItemsManager::AllUnlocked(ItemType type, const std::vector<int>& indices) const {
  return unlockables.GetItemsUnlocked(type, indices);
}

std::vector<int> ItemsManager::GetAllItemsUnlockedByType(ItemType type) const {
  return unlockables.GetAllItemsUnlockedByType(type);
}

std::vector<int> ItemsManager::GetAllItemsLockedByType(ItemType type) const {
  BetterIntRandom bag(0, Levels::ActiveLevelSet().GetItemsCount(type));
  // The list needs a name because the span below only views it. With 5 skins and 0 and 3 unlocked,
  // 1, 2 and 4 remain.
  const std::vector<int> unlocked = GetAllItemsUnlockedByType(type);
  bag.Exclude(std::span<const int32_t>(unlocked));
  return bag.values;
}

}  // namespace hc
