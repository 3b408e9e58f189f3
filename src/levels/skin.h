#pragma once
// A look the player can unlock: a colour for the crowd, or a hat or glasses worn by its members.
// Looks are listed in the level set; a look is addressed by its item type and its index among the
// looks of that type, in list order.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "frame/item_type.h"

namespace hc {

struct Skin {
  std::string title;
  ItemType type = ItemType::Colors;
  std::string icon;                         // sprite name shown in the shop
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // RGBA
  std::string templateName;                 // template worn by the members ("template" in files)
  glm::vec3 templateOffset{0.0f};           // where the template sits on a member
};

// "Colors", "Hats" or "Glasses": the names the preferences keys are built with.
constexpr std::string_view ItemTypeName(ItemType type) {
  switch (type) {
    case ItemType::Colors:
      return "Colors";
    case ItemType::Hats:
      return "Hats";
    case ItemType::Glasses:
      return "Glasses";
  }
  return "Unknown";
}

constexpr bool IsItemType(int value) { return value >= 0 && value <= 2; }

}  // namespace hc
