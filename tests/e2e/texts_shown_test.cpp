// Every label the booted game holds, shown or not yet, reads a text of the table (a format's
// text with its placeholders filled) or only a number; a literal written straight into a label
// shows up here by its object's path.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "board/board_scene_fixture.h"
#include "frame/texts.h"
#include "maze/maze_fixture.h"
#include "platform/ui/graphic.h"

namespace hc {
namespace {

// A pattern for one form: its words as written, anything in place of a placeholder.
std::string PatternOf(std::string_view form) {
  std::string pattern = "^";
  for (size_t i = 0; i < form.size(); ++i) {
    const char c = form[i];
    if (c == '{' && i + 1 < form.size() && form[i + 1] != '{') {
      i = form.find('}', i);
      pattern += "(.*)";
      continue;
    }
    if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

bool FromTheTable(const std::string& text, const std::vector<std::regex>& forms) {
  // Numbers, times and a piece's count ("12", "00:45", "+3", "x2") are no words to look up.
  static const std::regex number(R"(^[^A-Za-z]*$|^x[0-9]+$)");
  if (std::regex_match(text, number)) return true;
  for (const std::regex& form : forms)
    if (std::regex_match(text, form)) return true;
  return false;
}

std::string PathOf(const GameObject* go) {
  std::string path = go->name();
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

class TextsShown : public HeadlessMazeTest {};

TEST_F(TextsShown, EveryLabelOfBothModesReadsATableText) {
  std::vector<std::regex> forms;
  for (const TextEntry& e : kTextTable)
    for (const char* form : {e.forms.zero, e.forms.one, e.forms.two, e.forms.few, e.forms.many, e.forms.other})
      if (form[0] != '\0') forms.emplace_back(PatternOf(form));

  for (PlayMode mode : {PlayMode::Board, PlayMode::Maze}) {
    SCOPED_TRACE(mode == PlayMode::Maze ? "maze" : "board");
    if (mode == PlayMode::Maze) {
      TearDown();
      SetUp();
    }
    Game* game = mode == PlayMode::Maze ? BootToMaze({MazeLevelFromRows({"G..", "...", "S.."}, 60)})
                                        : BootToBoard({LevelFromRows({".#.", ".P.", "...", ".E."}, 60)});
    ASSERT_NE(game, nullptr);
    std::vector<Text*> labels;
    Engine::Current().world().FindObjectsOfType(labels, true);
    EXPECT_GT(labels.size(), 20u);
    for (const Text* label : labels)
      EXPECT_TRUE(FromTheTable(label->text, forms)) << PathOf(label->gameObject()) << ": \"" << label->text << "\"";
  }
}

}  // namespace
}  // namespace hc
