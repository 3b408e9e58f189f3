#pragma once
// The panel a lost level opens: retry the level, or skip it by watching a rewarded video. On the
// last level of the set there is nothing to skip to, so the skip button is hidden. Its title and
// icon say why the level was lost ("TIME'S UP", "DEFEATED", ...).

#include <glm/vec4.hpp>

#include "frame/fail_reason.h"
#include "platform/core/object.h"
#include "platform/ui/ui_draw.h"

namespace hc {

class Button;
class Image;
class Text;
class UISwitcher;

class PanelLevelFailed : public Component {
 public:
  // --- scene data
  Ref<UISwitcher> switcher;  // view 0 the choice, view 1 while the choice is carried out
  Ref<Button> buttonSkip;
  Ref<Button> buttonReload;
  Ref<Text> title;  // the reason's title
  Ref<Image> icon;  // the reason's picture

  // What the panel shows for a reason.
  struct ReasonLook {
    const char* title;
    UiSprite icon;
    glm::vec4 color;
  };
  static ReasonLook LookOf(FailReason reason);

  // --- operations
  void OnSkip();
  void OnReload();
  void REWARDED_VIDEO_SHOW();
  void ON_REWARDER_SUCCESS();
  void ON_REWARDER_FAILED();

  // --- lifecycle
  void Awake() override;
  void OnEnable() override;

 private:
  void SetButtonsInteractable(bool on);
};

}  // namespace hc
