#pragma once
// The board by keys and controllers. While the tiles may be slid (a level built, not started,
// nothing over it): the arrows or the d-pad pick a tile (the nearest one that way on the screen;
// the first press picks the tile nearest the middle); Space or the A button takes the picked
// tile, and from then on each arrow slides it one way, as a swipe would, until Space, A or B
// lets go. Enter or the controller's Y presses the start button (which acts only once a path
// exists). The picked tile is framed by the focus ring, in its held colour while taken.

#include "platform/core/object.h"

namespace hc {

class Tile;

class BoardKeys : public Component {
 public:
  Tile* picked() const { return _picked.Get(); }
  bool holding() const { return _holding; }

  void Update() override;

 private:
  // The tile nearest on the screen from the picked one in a screen direction (x right, y down).
  Tile* NearestThatWay(glm::vec2 direction) const;
  void ShowRing() const;

  Ref<Tile> _picked;
  bool _holding = false;
  bool _readyBefore = false;  // the board took keys in the frame before
};

}  // namespace hc
