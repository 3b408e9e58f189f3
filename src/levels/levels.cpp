/*
 * Keeps the player's progression in the preferences store and in per-level records, and hands out
 * the level to play. Each mode has its own keys, records and level set, so nearly every call first
 * depends on Levels::Mode(). The level index, replay return index and paid marker are read from
 * the store on each use, while the records are loaded once and held in memory. A win goes through
 * MarkLevelWon into the records, then AdvanceLevel picks the next index and writes it. Changes to
 * the replay key are flushed together with the index write that follows them.
 */
#include "levels/levels.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

#include "levels/coins_manager.h"
#include "levels/daily_puzzle.h"
#include "levels/items_manager.h"
#include "levels/remote_config.h"
#include "levels/skin.h"
#include "levels/stored_record.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"

namespace hc {

// ---------------------------------------------------------------------------------------------
// records

const std::vector<int> LevelsRecords::LevelsToExcludeFromGeneration = {0, 1, 2, 3};

namespace {

// The set tested is that of the mode played now, so a maze index is only judged correctly while
// the maze is the active mode.
bool IsLevelOfSet(int levelIndex) { return levelIndex >= 0 && levelIndex < Levels::ActiveLevelSet().LevelCount(); }

}  // namespace

LevelsRecords LevelsRecords::Load(const char* key) {
  LevelsRecords store;
  // Set before the read, so that a store with nothing saved yet still writes under its own key
  // later.
  store.key = key;
  std::optional<Json> json = StoredRecord::Read(key);
  if (!json) return store;
  std::string reason;
  try {
    for (const Json& r : json->at("records")) {
      LevelRecord record;
      // The first unreadable member ends the whole read, not just this record.
      if (!StoredRecord::IntMember(r, "levelIndex", record.levelIndex, reason) ||
          !StoredRecord::IntMember(r, "lastPlayedIndex", record.lastPlayedIndex, reason) ||
          !StoredRecord::IntMember(r, "maxScore", record.maxScore, reason) ||
          !StoredRecord::IntMember(r, "totalScore", record.totalScore, reason))
        break;
      store.records.push_back(record);
    }
  } catch (const Json::exception& e) {
    reason = e.what();
  }
  // A half-read list is never kept: any reason noted above also drops the records gathered before
  // the failure.
  if (!reason.empty()) {
    StoredRecord::SetAside(key, reason);
    store.records.clear();
  }
  return store;
}

Json LevelsRecords::ToJson() const {
  Json list = Json::array();
  for (const LevelRecord& r : records)
    list.push_back({{"levelIndex", r.levelIndex},
                    {"lastPlayedIndex", r.lastPlayedIndex},
                    {"maxScore", r.maxScore},
                    {"totalScore", r.totalScore}});
  Json j;
  j["records"] = std::move(list);
  return j;
}

void LevelsRecords::Save() const { StoredRecord::Write(key, ToJson()); }

// The pointer refers into the records vector, so adding a record or reloading the store makes it
// dangle; use it before any such call.
const LevelRecord* LevelsRecords::Find(int levelIndex) const {
  for (const LevelRecord& r : records)
    if (r.levelIndex == levelIndex) return &r;
  return nullptr;
}

void LevelsRecords::MarkLevel(int levelIndex, int actualLevelIndex, int stars) {
  auto it =
      std::find_if(records.begin(), records.end(), [&](const LevelRecord& r) { return r.levelIndex == levelIndex; });
  if (it == records.end()) {
    // The play index and total start at 0 because the shared steps below fill them in. A first win
    // with 2 stars therefore ends with best 2 and total 2, not 4.
    records.push_back({levelIndex, 0, stars, 0});
    it = records.end() - 1;
  }
  it->lastPlayedIndex = actualLevelIndex;
  it->maxScore = std::max(stars, it->maxScore);
  // Added in 64 bits and clamped, since a total near the int limit would overflow: 2147483646 plus
  // 3 stays at 2147483647.
  it->totalScore = static_cast<int32_t>(std::clamp<int64_t>(int64_t{it->totalScore} + stars, INT32_MIN, INT32_MAX));
  if (!IsLevelOfSet(levelIndex)) {
    Log::Error(Format("MarkLevel: level index {0} is outside the level set of {1} levels; not saved", levelIndex,
                      Levels::ActiveLevelSet().LevelCount()));
    // Only the write is skipped here; the record in memory has already been changed.
    return;
  }
  Save();
}

// Works in three passes: split the candidates into played and unplayed, fall back to the least
// recently played ones, then filter out excluded and unknown levels. For candidates 4, 5 and 6
// last played at 9, 3 and 3, oldest becomes 3, fresh becomes 5 and 6, and one of those two is
// drawn.
int LevelsRecords::FindBestLevel(const std::vector<int>& levelIndices) const {
  // Levels never played come first; when every candidate was played, those played longest ago.
  int best = 0;
  std::vector<int> fresh;
  int oldest = INT_MAX;
  for (int i : levelIndices) {
    if (const LevelRecord* record = Find(i)) {
      if (record->lastPlayedIndex < oldest) {
        best = i;
        oldest = record->lastPlayedIndex;
      }
    } else {
      fresh.push_back(i);
      // Once an unplayed level is found, a record with a play index of 0 or more can no longer
      // replace best.
      oldest = 0;
    }
  }
  if (fresh.empty()) {
    // Every candidate has a record at this point, so oldest holds their lowest play index and all
    // that share it are gathered.
    for (int i : levelIndices) {
      const LevelRecord* record = Find(i);
      if (record && record->lastPlayedIndex == oldest) fresh.push_back(i);
    }
  }
  std::vector<int> pool;
  for (int i : fresh) {
    const auto& excluded = LevelsToExcludeFromGeneration;
    if (std::find(excluded.begin(), excluded.end(), i) != excluded.end()) continue;
    // A candidate the set does not hold would be offered and then fail to load.
    if (!IsLevelOfSet(i)) {
      Log::Error(Format("FindBestLevel: level index {0} is outside the level set; left out", i));
      continue;
    }
    pool.push_back(i);
  }
  if (pool.empty()) return best;
  return pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))];
}

