#include "services/game_systems_starter.h"

#include "audio/sfx.h"
#include "frame/scene_manager.h"
#include "levels/coins_manager.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {

void GameSystemsStarter::Awake() {
  // The services come up in this order; one that cannot be made is logged and start-up goes on.
  CoinsManager::WarmUp();
  for (const std::string& name : serviceTemplates) WarmUpByTemplate(name);
  Sfx::WarmUp();
}

void GameSystemsStarter::WarmUpByTemplate(const std::string& name) {
  // A service already in the scene (or kept from an earlier boot) is not made twice.
  if (Engine::Current().world().Find(name)) return;
  if (!Templates::Has(name)) {
    Log::Error(Format("COuldn't find instance {0}", name));
    return;
  }
  if (GameObject* made = Templates::Instantiate(name)) made->SetName(name);
}

void GameSystemsStarter::Start() { StartRoutine(GoToGame()); }

Routine GameSystemsStarter::GoToGame() {
  if (!waitAndGotogame) co_return;
  co_await WaitRealtime(0.5f);
  if (SceneManager* loader = SceneManager::Instance()) loader->LoadScene(1);
}

}  // namespace hc
