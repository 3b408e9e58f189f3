/*
 * Plays the coin fly-over frame by frame and checks its timing, its counters and the paths of the
 * coins. The fixture builds a layer with the effect, two counters that record what they are given,
 * and a Coins sound. The tests add images, call Play and then move the clock on with Step. Play
 * puts the amount on the leaving counter at once, and landing coins bring it in shares to the
 * general one.
 */
#include "ui/coins_animation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/sfx.h"
#include "platform/core/random.h"
#include "platform/ui/canvas_group.h"
#include "ui/coins_text.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

// A counter that notes every number it is given.
class CountingText : public CoinsText {
 public:
  // In call order. Only SetValue adds an entry, so writing value directly, as the fixture does
  // with 500, leaves no trace here.
  std::vector<int32_t> shown;
  void SetValue(int32_t v) override {
    CoinsText::SetValue(v);
    shown.push_back(v);
  }
};

// The fly-over on a full-screen layer: the source at (200, 1500), the target at (900, 150),
// coins of 80 units, a player for the Coins sound.
class CoinsAnimationTest : public UiFixture {
 protected:
  CoinsAnimationTest() {
    Random::Seed(11);
    // Created inactive so that the sound list is filled before the object becomes active.
    GameObject* sfxObject = GameObject::CreateInactive("Sfx");
    sfx = sfxObject->AddComponent<Sfx>();
    Sfx::SfxSound sound;
    sound.sfxID = Sfx::SfxID::Coins;
    sound.clips = {AudioClip::Create("coins", std::vector<float>(AudioClip::kDefaultFrequency, 0.5f))};
    sfx->sfxSounds = {sound};
    sfxObject->SetActive(true);

    GameObject* layer = CreateUiObject("CoinsLayer", canvas->transform());
    layer->GetComponent<RectTransform>()->Stretch();
    group = layer->AddComponent<CanvasGroup>();
    effect = layer->AddComponent<CoinsAnimation>();
    effect->coinsAnimationCg = group;
    effect->source = Box("Source", nullptr, {150, 1450}, {100, 100})->rectTransform();
    effect->target = Box("Target", nullptr, {850, 100}, {100, 100})->rectTransform();
    effect->startRadius = 40;
    effect->endRadius = 30;
    leaving = Box("Reward", nullptr, {0, 0}, {10, 10})->gameObject()->AddComponent<CountingText>();
    landed = Box("Wallet", nullptr, {0, 0}, {10, 10})->gameObject()->AddComponent<CountingText>();
    landed->value = 500;
    effect->coins = leaving;
    effect->coinsGeneral = landed;
  }

  // Adds to the list and keeps earlier entries, so a caller that needs an exact count clears
  // images first.
  void AddImages(int count) {
    for (int i = 0; i < count; ++i) {
      Image* coin = Box("Coin", group->transform(), {0, 0}, {80, 80});
      coin->sprite = UiSprite::kCoin;
      effect->images.emplace_back(coin);
    }
  }
  bool CoinsSoundPlays() const { return !sfx->findAllActiveObjects(Sfx::SfxID::Coins).empty(); }

  Sfx* sfx = nullptr;
  CanvasGroup* group = nullptr;
  CoinsAnimation* effect = nullptr;
  CountingText* leaving = nullptr;
  CountingText* landed = nullptr;
};