namespace {
std::string PlayerCountKey(ItemType type, int index) {
  return Format(LevelsRecords::PLAYER_COUNT_KEY, ItemTypeName(type), index);
}
}  // namespace

int LevelsRecords::GetPlayerCountByType(ItemType type, int index) { return Prefs::GetInt(PlayerCountKey(type, index)); }

void LevelsRecords::AddPlayerCountByType(ItemType type, int index) {
  const std::string key = PlayerCountKey(type, index);
  const int count = Prefs::GetInt(key);
  // Stays at the largest int instead of overflowing.
  Prefs::SetInt(key, count < std::numeric_limits<int>::max() ? count + 1 : count);
  Prefs::Flush();
}

// ---------------------------------------------------------------------------------------------
// stored progression

namespace {
// The key helpers take the mode as an argument so that SettlePaidLevels can work on both modes
// without switching the one played.
const char* IndexKey(PlayMode mode) {
  return mode == PlayMode::Maze ? Levels::MAZE_LEVEL_INDEX_KEY : Levels::LEVEL_INDEX_KEY;
}
const char* LastIndexKey(PlayMode mode) {
  return mode == PlayMode::Maze ? Levels::MAZE_LAST_LEVEL_INDEX_KEY : Levels::LAST_LEVEL_INDEX_KEY;
}
const char* PaidKey(PlayMode mode) {
  return mode == PlayMode::Maze ? Levels::MAZE_PAID_LEVEL_INDEX_KEY : Levels::PAID_LEVEL_INDEX_KEY;
}
const char* IndexKey() { return IndexKey(Levels::Mode()); }
const char* LastIndexKey() { return LastIndexKey(Levels::Mode()); }

// The index after `index` in a set of `count` levels: level 0 after the last one, and from any
// index outside the set. Never computed past the int range.
int NextIndex(int index, int count) { return index >= 0 && index < count - 1 ? index + 1 : 0; }

// The last index can only rise here: with a current index of 7 and a last index of 12, writing 3
// leaves 12. The single flush also carries any replay key the caller changed just before.
void WriteLevelIndex(PlayMode mode, int value) {
  Prefs::SetInt(IndexKey(mode), value);
  Prefs::SetInt(LastIndexKey(mode), std::max(value, Prefs::GetInt(LastIndexKey(mode), 0)));
  Prefs::DeleteKey(PaidKey(mode));
  Prefs::Flush();
}
const char* ReplayReturnKey(PlayMode mode) {
  return mode == PlayMode::Maze ? Levels::MAZE_REPLAY_RETURN_INDEX_KEY : Levels::REPLAY_RETURN_INDEX_KEY;
}
const char* ReplayReturnKey() { return ReplayReturnKey(Levels::Mode()); }
// The stored return index of a replay, -1 when none runs.
int ReplayReturnIndex() { return Prefs::GetInt(ReplayReturnKey(), -1); }

// The level that follows `index` when it is won or skipped: where play stood before a replay
// (which that ends), else the next one. Written by the caller.
int NextAfter(PlayMode mode, int index, int count) {
  const int back = Prefs::GetInt(ReplayReturnKey(mode), -1);
  // A negative stored value counts as no replay, the same as an absent key.
  if (back < 0) return NextIndex(index, count);
  Prefs::DeleteKey(ReplayReturnKey(mode));
  // With play standing on index 10 and index 3 chosen again, a win of 3 gives 10 here rather than
  // 4.
  return back;
}
}  // namespace

