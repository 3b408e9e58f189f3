/*
 * Tags labels as kText and measures their text afresh at each Size call.
 */
#include "platform/render/text_label.h"

#include "platform/render/font.h"

namespace hc {

TextLabel::TextLabel() : Renderer(Kind::kText) {}

glm::vec2 TextLabel::Size() const { return Font::Default().Measure(text, fontSize); }

}  // namespace hc
