// The shipped board levels as a set: each has a designer note naming its idea, and the set climbs
// from one-slide lessons to a closing stretch of long puzzles.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "board/board_solver.h"
#include "levels/level.h"
#include "levels/level_set.h"
#include "platform/core/json.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(HEADCOUNT_SOURCE_DIR) / "content";

TEST(ShippedBoardLevels, EveryLevelHasANoteAndTheLastTenTakeFiveSlidesOrMore) {
  std::shared_ptr<LevelSet> set = LevelSet::LoadFile(kContent / "levelset.json");
  ASSERT_GE(set->levelFiles.size(), 40u);

  std::string reason;
  const std::optional<Json> notes = ReadJsonFile((kContent / "levels" / "board" / "notes.json").string(), &reason);
  ASSERT_TRUE(notes.has_value()) << reason;
  std::map<std::string, std::string> ideas;
  for (const auto& entry : notes->at("levels")) ideas[entry.at("file").get<std::string>()] = entry.at("idea");

  const size_t count = set->levelFiles.size();
  for (size_t i = 0; i < count; ++i) {
    const fs::path file = set->levelFiles[i];
    SCOPED_TRACE(file.string());
    const auto idea = ideas.find(file.filename().string());
    ASSERT_NE(idea, ideas.end()) << "no designer note";
    EXPECT_GE(idea->second.size(), 20u) << "a note names the idea in a sentence";
    if (i + 10 < count) continue;
    const LevelResult loaded = Level::LoadFile(kContent / file);
    ASSERT_TRUE(loaded.ok());
    const SolveResult solved = SolveBoard(*loaded.level);
    ASSERT_TRUE(solved.ok()) << solved.reason;
    EXPECT_GE(solved.moves.size(), 5u);
  }
  // No note for a level the set does not list.
  EXPECT_EQ(ideas.size(), count);
}

}  // namespace
}  // namespace hc
