#pragma once

namespace hc {

// The three kinds of looks in the shop.
enum class ItemType : int { Colors = 0, Hats = 1, Glasses = 2 };

}  // namespace hc
