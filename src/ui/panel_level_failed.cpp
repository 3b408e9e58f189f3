/*
 * Runs the choice a player gets after losing a level. Enabling the panel reads the fail reason
 * from the running game, dresses the title and icon to match and shows the choice. A tap locks
 * both buttons and switches to the busy view, then either reloads the level or asks the ad manager
 * for a rewarded video. The ad's answer comes back through one of two handlers: success skips the
 * level, failure restores the choice.
 */
#include "ui/panel_level_failed.h"

#include "board/game.h"
#include "frame/texts.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/required_link.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_switcher.h"
#include "services/ad_manager.h"

namespace hc {

void PanelLevelFailed::Awake() {
  if (Button* b = Required(buttonSkip, *this, "buttonSkip")) b->onClick.AddListener(this, &PanelLevelFailed::OnSkip);
  if (Button* b = Required(buttonReload, *this, "buttonReload"))
    b->onClick.AddListener(this, &PanelLevelFailed::OnReload);
}

// FailReason::None leaves the switch and shares the last return, so a loss without a known reason
// still gets a general title and a heart.
PanelLevelFailed::ReasonLook PanelLevelFailed::LookOf(FailReason reason) {
  switch (reason) {
    case FailReason::TimeUp:
      return {Tr(TextId::FailedTimeUp), UiSprite::kClock, {1.0f, 0.66f, 0.36f, 1.0f}};
    case FailReason::Defeated:
      return {Tr(TextId::FailedDefeated), UiSprite::kSwords, {0.93f, 0.42f, 0.45f, 1.0f}};
    case FailReason::Spikes:
      return {Tr(TextId::FailedSpiked), UiSprite::kSpikes, {0.72f, 0.70f, 0.86f, 1.0f}};
    case FailReason::Flames:
      return {Tr(TextId::FailedBurned), UiSprite::kFlame, {1.0f, 0.52f, 0.25f, 1.0f}};
    case FailReason::Drowned:
      return {Tr(TextId::FailedDrowned), UiSprite::kWaves, {0.45f, 0.72f, 0.98f, 1.0f}};
    case FailReason::None:
      break;
  }
  return {Tr(TextId::FailedTitle), UiSprite::kHeart, {0.95f, 0.45f, 0.5f, 1.0f}};
}

void PanelLevelFailed::OnEnable() {
  if (UISwitcher* s = Required(switcher, *this, "switcher")) s->SetView(0, true);
  // The instance is tested first, so a panel enabled without a game falls back to the general
  // look.
  const FailReason reason = Game::HasInstance() ? Game::Instance()->failReason() : FailReason::None;
  const ReasonLook look = LookOf(reason);
  if (Text* t = title.Get()) t->text = look.title;
  if (Image* i = icon.Get()) {
    i->sprite = look.icon;
    i->color = look.color;
  }
  SetButtonsInteractable(true);
  // The last level has no level after it to skip to.
  const bool last = Levels::LevelIndex() + 1 == Levels::ActiveLevelSet().LevelCount();
  // In a set of ten levels index 9 is the last, since 9 + 1 == 10. The flag is written both ways,
  // because the button may still be hidden from an earlier opening.
  if (Button* skip = buttonSkip.Get()) skip->gameObject()->SetActive(!last);
}

void PanelLevelFailed::SetButtonsInteractable(bool on) {
  if (Button* b = buttonSkip.Get()) b->interactable = on;
  if (Button* b = buttonReload.Get()) b->interactable = on;
}

void PanelLevelFailed::OnReload() {
  // The buttons go dead before the reload is asked for, so a second tap cannot start another
  // reload or a skip on top of it.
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
  // With no ad manager no answer would come, so this counts as a failed ad and the choice returns
  // at once.
  AdManager* ads = AdManager::Instance();
  if (!ads) {
    ON_REWARDER_FAILED();
    return;
  }
  // The ad can answer after the panel is gone, so the callbacks test this reference before they
  // call back.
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
  Log::Debug(Format("PanelLevelFailed: ON_REWARDER_SUCCESS at level index {0}", Levels::LevelIndex()));
  if (Game* game = Game::Instance()) game->SkipLevel();
}

void PanelLevelFailed::ON_REWARDER_FAILED() {
  Log::Debug(Format("PanelLevelFailed: ON_REWARDER_FAILED at level index {0}", Levels::LevelIndex()));
  // No skip: the choice comes back, or the player would be left looking at the busy view.
  if (UISwitcher* s = switcher.Get()) s->SetView(0, true);
  SetButtonsInteractable(true);
}

}  // namespace hc
