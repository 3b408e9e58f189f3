#pragma once
// Collision layers by name and masks of layers. The table is fixed: scene data and the physics
// queries agree on these numbers.

#include <initializer_list>
#include <string>

namespace hc {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int Default = 0;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int UI = 5;
  static constexpr int Player = 8;
  static constexpr int Enemy = 9;
  static constexpr int Trap = 10;
  static constexpr int Bonus = 11;
  static constexpr int Ground = 12;
  static constexpr int Wall = 13;
  // The maze's layers: what stops the rolling ball's dash (plain walls and doors, the outer
  // border, laser walls).
  static constexpr int Walls = 14;
  static constexpr int Edge = 15;
  static constexpr int Laser = 16;
  static constexpr int Everything = -1;

  // -1 when no layer has that name.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  static int GetMask(std::initializer_list<const char*> names);
  static constexpr int Bit(int layer) { return 1 << layer; }
};

}  // namespace hc
