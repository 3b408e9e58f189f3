/*
 * Loads a main and a fallback TrueType face, measures and wraps UTF-8 text with them, and bakes
 * glyphs as distance fields into one shared atlas that is laid out as textured quads. Each
 * character is looked up in the main face, then the fallback, then becomes a box. Metrics are kept
 * for a fontSize of 1 and scaled on demand, while baked pixels have one fixed size. Load comes
 * first, then UseGlyphCache before any glyph is packed; Bake or SaveGlyphCache later writes the
 * atlas back for the next start.
 */
#include "platform/render/font.h"

#include <stb_truetype.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/program_paths.h"

namespace hc {

struct Font::Face {
  // info points into these bytes, so they must live as long as it does and must not be resized
  // after stbtt_InitFont.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0;
  // Negative for a face that reaches below the baseline, which is why the height is ascent minus
  // descent.
  int descent = 0;
  int lineGap = 0;
  // Font units to pixels for a fontSize of 1 (ascent to descent spans one pixel).
  float unitScale = 0;
};

namespace {

bool ReadFace(const std::filesystem::path& path, std::vector<unsigned char>& data, std::string& reason) {
  // Opened at the end so that tellg gives the size. A failed tellg gives -1, which leaves data
  // empty and is refused below as too short.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    reason = "cannot be opened";
    return false;
  }
  // In one read: the fallback face is most of a megabyte, and start-up waits for it.
  const std::streamoff size = in.tellg();
  data.resize(size > 0 ? static_cast<size_t>(size) : 0);
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) {
    reason = "cannot be read";
    return false;
  }
  // The header at the start of a font file takes 12 bytes, and stb_truetype is not told the
  // buffer's length, so a shorter file has to be refused here.
  if (data.size() < 12) {
    reason = "is too short to be a font";
    return false;
  }
  return true;
}

// What a glyph cache file depends on: the font files as they are on disk and how glyphs are baked.
std::string FaceKey(const std::filesystem::path& path) {
  // Size and modification time are part of the key, so a font replaced under the same name no
  // longer matches the saved glyphs. The error_code overloads keep a vanished file from throwing.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  const uintmax_t size = std::filesystem::file_size(path, ec);
  const auto changed = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
  return (ec ? path : absolute).string() + "|" + std::to_string(ec ? 0 : size) + "|" +
         std::to_string(ec ? 0 : static_cast<long long>(changed));
}

// The glyph cache file: a magic word, the format version, the key, the atlas packing state, the
// baked glyphs, the atlas rows in use, and a checksum of all that.
constexpr char kCacheMagic[8] = {'H', 'C', 'G', 'L', 'Y', 'P', 'H', 'S'};
// 2: characters neither face has are baked as the missing-glyph box.
constexpr uint32_t kCacheVersion = 2;

// The checksum of the cache file. Each byte is xored in before the multiplication, which wraps at
// 64 bits, so the order of the bytes counts as well as their values. Changing it makes saved
// caches fail their check and be baked again.
uint64_t Fnv1a(std::string_view bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

class CacheWriter {
 public:
  // Copies the value's raw bytes in the machine's own byte order, so use it for plain numbers
  // only; a struct would bring its padding along, and a pointer would mean nothing when read back.
  template <typename T>
  void Put(const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
  }
  void PutBytes(const void* data, size_t size) { out.append(static_cast<const char*>(data), size); }
  std::string out;
};

// Reads in the order CacheWriter wrote. A read that would pass the end returns false and consumes
// nothing.
class CacheReader {
 public:
  explicit CacheReader(std::string_view in) : _in(in) {}
  template <typename T>
  bool Get(T& value) {
    // Compares with what is left rather than adding to _at: _at never passes the end, so the
    // subtraction cannot wrap, where a sum with a huge size could.
    if (_in.size() - _at < sizeof(T)) return false;
    std::memcpy(&value, _in.data() + _at, sizeof(T));
    _at += sizeof(T);
    return true;
  }
  bool GetBytes(void* data, size_t size) {
    if (_in.size() - _at < size) return false;
    std::memcpy(data, _in.data() + _at, size);
    _at += size;
    return true;
  }
  // True once each byte has been used; UseGlyphCache takes leftover bytes as damage.
  bool done() const { return _at == _in.size(); }

 private:
  std::string_view _in;
  size_t _at = 0;
};

}  // namespace

