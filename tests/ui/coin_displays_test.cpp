/*
 * Drives coin counters and a row of five level markers through enabling, hub events and stepped
 * frames, then reads the outcome from label text, image colours and transform scale. A balance
 * change runs from the wallet to the hub's event and on to an enabled counter, which reads the
 * balance again. The balance and the level index are set through static calls, so tests that
 * depend on them set them before the component is enabled or stepped. The marker tests extend the
 * coin fixture with a registered template from which the row makes its markers.
 */
#include <gtest/gtest.h>

#include "frame/game_events.h"
#include "levels/coins_manager.h"
#include "levels/levels.h"
#include "platform/core/prefs.h"
#include "test_support/temp_dir.h"
#include "ui/coins_text.h"
#include "ui/ui_fixture.h"
#include "ui/ui_mystery_box_progress.h"

namespace hc {
namespace {

// A UI with a wallet over a fresh preferences store and an event hub.
class CoinDisplayTest : public UiFixture {
 protected:
  CoinDisplayTest() {
    // Members are built before this body runs, so the folder exists, and the store is open before
    // the hub and wallet are created.
    Prefs::Open(dir.path());
    hub = GameObject::Create("GameEvents")->AddComponent<GameEvents>();
    wallet = GameObject::Create("CoinsManager")->AddComponent<CoinsManager>();
  }
  // A destructor body runs before the members are destroyed, so the store closes while its folder
  // is still there.
  ~CoinDisplayTest() override { Prefs::Close(); }

  // A counter on an inactive object, so fields are set before it is first enabled.
  template <typename T>
  T* Counter(bool withLabel = true) {
    GameObject* object = GameObject::CreateInactive("Coins", canvas->transform());
    object->AddComponent<RectTransform>();
    T* counter = object->AddComponent<T>();
    if (withLabel) {
      // The fixture's label follows the newest labelled counter; a call without a label leaves it
      // on the earlier one.
      label = object->AddComponent<Text>();
      // A text no format produces, so a label still showing it was never written.
      label->text = "unset";
      counter->textCoins = label;
    }
    return counter;
  }

  TempDir dir;
  GameEvents* hub = nullptr;
  CoinsManager* wallet = nullptr;
  Text* label = nullptr;
};

TEST_F(CoinDisplayTest, CoinsTextFormatsAndWritesOnEnableOnlyWhenAsked) {
  struct Case {
    const char* format;
    bool autoSetOnEnable;
    const char* onEnable;  // the label once enabled
    const char* afterSet;  // after SetValue(25)
  };
  // The first case leaves the label alone on enable, yet SetValue still writes it: the switch
  // governs enabling only. D3 pads to three digits, so 10 shows as 010 and 25 as 025.
  for (const Case& c : {Case{"{0}", false, "unset", "25"}, Case{"+{0}", true, "+10", "+25"},
                        Case{"{0:D3} coins", true, "010 coins", "025 coins"}}) {
    SCOPED_TRACE(c.format);
    CoinsText* counter = Counter<CoinsText>();
    counter->format = c.format;
    counter->autoSetOnEnable = c.autoSetOnEnable;
    counter->gameObject()->SetActive(true);
    EXPECT_EQ(label->text, c.onEnable);
    counter->SetValue(25);
    EXPECT_EQ(label->text, c.afterSet);
  }
  CoinsText* bare = Counter<CoinsText>(false);
  bare->gameObject()->SetActive(true);
  bare->SetValue(7);
  EXPECT_EQ(bare->value, 7) << "without a label the number is only stored";
}

// The label follows announced changes, not direct writes, until it is enabled again.
TEST_F(CoinDisplayTest, CoinsFollowTheAnnouncedBalance) {
  CoinsManager::SetCoins(100);
  Coins* coins = Counter<Coins>();
  coins->gameObject()->SetActive(true);
  EXPECT_EQ(label->text, "100");
  EXPECT_EQ(hub->onCoinsChanged.listenerCount(), 1);

  wallet->AddCoins(5);
  EXPECT_EQ(label->text, "105");
  // Balance and label part here: the balance is 115 while the label keeps 105 until the next
  // announcement.
  CoinsManager::AddCoinsDirect(10);
  EXPECT_EQ(label->text, "105") << "a direct write announces nothing";
  hub->onCoinsChanged(999);
  EXPECT_EQ(label->text, "115") << "the balance is read again, the argument ignored";

  // The balance goes to 120 here and to 121 with the announced coin below. The label holds 115
  // through both and catches up when enabling reads the balance.
  CoinsManager::AddCoinsDirect(5);
  coins->gameObject()->SetActive(false);
  EXPECT_EQ(hub->onCoinsChanged.listenerCount(), 0);
  wallet->AddCoins(1);
  EXPECT_EQ(label->text, "115") << "a disabled counter does not follow";
  coins->gameObject()->SetActive(true);
  EXPECT_EQ(label->text, "121");
  EXPECT_EQ(hub->onCoinsChanged.listenerCount(), 1) << "one subscription per enable";

  // Teardown order: the hub goes first, and disabling the counter must not make a new one.
  Destroy(hub->gameObject());
  Step();
  ASSERT_FALSE(GameEvents::HasInstance());
  coins->gameObject()->SetActive(false);
  EXPECT_FALSE(GameEvents::HasInstance());
}

constexpr const char* kMarker = "CoinDisplayTest-Marker";
// Two clearly different colours, so a marker given the wrong one fails the comparison.
const glm::vec4 kDone(0, 1, 0, 1);
const glm::vec4 kNext(0, 0, 1, 1);

class MysteryBoxProgressTest : public CoinDisplayTest {
 protected:
  MysteryBoxProgressTest() {
    // A bare marker with just the parts the row fills in: a root to scale, an inner image to
    // colour and a text for the number.
    Templates::Register(kMarker, [](Transform* parent) {
      GameObject* root = CreateUiObject("Marker", parent);
      auto* marker = root->AddComponent<UIMysteryBoxProgressNumber>();
      marker->root = root->GetComponent<RectTransform>();
      marker->imageInner = CreateUiObject("Inner", root->transform())->AddComponent<Image>();
      marker->text = CreateUiObject("Number", root->transform())->AddComponent<Text>();
      return root;
    });
  }
  // Templates are process-wide, so the marker would otherwise stay registered for later tests.
  ~MysteryBoxProgressTest() override { Templates::Clear(); }

