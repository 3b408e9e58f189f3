#include "levels/level_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "test_support/temp_dir.h"

namespace hc {
namespace {

using Json = nlohmann::ordered_json;

// Tests only read or copy from this folder; what they save goes to a TempDir.
const std::filesystem::path kShippedSet = std::filesystem::path(HEADCOUNT_SOURCE_DIR) / "content" / "levelset.json";

// The stream is a temporary, so it is flushed and closed when the statement ends and a LoadFile
// right after it sees the whole text.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Hue in degrees (0 is red), or a negative number for a colour too pale or grey to have one.
float Hue(const glm::vec4& c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  const float chroma = hi - lo;
  // Returning here also keeps the divisions below away from zero: white or any pure grey has a
  // chroma of 0.
  if (chroma < 0.15f) return -1.0f;
  float h;
  // Exact comparison works because hi is a copy of one of the channels. Adding 6 before fmod keeps
  // reds that lean to blue positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, which is 330 degrees and
  // not -30.
  if (hi == c.r)
    h = std::fmod((c.g - c.b) / chroma + 6.0f, 6.0f);
  else if (hi == c.g)
    h = (c.b - c.r) / chroma + 2.0f;
  else
    h = (c.r - c.g) / chroma + 4.0f;
  // The sum above counts sixths of the colour circle, so pure blue is 4 and becomes 240 degrees.
  return h * 60.0f;
}

TEST(LevelSet, TheShippedSetLoadsWhole) {
  LogCapture log;
  auto set = LevelSet::LoadFile(kShippedSet);
  // ADD_FAILURE does not stop the test, so one run lists the full set of load errors.
  for (const LevelError& e : set->errors) ADD_FAILURE() << e.ToString();
  ASSERT_GE(set->LevelCount(), 3);
  EXPECT_EQ(set->levelFiles.size(), set->levels.size());
  for (const auto& level : set->levels) {
    ASSERT_NE(level, nullptr);
    // A board level has floor, one crowd of each team and something to slide.
    auto count = [&](LevelEntityType type) {
      return std::count_if(level->entities.begin(), level->entities.end(),
                           [&](const auto& e) { return e->type == type; });
    };
    EXPECT_EQ(count(LevelEntityType::TilePlayer), 1);
    EXPECT_EQ(count(LevelEntityType::TileEnemy), 1);
    EXPECT_GT(count(LevelEntityType::Tile), 0);
    EXPECT_GT(count(LevelEntityType::Goal), 0);
  }

  EXPECT_EQ(set->GetItemsCount(ItemType::Colors), 6);
  EXPECT_EQ(set->GetItemsCount(ItemType::Hats), 5);
  EXPECT_EQ(set->GetItemsCount(ItemType::Glasses), 5);
  // The index counts within the skins of one type, not within the whole skins list.
  for (int i = 0; i < 6; ++i) {
    const Skin* skin = set->GetSkin(ItemType::Colors, i);
    ASSERT_NE(skin, nullptr);
    EXPECT_FALSE(skin->title.empty());
    EXPECT_FALSE(skin->icon.empty());
    // The enemy crowd is red; a player colour near it would make the teams hard to tell apart.
    const float hue = Hue(skin->color);
    if (hue >= 0) {
      // Hue is a circle with red at both 0 and 360, so the distance is taken the shorter way
      // round. A hue of 330 is 30 from red and fails, while 60 passes. Pale and grey colours have
      // a negative hue and skip the check.
      EXPECT_GE(std::min(hue, 360.0f - hue), 45.0f) << skin->title;
    }
  }
  for (ItemType type : {ItemType::Hats, ItemType::Glasses}) {
    for (int i = 0; i < set->GetItemsCount(type); ++i) {
      const Skin* skin = set->GetSkin(type, i);
      EXPECT_FALSE(skin->templateName.empty()) << skin->title;
      EXPECT_GT(skin->templateOffset.y, 0.0f) << skin->title;  // worn on the head, not at the feet
    }
  }

  // One template for each of the teams -1, 0 and 1, in that order.
  EXPECT_EQ(set->characterTemplate.size(), 3u);
  EXPECT_FALSE(set->GetCharacterTemplate(0).empty());
  for (Tools tool : {Tools::Dynamite, Tools::FreezeTime, Tools::Teleport, Tools::Rush}) {
    EXPECT_FALSE(set->GetIconForTool(tool).empty());
    EXPECT_FALSE(set->GetTemplateForTool(tool).empty());
  }
  EXPECT_FALSE(set->GetTemplateForPowerUp(PowerUps::Energy).empty());

  // The shipped range rows are the six rows a new set starts with.
  ASSERT_EQ(set->data.size(), 6u);
  const auto defaults = DefaultLevelRanges();
  // Comparing the JSON covers the fields a row writes out without naming them here. The size check
  // above must be fatal, since this loop indexes set->data by the defaults' count.
  for (size_t i = 0; i < defaults.size(); ++i) EXPECT_EQ(set->data[i].ToJson(), defaults[i].ToJson()) << i;
}

TEST(LevelSet, LookupsByTeamToolAndType) {
  LevelSet set;
  set.characterTemplate = {"neutral", "player", "enemy"};
  set.toolsIcons = {{"Rush", Tools::Rush, "rush.png", "RushTool"}, {"Rush again", Tools::Rush, "other.png", "Other"}};
  set.powerUpIcons = {{"Energy", PowerUps::Energy, "energy.png", "EnergyPickup"}};
  // The colour sits between the two hats on purpose, so that the second hat has index 1 among hats
  // but index 2 in the list.
  Skin hat1{"Cap", ItemType::Hats, "cap", glm::vec4(1), "Cap", {}};
  Skin red{"Red", ItemType::Colors, "red", {1, 0, 0, 1}, "", {}};
  Skin hat2{"Crown", ItemType::Hats, "crown", glm::vec4(1), "Crown", {}};
  set.skins = {hat1, red, hat2};

  // A team's template is at team + 1: -1 reads entry 0 and 1 reads entry 2. Team 2 would need
  // entry 3 of a list of three, so it yields an empty name and an error in the log.
  EXPECT_EQ(set.GetCharacterTemplate(-1), "neutral");
  EXPECT_EQ(set.GetCharacterTemplate(1), "enemy");
  LogCapture log;
  EXPECT_EQ(set.GetCharacterTemplate(2), "");
  EXPECT_TRUE(log.Contains("team 2", LogLevel::Error));
  EXPECT_EQ(set.GetIconForTool(Tools::Rush), "rush.png");  // the first entry wins
  EXPECT_EQ(set.GetTemplateForTool(Tools::Rush), "RushTool");
  EXPECT_EQ(set.GetIconForTool(Tools::Dynamite), "");
  EXPECT_EQ(set.GetTemplateForPowerUp(PowerUps::Energy), "EnergyPickup");

  ASSERT_NE(set.GetSkin(ItemType::Hats, 1), nullptr);
  EXPECT_EQ(set.GetSkin(ItemType::Hats, 1)->title, "Crown");  // the third skin of the list
  EXPECT_EQ(set.GetSkin(ItemType::Glasses, 0), nullptr);
  EXPECT_EQ(set.GetIconFor(ItemType::Colors, 0), "red");
  EXPECT_EQ(set.GetColorFor(ItemType::Colors, 0), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(set.GetColorFor(ItemType::Colors, 4), glm::vec4(1));  // white when there is none
  EXPECT_EQ(set.GetItemsCount(ItemType::Hats), 2);
}

TEST(LevelSet, ASavedSetReadsBackTheSame) {
  TempDir dir;
  auto shipped = LevelSet::LoadFile(kShippedSet);
  ASSERT_TRUE(shipped->errors.empty());
  // The level files travel with the set, relative to its folder.
  for (const std::string& f : shipped->levelFiles)
    std::filesystem::copy_file(kShippedSet.parent_path() / f, dir.path() / std::filesystem::path(f).filename());
  // Work on a copy, because the shipped set is compared with the result at the end.
  LevelSet copy = *shipped;
  // The level files were copied flat into the temporary folder, so the paths lose their folders
  // too. This needs file names that are unique across the set; copy_file throws when the target
  // already exists.
  for (std::string& f : copy.levelFiles) f = std::filesystem::path(f).filename().string();
  ASSERT_TRUE(copy.SaveFile(dir.path() / "set.json"));
  auto back = LevelSet::LoadFile(dir.path() / "set.json");
  EXPECT_TRUE(back->errors.empty());
  EXPECT_EQ(back->ToJson(), copy.ToJson());
  ASSERT_EQ(back->LevelCount(), shipped->LevelCount());
  for (int i = 0; i < back->LevelCount(); ++i)
    EXPECT_EQ(back->levels[static_cast<size_t>(i)]->ToJson(), shipped->levels[static_cast<size_t>(i)]->ToJson());
}

TEST(LevelSet, BrokenEntriesAreReportedAndLeftOut) {
  TempDir dir;
  Level good;
  good.width = good.height = 2;
  good.AddEntity({0, 0}, LevelEntityType::Tile, 0);
  std::filesystem::create_directories(dir.path() / "levels");
  ASSERT_TRUE(good.SaveFile(dir.path() / "levels" / "good.json"));
  // The closing brace is left out, so the file opens but does not parse.
  WriteText(dir.path() / "levels" / "broken.json", R"({"width": 2)");
  // Good and bad entries are mixed in the same lists, which shows that a bad one is dropped
  // without taking its neighbours along. The good level is listed twice because duplicates must
  // survive.
  const std::string setText = R"({
    "levels": ["levels/good.json", "levels/missing.json", "levels/broken.json", 5, "levels/good.json"],
    "skins": [{"title": "Blue", "type": 0, "color": [0, 0, 1]}, {"title": "Odd", "type": 7},
              {"title": "Bad colour", "type": 0, "color": [2, 0, 0]}],
    "toolsIcons": [{"title": "Rush", "tool": 4}, {"title": "Nothing", "tool": 9}],
    "data": [{"length": 2, "width": 5, "height": 5}, {"length": 1, "width": 0}],
    "colour": 3
  })";
  const auto path = dir.path() / "set.json";
  WriteText(path, setText);
  LogCapture log;
  auto set = LevelSet::LoadFile(path);

