#pragma once
// Progression: the current level index (kept only in the preferences store, so every read goes
// to the store), advancing after a level, the per-level records and a few counters.
// LevelName is the small label that shows the current level number.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/item_type.h"
#include "frame/singleton_component.h"
#include "frame/texts.h"
#include "levels/level_set.h"
#include "platform/core/json.h"
#include "platform/core/object.h"

namespace hc {

struct LevelRecord {
  int32_t levelIndex = 0;
  int32_t lastPlayedIndex = 0;
  int32_t maxScore = 0;
  int32_t totalScore = 0;

  friend bool operator==(const LevelRecord&, const LevelRecord&) = default;
};

// Per-level records, stored as JSON under "__LEVELS_RECORDS":
// {"records":[{"levelIndex":0,"lastPlayedIndex":0,"maxScore":0,"totalScore":15}]}
class LevelsRecords {
 public:
  static constexpr const char* KEY = "__LEVELS_RECORDS";
  // The maze mode's records, apart from the board's: each mode numbers its levels from 0.
  static constexpr const char* MAZE_KEY = "__MAZE_LEVELS_RECORDS";
  static constexpr const char* PLAYER_COUNT_KEY = "_PlayerCountByType_{0}_{1}";
  // Level indices FindBestLevel never picks (the first levels teach the game).
  static const std::vector<int> LevelsToExcludeFromGeneration;

  std::vector<LevelRecord> records;
  // The preferences key the records are read from and saved under.
  std::string key = KEY;

  // Reads the stored records; an absent or empty text is an empty store, and one that cannot be
  // read is set aside (see stored_record.h) and read as an empty store.
  static LevelsRecords Load(const char* key = KEY);
  void Save() const;
  Json ToJson() const;

  // Notes a level played with its stars: the first record of the level (a new one when it has
  // none) takes the play index, the best score and the total. Saved unless levelIndex lies
  // outside the level set, which is logged as an error.
  void MarkLevel(int levelIndex, int actualLevelIndex, int stars);
  // A level to offer among the candidates, at random among those never played, else among those
  // played least recently, never one of LevelsToExcludeFromGeneration. When that leaves none,
  // the candidate with the lowest play index (0 when no candidate has a record).
  int FindBestLevel(const std::vector<int>& levelIndices) const;

  // A counter per item type and index.
  static int GetPlayerCountByType(ItemType type, int index);
  static void AddPlayerCountByType(ItemType type, int index);

  const LevelRecord* Find(int levelIndex) const;
};

// The two ways to play: the board of counted tiles, or the rolling ball in a maze. Each mode has
// its own level set and its own stored progression.
enum class PlayMode { Board = 0, Maze = 1 };

class Levels : public SingletonComponent<Levels> {
 public:
  static constexpr const char* TYPE_NAME = "Levels";
  static constexpr const char* LEVEL_INDEX_KEY = "_challengeLevelIndex";
  static constexpr const char* LAST_LEVEL_INDEX_KEY = "_challengeLevelIndexMax";
  static constexpr const char* LEVELS_AFTER_MYSTERY_BOX_KEY = "_levelsAfterMysteryBox";
  static constexpr const char* LAST_BONUS_LEVEL_INDEX_KEY = "_lastBonusLevelIndex";
  static constexpr const char* MAZE_LEVEL_INDEX_KEY = "_mazeLevelIndex";
  static constexpr const char* MAZE_LAST_LEVEL_INDEX_KEY = "_mazeLevelIndexMax";
  // The level index whose win is paid and not yet moved past (CoinsManager::PayLevelReward).
  static constexpr const char* PAID_LEVEL_INDEX_KEY = "_paidLevelIndex";
  static constexpr const char* MAZE_PAID_LEVEL_INDEX_KEY = "_mazePaidLevelIndex";
  // While a level chosen again from the level map is played: the level index play goes back to
  // afterwards. Absent (or negative) otherwise.
  static constexpr const char* REPLAY_RETURN_INDEX_KEY = "_replayReturnLevelIndex";
  static constexpr const char* MAZE_REPLAY_RETURN_INDEX_KEY = "_mazeReplayReturnLevelIndex";

  // ---- the mode played: it picks the level set and the stored level index. Board at start.
  static PlayMode Mode() { return _mode; }
  static void SetMode(PlayMode mode) { _mode = mode; }
  // The mode the game last opened a level in ("board" or "maze"): a start that names no mode
  // reopens in it. Board when nothing is stored or the stored name is unknown.
  static constexpr const char* PLAY_MODE_KEY = "_playMode";
  static PlayMode StoredMode();
  static void StoreMode(PlayMode mode);

  // ---- fields (scene data)
  std::shared_ptr<LevelSet> levels;  // null plays LevelSet::Current()
  bool advanceIsLinear = false;      // stored; nothing reads it
  int _SetActualLevelIndex = 0;      // inputs of ContextMenu_SetIndexes
  int _SetLevelIndex = 0;

