#pragma once
// What a counted tile does to a crowd's size, shared by the crowd members that cross the tiles in
// the game and by the board solver that predicts them, so both agree to the member.
//
// The arithmetic saturates: a crowd never holds more than MAX_CROWD_COUNT members and never fewer
// than none, whatever the tile's value, so a chain of multiplies cannot overflow. (The game's
// members pool lends far fewer members than this; the cap only keeps the numbers sound.)

#include <algorithm>
#include <cstdint>

#include "levels/level.h"
#include "levels/tile_kinds.h"

namespace hc {

struct CrowdCount {
  // The most members a crowd may count.
  static constexpr int64_t MAX_CROWD_COUNT = 1'000'000'000;

  // The size of a crowd of `members` after a tile of kind `type` with the value `value` (the
  // entity's count: N of +N, xN, -N, /N) acted on it. A value of 0 or less does nothing (a bonus
  // with a negative count, a trap with a positive one); kinds that are not counted tiles do
  // nothing. A divisor N takes members / N, truncated: 7 on /2 keeps 4, 10 on /3 keeps 7.
  static constexpr int64_t After(LevelEntityType type, int64_t members, int64_t value) {
    const TileKind* kind = FindTileKind(type);
    return After(kind ? kind->arithmetic : TileArithmetic::Block, members, value);
  }

  // The same for a kind's arithmetic (a blocking piece does nothing).
  static constexpr int64_t After(TileArithmetic arithmetic, int64_t members, int64_t value) {
    members = std::clamp<int64_t>(members, 0, MAX_CROWD_COUNT);
    if (value <= 0) return members;
    value = std::min(value, MAX_CROWD_COUNT);
    switch (arithmetic) {
      case TileArithmetic::Add:
        return std::min(MAX_CROWD_COUNT, members + value);
      case TileArithmetic::Multiply:
        // Both factors are at most 1e9, so the product fits before the cap.
        return std::min(MAX_CROWD_COUNT, members * value);
      case TileArithmetic::Subtract:
        return std::max<int64_t>(0, members - value);
      case TileArithmetic::Divide:
        return members - members / value;
      case TileArithmetic::Block:
        return members;
    }
    return members;
  }
};

}  // namespace hc
