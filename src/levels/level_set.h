#pragma once
// The level set: the data asset that lists the levels in play order, with the unlockable looks,
// the crowd templates by team, the tool and power-up icons and the level-range rows the level-set
// generator works from. It is read from content/levelset.json at start; the level files it lists
// are relative to the folder of that file.
//
// Loading never fails as a whole: every problem (a missing level file, a bad field) is logged as
// an error naming the file, the field and the reason, the faulty entry is left out, and the game
// goes on with the rest.
//
// The sets the game plays by default are read as an index (LoadIndex): the set file, its
// solutions and which level files are there, but no level record until play first asks for it
// (GetLevel), so starting or changing the mode parses one level instead of the whole set. A level
// file that is missing is left out when the index is read, as a full load does, so level indices
// are the same either way; a file that is there but cannot be read shows up when first needed
// (logged, kept in errors, GetLevel gives null).

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "levels/level.h"
#include "levels/level_generator.h"
#include "levels/skin.h"
#include "levels/solution_table.h"
#include "levels/tools.h"

namespace hc {

struct ToolIcon {
  std::string title;
  Tools tool = Tools::None;
  std::string sprite;
  std::string templateName;  // "template" in files
};

struct PowerUpIcon {
  std::string title;
  PowerUps powerUp = PowerUps::Energy;
  std::string sprite;
  std::string templateName;
};

// Declared with the same shape as the others; no level set lists these.
struct AbilityIcon {
  std::string title;
  Abilities ability = Abilities::Push;
  std::string sprite;
  std::string templateName;
};

class LevelSet {
 public:
  static constexpr const char* DEFAULT_FILE = "levelset.json";
  // The maze mode's levels: a set of its own, so maze and board levels keep their own order.
  static constexpr const char* MAZE_FILE = "maze_levelset.json";

  // ---- fields, in declared order
  // A level's index here is its level index. A set read as an index holds null for a level not
  // read yet: read levels through GetLevel.
  std::vector<std::shared_ptr<Level>> levels;
  std::vector<Skin> skins;                     // every look, of every item type
  std::vector<std::string> characterTemplate;  // crowd-member template per team: element team + 1
  std::vector<ToolIcon> toolsIcons;
  std::vector<PowerUpIcon> powerUpIcons;
  std::vector<Abilities> abilitiesIcons;  // stored; nothing reads it
  std::vector<LevelRangeData> data;       // rows of the level-set generator

  // ---- where it came from
  std::filesystem::path file;           // the level set file, empty for a set built in code
  std::vector<std::string> levelFiles;  // the file of each level, relative to file's folder
  std::vector<LevelError> errors;       // every problem met while loading, in file order
  // The shortest solutions kept beside the set file (solutions.json); empty for a set built in
  // code or without one.
  std::shared_ptr<const SolutionTable> solutions = std::make_shared<SolutionTable>();

  // ---- loading
  // Reads a level set file and the level files it lists. Never fails: problems are logged and
  // kept in errors, and the set holds what could be read (an empty set when the file itself is
  // unreadable).
  static std::shared_ptr<LevelSet> LoadFile(const std::filesystem::path& path);
  // Reads a level set file and its solutions, and checks its level files are there; each level
  // record is read when GetLevel first asks for it.
  static std::shared_ptr<LevelSet> LoadIndex(const std::filesystem::path& path);
  // Reads a level set file's text; its level files are looked for beside path.
  static std::shared_ptr<LevelSet> FromText(const std::string& text, const std::filesystem::path& path);
  // Reads a level set record; path names the file in errors, and its folder is where the level
  // files are looked for.
  static std::shared_ptr<LevelSet> FromJson(const nlohmann::ordered_json& json, const std::filesystem::path& path,
                                            bool indexOnly = false);
  // The record as written to a level set file (levels as their file paths).
  nlohmann::ordered_json ToJson() const;
  bool SaveFile(const std::filesystem::path& path, LevelError* error = nullptr) const;

  // ---- the current set
  // The set the game plays. Until one is made current, the shipped content/levelset.json is
  // loaded on first use (next to the program, else under the working folder).
  static LevelSet& Current();
  // Makes a set current (the program's --levelset); null goes back to the shipped set.
  static void SetCurrent(std::shared_ptr<LevelSet> set);
  // The shipped level set file as Current() looks for it. The shipped sets are read as an index.
  static std::filesystem::path DefaultFile();
  // The set the maze mode plays: the shipped maze set until another is made current.
  static LevelSet& CurrentMaze();
  static void SetCurrentMaze(std::shared_ptr<LevelSet> set);
  static std::filesystem::path DefaultMazeFile();
  // A file of the content folder (beside the program, else under the working folder).
  static std::filesystem::path ContentFile(const std::string& name);

  // ---- lookups
  int LevelCount() const { return static_cast<int>(levels.size()); }
  // The level at index, read from its file on first use and kept; null outside the set or when
  // its file cannot be read (logged once and kept in errors).
  Level* GetLevel(int index);
  // Template of a team's crowd members; empty for a team outside the list.
  std::string GetCharacterTemplate(int teamStartingWithMinusOne) const;
  // Sprite and template of the first entry of a tool or power-up; empty when none matches.
  std::string GetIconForTool(Tools tool) const;
  std::string GetTemplateForTool(Tools tool) const;
  std::string GetTemplateForPowerUp(PowerUps powerUp) const;

  // ---- looks: index counts the skins of one type, in list order
  const Skin* GetSkin(ItemType itemType, int index) const;
  std::string GetIconFor(ItemType itemType, int index) const;  // empty when there is no such skin
  glm::vec4 GetColorFor(ItemType itemType, int index) const;   // white when there is no such skin
  int GetItemsCount(ItemType itemType) const;

  // ---- generation
  // Generates the maze levels of the range rows into outDir (see level_generator.h) and points
  // the generated entries of levelFiles at the files written.
  bool GenerateAllLevels(const std::filesystem::path& outDir, LevelError* error = nullptr);

 private:
  void AddError(LevelError error);

  std::vector<bool> _unreadable;  // levels of an index whose file failed when first read
};

}  // namespace hc
