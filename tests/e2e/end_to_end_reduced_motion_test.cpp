// The less-motion switch, seen in the running game: with it the home view's markers stop
// pulsing, panels open without growing, no coin flies to the balance (the balance just changes)
// and the result panel's stars and reward do not pop; without it all of that moves. The game's
// own motion (the crowds, the tiles) is not the front end's and plays either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "board/game.h"
#include "levels/coins_manager.h"
#include "levels/settings.h"
#include "platform/core/input.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "test_support/game_harness.h"
#include "ui/coins_animation.h"
#include "ui/panel_manager.h"

namespace hc {
namespace {

class EndToEndReducedMotion : public HeadlessGameTest {
 protected:
  // The largest departure from scale 1 of any of the objects over `frames` frames.
  float MostScaleChange(const std::function<std::vector<GameObject*>()>& objects, int frames) {
    float most = 0;
    for (int i = 0; i < frames; ++i) {
      Step();
      for (GameObject* go : objects()) most = std::max(most, std::abs(go->transform()->localScale().x - 1.0f));
    }
    return most;
  }
  std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    for (const auto& go : engine->world().objects())
      if (go->name() == name && go->activeInHierarchy()) out.push_back(go.get());
    return out;
  }
};

TEST_F(EndToEndReducedMotion, TheFrontEndKeepsStillWhenAskedAndMovesOtherwise) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "less motion" : "full motion");
    if (reduced) Restart();
    developmentKeys = true;
    Settings::Instance().reducedMotion = reduced;
    Settings::Instance().Save();
    Game* game = BootToBoard({CorridorLevel(), CorridorLevel()});
    ASSERT_NE(game, nullptr);

    const float pulse = MostScaleChange([&] { return Named("MysteryBoxNumber"); }, 60);
    EXPECT_EQ(pulse > 0.01f, !reduced) << "the home view's next-box marker pulses";

    GameObject* settingsButton = engine->world().Find("ButtonSettings");
    ASSERT_NE(settingsButton, nullptr);
    TapButton(settingsButton->GetComponent<Button>());
    const float grow = MostScaleChange([&] { return Named("Panel-Settings"); }, 30);
    EXPECT_EQ(grow > 0.01f, !reduced) << "a panel grows as it opens";
    PanelManager::Instance()->hidePanels();
    StepSeconds(0.5f);

    TapScreenCentre();
    const int before = CoinsManager::Coins();
    Input::InjectKeyDown(Key::kF1);
    Step();
    Input::InjectKeyUp(Key::kF1);
    // Through the panel's reveal, the reward's pop and the coins' flight.
    bool coinShown = false;
    float pop = 0;
    CoinsAnimation* fly = nullptr;
    for (int i = 0; i < 60 * 6; ++i) {
      Step();
      if (!fly) fly = engine->world().FindObjectOfType<CoinsAnimation>();
      if (fly)
        for (const Ref<Image>& image : fly->images)
          if (Image* coin = image.Get(); coin && coin->gameObject()->activeInHierarchy() && coin->color.a > 0)
            coinShown = true;
      for (const char* name : {"Star", "Reward"})
        for (GameObject* go : Named(name)) pop = std::max(pop, std::abs(go->transform()->localScale().x - 1.0f));
    }
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(coinShown, !reduced) << "coins fly to the balance";
    EXPECT_EQ(pop > 0.01f, !reduced) << "the stars and the reward pop";
    EXPECT_EQ(fly->inFlight(), 0) << "every coin reached the balance either way";
    EXPECT_GT(CoinsManager::Coins(), before);
  }
}

}  // namespace
}  // namespace hc
