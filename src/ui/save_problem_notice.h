#pragma once
// The home view's one line telling the player that progress is not being saved ("Progress can't
// be saved: the disk is full"). The game goes on either way, but progress lost without a word is
// worse than a line of text. It shows while the home view is up, the first time the home view is
// up after the store met the problem, and once a run: the store hands each run's problem out once.

#include <string>

#include "platform/core/object.h"

namespace hc {

class Text;

class SaveProblemNotice : public Component {
 public:
  Ref<GameObject> line;  // shown with the notice, hidden otherwise
  Ref<Text> text;

  void Update() override;
  void OnDisable() override;
};

}  // namespace hc
