#include "crowds/mob.h"

#include <string>

#include "board/player.h"
#include "frame/game_events.h"
#include "platform/render/text_label.h"

namespace hc {

void Mob::MoveToNextPathPoint(Player* /*player*/, float /*speed*/) {}

void Flag::Start() {
  const Mob* mob = player ? player->mob.Get() : nullptr;
  if (textCount && mob) textCount->SetText(std::to_string(mob->count));
  if (GameEvents* events = GameEvents::Instance())
    events->onMobCharactersChanged.AddListener(this, &Flag::OnCharactersChanged);
}

void Flag::OnDestroy() {
  if (GameEvents::HasInstance())
    GameEvents::Instance()->onMobCharactersChanged.RemoveListener(this, &Flag::OnCharactersChanged);
}

void Flag::OnCharactersChanged(Mob* /*mob*/) {
  const Mob* mob = player ? player->mob.Get() : nullptr;
  if (textCount && mob) textCount->SetText(std::to_string(mob->Count()));
}

}  // namespace hc
