/*
 * Groups the strings by use, tags in one struct and collision layers in the other, so that
 * comparisons share one spelling.
 */
#pragma once
// Scene tag names and collision layer names that the game compares against.

namespace hc {

struct Tags {
  static constexpr const char* Player = "Player";
  static constexpr const char* Plus = "Plus";
  static constexpr const char* Box = "Box";
  static constexpr const char* Finish = "Finish";
  static constexpr const char* SpeedBooster = "SpeedBooster";
  static constexpr const char* Coin = "Coin";
  static constexpr const char* WallTrigger = "WallTrigger";
  static constexpr const char* Laser = "Laser";
  static constexpr const char* FloorMiddleTrigger = "FloorMiddleTrigger";
  static constexpr const char* Trap = "Trap";
  static constexpr const char* Goal = "Goal";
  static constexpr const char* Floor = "Floor";
};

// Player and Trap carry the same text in both structs, yet a tag and a layer are separate
// properties of an object, so take the constant from the struct that matches the comparison.
struct Layers {
  static constexpr const char* Player = "Player";
  static constexpr const char* Enemy = "Enemy";
  static constexpr const char* Trap = "Trap";
  static constexpr const char* Bonus = "Bonus";
};

}  // namespace hc
