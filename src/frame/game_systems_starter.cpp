#include "frame/game_systems_starter.h"

#include "audio/sfx.h"
#include "frame/scene_manager.h"
#include "levels/coins_manager.h"
#include "platform/format.h"
#include "platform/log.h"

namespace hc {

void GameSystemsStarter::Awake() {
  // The services come up in this order; one that cannot be made is logged and start-up goes on.
  // The analytics and advertising facades are not part of this game yet: they are reported as
  // missing, the way a service without a template is.
  CoinsManager::WarmUp();
  for (const char* name : {"AnalyticsManager", "AdManager"}) {
    Log::Error(Format("COuldn't find instance {0}", name));
  }
  Sfx::WarmUp();
}

void GameSystemsStarter::Start() { StartRoutine(GoToGame()); }

Routine GameSystemsStarter::GoToGame() {
  if (!waitAndGotogame) co_return;
  co_await WaitRealtime(0.5f);
  if (SceneManager* loader = SceneManager::Instance()) loader->LoadScene(1);
}

}  // namespace hc