// Reads one character and moves `at` past it; `at` must be inside the text. Malformed input gives
// U+FFFD and moves one byte, so a loop over any text ends and picks up again at the next valid
// lead byte. The bytes E2 82 AC give 2, then 0x82, then 0x20AC, and `at` moves by 3.
char32_t DecodeUtf8(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(at);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++at;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++at;
    return 0xFFFD;
  }
  // at + extra is the index of the last byte needed. E2 82 at the end of a text wants index 2 of 2
  // bytes, so it counts as malformed.
  if (at + static_cast<size_t>(extra) >= text.size()) {
    ++at;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char b = byte(at + static_cast<size_t>(i));
    if ((b & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  at += static_cast<size_t>(extra) + 1;
  return cp;
}

namespace {
// The faces the game is drawn with come from Debian's font packages (fonts-comfortaa,
// fonts-dejavu-core), where the installed game finds them; the copies in the build tree's
// assets folder serve a run from the build tree on a machine without them.
constexpr const char* kMainFontFile = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
constexpr const char* kFallbackFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::filesystem::path SystemFontOr(const char* systemFile, const char* assetName) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(systemFile, ec)) return systemFile;
  return Font::AssetsDir() / assetName;
}
}  // namespace

// Defined here, where Face is a complete type, because destroying the faces' unique_ptrs needs its
// definition.
Font::Font() = default;
Font::~Font() = default;

Font& Font::Default() {
  static Font font;
  // Set before loading, so a failed load is logged once and not repeated at each call. The caller
  // may then get a font whose loaded() is false, which measures as zero and lays out nothing.
  static bool tried = false;
  if (!tried) {
    tried = true;
    font.Load(SystemFontOr(kMainFontFile, "font.ttf"), SystemFontOr(kFallbackFontFile, "font-fallback.ttf"));
  }
  return font;
}

// Takes the first data directory that really holds assets/font.ttf. Without one it answers the
// working directory's assets folder unchecked, and Load reports the missing file.
std::filesystem::path Font::AssetsDir() {
  for (const std::filesystem::path& dir : ProgramDataDirs()) {
    std::error_code ec;
    if (std::filesystem::exists(dir / "assets" / "font.ttf", ec)) return dir / "assets";
  }
  std::error_code ec;
  return std::filesystem::current_path(ec) / "assets";
}

// Returns whether the main face loaded. After a false the font may still be usable through the
// fallback, so ask loaded() before giving up on text.
bool Font::Load(const std::filesystem::path& main, const std::filesystem::path& fallback) {
  auto load = [](const std::filesystem::path& path, std::unique_ptr<Face>& out) {
    auto face = std::make_unique<Face>();
    std::string reason;
    if (!ReadFace(path, face->data, reason)) {
      Log::Error("Font " + path.string() + " " + reason);
      return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    // stbtt_GetFontOffsetForIndex gives a negative offset when it does not recognise the data, so
    // that is tested before the offset is used.
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
      Log::Error("Font " + path.string() + " is not a TrueType font");
      return false;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    const int span = face->ascent - face->descent;
    if (span <= 0) {
      Log::Error("Font " + path.string() + " has no vertical extent");
      return false;
    }
    // With an ascent of 800 and a descent of -200 the span is 1000 and the scale 0.001, so at a
    // fontSize of 20 the ascent is 16 pixels.
    face->unitScale = 1.0f / static_cast<float>(span);
    out = std::move(face);
    return true;
  };
  // Glyphs go together with the atlas, since their texture coordinates point into it. References
  // returned by BakedGlyph or MeasuredGlyph end here.
  _glyphs.clear();
  _atlas = GlyphAtlas{};
  _cachedVersion = 0;
  _main.reset();
  _fallback.reset();
  const bool ok = load(main, _main);
  if (!fallback.empty()) load(fallback, _fallback);
  // Built before the fallback may move into _main, so the key tells which file played which part.
  // It also holds the bake settings: changing one of them retires old cache files by itself.
  _cacheKey = "main=" + (_main ? FaceKey(main) : std::string()) +
              ";fallback=" + (_fallback ? FaceKey(fallback) : std::string()) +
              ";bake=" + std::to_string(GlyphAtlas::kBakeSize) + ";padding=" + std::to_string(GlyphAtlas::kPadding) +
              ";edge=" + std::to_string(GlyphAtlas::kOnEdge) +
              ";distance=" + std::to_string(GlyphAtlas::kDistanceScale) + ";atlas=" + std::to_string(GlyphAtlas::kSize);
  if (!ok && _fallback) {
    // The fallback face alone still draws text, which beats drawing nothing.
    _main = std::move(_fallback);
  }
  return ok;
}

bool Font::loaded() const { return _main != nullptr; }

// Glyph index 0 means the face lacks the character. glyphIndex is written only on success.
const Font::Face* Font::FindFace(char32_t codepoint, int* glyphIndex) const {
  for (const Face* face : {_main.get(), _fallback.get()}) {
    if (!face) continue;
    const int index = stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint));
    if (index != 0) {
      *glyphIndex = index;
      return face;
    }
  }
  return nullptr;
}

