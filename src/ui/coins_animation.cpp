#include "ui/coins_animation.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "audio/sfx.h"
#include "levels/settings.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/coins_text.h"

namespace hc {

namespace {

constexpr float kFadeTime = 0.25f;

// A uniform point inside the unit sphere, by rejection (about two tries on average).
glm::vec3 InsideUnitSphere() {
  for (;;) {
    glm::vec3 p(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec2 Centre(const UiRect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// The centre of a rectangle in the layout space an image flies in.
glm::vec2 PointFor(const RectTransform* place, const RectTransform& image) {
  if (!place) return image.pivotPosition();
  return image.ScreenToParentLayout(Centre(place->screenRect()));
}

void Show(Image& image, glm::vec2 point, float alpha) {
  if (RectTransform* rect = image.rectTransform()) rect->SetPivotPosition(point);
  image.color = glm::vec4(1, 1, 1, alpha);
}

}  // namespace

void CoinsAnimation::Play(int32_t amount, std::function<void()> onEnd) {
  _onEnd = std::move(onEnd);
  // Without images no coin flies, so none is held back.
  if (!images.empty() && amount > 0) {
    _inFlight += amount;
    if (CoinsText* counter = coinsGeneral.Get()) counter->HoldBack(amount);
  }
  StartRoutine(PlayCo(amount));
}

void CoinsAnimation::OnDisable() {
  if (_inFlight <= 0) return;
  if (CoinsText* counter = coinsGeneral.Get()) counter->Land(_inFlight);
  _inFlight = 0;
}

Routine CoinsAnimation::PlayCo(int32_t amount) {
  // A second play shows again what the first one faded out.
  if (CanvasGroup* group = coinsAnimationCg.Get()) group->alpha = 1;
  if (CoinsText* counter = coins.Get()) counter->SetValue(amount);

  const int32_t n = static_cast<int32_t>(images.size());
  if (ReducedMotion()) {
    // Nothing flies: at the sound the coins leave one counter and reach the other at once.
    for (const Ref<Image>& image : images)
      if (Image* i = image.Get()) i->color = glm::vec4(1, 1, 1, 0);
    co_await Wait(timeBefore);
    Sfx::Play(Sfx::SfxID::Coins);
    if (CoinsText* counter = coins.Get()) counter->SetValue(0);
    if (CoinsText* counter = coinsGeneral.Get()) counter->Land(_inFlight);
    _inFlight = 0;
    co_await Wait(timeAfter);
    if (CanvasGroup* group = coinsAnimationCg.Get()) group->alpha = 0;
    if (_onEnd) _onEnd();
    co_return;
  }
  if (n > 0) {
    // Equal shares; the last coin carries what the division leaves over.
    const int32_t share = amount / n;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t carried = i == n - 1 ? amount - share * (n - 1) : share;
      Image* image = images[static_cast<size_t>(i)].Get();
      glm::vec2 a(0.0f), b(0.0f);
      const glm::vec3 startScatter = InsideUnitSphere();
      const glm::vec3 endScatter = InsideUnitSphere();
      if (RectTransform* rect = image ? image->rectTransform() : nullptr) {
        a = PointFor(source.Get(), *rect) + glm::vec2(startScatter) * startRadius;
        b = PointFor(target.Get(), *rect) + glm::vec2(endScatter) * endRadius;
      }
      const float flight = Random::Range(minTime, maxTime);
      const float delay = timeBefore + Random::Range(minTime, maxTime) / 3.0f;
      StartRoutine(FlyCo(image, carried, a, b, flight, delay));
    }
  }

  co_await Wait(timeBefore);
  Sfx::Play(Sfx::SfxID::Coins);
  // The last coin takes off by maxTime / 3 after the sound and lands within maxTime.
  co_await Wait(maxTime + maxTime / 3.0f);
  co_await Wait(timeAfter);

  co_await Tween(kFadeTime, Clock::Game, Ease::Linear, [&](float k) {
    if (CanvasGroup* group = coinsAnimationCg.Get()) group->alpha = 1.0f - k;
  });
  if (CanvasGroup* group = coinsAnimationCg.Get()) group->alpha = 0;
  if (_onEnd) _onEnd();
}

Routine CoinsAnimation::FlyCo(Ref<Image> image, int32_t share, glm::vec2 a, glm::vec2 b, float time, float delay) {
  if (image) Show(*image, a, 0);
  co_await Wait(delay);
  if (CoinsText* counter = coins.Get()) counter->SetValue(counter->value - share);

  // The control point bows the path sideways by up to a third of its length.
  const glm::vec2 m = (a + b) * 0.5f + glm::vec2(InsideUnitSphere()) * (glm::distance(a, b) / 3.0f);
  co_await Tween(time, Clock::Game, Ease::Linear, [&](float k) {
    const glm::vec2 p = glm::mix(glm::mix(a, m, k), glm::mix(m, b, k), k);
    // Opaque for the whole flight but its very first and last instants.
    if (image) Show(*image, p, std::clamp(Ease::SineArc(k) * 100.0f, 0.0f, 1.0f));
  });
  if (image) Show(*image, b, 0);
  const int32_t landed = std::clamp(share, 0, _inFlight);
  _inFlight -= landed;
  if (CoinsText* counter = coinsGeneral.Get()) counter->Land(landed);
}

}  // namespace hc
