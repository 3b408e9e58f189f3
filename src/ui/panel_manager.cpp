/*
 * Keeps at most one panel current and drives the overlay behind it. The opening calls meet in
 * Open, which makes the old panel lose "visible", settles the overlay, holds the level's pause and
 * shows the new panel. hidePanels releases the pause at once and leaves the rest to
 * waitAndDisable, a routine that puts the panel away after a delay and then fades the overlay out.
 * Since a panel can open while that routine runs, the pending handle, the hiding panel, the fading
 * flag and the generation counter together decide who may touch the overlay. Two small components
 * at the end close panels from their buttons.
 */
#include "ui/panel_manager.h"

#include <algorithm>

#include "frame/game_pause.h"
#include "levels/settings.h"
#include "platform/core/haptics.h"
#include "platform/core/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace hc {

// ---------------------------------------------------------------------------------------------
// queries

GameObject* PanelManager::findPanel(const std::string& title) const {
  for (const auto& panel : panels)
    if (ShowHideAnimator* p = panel.Get(); p && p->gameObject()->name() == title) return p->gameObject();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// opening and closing

GameObject* PanelManager::showPanel(const std::string& title) { return Open(title, false, true); }

void PanelManager::simpleShowPanel(const std::string& title) { Open(title, true, false); }

void PanelManager::toggleShowPanel(const std::string& title) {
  GameObject* panel = findPanel(title);
  if (!panel) return;
  if (panel->activeInHierarchy()) {
    hidePanels();
  } else {
    simpleShowPanel(title);
  }
}

void PanelManager::ShowFirstPanel() {
  if (panels.empty()) return;
  if (ShowHideAnimator* first = panels.front().Get()) showPanel(first->gameObject()->name());
}

// The overlay has three cases here: a current panel is replaced and the overlay is left alone, a
// close is still in its delay and the overlay is kept, or nothing holds it and it is brought in.
// The new panel becomes current only after that, because the choice depends on the old value.
GameObject* PanelManager::Open(const std::string& title, bool alwaysAnimateOverlay, bool haptic) {
  GameObject* object = findPanel(title);
  if (!object) return nullptr;
  ShowHideAnimator* panel = object->GetComponent<ShowHideAnimator>();

  if (ShowHideAnimator* current = _currentPanel.Get()) {
    // Panel to panel: the overlay stays as it is.
    current->SetBool(ShowHideAnimator::VISIBLE, false);
  } else if (_pendingHide.IsRunning() && !_hideFading) {
    // A close is still waiting to put its panel away, so the overlay is still up: keep it. The
    // same panel opened again must not be put away under the player's finger.
    if (_hidingPanel == panel) {
      // Stopping the close here also means that onDialogsHidden is not raised for it: to listeners
      // the dialogs never went away.
      _pendingHide.Stop();
      _hidingPanel.Reset();
    }
  } else {
    float from = 0;
    if (_pendingHide.IsRunning()) {
      // The overlay is on its way out: bring it back from where it is.
      from = overlay ? overlay->alpha : 0.0f;
      // A stopped routine never reaches the line that clears its fading flag, so the flag is
      // cleared by hand. If the overlay had faded to 0.4, the new fade starts from 0.4 instead of
      // jumping to 0.
      _pendingHide.Stop();
      _hideFading = false;
    }
    if (animateOverlay || alwaysAnimateOverlay) {
      // An earlier fade must end first, or two routines would write the same opacity.
      _overlayFade.Stop();
      _overlayFade = StartRoutine(showImmediately(from));
    } else {
      SetOverlay(1, true);
    }
  }

  _currentPanel = panel;
  // A panel over the level holds it: the countdown and the crowds wait until it closes.
  GamePause::Hold(GamePause::kPanel, true);
  object->SetActive(true);
  // Read at each opening, so a change of the motion setting shows from the next panel on.
  panel->fadeOnly = ReducedMotion();
  panel->SetBool(ShowHideAnimator::VISIBLE, true);
  onDialogsShown.Invoke();
  // The vibration switch covers every pulse, a panel's opening too.
  if (haptic && SettingsAudio::vibrationEnabled) Haptics::Light();
  return object;
}

void PanelManager::hidePanels() {
  ShowHideAnimator* panel = _currentPanel.Get();
  if (!panel) return;
  panel->SetBool(ShowHideAnimator::VISIBLE, false);
  if (animateOverlay) {
    _hidingPanel = panel;
    _hideFading = false;
    // The routine gets the object itself, because the current panel is cleared just below, long
    // before the delay ends.
    _pendingHide = StartRoutine(waitAndDisable(panel->gameObject(), HIDE_DELAY));
  } else {
    SetOverlay(0, false);
  }
  _currentPanel.Reset();
  GamePause::Hold(GamePause::kPanel, false);
}

Routine PanelManager::showPanelAndWait(std::string title) {
  // The wait can outlast the manager, so the loop tests this reference before it reads a member.
  // The title is taken by value for a like reason: the caller's string may be gone by the time the
  // routine runs.
  Ref<PanelManager> self(this);
  if (!showPanel(title)) co_return;
  Ref<ShowHideAnimator> shown = _currentPanel;
  // Plain frame steps rather than a predicate: the compiler mishandles lambda temporaries that
  // own handles inside a co_await.
  do {
    co_await NextFrame();
  } while (self && shown && self->_currentPanel.Get() == shown.Get());
}

Routine PanelManager::waitForPanelHidden(Ref<ShowHideAnimator> panel, std::function<void()> callback) {
  do {
    co_await NextFrame();
  } while (panel && panel->gameObject()->activeSelf());
  if (panel && callback) callback();
}

// ---------------------------------------------------------------------------------------------
// overlay

Routine PanelManager::showImmediately(float from) {
  SetOverlay(from, true);
  co_await Tween(
      overlayTime, Clock::Real, Ease::Linear,
      [&](float k) {
        if (overlay) overlay->alpha = k;
      },
      from);
  if (overlay) overlay->alpha = 1;
}

// The generation tells overlapping closes apart. Say A closes at 0 s, B opens at 0.1 s and closes
// at 0.15 s. At 0.25 s A's routine puts A away, finds a newer generation and stops; at 0.4 s B's
// routine puts B away and fades the overlay.
Routine PanelManager::waitAndDisable(Ref<GameObject> object, float delay) {
  const uint32_t generation = ++_hideGeneration;
  co_await WaitRealtime(delay);
  ShowHideAnimator* current = _currentPanel.Get();
  // The panel may have become current again by way of another one (A closed, B opened, A opened),
  // and then it must stay active.
  if (object && (!current || current->gameObject() != object.Get())) object->SetActive(false);
  // A panel opened meanwhile keeps the overlay; a later close fades it out itself.
  if (current || generation != _hideGeneration) co_return;

  _hideFading = true;
  // A fade-in that is still running would pull the opacity up against this fade-out.
  _overlayFade.Stop();
  co_await Tween(overlayTime, Clock::Real, Ease::Linear, [&](float k) {
    if (overlay) overlay->alpha = 1.0f - k;
  });
  _hideFading = false;
  _hidingPanel.Reset();
  SetOverlay(0, false);
  onDialogsHidden.Invoke();
}

void PanelManager::SetOverlay(float alpha, bool active) {
  CanvasGroup* group = overlay.Get();
  if (!group) return;
  group->alpha = alpha;
  group->gameObject()->SetActive(active);
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void PanelManager::OnDestroy() {
  // A manager destroyed with a panel open would otherwise leave the level on hold, with nobody to
  // release it.
  if (_currentPanel) GamePause::Hold(GamePause::kPanel, false);
}

void PanelManager::Start() {
  SetOverlay(0, false);
  for (const auto& panel : panels) {
    ShowHideAnimator* p = panel.Get();
    // Panels left active in the scene are put away, except the starting one, which is opened below
    // by the normal path so that the overlay, the pause and the event follow.
    if (!p || !p->gameObject()->activeSelf() || panel == startWithPanel) continue;
    p->SetBool(ShowHideAnimator::VISIBLE, false);
    p->gameObject()->SetActive(false);
  }
  if (ShowHideAnimator* first = startWithPanel.Get()) showPanel(first->gameObject()->name());
}

// ---------------------------------------------------------------------------------------------
// ButtonClosePanel

void ButtonClosePanel::Awake() {
  _button = GetComponent<Button>();
  if (Button* button = _button.Get()) button->onClick.AddListener(this, &ButtonClosePanel::OnClick);
}

void ButtonClosePanel::OnClick() {
  if (PanelManager* manager = PanelManager::Instance()) manager->hidePanels();
}

// ---------------------------------------------------------------------------------------------
// PanelMessage

void PanelMessage::Awake() {
  if (Button* ok = buttonOk.Get()) ok->onClick.AddListener(this, &PanelMessage::OnContinue);
  if (Button* close = buttonClose.Get()) close->onClick.AddListener(this, &PanelMessage::OnContinue);
}

void PanelMessage::OnContinue() {
  if (PanelManager* manager = PanelManager::Instance()) manager->hidePanels();
}

PanelMessage* PanelMessage::SetMessage(const std::string& text) {
  if (Text* label = textMessage.Get()) label->text = text;
  return this;
}

PanelMessage* PanelMessage::SetOnHiddenCallback(std::function<void()> callback) {
  // The first test comes on the next frame, so the panel should be open by then; one that is still
  // inactive counts as put away and the callback runs at once.
  if (PanelManager* manager = PanelManager::Instance())
    manager->StartRoutine(manager->waitForPanelHidden(GetComponent<ShowHideAnimator>(), std::move(callback)));
  return this;
}

}  // namespace hc