// Measuring and baking both come through here, so they agree on the face and on the box for an
// unknown character. Control characters get null, hence no width, no picture and no log line.
// HasGlyph and UsesFallback ask FindFace instead, so the box does not count as a glyph.
const Font::Face* Font::FaceFor(char32_t codepoint, int* glyphIndex) const {
  if (const Face* face = FindFace(codepoint, glyphIndex)) return face;
  if (!_main || codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0)) return nullptr;
  // Remembered per character, because this is reached again at each measurement.
  if (!_missingLogged[codepoint]) {
    _missingLogged[codepoint] = true;
    char code[16];
    std::snprintf(code, sizeof(code), "U+%04X", static_cast<unsigned>(codepoint));
    Log::Warning(std::string("The fonts have no glyph for ") + code + "; it is drawn as a box");
  }
  *glyphIndex = 0;  // every face's first glyph is its missing-glyph box
  return _main.get();
}

bool Font::HasGlyph(char32_t codepoint) const {
  int index = 0;
  return FindFace(codepoint, &index) != nullptr;
}

float Font::Kerning(char32_t left, char32_t right, float fontSize) const {
  const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
  auto found = _kerning.find(key);
  if (found == _kerning.end()) {
    int a = 0, b = 0;
    const Face* faceA = FaceFor(left, &a);
    const Face* faceB = FaceFor(right, &b);
    // A kerning table knows only its own face's glyphs, so a pair drawn from two faces gets none.
    const float perSize = faceA && faceA == faceB
                              ? static_cast<float>(stbtt_GetGlyphKernAdvance(&faceA->info, a, b)) * faceA->unitScale
                              : 0.0f;
    found = _kerning.emplace(key, perSize).first;
  }
  return found->second * fontSize;
}

bool Font::UsesFallback(char32_t codepoint) const {
  int index = 0;
  const Face* face = FindFace(codepoint, &index);
  return face && face == _fallback.get();
}

float Font::LineHeight(float fontSize) const {
  if (!_main) return 0;
  // With a line gap of 100 added to the 1000 units of ascent and descent, a fontSize of 20 gives
  // 22 pixels from one baseline to the next.
  return static_cast<float>(_main->ascent - _main->descent + _main->lineGap) * _main->unitScale * fontSize;
}

float Font::Ascent(float fontSize) const {
  if (!_main) return 0;
  return static_cast<float>(_main->ascent) * _main->unitScale * fontSize;
}

float Font::Advance(char32_t codepoint, float fontSize) const {
  int index = 0;
  const Face* face = FaceFor(codepoint, &index);
  if (!face) return 0;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face->info, index, &advance, &bearing);
  return static_cast<float>(advance) * face->unitScale * fontSize;
}

