#pragma once
// CellCoord: one cell of a level grid. x is the column (world x), y is the row (world z).
// The board and world conversions (MapToWorld, WorldToMap) live with the board, not here.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace hc {

struct CellCoord {
  int32_t x = 0;
  int32_t y = 0;

  constexpr CellCoord() = default;
  constexpr CellCoord(int32_t x_, int32_t y_) : x(x_), y(y_) {}

  friend constexpr bool operator==(const CellCoord& a, const CellCoord& b) = default;
  friend constexpr CellCoord operator+(const CellCoord& a, const CellCoord& b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr CellCoord operator-(const CellCoord& a, const CellCoord& b) { return {a.x - b.x, a.y - b.y}; }
  constexpr CellCoord& operator+=(const CellCoord& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
};

}  // namespace hc

template <>
struct std::hash<hc::CellCoord> {
  size_t operator()(const hc::CellCoord& c) const noexcept {
    // Both halves fit one 64-bit word, so equal cells hash equal and neighbours rarely collide.
    const uint64_t packed = (static_cast<uint64_t>(static_cast<uint32_t>(c.x)) << 32) | static_cast<uint32_t>(c.y);
    return std::hash<uint64_t>{}(packed);
  }
};
