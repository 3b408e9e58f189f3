#pragma once
// The level-set generator: the level-range rows and GenerateAllLevels, which builds one maze
// level per place of every row (Level::Generate with RecursiveTree) and writes each to a file.
// Level::Generate itself, with its helpers, is declared in level.h and defined in
// level_generator.cpp.
//
// LevelSet (level_set.h) keeps its range table as a std::vector<LevelRangeData> named data and
// its levels as a list; its GenerateAllLevels() calls the function below with those two.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "levels/level.h"

namespace hc {

// A run of consecutive generated levels sharing settings; each field means what the Level field
// of the same name means. The defaults are those of a new row.
struct LevelRangeData {
  int32_t length = 1;  // number of levels in the run
  int32_t zone = 10;
  int32_t width = 16;
  int32_t height = 16;
  int32_t time = 30;
  int32_t spikes = 4;
  int32_t slidingDoors = 4;
  int32_t laserWalls = 4;
  int32_t flameThrowerWalls = 0;
  int32_t trapHoles = 4;
  int32_t collectibles = 4;
  int32_t powerUps = 4;
  int32_t energyNeededTopowerUp = 0;
  std::vector<Abilities> specialAbilities;

  // The row's fields in declared order.
  nlohmann::ordered_json ToJson() const;
  // Reads a row (absent fields keep the defaults); path and field name the row in errors.
  static bool FromJson(const nlohmann::ordered_json& json, LevelRangeData& out, LevelError& error,
                       const std::string& path = "", const std::string& field = "");
};

// The six rows a new level set starts with: 30 levels from 9 by 9 up to 15 by 15.
std::vector<LevelRangeData> DefaultLevelRanges();

// The file name of the level at index (counting from 0): "Level{0}.json".
std::string LevelFileName(int index);

// A level with one row's size, time, zone, energy, abilities and piece counts, not generated yet.
Level LevelFromRow(const LevelRangeData& row);

// For each row of data with a length above 0, makes length new levels with the row's settings,
// generates each with RecursiveTree, writes it to outDir / LevelFileName(index), sets
// levels[index] (padding the list with null entries up to index) and logs
// "Created Level {0} At {1}" with the index counting from 1 and the path written. outDir is
// created when missing. Stops at the first file that cannot be written, with the error filled in.
//
// With `accept`, a level it refuses is generated again from the same row (drawing on from the
// same random source, so a seed still fixes the whole set), up to `attempts` times; the last one
// is kept, with a warning, when none is accepted, and the run then answers false with an error
// that names every such level (counting from 1).
using LevelFilter = std::function<bool(const Level&)>;
bool GenerateAllLevels(const std::vector<LevelRangeData>& data, std::vector<std::shared_ptr<Level>>& levels,
                       const std::filesystem::path& outDir, LevelError* error = nullptr, const LevelFilter& accept = {},
                       int attempts = 1);

}  // namespace hc