// Sums kerning and advance exactly as LayoutLine moves its pen. Change both together, or lines
// broken to fit here will be drawn wider or narrower than measured.
float Font::LineWidth(std::string_view line, float fontSize) const {
  float width = 0;
  char32_t previous = 0;
  for (size_t at = 0; at < line.size();) {
    const char32_t cp = DecodeUtf8(line, at);
    if (previous) width += Kerning(previous, cp, fontSize);
    width += Advance(cp, fontSize);
    previous = cp;
  }
  return width;
}

// The lines are views into text and must not outlive it. An empty text gives one empty line, and
// so does the end of a text that closes with a newline. A maxWidth of 0 or less breaks at newlines
// only.
void Font::BreakLines(std::string_view text, float fontSize, float maxWidth,
                      std::vector<std::string_view>& lines) const {
  lines.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    if (maxWidth <= 0 || LineWidth(paragraph, fontSize) <= maxWidth) {
      lines.push_back(paragraph);
    } else {
      // Greedy: take words while they fit; a lone word wider than the line stays whole.
      size_t lineStart = 0;
      while (lineStart < paragraph.size()) {
        // Where the last word that fits ends. With room for five equal letters, "aa bb cc" fits at
        // 2 and 5 but not at 8, so the line is "aa bb" and the next starts at 6.
        size_t lastFit = std::string_view::npos;
        size_t probe = lineStart;
        for (;;) {
          size_t space = paragraph.find(' ', probe);
          size_t wordEnd = space == std::string_view::npos ? paragraph.size() : space;
          // While lastFit is unset the first word is taken whatever its width; otherwise a word
          // too wide for the line would never be consumed and the loop would not end.
          if (LineWidth(paragraph.substr(lineStart, wordEnd - lineStart), fontSize) > maxWidth &&
              lastFit != std::string_view::npos)
            break;
          lastFit = wordEnd;
          if (space == std::string_view::npos) break;
          probe = space + 1;
        }
        lines.push_back(paragraph.substr(lineStart, lastFit - lineStart));
        lineStart = lastFit;
        while (lineStart < paragraph.size() && paragraph[lineStart] == ' ') ++lineStart;
      }
    }
    if (end == text.size()) break;
    start = end + 1;
  }
}

glm::vec2 Font::Measure(std::string_view text, float fontSize) const { return MeasureWrapped(text, fontSize, 0); }

glm::vec2 Font::MeasureWrapped(std::string_view text, float fontSize, float maxWidth) const {
  if (text.empty() || !_main) return glm::vec2(0.0f);
  std::vector<std::string_view> lines;
  BreakLines(text, fontSize, maxWidth, lines);
  float width = 0;
  for (std::string_view line : lines) width = std::max(width, LineWidth(line, fontSize));
  // The last line needs no gap below it: ascent to descent is the fontSize.
  const float height = static_cast<float>(lines.size() - 1) * LineHeight(fontSize) + (lines.empty() ? 0.0f : fontSize);
  return glm::vec2(width, height);
}

// Finds the quad's size and offset without rendering pixels or using atlas room. It must give the
// same box as BakedGlyph, or text would shift between measuring and drawing. Texture coordinates
// are not set here, and baked stays false so that BakedGlyph still does its work later.
const Font::Glyph& Font::MeasuredGlyph(char32_t codepoint) {
  Glyph& glyph = _glyphs[codepoint];
  if (glyph.measured || glyph.baked) return glyph;
  glyph.measured = true;
  int index = 0;
  const Face* face = FaceFor(codepoint, &index);
  if (!face) return glyph;
  // The box the distance field of the glyph gets when baked (see stbtt_GetGlyphSDF): the
  // bitmap box at the bake scale, grown by the padding on every side.
  const float scale = face->unitScale * GlyphAtlas::kBakeSize;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&face->info, index, scale, scale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
  if (x0 == x1 || y0 == y1) return glyph;  // no outline: a space
  const int pad = GlyphAtlas::kPadding;
  glyph.empty = false;
  glyph.offset = glm::vec2(x0 - pad, y0 - pad);
  // With a padding of 4, say, an outline box 12 wide and 20 high becomes 20 by 28.
  glyph.size = glm::vec2(x1 - x0 + 2 * pad, y1 - y0 + 2 * pad);
  return glyph;
}

