#pragma once
// Text from TrueType fonts: measuring, line layout and a glyph atlas of signed distance fields.
//
// Works on the CPU alone (no GL), so the UI can lay text out in headless runs and tests. The
// default font is the game's face from the assets folder, with a fallback face used glyph by
// glyph for characters the main face lacks (the division sign of "÷3", for one).
//
// Sizes: fontSize is the pixel height from the face's ascent to its descent, as in the UI draw
// list. Layout coordinates are pixels with y down, origin at the top-left of the first line.

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hc {

// One glyph placed by Font::Layout: a quad in layout pixels and its rectangle in the atlas.
struct GlyphQuad {
  glm::vec2 min{0.0f};    // top-left, pixels (y down)
  glm::vec2 max{0.0f};    // bottom-right
  glm::vec2 uvMin{0.0f};  // atlas coordinates 0..1
  glm::vec2 uvMax{0.0f};
};

// Where glyphs of every size are stored: one single-channel distance-field image, filled on
// demand. The renderer uploads it again whenever `version` changes.
struct GlyphAtlas {
  static constexpr int kSize = 1024;         // pixels per side
  static constexpr float kBakeSize = 48.0f;  // glyphs are baked at this fontSize
  static constexpr int kPadding = 8;         // distance-field margin around each glyph, pixels
  static constexpr float kOnEdge = 128.0f;   // atlas value on the outline
  // Atlas value units per pixel of distance at the bake size.
  static constexpr float kDistanceScale = 128.0f / kPadding;

  std::vector<uint8_t> pixels = std::vector<uint8_t>(kSize * kSize, 0);
  uint32_t version = 0;
  // shelf packing state
  int penX = 1;
  int penY = 1;
  int shelfHeight = 0;
  bool full = false;
};

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The shared game font, loaded on first use from Debian's font packages' folders, else from
  // the assets folder (assets/font.ttf with assets/font-fallback.ttf). When neither loads, the
  // error is logged once and measuring returns zero sizes.
  static Font& Default();
  // The folder with the program's assets: "assets" beside the executable, else in the current
  // folder.
  static std::filesystem::path AssetsDir();

  // Loads a main face and an optional fallback face; false (and logged with the path and the
  // reason) when the main face cannot be read. A fallback that fails is logged and skipped.
  bool Load(const std::filesystem::path& main, const std::filesystem::path& fallback = {});
  bool loaded() const;

  // Size of the text in pixels: the widest line by the number of lines times the line height.
  // Lines break at '\n'. An empty text measures (0, 0).
  glm::vec2 Measure(std::string_view text, float fontSize) const;
  // The same, with lines also broken at spaces so they fit maxWidth (a word longer than the
  // width stays whole on its line).
  glm::vec2 MeasureWrapped(std::string_view text, float fontSize, float maxWidth) const;
  // Distance between baselines of consecutive lines.
  float LineHeight(float fontSize) const;
  // Distance from the top of a line to its baseline.
  float Ascent(float fontSize) const;
  // Advance of one character. A character neither face has is drawn as the main face's
  // missing-glyph box (logged once a character), so missing text shows rather than vanishing.
  float Advance(char32_t codepoint, float fontSize) const;
  // The kerning between two characters written one after the other (usually negative: "To"
  // sits closer than "T" and "o" apart); zero across faces.
  float Kerning(char32_t left, char32_t right, float fontSize) const;
  // True when one of the faces has a glyph for the character.
  bool HasGlyph(char32_t codepoint) const;
  // True when the main face lacks the character and the fallback face draws it.
  bool UsesFallback(char32_t codepoint) const;

  // Splits the text into lines (at '\n', and at spaces to fit maxWidth when maxWidth > 0).
  // Each line is a view into the text, without the break character.
  void BreakLines(std::string_view text, float fontSize, float maxWidth, std::vector<std::string_view>& lines) const;
  // Width of a single line (no breaks) in pixels.
  float LineWidth(std::string_view line, float fontSize) const;
  // Appends one quad per visible glyph of a line starting with its top-left at `origin`, baking
  // glyphs into the atlas as needed. Returns the pen advance. Without `bake` the quads are placed
  // from the glyphs' metrics alone, exactly where baked ones go, with empty atlas rectangles for
  // glyphs not baked yet: for layouts that are never drawn.
  float LayoutLine(std::string_view line, float fontSize, glm::vec2 origin, std::vector<GlyphQuad>& out,
                   bool bake = true);
  // Bakes the glyphs of the text now (a warm-up before play), at most until `budgetMs` of baking
  // has passed; returns how many characters of the text (in bytes) were dealt with, so a caller
  // can go on from there in its next frame. A negative budget bakes all of it.
  size_t Bake(std::string_view text, double budgetMs = -1.0);

  // Glyphs baked once are kept in a cache file (in the data folder) and read back at the next
  // start, so a start bakes only what is new. The file names the font files it was baked from
  // (path, size, time of change) and the bake parameters; a file of other fonts or parameters, or
  // one that is damaged, is ignored (logged) and written anew the next time a Bake completes.
  // Reads the file into an atlas that holds no glyph yet; true when the glyphs came from it.
  bool UseGlyphCache(const std::filesystem::path& file);
  // Writes the cache file now when glyphs were baked since it was read or written; true when the
  // file holds every baked glyph. Bake calls it when it completes its text.
  bool SaveGlyphCache();
  static constexpr const char* GLYPH_CACHE_FILE = "glyphs.cache";

  const GlyphAtlas& atlas() const { return _atlas; }

 private:
  struct Face;
  struct Glyph {
    bool baked = false;
    bool measured = false;   // offset and size are known (from the metrics or from baking)
    bool empty = true;       // no outline (a space) or no room left in the atlas
    glm::vec2 offset{0.0f};  // top-left of the bitmap from the pen on the baseline, bake pixels
    glm::vec2 size{0.0f};    // bake pixels
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
  };
  // The face that has the character (main first, then fallback) and its glyph index, or null.
  const Face* FindFace(char32_t codepoint, int* glyphIndex) const;
  // The face and glyph that draw the character: FindFace's, else the main face's missing-glyph
  // box for a printable character (null for control characters).
  const Face* FaceFor(char32_t codepoint, int* glyphIndex) const;
  const Glyph& BakedGlyph(char32_t codepoint);
  // The glyph with its box from the metrics, without baking it.
  const Glyph& MeasuredGlyph(char32_t codepoint);

  std::unique_ptr<Face> _main;
  std::unique_ptr<Face> _fallback;
  std::unordered_map<char32_t, Glyph> _glyphs;
  // Kerning by pair of characters, per pixel of font size (the lookup walks the face's tables).
  mutable std::unordered_map<uint64_t, float> _kerning;
  mutable std::unordered_map<char32_t, bool> _missingLogged;
  GlyphAtlas _atlas;
  std::string _cacheKey;  // the fonts and bake parameters, as a cache file names them
  std::filesystem::path _cacheFile;
  uint32_t _cachedVersion = 0;  // the atlas version the cache file holds
};

// Decodes one UTF-8 character at `at`, advancing it; a broken sequence gives U+FFFD and skips
// one byte, so bad text can never stall a loop.
char32_t DecodeUtf8(std::string_view text, size_t& at);

}  // namespace hc
