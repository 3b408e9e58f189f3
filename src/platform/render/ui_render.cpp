// The UI draw list as vertices: every rect, sprite and glyph is a quad whose fragment shader
// evaluates a distance field, so the whole UI between two clip changes is one draw.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/render/font.h"
#include "platform/render/render_backend.h"

namespace hc {
namespace {

// Splits a quad into two triangles along the diagonal from corner 0 to corner 2. The corners must
// therefore come in order round the edge; swapping two neighbours would fold the quad over itself.
void PushQuad(std::vector<UiVertex>& out, const UiVertex (&q)[4]) {
  out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
}

void AddShape(FramePlan& plan, const UiDrawItem& item) {
  const glm::vec2 half(item.rect.width * 0.5f, item.rect.height * 0.5f);
  // Empty, inverted or fully transparent shapes add no vertices, so they cost no draw.
  if (half.x <= 0 || half.y <= 0 || item.color.a <= 0) return;
  const glm::vec2 centre(item.rect.x + half.x, item.rect.y + half.y);
  const float rad = glm::radians(item.rotation);
  const float c = std::cos(rad), s = std::sin(rad);
  float sprite = static_cast<float>(item.kind == UiDrawKind::kRect ? UiSprite::kNone : item.sprite);
  // A corner radius cannot pass half the shorter side: a 100 by 40 box asking for 30 gets 20.
  float corner = std::min(item.cornerRadius, std::min(half.x, half.y));
  if (item.kind == UiDrawKind::kSprite && item.sprite == UiSprite::kRoundedRect && item.cornerRadius <= 0)
    corner = std::min(half.x, half.y);  // zero means a pill
  const glm::vec4 shape(sprite, corner, item.lineWidth, 0);
  const glm::vec4 fill(static_cast<float>(item.fill), std::clamp(item.fillAmount, 0.0f, 1.0f),
                       item.fillFromEnd ? 1.0f : 0.0f, 0);
  // One pixel of margin lets the edge's anti-aliasing fade out inside the quad.
  const glm::vec2 grown = half + glm::vec2(1.0f);
  // Corners relative to the centre, before rotation, in the order PushQuad needs.
  const glm::vec2 corners[4] = {{-grown.x, -grown.y}, {grown.x, -grown.y}, {grown.x, grown.y}, {-grown.x, grown.y}};
  UiVertex q[4];
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 l = corners[i];
    // Clockwise on screen: with y down, the usual rotation matrix turns that way.
    const glm::vec2 p = centre + glm::vec2(l.x * c - l.y * s, l.x * s + l.y * c);
    // The shader gets the unrotated corner and the ungrown half size, so the shape is measured in
    // its own frame whatever its rotation, and the margin counts as outside it.
    q[i] = UiVertex{p, l, half, item.color, glm::vec4(0), shape, fill};
  }
  PushQuad(plan.uiVertices, q);
}

// Adds one quad per glyph, with the texture coordinates in the slot that AddShape uses for the
// fill. AddText calls it a second time, with an offset, for a shadow.
void AddGlyphs(FramePlan& plan, const std::vector<GlyphQuad>& glyphs, glm::vec2 offset, const glm::vec4& color,
               const glm::vec4& outlineColor, float outline) {
  for (const GlyphQuad& g : glyphs) {
    const glm::vec2 mn = g.min + offset, mx = g.max + offset;
    const glm::vec2 half = (mx - mn) * 0.5f;
    // kUiGlyph stands where a shape has its sprite number, which is how the shader tells glyphs
    // from shapes.
    const glm::vec4 shape(kUiGlyph, 0, 0, outline);
    auto v = [&](glm::vec2 p, glm::vec2 uv) {
      return UiVertex{p, p - (mn + half), half, color, outlineColor, shape, glm::vec4(uv, 0, 0)};
    };
    UiVertex q[4] = {v(mn, g.uvMin), v({mx.x, mn.y}, {g.uvMax.x, g.uvMin.y}), v(mx, g.uvMax),
                     v({mn.x, mx.y}, {g.uvMin.x, g.uvMax.y})};
    PushQuad(plan.uiVertices, q);
  }
}

void AddText(FramePlan& plan, const UiDrawList& list, const UiDrawItem& item) {
  Font& font = Font::Default();
  const std::string_view text = list.text(item);
  // The size check also guards the division by fontSize further down.
  if (text.empty() || item.fontSize <= 0 || !font.loaded()) return;
  // Both buffers keep their capacity between calls to save allocations. They are shared by every
  // call, so two calls must not overlap.
  static std::vector<std::string_view> lines;
  static std::vector<GlyphQuad> glyphs;
  font.BreakLines(text, item.fontSize, item.wrap ? item.rect.width : 0, lines);
  const float lineHeight = font.LineHeight(item.fontSize);
  // The last line counts as its font size, not a full line step: three lines of size 20 with a
  // step of 24 make 2 * 24 + 20 = 68.
  const float blockHeight = static_cast<float>(lines.size() - 1) * lineHeight + item.fontSize;
  float y = item.rect.y;
  // Text taller than its rectangle gets a negative offset here and spills equally above and below.
  if (item.alignY == UiAlignY::kMiddle) y += (item.rect.height - blockHeight) * 0.5f;
  if (item.alignY == UiAlignY::kBottom) y += item.rect.height - blockHeight;
  glyphs.clear();
  for (std::string_view line : lines) {
    const float width = font.LineWidth(line, item.fontSize);
    float x = item.rect.x;
    if (item.alignX == UiAlignX::kCenter) x += (item.rect.width - width) * 0.5f;
    if (item.alignX == UiAlignX::kRight) x += item.rect.width - width;
    font.LayoutLine(line, item.fontSize, glm::vec2(x, y), glyphs, plan.bakeGlyphs);
    y += lineHeight;
  }
  // Outline in atlas value units: screen pixels to bake pixels to distance-field steps.
  const float outline =
      std::max(0.0f, item.outlineWidth) * (GlyphAtlas::kBakeSize / item.fontSize) * GlyphAtlas::kDistanceScale / 255.0f;
  // The shadow goes in first so that the text blends over it. Its outline has the shadow's colour
  // too, which makes it as thick as the outlined text.
  if (item.shadowColor.a > 0) AddGlyphs(plan, glyphs, item.shadowOffset, item.shadowColor, item.shadowColor, outline);
  AddGlyphs(plan, glyphs, glm::vec2(0.0f), item.color, item.outlineColor, outline);
}

}  // namespace

