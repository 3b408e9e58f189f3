#include "ui/panel_level_failed.h"

#include "board/game.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_switcher.h"
#include "services/ad_manager.h"

namespace hc {

void PanelLevelFailed::Awake() {
  if (Button* b = buttonSkip.Get()) b->onClick.AddListener(this, &PanelLevelFailed::OnSkip);
  if (Button* b = buttonReload.Get()) b->onClick.AddListener(this, &PanelLevelFailed::OnReload);
}

void PanelLevelFailed::OnEnable() {
  if (UISwitcher* s = switcher.Get()) s->SetView(0, true);
  SetButtonsInteractable(true);
  // The last level has no level after it to skip to.
  const bool last = Levels::LevelIndex() + 1 == Levels::ActiveLevelSet().LevelCount();
  if (Button* skip = buttonSkip.Get()) skip->gameObject()->SetActive(!last);
}

void PanelLevelFailed::SetButtonsInteractable(bool on) {
  if (Button* b = buttonSkip.Get()) b->interactable = on;
  if (Button* b = buttonReload.Get()) b->interactable = on;
}

void PanelLevelFailed::OnReload() {
  SetButtonsInteractable(false);
  if (UISwitcher* s = switcher.Get()) s->SetView(1, true);
  if (Game* game = Game::Instance()) game->ReloadThisLevel();
}

void PanelLevelFailed::OnSkip() {
  SetButtonsInteractable(false);
  if (UISwitcher* s = switcher.Get()) s->SetView(1, true);
  REWARDED_VIDEO_SHOW();
}

void PanelLevelFailed::REWARDED_VIDEO_SHOW() {
  AdManager* ads = AdManager::Instance();
  if (!ads) {
    ON_REWARDER_FAILED();
    return;
  }
  Ref<PanelLevelFailed> self(this);
  ads->ShowRewardedAd(
      [self] {
        if (self) self->ON_REWARDER_SUCCESS();
      },
      [self] {
        if (self) self->ON_REWARDER_FAILED();
      },
      AdManager::RV_SKIP_FAILED, Levels::LevelIndex() + 1);
}

void PanelLevelFailed::ON_REWARDER_SUCCESS() {
  Log::Info(Format("PanelLevelFailed: ON_REWARDER_SUCCESS at level index {0}", Levels::LevelIndex()));
  if (Game* game = Game::Instance()) game->SkipLevel();
}

void PanelLevelFailed::ON_REWARDER_FAILED() {
  Log::Info(Format("PanelLevelFailed: ON_REWARDER_FAILED at level index {0}", Levels::LevelIndex()));
  // No skip: the choice comes back, or the player would be left looking at the busy view.
  if (UISwitcher* s = switcher.Get()) s->SetView(0, true);
  SetButtonsInteractable(true);
}

}  // namespace hc