// Sound after timeBefore; end after timeBefore + maxTime * 4/3 + timeAfter + the 0.25 s fade.
TEST_F(CoinsAnimationTest, SharesCountersSoundFadeAndOneEnd) {
  struct Case {
    int images;
    int amount;
    std::vector<int32_t> shares;  // sorted
  };
  // The amount is split in whole numbers and one coin takes the rest: 10 over 3 gives 3, 3 and 4;
  // 2 over 4 gives 0, 0, 0 and 2. With no images nothing lands, yet the end must still come.
  for (const Case& c : {Case{3, 10, {3, 3, 4}}, Case{0, 10, {}}, Case{4, 2, {0, 0, 0, 2}}}) {
    SCOPED_TRACE(c.images);
    effect->images.clear();
    AddImages(c.images);
    leaving->shown.clear();
    landed->shown.clear();
    landed->value = 500;
    // A clip still playing from the previous case would break the silence check below.
    sfx->stopAll(Sfx::SfxID::Coins);
    int ends = 0;
    effect->Play(c.amount, [&] { ++ends; });
    EXPECT_EQ(leaving->value, c.amount);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "each play shows the layer again";

    Step(59);
    EXPECT_FALSE(CoinsSoundPlays());
    Step(1);
    EXPECT_TRUE(CoinsSoundPlays()) << "the sound comes after timeBefore";
    const float total = 1.0f + 1.25f * 4.0f / 3.0f + 1.0f + 0.25f;
    // The sum is about 3.92 s, or 235 frames at 60 a second. 60 have passed and 173 more make 233,
    // just short of the end; the next four go past it, which leaves room for rounding.
    Step(static_cast<int>(total / kDt) - 62);
    EXPECT_EQ(ends, 0);
    EXPECT_GT(group->alpha, 0.0f);
    Step(4);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    Step(120);
    EXPECT_EQ(ends, 1);

    std::vector<int32_t> shares;
    // Turns running totals into steps: 503, 506, 510 become 3, 3, 4. The first step is taken from
    // 500, which was never recorded, and sorting makes the landing order irrelevant.
    for (size_t i = 1; i < landed->shown.size(); ++i) shares.push_back(landed->shown[i] - landed->shown[i - 1]);
    if (!landed->shown.empty()) shares.insert(shares.begin(), landed->shown.front() - 500);
    std::sort(shares.begin(), shares.end());
    EXPECT_EQ(shares, c.shares);
    EXPECT_EQ(landed->value, 500 + (c.images > 0 ? c.amount : 0));
    EXPECT_EQ(leaving->value, c.images > 0 ? 0 : c.amount);
  }
}

// Each coin takes off inside startRadius of the source, is opaque in the air, and lands inside
// endRadius of the target, transparent again.
TEST_F(CoinsAnimationTest, CoinsFlyFromAroundTheSourceToAroundTheTarget) {
  AddImages(5);
  effect->Play(50, nullptr);
  auto at = [](const Image* coin) { return coin->rectTransform()->pivotPosition(); };
  for (const auto& coin : effect->images) {
    EXPECT_LE(glm::distance(at(coin.Get()), glm::vec2(200, 1500)), 40.0f + 1e-3f);
    EXPECT_FLOAT_EQ(coin->color.a, 0.0f);
  }
  // Summed over all five coins, so the bound below is 150 coin-frames.
  int opaqueFrames = 0;
  float travelled = 0;
  for (int frame = 0; frame < 240; ++frame) {
    glm::vec2 before = at(effect->images[0].Get());
    Step();
    travelled += glm::distance(before, at(effect->images[0].Get()));
    for (const auto& coin : effect->images) opaqueFrames += coin->color.a == 1.0f;
  }
  EXPECT_GT(opaqueFrames, 5 * 30) << "every coin is opaque for most of a flight of 0.75 s or more";
  // The straight line is about 1521 units. A coin may start 40 nearer and land 30 nearer, so 70 is
  // the most the path can shrink.
  EXPECT_GT(travelled, glm::distance(glm::vec2(200, 1500), glm::vec2(900, 150)) - 70.0f);
  for (const auto& coin : effect->images) {
    EXPECT_LE(glm::distance(at(coin.Get()), glm::vec2(900, 150)), 30.0f + 1e-3f);
    EXPECT_FLOAT_EQ(coin->color.a, 0.0f);
  }
  EXPECT_EQ(landed->value, 550);
}

TEST_F(CoinsAnimationTest, PausedGameHoldsTheEffect) {
  AddImages(2);
  int ends = 0;
  effect->Play(10, [&] { ++ends; });
  Time::SetTimeScale(0);
  // Ten seconds of frames, well beyond the effect's four, so any progress at scale 0 would show.
  Step(600);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(landed->value, 500);
  Time::SetTimeScale(1);
  Step(300);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(landed->value, 510);
}

}  // namespace
}  // namespace hc
