#pragma once
// The 2D draw list the UI hands to the renderer each frame: rectangles, procedural sprites, text
// runs and clip rectangles, in window pixels, drawn in list order on top of the 3D scene.
//
// Coordinates: window pixels, origin at the top-left corner, x to the right, y down (the same
// pixels as the window's drawable size and Screen::width()/height()).
// Colours: sRGB components in 0..1 with straight (not premultiplied) alpha; the UI has already
// multiplied in the opacity of the groups above the element.
//
// The list is rebuilt every frame in the Render phase by the UI system (Engine::kOrderUi, before
// the renderer); headless runs build it too. Text bytes live in one shared buffer of the list, so
// filling it allocates nothing once the buffers have grown to the frame's size.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

// A rectangle in window pixels (top-left corner and size).
struct UiRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // The overlap of two rectangles; empty (zero size) when they do not overlap.
  static UiRect Intersect(const UiRect& a, const UiRect& b);
};

// Shapes the renderer draws procedurally (signed distance fields), each fitted to the item's rect.
enum class UiSprite : uint8_t {
  kNone,         // a plain rectangle (with the item's corner radius)
  kRoundedRect,  // a rectangle with rounded corners (the item's corner radius; 0 means a pill)
  kCircle,       // a filled disc inscribed in the rect
  kRing,         // a circle outline; thickness = the item's lineWidth in pixels
  kCoin,         // a disc with a rim and an inner mark
  kStar,         // a five-pointed star
  kCheck,        // a check mark
  kArrow,        // an arrow pointing right; turn it with `rotation`
  kLock,         // a padlock
  kCross,        // an X (close buttons)
  kHeart,
  kGear,          // settings
  kPlay,          // a triangle pointing right
  kPause,         // two bars
  kSpeaker,       // sound on
  kSpeakerMuted,  // sound off
  kMusicNote,
  kVibration,  // a phone with vibration marks
  kHand,       // a pointing hand (tutorial hints)
  kRefresh,    // a circular arrow (retry)
  kHome,
  kGift,
  kVideo,     // a camera (rewarded video)
  kTriangle,  // a triangle pointing up
  kDiamond,
  kFigure,     // a crowd member seen from the front: a head over a rounded body (looks in the shop)
  kShirt,      // a T-shirt (the shop of looks)
  kGrid,       // two by two rounded squares (level select)
  kClock,      // a clock face with two hands (time up)
  kSwords,     // two crossed swords (a crowd defeated)
  kSpikes,     // three spikes on a base
  kFlame,      // a flame with a side tongue
  kWaves,      // two wavy bands of water
  kDynamite,   // a stick with two bands, a curled wick and a spark
  kSnowflake,  // six arms, each with a pair of twigs
  kPortal,     // a thick ring round a swirl
  kBolt,       // a zig-zag lightning bolt
  kCount
};

// How much of a sprite is shown (fillAmount in 0..1); the renderer cuts the shape accordingly.
enum class UiFill : uint8_t {
  kNone,        // the whole shape
  kHorizontal,  // from the left edge (or the right with fillFromEnd) to fillAmount of the width
  kVertical,    // from the bottom edge (or the top with fillFromEnd) to fillAmount of the height
  kRadial,      // a pie from 12 o'clock, clockwise (counter-clockwise with fillFromEnd)
};

enum class UiAlignX : uint8_t { kLeft, kCenter, kRight };
enum class UiAlignY : uint8_t { kTop, kMiddle, kBottom };

enum class UiDrawKind : uint8_t {
  kRect,      // rect filled with color, corners rounded by cornerRadius
  kSprite,    // a procedural sprite filling rect
  kText,      // a text run laid out inside rect
  kPushClip,  // from here on draw only inside rect (already intersected with the enclosing clip)
  kPopClip,   // back to the enclosing clip (the whole window at the outermost level)
};

struct UiDrawItem {
  UiDrawKind kind = UiDrawKind::kRect;
  UiRect rect;
  glm::vec4 color{1.0f};

  // rectangles and sprites
  float cornerRadius = 0;  // pixels; clamped by the renderer to half the shorter side
  float lineWidth = 0;     // pixels; ring thickness and outlined shapes
  float rotation = 0;      // degrees, clockwise on screen, about the rect's centre
  UiSprite sprite = UiSprite::kNone;
  UiFill fill = UiFill::kNone;
  bool fillFromEnd = false;
  float fillAmount = 1.0f;  // 0..1

  // text: bytes [textOffset, textOffset + textLength) of the list's text buffer, utf-8
  uint32_t textOffset = 0;
  uint32_t textLength = 0;
  float fontSize = 0;  // pixel height of the font (ascent to descent)
  UiAlignX alignX = UiAlignX::kCenter;
  UiAlignY alignY = UiAlignY::kMiddle;
  bool wrap = false;       // break lines at spaces to fit rect.width
  float outlineWidth = 0;  // pixels; 0 for none
  glm::vec4 outlineColor{0, 0, 0, 1};
  glm::vec2 shadowOffset{0.0f};  // pixels, y down; shadow drawn when shadowColor.a > 0
  glm::vec4 shadowColor{0, 0, 0, 0};

  // A modal backdrop (Image::holdsBehind): while it covers the whole window, the scene and the
  // items before it are drawn once and shown as a still picture under what follows.
  bool holdsBehind = false;
};

// Style of a text run beyond its text, rect and colour.
struct UiTextStyle {
  float fontSize = 36;
  UiAlignX alignX = UiAlignX::kCenter;
  UiAlignY alignY = UiAlignY::kMiddle;
  bool wrap = false;
  float outlineWidth = 0;
  glm::vec4 outlineColor{0, 0, 0, 1};
  glm::vec2 shadowOffset{0.0f};
  glm::vec4 shadowColor{0, 0, 0, 0};
};

class UiDrawList {
 public:
  void Clear();

  UiDrawItem& AddRect(const UiRect& rect, const glm::vec4& color, float cornerRadius = 0);
  // Adds a sprite item and returns it so callers can set fill, rotation or line width.
  UiDrawItem& AddSprite(const UiRect& rect, UiSprite sprite, const glm::vec4& color);
  void AddText(const UiRect& rect, std::string_view text, const glm::vec4& color, const UiTextStyle& style);
  // Clips are nested; each pushed rect is stored intersected with the enclosing one.
  void PushClip(const UiRect& rect);
  void PopClip();

  const std::vector<UiDrawItem>& items() const { return _items; }
  std::string_view text(const UiDrawItem& item) const {
    return std::string_view(_text).substr(item.textOffset, item.textLength);
  }
  // The clip in force at the end of the list so far (the whole plane when none is pushed).
  bool clipped() const { return !_clips.empty(); }
  const UiRect& currentClip() const { return _clips.back(); }

 private:
  std::vector<UiDrawItem> _items;
  std::string _text;
  std::vector<UiRect> _clips;
};

// The list the UI filled for the frame being drawn, or an empty list when no UI runs.
const UiDrawList& CurrentUiDrawList();
// Called by the UI system when it starts and stops owning the frame's list.
void SetCurrentUiDrawList(const UiDrawList* list);

}  // namespace hc
