#pragma once
// The coin fly-over: coin images fly on curved paths from a source rectangle to a target
// rectangle while one counter counts down as coins leave and another counts up as they land;
// then the whole effect fades out and reports its end.
//
// Points and radii are canvas units of the full-screen rectangle the images are children of;
// the flight moves the images by their anchoredPosition. Every wait is game time, so a paused
// game holds the coins in the air. Random draws come from the global seeded source.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class CanvasGroup;
class CoinsText;
class Image;
class RectTransform;

class CoinsAnimation : public Component {
 public:
  Ref<CanvasGroup> coinsAnimationCg;  // faded to 0 at the end
  Ref<CoinsText> coins;               // optional: starts at the amount, counts down
  Ref<CoinsText> coinsGeneral;        // counts up as coins land
  std::vector<Ref<Image>> images;     // the coins that fly, each carrying a share
  Ref<RectTransform> source, target;
  float startRadius = 1, endRadius = 1;    // canvas units of scatter around source and target
  float minTime = 0.75f, maxTime = 1.25f;  // range of flight durations, seconds
  float timeBefore = 1;                    // seconds before the sound and the first take-off
  float timeAfter = 1;                     // seconds after the last possible landing

  // Starts the effect for `amount` coins; onEnd runs once when it has faded out. The coins are
  // held back on coinsGeneral from now until each lands.
  void Play(int32_t amount, std::function<void()> onEnd);
  // Coins of every play still to land.
  int32_t inFlight() const { return _inFlight; }

  // Stopped mid-flight (hidden, or gone with the scene), the coins in the air land at once.
  void OnDisable() override;

 private:
  Routine PlayCo(int32_t amount);
  Routine FlyCo(Ref<Image> image, int32_t share, glm::vec2 a, glm::vec2 b, float time, float delay);

  std::function<void()> _onEnd;
  int32_t _inFlight = 0;
};

}  // namespace hc
