#pragma once
// The panel a lost level opens: retry the level, or skip it by watching a rewarded video. On the
// last level of the set there is nothing to skip to, so the skip button is hidden.

#include "platform/core/object.h"

namespace hc {

class Button;
class UISwitcher;

class PanelLevelFailed : public Component {
 public:
  // --- scene data
  Ref<UISwitcher> switcher;  // view 0 the choice, view 1 while the choice is carried out
  Ref<Button> buttonSkip;
  Ref<Button> buttonReload;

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