int Levels::LevelIndex() { return Prefs::GetInt(IndexKey(), 0); }

PlayMode Levels::StoredMode() { return Prefs::GetString(PLAY_MODE_KEY) == "maze" ? PlayMode::Maze : PlayMode::Board; }

void Levels::StoreMode(PlayMode mode) { Prefs::SetString(PLAY_MODE_KEY, mode == PlayMode::Maze ? "maze" : "board"); }

void Levels::SetLevelIndex(int value) { WriteLevelIndex(Mode(), value); }

int Levels::LastLevelIndex() { return Prefs::GetInt(LastIndexKey(), 0); }

// Stores the value as given, so unlike a write of the level index it can also lower the last
// index.
void Levels::SetLastLevelIndex(int value) {
  Prefs::SetInt(LastIndexKey(), value);
  Prefs::Flush();
}

const char* Levels::PaidLevelIndexKey() { return PaidKey(Mode()); }

void Levels::SettlePaidLevels() {
  for (PlayMode mode : {PlayMode::Board, PlayMode::Maze}) {
    if (!Prefs::HasKey(PaidKey(mode))) continue;
    const int index = Prefs::GetInt(IndexKey(mode), 0);
    // A marker for another index does not concern the current level, so play must not move because
    // of it.
    if (Prefs::GetInt(PaidKey(mode), -1) != index) continue;
    // The set is loaded only here, when there is a paid level to move past.
    const LevelSet& set = mode == PlayMode::Maze ? LevelSet::CurrentMaze()
                          : HasInstance()        ? Instance()->GetLevelSet()
                                                 : LevelSet::Current();
    const int next = NextAfter(mode, index, set.LevelCount());
    Log::Info(Format("Level {0} was paid but not moved past (the game closed on its result panel); level {1} is next",
                     int64_t{index} + 1, next + 1));
    // Also deletes the paid marker, so calling SettlePaidLevels again does not move past a second
    // level.
    WriteLevelIndex(mode, next);
  }
}

int Levels::LevelsAfterMysteryBox() { return Prefs::GetInt(LEVELS_AFTER_MYSTERY_BOX_KEY, 0); }

void Levels::SetLevelsAfterMysteryBox(int value) {
  Prefs::SetInt(LEVELS_AFTER_MYSTERY_BOX_KEY, value);
  Prefs::Flush();
}

int Levels::LastBonusLevelIndex() { return Prefs::GetInt(LAST_BONUS_LEVEL_INDEX_KEY, 0); }

void Levels::SetLastBonusLevelIndex(int value) {
  Prefs::SetInt(LAST_BONUS_LEVEL_INDEX_KEY, value);
  Prefs::Flush();
}

// Each store carries its own key, so saving through the returned reference reaches the right mode
// even if the mode changes meanwhile. UnloadRecords ends the life of the reference.
LevelsRecords& Levels::Records() {
  const bool maze = Mode() == PlayMode::Maze;
  std::optional<LevelsRecords>& records = maze ? _MazeLevelsRecords : _LevelsRecords;
  if (!records) records = LevelsRecords::Load(maze ? LevelsRecords::MAZE_KEY : LevelsRecords::KEY);
  return *records;
}

void Levels::UnloadRecords() {
  _LevelsRecords.reset();
  _MazeLevelsRecords.reset();
}

// ---------------------------------------------------------------------------------------------
// the level map

