#include "ui/ui_mystery_box_progress.h"

#include <algorithm>
#include <cmath>

#include "levels/levels.h"
#include "levels/settings.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace hc {

namespace {
constexpr float kPulseSpeed = 2.0f;  // one rise and fall a second
constexpr float kPulseScale = 1.3f;

// A triangle wave: 0 -> length -> 0 as t runs over 2 * length.
float PingPong(float t, float length) {
  const float m = std::fmod(t, 2.0f * length);
  return std::clamp(length - std::abs(m - length), 0.0f, length);
}
}  // namespace

void UIMysteryBoxProgress::Start() {
  _built = true;
  const int level = Levels::LevelIndex();
  const int progress = Levels::ProgressLevelIndex();
  const int first = (level / GROUP_SIZE) * GROUP_SIZE;
  for (int i = 1; i <= GROUP_SIZE; ++i) {
    GameObject* object = Templates::Instantiate(numberTemplate, transform());
    if (!object) return;  // logged by the registry
    object->SetActive(true);
    const int number = first + i;
    UIMysteryBoxProgressNumber* marker = object->GetComponent<UIMysteryBoxProgressNumber>();
    if (!marker) continue;
    // Levels behind the player take colorNext; the current one and those ahead take colorDone.
    // A level played again from the level map leaves the player where they stood: the levels
    // behind that place keep their colour.
    if (Image* inner = marker->imageInner.Get()) inner->color = number - 1 < progress ? colorNext : colorDone;
    if (Text* label = marker->text.Get()) label->text = Format("{0}", number);
    if (number == level + 1) {
      _boxes.push_back(marker->root);
      StartPulse(marker->root);
    }
  }
}

void UIMysteryBoxProgress::OnEnable() {
  if (!_built) return;
  // A loop notices a disable only when it next resumes, so an old one could still run beside its
  // replacement.
  for (RoutineHandle& pulse : _pulses) pulse.Stop();
  _pulses.clear();
  for (const auto& box : _boxes) StartPulse(box);
}

void UIMysteryBoxProgress::StartPulse(const Ref<RectTransform>& rect) {
  _pulses.push_back(StartRoutine(LoopScaleInOutCo(rect, kPulseSpeed, kPulseScale)));
}

Routine UIMysteryBoxProgress::LoopScaleInOutCo(Ref<RectTransform> rect, float speed, float scale) {
  float elapsed = 0;
  while (isActiveAndEnabled()) {
    if (RectTransform* r = rect.Get()) {
      const float s = ReducedMotion() ? 1.0f : 1.0f + (scale - 1.0f) * PingPong(elapsed * speed, 1.0f);
      r->transform()->SetLocalScale(glm::vec3(s));
    }
    co_await NextFrame();
    elapsed += Time::deltaTime();
  }
}

}  // namespace hc
