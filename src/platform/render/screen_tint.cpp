/*
 * Keeps the tint in two globals shared by all callers, white at weight 0 until something sets
 * them.
 */
#include "platform/render/screen_tint.h"

#include <algorithm>

namespace hc {
namespace {
glm::vec4 g_color{1.0f};
float g_weight = 0.0f;
}  // namespace

glm::vec4 ScreenTint::color() { return g_color; }
float ScreenTint::weight() { return g_weight; }
void ScreenTint::SetColor(const glm::vec4& color) { g_color = color; }
void ScreenTint::SetWeight(float weight) { g_weight = std::clamp(weight, 0.0f, 1.0f); }

}  // namespace hc
