// The text size setting, through the real settings panel: each tap on its button steps 100, 125,
// 150 and back to 100 %, is stored at once, and every label is drawn larger at once, within its
// box; the size comes back at the next start.

#include <gtest/gtest.h>

#include <vector>

#include "levels/settings.h"
#include "platform/render/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/front_end_panels.h"
#include "test_support/game_harness.h"
#include "ui/panel_manager.h"

namespace hc {
namespace {

class EndToEndTextSize : public HeadlessGameTest {
 protected:
  // The sizes every label on the canvases is drawn at now, and whether each stays in its box.
  std::vector<float> DrawnSizes(bool* allFit) {
    std::vector<float> sizes;
    *allFit = true;
    for (const Canvas* canvas : Canvas::All()) {
      std::vector<Text*> texts;
      canvas->gameObject()->GetComponentsInChildren<Text>(texts);
      for (const Text* text : texts) {
        if (text->text.empty() || text->wrap) continue;
        const UiFrame frame = text->GetComponent<RectTransform>()->frame();
        const float size = text->DrawnFontSize(frame);
        sizes.push_back(size);
        const float authored = text->fontSize * std::abs(frame.scale.y);
        const float width = Font::Default().Measure(text->text, size).x;
        if (size > authored + 1e-3f && width > frame.screen().width + 0.5f) *allFit = false;
      }
    }
    return sizes;
  }
};

TEST_F(EndToEndTextSize, TheButtonStepsTheSizeStoresItAndEveryLabelFollowsWithinItsBox) {
  Game* game = BootToBoard({CorridorLevel()});
  ASSERT_NE(game, nullptr);
  bool fit = true;
  const std::vector<float> authored = DrawnSizes(&fit);
  PanelManager::Instance()->showPanel(PanelNames::Settings);
  StepSeconds(1.0f);
  GameObject* buttonGo = Engine::Current().world().Find("ButtonTextSize");
  ASSERT_NE(buttonGo, nullptr);
  Button* button = buttonGo->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  for (const int expected : {125, 150}) {
    TapButton(button);
    Step();
    EXPECT_EQ(Settings::Instance().textSize, expected);
  }
  EXPECT_FLOAT_EQ(Text::TextScale(), 1.5f);
  PanelManager::Instance()->hidePanels();
  StepSeconds(1.0f);
  const std::vector<float> larger = DrawnSizes(&fit);
  ASSERT_EQ(larger.size(), authored.size());
  int grown = 0;
  for (size_t i = 0; i < larger.size(); ++i) {
    EXPECT_GE(larger[i], authored[i] - 1e-3f);
    EXPECT_LE(larger[i], authored[i] * 1.5f + 1e-3f);
    grown += larger[i] > authored[i] * 1.05f;
  }
  EXPECT_GT(grown, 3) << "the labels are drawn larger";
  EXPECT_TRUE(fit) << "a label grew out of its box";

  Restart();
  ASSERT_NE(BootToBoard({CorridorLevel()}), nullptr);
  EXPECT_EQ(Settings::Instance().textSize, 150) << "stored";
  EXPECT_FLOAT_EQ(Text::TextScale(), 1.5f) << "applied at start";
}

}  // namespace
}  // namespace hc
