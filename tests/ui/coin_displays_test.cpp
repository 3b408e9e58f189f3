#include <gtest/gtest.h>

#include "frame/game_events.h"
#include "levels/coins_manager.h"
#include "platform/prefs.h"
#include "test_support/temp_dir.h"
#include "ui/coins_text.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

// A UI with a wallet over a fresh preferences store and an event hub.
class CoinDisplayTest : public UiFixture {
 protected:
  CoinDisplayTest() {
    Prefs::Open(dir.path());
    hub = GameObject::Create("GameEvents")->AddComponent<GameEvents>();
    wallet = GameObject::Create("CoinsManager")->AddComponent<CoinsManager>();
  }
  ~CoinDisplayTest() override { Prefs::Close(); }

  // A counter on an inactive object, so fields are set before it is first enabled.
  template <typename T>
  T* Counter(bool withLabel = true) {
    GameObject* object = GameObject::CreateInactive("Coins", canvas->transform());
    object->AddComponent<RectTransform>();
    T* counter = object->AddComponent<T>();
    if (withLabel) {
      label = object->AddComponent<Text>();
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
  CoinsManager::AddCoinsDirect(10);
  EXPECT_EQ(label->text, "105") << "a direct write announces nothing";
  hub->onCoinsChanged(999);
  EXPECT_EQ(label->text, "115") << "the balance is read again, the argument ignored";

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

}  // namespace
}  // namespace hc