int Levels::ReachedLevelIndex() {
  const int count = ActiveLevelSet().LevelCount();
  // Limited by the set because the stored indices may exceed it: a last index of 12 in a set of 10
  // levels gives 9. An empty set gives -1, which makes IsLevelReached false for every index.
  return std::min(std::max(LastLevelIndex(), LevelIndex()), count - 1);
}

bool Levels::IsLevelReached(int levelIndex) { return levelIndex >= 0 && levelIndex <= ReachedLevelIndex(); }

bool Levels::IsLevelWon(int levelIndex) { return Records().Find(levelIndex) != nullptr; }

int Levels::LevelStars(int levelIndex) {
  const LevelRecord* record = Records().Find(levelIndex);
  // Clamped on reading, since the stored best score is not limited to the star range when it is
  // written or loaded.
  return record ? std::clamp(record->maxScore, 0, 3) : 0;
}

bool Levels::IsReplaying() { return ReplayReturnIndex() >= 0; }

int Levels::ProgressLevelIndex() {
  const int back = ReplayReturnIndex();
  return back >= 0 ? back : LevelIndex();
}

bool Levels::ChooseLevel(int levelIndex) {
  if (!IsLevelReached(levelIndex)) return false;
  // Must be read before the index is written. During a replay it yields the stored return index,
  // so hopping between old levels keeps the original place: from 10, choosing 3 and then 5 still
  // returns to 10.
  const int progress = ProgressLevelIndex();
  if (levelIndex == progress) {
    Prefs::DeleteKey(ReplayReturnKey());
  } else {
    Prefs::SetInt(ReplayReturnKey(), progress);
  }
  SetLevelIndex(levelIndex);  // flushes
  return true;
}

void Levels::EndReplay() {
  if (!Prefs::HasKey(ReplayReturnKey())) return;
  Prefs::DeleteKey(ReplayReturnKey());
  Prefs::Flush();
}

namespace {
// Lives only in memory, so it starts at 0 in each run of the program.
int& LastWinStarsSlot() {
  static int stars = 0;
  return stars;
}
}  // namespace

void Levels::MarkLevelWon(int levelIndex, int stars) {
  // Only the value for the result panel is clamped; the record below receives the stars as passed.
  LastWinStarsSlot() = std::clamp(stars, 0, 3);
  // The play index of the record is how far the player had come, which grows play after play.
  Records().MarkLevel(levelIndex, LastLevelIndex(), stars);
}

int Levels::StarsForWin(int shortest, int slidesMade) {
  // Also keeps the division below from a zero divisor.
  if (shortest <= 0 || slidesMade <= 0) return 3;
  // Converted to float first, as integer division would turn 6 over 8 into 0 instead of 0.75.
  const float ratio = static_cast<float>(shortest) / static_cast<float>(slidesMade);
  return std::clamp(CoinsManager::GetStarsFromRatio(ratio), 1, 3);
}

void Levels::NoteDailyWin(int stars) { LastWinStarsSlot() = std::clamp(stars, 0, 3); }

int Levels::LastWinStars() { return LastWinStarsSlot(); }

int Levels::TotalBestStars() {
  const int count = ActiveLevelSet().LevelCount();
  int total = 0;
  for (const LevelRecord& record : Records().records)
    if (record.levelIndex >= 0 && record.levelIndex < count) total += std::clamp(record.maxScore, 0, 3);
  return total;
}

LevelSet& Levels::ActiveLevelSet() {
  // The running service comes first because it may carry its own board set in its levels field.
  if (HasInstance()) return Instance()->GetLevelSet();
  return Mode() == PlayMode::Maze ? LevelSet::CurrentMaze() : LevelSet::Current();
}

// ---------------------------------------------------------------------------------------------
// levels

LevelSet& Levels::GetLevelSet() const {
  // The levels field replaces only the board's set, so the maze is decided before it is looked at.
  if (Mode() == PlayMode::Maze) return LevelSet::CurrentMaze();
  return levels ? *levels : LevelSet::Current();
}

