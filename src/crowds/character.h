#pragma once
// One member of a crowd. The board only puts members into their done state when the level is
// won and turns them towards the camera; the fighting member comes with the crowds.

#include "platform/object.h"

namespace hc {

class Mob;

class Character : public Component {
 public:
  Mob* mob = nullptr;
  bool isDead = false;

  // The level is over for this member: it stops walking and fighting.
  void setDone() { _isDone = true; }
  bool isDone() const { return _isDone; }

 private:
  bool _isDone = false;
};

}  // namespace hc