  EXPECT_EQ(set->LevelCount(), 2);  // the two good entries, in order
  EXPECT_EQ(set->levelFiles, (std::vector<std::string>{"levels/good.json", "levels/good.json"}));
  ASSERT_EQ(set->skins.size(), 1u);
  EXPECT_EQ(set->skins[0].color, glm::vec4(0, 0, 1, 1));  // alpha defaults to opaque
  EXPECT_EQ(set->toolsIcons.size(), 1u);
  ASSERT_EQ(set->data.size(), 1u);
  EXPECT_EQ(set->data[0].length, 2);

  struct Want {
    std::string path;
    std::string field;
    std::string reasonHas;
  };
  const std::string name = path.string();
  // Errors are expected in this order. A level file that cannot be read is reported under its own
  // path with no field; a bad entry is reported under the set's path with its place in the JSON.
  // Those indexes count the entries as written, so the bad colour is skins[2] although only one
  // skin is kept.
  const Want wants[] = {
      {(dir.path() / "levels" / "missing.json").string(), "", "cannot open"},
      {(dir.path() / "levels" / "broken.json").string(), "", "parse error"},
      {name, "levels[3]", "expected the path of a level file"},
      {name, "skins[1].type", "expected an item type"},
      {name, "skins[2].color[0]", "from 0 to 1"},
      {name, "toolsIcons[1].tool", "expected a tool"},
      {name, "data[1].width", "must be 1 to 128"},
      {name, "colour", "unknown field"},
  };
  // Fatal, because the loop below indexes both lists by the same count.
  ASSERT_EQ(set->errors.size(), std::size(wants));
  for (size_t i = 0; i < std::size(wants); ++i) {
    EXPECT_EQ(set->errors[i].path, wants[i].path) << i;
    EXPECT_EQ(set->errors[i].field, wants[i].field) << i;
    EXPECT_NE(set->errors[i].reason.find(wants[i].reasonHas), std::string::npos) << i << ": " << set->errors[i].reason;
    EXPECT_TRUE(log.Contains(set->errors[i].ToString(), LogLevel::Error)) << i;
  }
}

TEST(LevelSet, AnUnreadableSetIsEmptyAndReported) {
  TempDir dir;
  struct Case {
    const char* name;
    // The case name also becomes the file name, so the cases do not overwrite one another.
    const char* text;  // null: no file at all
    const char* reasonHas;
  };
  const Case cases[] = {
      {"no file", nullptr, ""},
      {"not JSON", "{\"levels\": [", "parse error"},
      {"not an object", "[]", "expected a JSON object"},
      {"no levels", "{\"levels\": []}", "nothing to play"},
  };
  for (const Case& c : cases) {
    const auto path = dir.path() / (std::string(c.name) + ".json");
    if (c.text) WriteText(path, c.text);
    LogCapture log;
    auto set = LevelSet::LoadFile(path);
    ASSERT_NE(set, nullptr) << c.name;
    EXPECT_EQ(set->LevelCount(), 0) << c.name;
    ASSERT_FALSE(set->errors.empty()) << c.name;
    EXPECT_EQ(set->errors.back().path, path.string()) << c.name;
    EXPECT_NE(set->errors.back().reason.find(c.reasonHas), std::string::npos) << c.name;
    EXPECT_FALSE(log.Lines().empty()) << c.name;
  }
}

TEST(LevelSet, GenerateAllLevelsWithTheDefaultRows) {
  TempDir dir;
  LevelSet set;
  // Set before generating, because the level paths are stored relative to this file's folder.
  set.file = dir.path() / "levelset.json";
  set.data = DefaultLevelRanges();
  Random::Seed(3);
  LogCapture log;
  ASSERT_TRUE(set.GenerateAllLevels(dir.path() / "levels" / "maze"));
  // The lengths of the default rows add up to 30. Files are numbered from 0 and the log from 1, so
  // level 30 is in Level29.json.
  ASSERT_EQ(set.LevelCount(), 30);
  const std::string last = (dir.path() / "levels" / "maze" / "Level29.json").string();
  EXPECT_EQ(log.Lines().back().text, "Created Level 30 At " + last);
  // The set now lists the files written, relative to its own folder, so it can be saved and read.
  EXPECT_EQ(set.levelFiles.front(), "levels/maze/Level0.json");
  EXPECT_EQ(set.levelFiles.back(), "levels/maze/Level29.json");
  ASSERT_TRUE(set.SaveFile(set.file));
  auto back = LevelSet::LoadFile(set.file);
  EXPECT_TRUE(back->errors.empty());
  ASSERT_EQ(back->LevelCount(), 30);
  // The last level is compared in full, which shows that the relative path led back to the right
  // file.
  EXPECT_EQ(back->levels[29]->ToJson(), set.levels[29]->ToJson());
}

// The shipped sets are what the game reads at start and at each mode change: their level files
// are read one by one as play reaches them, not all at once.
TEST(LevelSet, TheShippedSetsReadNoLevelBeforeItIsNeeded) {
  LogCapture log;
  for (bool maze : {false, true}) {
    LevelSet::SetCurrent(nullptr);
    LevelSet::SetCurrentMaze(nullptr);
    LevelSet& set = maze ? LevelSet::CurrentMaze() : LevelSet::Current();
    ASSERT_GE(set.LevelCount(), 3) << maze;
    EXPECT_EQ(std::count_if(set.levels.begin(), set.levels.end(), [](const auto& l) { return l != nullptr; }), 0)
        << maze;
  }
  LevelSet::SetCurrent(nullptr);
  LevelSet::SetCurrentMaze(nullptr);
}

// An index tells the levels that are there at once, and reads each when it is first asked for:
// a missing file is left out as a full load leaves it out, so both number the levels alike.
TEST(LevelSet, AnIndexReadsEachLevelWhenFirstAsked) {
  TempDir dir;
  Level small, wide;
  small.width = small.height = 2;
  small.AddEntity({0, 0}, LevelEntityType::Tile, 0);
  wide = small;
  wide.width = 5;
  std::filesystem::create_directories(dir.path() / "levels");
  ASSERT_TRUE(small.SaveFile(dir.path() / "levels" / "small.json"));
  ASSERT_TRUE(wide.SaveFile(dir.path() / "levels" / "wide.json"));
  WriteText(dir.path() / "levels" / "broken.json", R"({"width": 2)");
  const auto path = dir.path() / "set.json";
  WriteText(path, R"({"levels": ["levels/small.json", "levels/missing.json", "levels/broken.json",
                                 "levels/wide.json"]})");
  LogCapture log;
  auto full = LevelSet::LoadFile(path);
  auto index = LevelSet::LoadIndex(path);

  // Known at once: the missing file, and that the broken one is there.
  ASSERT_EQ(index->LevelCount(), 3);
  EXPECT_EQ(index->levelFiles,
            (std::vector<std::string>{"levels/small.json", "levels/broken.json", "levels/wide.json"}));
  ASSERT_EQ(index->errors.size(), 1u);
  EXPECT_EQ(index->errors[0].ToString(), full->errors[0].ToString());
  EXPECT_EQ(std::count(index->levels.begin(), index->levels.end(), nullptr), 3);

  // The level after the broken one keeps its index: the full load, which leaves the broken one
  // out, numbers it one lower.
  Level* last = index->GetLevel(2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->width, 5);
  EXPECT_EQ(index->GetLevel(2), last);  // kept, not read again
  EXPECT_EQ(index->levels[0], nullptr);
  EXPECT_EQ(index->GetLevel(0)->ToJson(), full->GetLevel(0)->ToJson());
  EXPECT_EQ(full->GetLevel(1)->ToJson(), last->ToJson());

  EXPECT_EQ(index->GetLevel(1), nullptr);
  ASSERT_EQ(index->errors.size(), 2u);
  EXPECT_EQ(index->errors[1].ToString(), full->errors[1].ToString());
  EXPECT_TRUE(log.Contains(index->errors[1].ToString(), LogLevel::Error));
  EXPECT_EQ(index->GetLevel(1), nullptr);
  EXPECT_EQ(index->errors.size(), 2u);  // reported once
  EXPECT_EQ(index->GetLevel(3), nullptr);
  EXPECT_EQ(index->GetLevel(-1), nullptr);
}

}  // namespace
}  // namespace hc