// Returns the byte offset it reached, which is a character boundary: pass the rest of the text
// from there to go on. A negative budget means no limit.
size_t Font::Bake(std::string_view text, double budgetMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  size_t at = 0;
  while (at < text.size()) {
    // Tested before each character, so one slow glyph can overrun the budget, and a budget of 0
    // bakes nothing.
    if (budgetMs >= 0 && std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) break;
    BakedGlyph(DecodeUtf8(text, at));
  }
  if (at >= text.size()) SaveGlyphCache();
  return at;
}

// Returns true only if the saved glyphs were taken over. The file is remembered even when it is
// missing or refused, so the next SaveGlyphCache writes a fresh one there.
bool Font::UseGlyphCache(const std::filesystem::path& file) {
  _cacheFile = file;
  _cachedVersion = 0;
  // Once a glyph has been packed, replacing the atlas would break texture coordinates already
  // handed out.
  if (!_main || _atlas.version != 0) return false;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return false;
  std::string reason;
  // The atlas and its glyphs at most, with room for the rest of the record.
  const size_t limit = sizeof(uint8_t) * GlyphAtlas::kSize * GlyphAtlas::kSize + (1u << 20);
  std::optional<std::string> text = ReadTextFile(file.string(), &reason, limit);
  // A stale file is expected after a font or format change and is logged as information; damage is
  // a warning. Both return false and leave the current glyphs untouched.
  auto ignore = [&](const std::string& why, bool stale = false) {
    const std::string line = "Glyph cache " + file.string() + " " + why + "; the glyphs are baked again";
    stale ? Log::Info(line) : Log::Warning(line);
    return false;
  };
  if (!text) return ignore(reason);
  std::string_view bytes = *text;
  if (bytes.size() < sizeof(kCacheMagic) + sizeof(uint64_t) ||
      std::memcmp(bytes.data(), kCacheMagic, sizeof(kCacheMagic)) != 0)
    return ignore("is not a glyph cache");
  uint64_t sum = 0;
  // Copied out because the checksum may lie at an address not aligned for a 64-bit read.
  std::memcpy(&sum, bytes.data() + bytes.size() - sizeof(sum), sizeof(sum));
  bytes.remove_suffix(sizeof(sum));
  if (Fnv1a(bytes) != sum) return ignore("is damaged (its checksum does not match)");
  CacheReader in(bytes.substr(sizeof(kCacheMagic)));
  uint32_t version = 0, keyLength = 0;
  if (!in.Get(version) || version != kCacheVersion) return ignore("is of another format", true);
  if (!in.Get(keyLength) || keyLength > 65536) return ignore("is damaged (its key)");
  std::string key(keyLength, '\0');
  if (!in.GetBytes(key.data(), key.size())) return ignore("is damaged (its key)");
  if (key != _cacheKey) return ignore("was baked from other fonts or with other settings", true);

  // Everything is read into locals and moved into the font after the last check, so a file refused
  // halfway leaves no partial state.
  GlyphAtlas atlas;
  uint8_t full = 0;
  uint32_t glyphCount = 0, rows = 0;
  if (!in.Get(atlas.penX) || !in.Get(atlas.penY) || !in.Get(atlas.shelfHeight) || !in.Get(full) ||
      !in.Get(glyphCount) || glyphCount > 65536)
    return ignore("is damaged (its atlas)");
  std::unordered_map<char32_t, Glyph> glyphs;
  for (uint32_t i = 0; i < glyphCount; ++i) {
    uint32_t codepoint = 0;
    uint8_t empty = 0;
    Glyph g;
    if (!in.Get(codepoint) || !in.Get(empty) || !in.GetBytes(&g.offset, sizeof(glm::vec2)) ||
        !in.GetBytes(&g.size, sizeof(glm::vec2)) || !in.GetBytes(&g.uvMin, sizeof(glm::vec2)) ||
        !in.GetBytes(&g.uvMax, sizeof(glm::vec2)))
      return ignore("is damaged (its glyphs)");
    const bool inAtlas = g.uvMin.x >= 0.0f && g.uvMin.y >= 0.0f && g.uvMax.x <= 1.0f && g.uvMax.y <= 1.0f &&
                         g.uvMin.x <= g.uvMax.x && g.uvMin.y <= g.uvMax.y;
    // The size test is written as a negated "in range" because comparisons with NaN are false: a
    // NaN size then fails, where testing for "out of range" would let it through.
    if (codepoint > 0x10FFFF || empty > 1 || !inAtlas || !std::isfinite(g.offset.x) || !std::isfinite(g.offset.y) ||
        !(g.size.x >= 0.0f && g.size.y >= 0.0f && g.size.x <= GlyphAtlas::kSize && g.size.y <= GlyphAtlas::kSize))
      return ignore("is damaged (its glyphs)");
    g.baked = g.measured = true;
    g.empty = empty != 0;
    glyphs[codepoint] = g;
  }
  // The pen must lie where BakedGlyph could have left it, since packing continues from there and
  // writes pixels at that position. Only then are the rows read, and nothing may follow them.
  if (!in.Get(rows) || rows > static_cast<uint32_t>(GlyphAtlas::kSize) || atlas.penX < 1 ||
      atlas.penX > GlyphAtlas::kSize || atlas.penY < 1 || atlas.shelfHeight < 0 ||
      atlas.penY + atlas.shelfHeight > static_cast<int>(rows) + 1 ||
      !in.GetBytes(atlas.pixels.data(), static_cast<size_t>(rows) * GlyphAtlas::kSize) || !in.done())
    return ignore("is damaged (its atlas)");
  atlas.full = full != 0;
  // Non-zero marks the atlas as filled. _cachedVersion is set to the same value, so SaveGlyphCache
  // writes nothing until another glyph is packed.
  atlas.version = 1;
  _atlas = std::move(atlas);
  _glyphs = std::move(glyphs);
  _cachedVersion = _atlas.version;
  Log::Debug("Glyph cache " + file.string() + ": " + std::to_string(glyphCount) + " glyphs");
  return true;
}

