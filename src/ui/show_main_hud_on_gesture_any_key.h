#pragma once
// Starters of the home screen: ShowMainHudOngestureAnyKey switches to the gameplay HUD on the
// first touch of the board, once per enabling; TutorialInfiniteUI does it when its balloon is
// dismissed. TutorialBaloon holds the parts of a tutorial balloon (its content is scene data).

#include "platform/core/object.h"

namespace hc {

class GestureRecogniser;
class GameObject;
class Image;
class Text;

class ShowMainHudOngestureAnyKey : public Component {
 public:
  Ref<GestureRecogniser> gestureRecogniser;
  bool _didPush = false;

  void OnEnable() override { _didPush = false; }
  void Update() override;
};

class TutorialInfiniteUI : public Component {
 public:
  Ref<GestureRecogniser> gestureRecogniser;
  bool _DID_SHOW = false;  // not used

  void Hide();
};

class TutorialBaloon : public Component {
 public:
  Ref<GameObject> header;
  Ref<Text> headerText;
  Ref<GameObject> body;
  Ref<Image> bodyImage;
  Ref<Text> bodyText;
  Ref<Image> backgroundImage;
};

}  // namespace hc