// Index of the last item that hides everything beneath it, or the item count when there is none.
// Items inside a clip are passed over, since the clip may cut them short of the screen edges.
size_t CoveringUiItem(const UiDrawList& list, float width, float height) {
  const std::vector<UiDrawItem>& items = list.items();
  size_t cover = items.size();
  int clipDepth = 0;
  for (size_t k = 0; k < items.size(); ++k) {
    const UiDrawItem& item = items[k];
    if (item.kind == UiDrawKind::kPushClip) ++clipDepth;
    if (item.kind == UiDrawKind::kPopClip) clipDepth = std::max(0, clipDepth - 1);
    const bool box =
        item.kind == UiDrawKind::kRect || (item.kind == UiDrawKind::kSprite && item.sprite == UiSprite::kNone);
    // Anything that could let a pixel through rules an item out: transparency, rounded corners,
    // rotation, a partial fill or an edge inside the screen.
    if (clipDepth == 0 && box && item.color.a >= 1.0f && item.cornerRadius <= 0 && item.rotation == 0 &&
        (item.fill == UiFill::kNone || item.fillAmount >= 1.0f) && item.rect.x <= 0 && item.rect.y <= 0 &&
        item.rect.x + item.rect.width >= width && item.rect.y + item.rect.height >= height)
      cover = k;
  }
  return cover;
}

