#include "crowds/mob.h"

namespace hc {

void Mob::MoveToNextPathPoint(Player* /*player*/, float /*speed*/) {}

}  // namespace hc