bool Font::SaveGlyphCache() {
  if (_cacheFile.empty() || !_main) return false;
  // The version moves only when pixels are added, so newly met blanks alone do not rewrite the
  // file.
  if (_atlas.version == _cachedVersion) return true;
  // The order and types of these fields must match the reads in UseGlyphCache; change both
  // together and raise kCacheVersion.
  CacheWriter out;
  out.PutBytes(kCacheMagic, sizeof(kCacheMagic));
  out.Put(kCacheVersion);
  out.Put(static_cast<uint32_t>(_cacheKey.size()));
  out.PutBytes(_cacheKey.data(), _cacheKey.size());
  out.Put(_atlas.penX);
  out.Put(_atlas.penY);
  out.Put(_atlas.shelfHeight);
  out.Put(static_cast<uint8_t>(_atlas.full ? 1 : 0));
  uint32_t baked = 0;
  // Counted first because the count precedes the records. Glyphs that were merely measured are
  // left out, as they have no texture coordinates yet.
  for (const auto& [cp, g] : _glyphs) baked += g.baked ? 1 : 0;
  out.Put(baked);
  for (const auto& [cp, g] : _glyphs) {
    if (!g.baked) continue;
    out.Put(static_cast<uint32_t>(cp));
    out.Put(static_cast<uint8_t>(g.empty ? 1 : 0));
    out.PutBytes(&g.offset, sizeof(glm::vec2));
    out.PutBytes(&g.size, sizeof(glm::vec2));
    out.PutBytes(&g.uvMin, sizeof(glm::vec2));
    out.PutBytes(&g.uvMax, sizeof(glm::vec2));
  }
  // The rows glyphs were packed into; the rest of the atlas is empty.
  const uint32_t rows = static_cast<uint32_t>(std::min(GlyphAtlas::kSize, _atlas.penY + _atlas.shelfHeight + 1));
  out.Put(rows);
  out.PutBytes(_atlas.pixels.data(), static_cast<size_t>(rows) * GlyphAtlas::kSize);
  // Must come last: it covers all the bytes before it, the magic word included.
  out.Put(Fnv1a(out.out));
  if (!WriteTextFile(_cacheFile.string(), out.out)) {
    Log::Warning("Glyph cache " + _cacheFile.string() + " cannot be written");
    return false;
  }
  _cachedVersion = _atlas.version;
  return true;
}