// Like CoveringUiItem, but looks for rectangles flagged holdsBehind, and these may be translucent.
// Returns the item count when none is found.
size_t HoldingUiItem(const UiDrawList& list, float width, float height) {
  const std::vector<UiDrawItem>& items = list.items();
  size_t holding = items.size();
  int clipDepth = 0;
  for (size_t k = 0; k < items.size(); ++k) {
    const UiDrawItem& item = items[k];
    if (item.kind == UiDrawKind::kPushClip) ++clipDepth;
    if (item.kind == UiDrawKind::kPopClip) clipDepth = std::max(0, clipDepth - 1);
    if (clipDepth == 0 && item.holdsBehind && item.kind == UiDrawKind::kRect && item.color.a > 0 &&
        item.rotation == 0 && item.rect.x <= 0 && item.rect.y <= 0 && item.rect.x + item.rect.width >= width &&
        item.rect.y + item.rect.height >= height)
      holding = k;
  }
  return holding;
}

// Turns the items from firstItem up to, but not including, endItem into vertices and draw commands
// appended to the plan. The clip stack starts empty, so a range should begin where no clip is
// open, as at an index from CoveringUiItem.
void BuildUiPlan(const UiDrawList& list, FramePlan& plan, size_t firstItem, size_t endItem) {
  std::vector<UiRect> clips;
  // Vertices already in the plan belong to earlier commands, so the first run starts after them.
  uint32_t runStart = static_cast<uint32_t>(plan.uiVertices.size());
  // Whether the run draws sprite shapes. Boxes and glyphs make runs of their own, drawn with the
  // shader's build without the sprites: that build costs a software rasteriser a fraction per
  // fragment, and the large items (panels, full-screen tints) are boxes.
  bool runSprites = false;
  // Closes the current run as one command, using the clip and sprite state of that moment. It must
  // run before either changes, or quads already added would be drawn with the new state. An empty
  // run adds no command.
  auto flush = [&] {
    const uint32_t end = static_cast<uint32_t>(plan.uiVertices.size());
    if (end > runStart) {
      DrawCommand c;
      c.type = DrawCommand::Type::kUi;
      c.first = runStart;
      c.count = end - runStart;
      c.depthTest = false;
      c.scissor = !clips.empty();
      c.sprites = runSprites;
      // Only the innermost rectangle is applied; it is not intersected here with the ones below
      // it.
      if (c.scissor) c.clip = clips.back();
      c.triangles = static_cast<int>(c.count / 3);
      plan.commands.push_back(c);
    }
    runStart = end;
  };
  const std::vector<UiDrawItem>& items = list.items();
  // An endItem past the list is cut to its size, and a firstItem at or past the end adds nothing.
  for (size_t k = firstItem; k < std::min(endItem, items.size()); ++k) {
    const UiDrawItem& item = items[k];
    switch (item.kind) {
      case UiDrawKind::kRect:
      case UiDrawKind::kSprite:
        // Nothing can show through an empty clip, so the item is dropped before it adds vertices.
        if (!clips.empty() && (clips.back().width <= 0 || clips.back().height <= 0)) break;
        // Plain and rounded boxes share runs with text: a box, a label and another box make one
        // draw, while a sprite shape in the label's place makes three.
        if (const bool sprites = item.kind == UiDrawKind::kSprite && item.sprite != UiSprite::kNone &&
                                 item.sprite != UiSprite::kRoundedRect;
            sprites != runSprites) {
          flush();
          runSprites = sprites;
        }
        AddShape(plan, item);
        break;
      case UiDrawKind::kText:
        if (!clips.empty() && (clips.back().width <= 0 || clips.back().height <= 0)) break;
        if (runSprites) {
          flush();
          runSprites = false;
        }
        AddText(plan, list, item);
        break;
      case UiDrawKind::kPushClip:
        flush();
        clips.push_back(item.rect);
        break;
      case UiDrawKind::kPopClip:
        flush();
        // A pop without a matching push is ignored.
        if (!clips.empty()) clips.pop_back();
        break;
    }
  }
  // No state change follows the last run, so it is closed here.
  flush();
}

}  // namespace hc