  // The level index and the fields are set before the first Step; the markers are expected to
  // exist once this returns.
  UIMysteryBoxProgress* Build(int levelIndex) {
    Levels::SetLevelIndex(levelIndex);
    GameObject* object = CreateUiObject("Progress", canvas->transform());
    auto* progress = object->AddComponent<UIMysteryBoxProgress>();
    progress->numberTemplate = kMarker;
    progress->colorDone = kDone;
    progress->colorNext = kNext;
    Step();
    return progress;
  }
  // Tests index this list by position, so they rely on the children coming back in the order of
  // their numbers.
  static std::vector<UIMysteryBoxProgressNumber*> Markers(const UIMysteryBoxProgress* progress) {
    std::vector<UIMysteryBoxProgressNumber*> out;
    progress->gameObject()->GetComponentsInChildren(out);
    return out;
  }
  static float Scale(const UIMysteryBoxProgressNumber* marker) { return marker->root->transform()->localScale().x; }
};

TEST_F(MysteryBoxProgressTest, MarkersNumberColourAndPulseTheGroupOfFive) {
  struct Case {
    int levelIndex;
    std::vector<const char*> numbers;
    int nextColoured;  // the first markers, of levels behind the player, take colorNext
    int pulsing;
  };
  // Index 7 is level 8, in the group 6 to 10: 7 % 5 = 2, so markers 0 and 1 take colorNext and
  // marker 2 pulses. Index 4 is the last place of a group, and index 10 the first place of a new
  // one.
  for (const Case& c : {Case{0, {"1", "2", "3", "4", "5"}, 0, 0}, Case{7, {"6", "7", "8", "9", "10"}, 2, 2},
                        Case{4, {"1", "2", "3", "4", "5"}, 4, 4}, Case{10, {"11", "12", "13", "14", "15"}, 0, 0}}) {
    SCOPED_TRACE(c.levelIndex);
    UIMysteryBoxProgress* progress = Build(c.levelIndex);
    auto markers = Markers(progress);
    ASSERT_EQ(markers.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      const auto* marker = markers[size_t(i)];
      EXPECT_EQ(marker->text->text, c.numbers[size_t(i)]);
      EXPECT_EQ(marker->imageInner->color, i < c.nextColoured ? kNext : kDone);
    }
    ASSERT_EQ(progress->boxes().size(), 1u);
    EXPECT_EQ(progress->boxes()[0].Get(), markers[size_t(c.pulsing)]->root.Get());
    // Halfway through the rise from 1 to 1.3, hence 1.15; the other four must stay at exactly 1.
    Step(15);  // a quarter of a second into the rise
    for (int i = 0; i < 5; ++i) {
      if (i == c.pulsing) {
        EXPECT_NEAR(Scale(markers[size_t(i)]), 1.15f, 0.01f);
      } else {
        EXPECT_FLOAT_EQ(Scale(markers[size_t(i)]), 1.0f);
      }
    }
    // The row is removed before the next case builds its own under the same canvas.
    Destroy(progress->gameObject());
    Step();
  }
}

// A pulse rises to 1.3 in half a second of game time and falls back in the next half; it stops
// while the component is disabled and starts over from 1 when it is enabled again.
TEST_F(MysteryBoxProgressTest, PulseFollowsGameTimeAndRestartsOnEnable) {
  UIMysteryBoxProgress* progress = Build(2);
  const UIMysteryBoxProgressNumber* marker = Markers(progress)[2];
  Step(30);
  EXPECT_NEAR(Scale(marker), 1.3f, 0.01f);
  Step(30);
  EXPECT_NEAR(Scale(marker), 1.0f, 0.01f);
  Time::SetTimeScale(0);
  // With time running, ten frames would lift the scale by about 0.1, far beyond the tolerance.
  Step(10);
  EXPECT_NEAR(Scale(marker), 1.0f, 0.01f) << "game time: paused, no pulse";
  Time::SetTimeScale(1);
  // Twelve of the thirty rising frames give about 1 + 0.3 * 12 / 30 = 1.12, clearly off the
  // resting size, so a frozen scale can be told from a reset one.
  Step(12);
  const float before = Scale(marker);
  EXPECT_GT(before, 1.1f);
  progress->SetEnabled(false);
  Step(10);
  EXPECT_FLOAT_EQ(Scale(marker), before) << "the pulse ended with the component disabled";
  progress->SetEnabled(true);
  // One frame into a new pulse is about 1.01; a resumed pulse would stand near 1.13 and fail.
  Step();
  EXPECT_NEAR(Scale(marker), 1.0f, 0.02f) << "started over";
  Step(15);
  EXPECT_NEAR(Scale(marker), 1.15f, 0.02f);
  EXPECT_EQ(Markers(progress).size(), 5u) << "enabling again builds nothing more";
}

}  // namespace
}  // namespace hc
