/*
 * Each component looks up a Button on its own object and hooks its click handler to it; without
 * one, nothing is hooked up.
 */
#include "ui/button_rate_us.h"

#include "levels/remote_config.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "ui/panel_manager.h"

namespace hc {

void ButtonRateUs::Awake() {
  // A link set beforehand takes precedence over the remote one.
  if (url.empty()) url = RemoteConfig::GetString(RemoteConfig::k_rate_url);
  _button = Ref<Button>(GetComponent<Button>());
  if (Button* b = _button.Get()) b->onClick.AddListener(this, &ButtonRateUs::OnClick);
  // Without a store page there is nothing to rate.
  if (url.empty()) gameObject()->SetActive(false);
}

void ButtonRateUs::OnClick() {
  // A refused link ends the click here: panels stay open and onRated is not raised.
  if (!Device::OpenUrl(url)) return;
  if (hidePanels)
    if (PanelManager* panels = PanelManager::Instance()) panels->hidePanels();
  onRated.Invoke();
}

void ButtonReloadGame::Start() {
  _button = Ref<Button>(GetComponent<Button>());
  if (Button* b = _button.Get()) b->onClick.AddListener(this, &ButtonReloadGame::OnClick);
}

void ButtonReloadGame::OnClick() {
  if (Engine::Exists()) Engine::Current().LoadSceneAsync(0);
}

}  // namespace hc