// Renders and packs a character on first use and returns the stored glyph afterwards. The
// reference survives later insertions, as unordered_map does not move its elements, but not Load
// or UseGlyphCache.
const Font::Glyph& Font::BakedGlyph(char32_t codepoint) {
  Glyph& glyph = _glyphs[codepoint];
  if (glyph.baked) return glyph;
  // Marked baked and empty before trying, so a space, a control character or a glyph that found no
  // room is not attempted again at each draw.
  glyph.baked = true;
  glyph.measured = true;
  glyph.empty = true;
  int index = 0;
  const Face* face = FaceFor(codepoint, &index);
  if (!face) return glyph;
  const float scale = face->unitScale * GlyphAtlas::kBakeSize;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = stbtt_GetGlyphSDF(&face->info, scale, index, GlyphAtlas::kPadding,
                                         static_cast<unsigned char>(GlyphAtlas::kOnEdge), GlyphAtlas::kDistanceScale,
                                         &w, &h, &xoff, &yoff);
  if (!sdf) return glyph;  // no outline: a space
  GlyphAtlas& a = _atlas;
  // Glyphs fill shelves from left to right. In an atlas 1024 wide, with the pen at 1000 and a
  // glyph of 30, 1031 is too much: the pen returns to 1 and drops below the tallest glyph of the
  // shelf. The spare pixel between glyphs keeps filtered sampling from picking up a neighbour.
  if (a.penX + w + 1 > GlyphAtlas::kSize) {
    a.penX = 1;
    a.penY += a.shelfHeight + 1;
    a.shelfHeight = 0;
  }
  if (a.penY + h + 1 > GlyphAtlas::kSize) {
    if (!a.full) Log::Warning("The glyph atlas is full; further characters are not drawn");
    // Keeps the warning to one and is saved with the cache. It does not stop packing: a lower
    // glyph may still fit on the current shelf.
    a.full = true;
    stbtt_FreeSDF(sdf, nullptr);
    return glyph;
  }
  for (int y = 0; y < h; ++y) std::copy_n(sdf + y * w, w, a.pixels.begin() + (a.penY + y) * GlyphAtlas::kSize + a.penX);
  stbtt_FreeSDF(sdf, nullptr);
  const float inv = 1.0f / GlyphAtlas::kSize;
  glyph.empty = false;
  glyph.offset = glm::vec2(xoff, yoff);
  glyph.size = glm::vec2(w, h);
  glyph.uvMin = glm::vec2(a.penX, a.penY) * inv;
  glyph.uvMax = glm::vec2(a.penX + w, a.penY + h) * inv;
  a.penX += w + 1;
  a.shelfHeight = std::max(a.shelfHeight, h);
  ++a.version;
  return glyph;
}

// Appends to out without clearing it and returns the line's width. origin is the top-left corner
// of the line. With bake false, a glyph not baked before yields a quad of the right size without
// usable texture coordinates, which suits measuring only.
float Font::LayoutLine(std::string_view line, float fontSize, glm::vec2 origin, std::vector<GlyphQuad>& out,
                       bool bake) {
  if (!_main) return 0;
  const float baseline = origin.y + Ascent(fontSize);
  // Baked pixels to drawn pixels: at a bake size of 48, say, a fontSize of 24 halves offsets and
  // sizes. Advances are scaled from font units instead and do not use it.
  const float k = fontSize / GlyphAtlas::kBakeSize;
  float pen = origin.x;
  char32_t previous = 0;
  for (size_t at = 0; at < line.size();) {
    const char32_t cp = DecodeUtf8(line, at);
    if (previous) pen += Kerning(previous, cp, fontSize);
    previous = cp;
    const Glyph& g = bake ? BakedGlyph(cp) : MeasuredGlyph(cp);
    if (!g.empty) {
      GlyphQuad q;
      q.min = glm::vec2(pen, baseline) + g.offset * k;
      q.max = q.min + g.size * k;
      q.uvMin = g.uvMin;
      q.uvMax = g.uvMax;
      out.push_back(q);
    }
    pen += Advance(cp, fontSize);
  }
  return pen - origin.x;
}

}  // namespace hc
