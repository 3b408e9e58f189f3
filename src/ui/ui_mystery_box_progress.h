#pragma once
// Mystery box progress: five numbered markers for the player's group of five levels (levels 1-5,
// 6-10, ...). Markers of the levels already behind the player take colorNext, the current and
// later ones colorDone, and the current level's marker pulses.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_draw.h"

namespace hc {

class Image;
class RectTransform;
class Text;

// One marker: the rectangle that pulses, its number and the inner image that takes the colour.
class UIMysteryBoxProgressNumber : public Component {
 public:
  Ref<RectTransform> root;
  Ref<Text> text;
  Ref<Image> imageInner;
};

class UIMysteryBoxProgress : public Component {
 public:
  static constexpr int GROUP_SIZE = 5;

  // The stored template (Templates) of one marker; it carries a UIMysteryBoxProgressNumber.
  std::string numberTemplate;
  std::string boxTemplate;  // a box look; not used by the code
  glm::vec4 colorDone{1.0f};
  glm::vec4 colorNext{1.0f};
  UiSprite spriteBoxDone = UiSprite::kGift;  // not used by the code

  // The marker roots that pulse (the current level's).
  const std::vector<Ref<RectTransform>>& boxes() const { return _boxes; }

  // Builds the markers for the current level.
  void Start() override;
  // Enabled again: the pulses start over.
  void OnEnable() override;

 private:
  void StartPulse(const Ref<RectTransform>& rect);
  // Scales between 1 and `scale` in a triangle wave of game time (period 2 / speed seconds)
  // while this component stays enabled.
  Routine LoopScaleInOutCo(Ref<RectTransform> rect, float speed, float scale);

  std::vector<Ref<RectTransform>> _boxes;
  std::vector<RoutineHandle> _pulses;
  bool _built = false;
};

}  // namespace hc
