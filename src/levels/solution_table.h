#pragma once
// SolutionTable: the shortest solution of every level of a set, worked out once when the set is
// built (`headcount-levels verify --write-solutions`) and kept beside the set as solutions.json.
// Whatever needs a level's solution later (the content checks at every frame rate, autoplay, the
// stars of a win) reads it here instead of searching again.
//
// An entry belongs to the level as it was when it was solved: it carries a fingerprint of the
// level record, and a level changed since then finds no entry (it is searched again, and the
// content check reports the table as out of date). A table that cannot be read is logged and
// reads as empty: the solutions are only ever a shortcut to what a search would find.
//
// Board slides are kept as plain cells and direction numbers (0 north +y, 1 east +x, 2 south,
// 3 west), maze plans as their dash letters, so the table stands below the board and maze code.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/cell_coord.h"
#include "levels/level.h"

namespace hc {

struct StoredSlide {
  CellCoord tile;     // the cell the sliding tile stands on
  int direction = 0;  // 0 north, 1 east, 2 south, 3 west

  friend bool operator==(const StoredSlide&, const StoredSlide&) = default;
};

struct StoredSolution {
  std::string file;         // the level file, relative to the table's folder (for people reading it)
  std::string fingerprint;  // LevelFingerprint of the level solved
  bool maze = false;
  // Board levels: the shortest winning slides, how many arrangements the whole search met and
  // how many of those win.
  std::vector<StoredSlide> slides;
  int arrangements = 0;
  int winning = 0;
  // Maze levels: the plan's dashes ("URDL", screen directions) and when its energy is full.
  std::string dashes;
  float timeToFull = 0.0f;

  int shortest() const { return static_cast<int>(maze ? dashes.size() : slides.size()); }
  friend bool operator==(const StoredSolution&, const StoredSolution&) = default;
};

// A fingerprint of a level record (its fields and entities as written to a file): 16 hex digits.
std::string LevelFingerprint(const Level& level);

class SolutionTable {
 public:
  static constexpr const char* FILE_NAME = "solutions.json";

  // The table beside a level set file; empty when there is none or it cannot be read (logged).
  static SolutionTable LoadBeside(const std::filesystem::path& setFile);
  static std::optional<SolutionTable> FromJson(const nlohmann::ordered_json& json, std::string* error = nullptr);
  nlohmann::ordered_json ToJson() const;
  bool SaveBeside(const std::filesystem::path& setFile, std::string* error = nullptr) const;

  // The entry of this level as it is now; null when the table holds none for it.
  const StoredSolution* Find(const Level& level) const;
  // Keeps a solution under its fingerprint, replacing what the table held for it.
  void Put(StoredSolution solution);
  // Drops every entry of a level file, whatever level it held when it was solved.
  void Forget(const std::string& file);
  bool empty() const { return _entries.empty(); }
  size_t size() const { return _entries.size(); }

 private:
  std::map<std::string, StoredSolution> _entries;  // by fingerprint, so the file's order is stable
};

}  // namespace hc