Level* Levels::GetLevel() {
  // The daily puzzle stands in for the board's current level while it is played.
  if (Mode() == PlayMode::Board && DailyPuzzle::IsPlaying()) return DailyPuzzle::PlayingLevel();
  const LevelSet& set = GetLevelSet();
  const int index = LevelIndex();
  if (index < 0 || index >= set.LevelCount()) {
    // Checked before the reset below, so an empty set leaves the stored index untouched.
    if (set.LevelCount() == 0) {
      Log::Error("The level set holds no level to play");
      return nullptr;
    }
    // The set may have shrunk since the index was stored (a content update, another --levelset).
    Log::Warning(Format("Stored level index {0} is outside the level set of {1} levels; playing level 0", index,
                        set.LevelCount()));
    // Stored, not just used for this call, so the next call finds a valid index. The last index
    // keeps its value.
    SetLevelIndex(0);
    return GetLevelByIndex(0);
  }
  return GetLevelByIndex(index);
}

Level* Levels::GetLevelByIndex(int levelIndex) const {
  LevelSet& set = GetLevelSet();
  if (levelIndex < 0 || levelIndex >= set.LevelCount()) {
    Log::Error(Format("Level index {0} is outside the level set of {1} levels", levelIndex, set.LevelCount()));
    return nullptr;
  }
  return set.GetLevel(levelIndex);
}

// Compares addresses, not contents, so an equal copy of a level is not found.
int Levels::GetLevelIndex(const Level* level) const {
  if (!level) return -1;
  const LevelSet& set = GetLevelSet();
  // A level not read yet cannot be the one asked about.
  for (int i = 0; i < set.LevelCount(); ++i)
    if (set.levels[static_cast<size_t>(i)].get() == level) return i;
  return -1;
}

Level* Levels::AdvanceLevel() {
  // The last level wraps around: in a set of 50, index 49 leads to 0, while the last index stays
  // at 49 or higher and the map keeps its reached levels.
  SetLevelIndex(NextAfter(Mode(), LevelIndex(), GetLevelSet().LevelCount()));
  return GetLevel();
}

void Levels::ResetToLevel0() {
  SetLevelIndex(0);
  SetLevelIndex(0);
}

void Levels::ResetToLevel10() {
  // Raises the last index to at least 164; the next write makes index 9 current without lowering
  // it, so the map stays open up to 164 or the end of the set.
  SetAbsoluteLevelIndex(164);
  SetLevelIndex(9);
}

void Levels::GoToLastLevel() {
  const int count = GetLevelSet().LevelCount();
  // Without this check an empty set would store -1 as the level index.
  if (count == 0) {
    Log::Error("The level set holds no level to go to");
    return;
  }
  SetLevelIndex(count - 1);
}

void Levels::ContextMenu_SetIndexes() {
  // The second write decides the current level; this one lasts only through the last index. Inputs
  // of 20 and 5 leave 5 current and a last index of at least 20.
  SetAbsoluteLevelIndex(_SetActualLevelIndex);
  SetLevelIndex(_SetLevelIndex);
}

// Replaces the records of the mode played in memory only; they reach the store with the next save.
void Levels::ContextMenu_SetRecords() { Records().records = {LevelRecord{0, 0, 0, 15}}; }

// ---------------------------------------------------------------------------------------------
// LevelName

void LevelName::OnEnable() {
  // With autoSet off the label keeps its text until someone calls SetLevel.
  if (!autoSet) return;
  if (Levels::Mode() == PlayMode::Board && DailyPuzzle::IsPlaying()) {
    if (textLevel) textLevel(TrFormat<TextId::DailyLevel>(DailyPuzzle::PlayingDate().ToString()));
    return;
  }
  SetLevel(Levels::LevelIndex());
}

void LevelName::SetLevel(int v) {
  // Widened before adding 1, since the stored index has no range check and the largest int would
  // overflow. An empty textLevel is skipped, as calling it would throw.
  if (textLevel) textLevel(Format(format, int64_t{v} + 1));
}

// ---------------------------------------------------------------------------------------------
// templates

namespace {
// T must offer TYPE_NAME, which serves as both template name and object name, and a
// dontDestroyOnLoad member.
template <typename T>
void RegisterService() {
  Templates::Register(T::TYPE_NAME, [](Transform* parent) {
    // Created inactive so that the component is added and its flag set before the object becomes
    // active.
    GameObject* object = GameObject::CreateInactive(T::TYPE_NAME, parent);
    object->AddComponent<T>()->dontDestroyOnLoad = true;
    object->SetActive(true);
    return object;
  });
}
}  // namespace

void RegisterProgressionTemplates() {
  RegisterService<Levels>();
  RegisterService<CoinsManager>();
  RegisterService<RemoteConfig>();
  RegisterService<ItemsManager>();
}

}  // namespace hc