  // ---- stored progression
  // Writing the level index also raises LastLevelIndex to it when higher, and forgets the paid
  // level (the index moved, so a win of whatever level is current now is paid afresh), in the
  // same flush. No range check: the level set is checked when a level is asked for.
  static int LevelIndex();
  static void SetLevelIndex(int value);
  static int LastLevelIndex();
  static void SetLastLevelIndex(int value);
  static int AbsoluteLevelIndex() { return LevelIndex(); }
  static void SetAbsoluteLevelIndex(int value) { SetLevelIndex(value); }
  static int LevelsAfterMysteryBox();
  static void SetLevelsAfterMysteryBox(int value);
  static int LastBonusLevelIndex();
  static void SetLastBonusLevelIndex(int value);
  // The key of the mode played that records the paid level.
  static const char* PaidLevelIndexKey();
  // At start, in each mode: a level whose reward was stored but which was not moved past (the
  // game was killed on its completed panel) counts as won and is moved past, so the next win
  // pays the next level instead of this one a second time.
  static void SettlePaidLevels();

  // The records of the mode played, read from the store on first use and kept for the life of
  // the program.
  static LevelsRecords& Records();

  // ---- the level map
  // The highest level the player may choose: the highest index ever made current (or the
  // current one, should a development command have left it higher), within the set; -1 for an
  // empty set.
  static int ReachedLevelIndex();
  static bool IsLevelReached(int levelIndex);
  // Won: the level has a record (a win marks it).
  static bool IsLevelWon(int levelIndex);
  // The best stars of the level's record, 0..3; 0 without a record.
  static int LevelStars(int levelIndex);
  // Whether the level played was chosen again from the level map, away from where play stands.
  static bool IsReplaying();
  // The level linear play stands on: where play returns after a replay; LevelIndex otherwise.
  static int ProgressLevelIndex();
  // Makes a reached level current, to be played: a level behind where play stands is a replay
  // (the level after it is where play stood, and no other level changes); choosing that level
  // itself ends the replay. A level not reached (or outside the set) is refused: false, and
  // nothing is stored.
  static bool ChooseLevel(int levelIndex);
  // Forgets a replay in progress: play goes on from the level index as it stands.
  static void EndReplay();
  // Notes a win of a level in its record, keeping the best stars.
  static void MarkLevelWon(int levelIndex, int stars);
  // The stars of a win: the level's shortest solution over the slides the player made, rated by
  // CoinsManager::GetStarsFromRatio, never fewer than one; a level whose shortest solution is
  // unknown (shortest 0 or below) earns three.
  static int StarsForWin(int shortest, int slidesMade);
  // Notes the stars of a daily win for the result panel; no level record changes.
  static void NoteDailyWin(int stars);
  // The stars of the last win this run noted (MarkLevelWon, NoteDailyWin), for the result panel;
  // 0 before any.
  static int LastWinStars();
  // The best stars of every level of the active set with a record, added up (the home view's total).
  static int TotalBestStars();
  // Forgets the kept records, so the next use reads the store again (after the store was reopened).
  static void UnloadRecords();

  // The level set of the running Levels service, else the current one.
  static LevelSet& ActiveLevelSet();

  // ---- levels
  LevelSet& GetLevelSet() const;
  // The current level. A stored index outside the set (after the set shrank) is logged as a
  // warning and play goes back to level 0. Null only when the set has no level at all.
  Level* GetLevel();
  // The level at an index; null (logged as an error) outside the set.
  Level* GetLevelByIndex(int levelIndex) const;
  // The index of that level in the set, or -1.
  int GetLevelIndex(const Level* level) const;
  // Makes the next level current and returns it; after the last level, or from an index outside
  // the set, play goes to level 0. After a replay, the level play stood on before it becomes
  // current again.
  Level* AdvanceLevel();

  // ---- development commands
  void ResetToLevel0();
  void ResetToLevel10();
  void GoToLastLevel();
  void ContextMenu_SetIndexes();
  void ContextMenu_SetRecords();

 private:
  static inline std::optional<LevelsRecords> _LevelsRecords;
  static inline std::optional<LevelsRecords> _MazeLevelsRecords;
  static inline PlayMode _mode = PlayMode::Board;
};

// A label showing a level number, counting from 1.
class LevelName : public Component {
 public:
  // Sets the label's text. The UI text element is not written yet; scene data points this at it.
  std::function<void(const std::string&)> textLevel;
  std::string format = Tr(TextId::LevelNumber);
  bool autoSet = true;

  void OnEnable() override;
  void SetLevel(int v);
};

// Registers the stored templates of the progression services ("Levels", "CoinsManager",
// "RemoteConfig", "ItemsManager"), each kept across scene loads. Safe to call again.
void RegisterProgressionTemplates();

}  // namespace hc
