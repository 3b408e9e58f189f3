#pragma once
// A grid cell: x is the column (world x), y is the row (world z).

#include <cstddef>
#include <cstdint>
#include <functional>

namespace hc {

struct CellCoord {
  int32_t x = 0;
  int32_t y = 0;

  constexpr CellCoord() = default;
  constexpr CellCoord(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  constexpr bool operator==(const CellCoord&) const = default;
  constexpr CellCoord operator+(const CellCoord& o) const { return {x + o.x, y + o.y}; }
  constexpr CellCoord operator-(const CellCoord& o) const { return {x - o.x, y - o.y}; }
};

}  // namespace hc

template <>
struct std::hash<hc::CellCoord> {
  size_t operator()(const hc::CellCoord& c) const noexcept {
    return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(c.x)) << 32) |
                                 static_cast<uint32_t>(c.y));
  }
};
