/*
 * Checks how a font measures, wraps and lays out UTF-8 text, and when it bakes glyph images into
 * its atlas. The atlas version is the main probe: it is 0 on a freshly loaded font and grows as
 * glyphs are baked, so an unchanged version shows that a layout reused what was there. Several
 * tests share Font::Default(), whose atlas keeps glyphs from earlier tests, so they compare
 * versions only relatively. Tests that need a count from 0 load their own Font. The cache and
 * broken-file tests write into a temporary directory and capture the log to check what is
 * reported.
 */
#include "platform/render/font.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "test_support/temp_dir.h"

namespace hc {
namespace {

TEST(FontTest, TheGameFontLoadsFromTheAssetsBesideTheProgram) {
  Font& font = Font::Default();
  ASSERT_TRUE(font.loaded()) << Font::AssetsDir();
  // The cast prints a failing character as its code number, such as 247 for the division sign.
  for (char32_t c : {U'+', U'-', U'x', U'0', U'9', U'\u00F7'}) EXPECT_TRUE(font.HasGlyph(c)) << static_cast<int>(c);
}

TEST(FontTest, MeasuringScalesWithSizeAndCountsLines) {
  Font& font = Font::Default();
  // Empty text has no height either, although a single line is as high as its font size.
  EXPECT_EQ(font.Measure("", 40), glm::vec2(0.0f));
  const glm::vec2 small = font.Measure("+3", 20);
  const glm::vec2 big = font.Measure("+3", 40);
  EXPECT_GT(small.x, 0.0f);
  EXPECT_NEAR(small.y, 20.0f, 1e-3f) << "one line is exactly the font size high";
  EXPECT_NEAR(big.x, small.x * 2, 1e-3f);
  EXPECT_GT(font.Measure("+33", 20).x, small.x);
  // The last line adds only its font size, not a full line height: if LineHeight(20) were 24, two
  // lines would measure 24 + 20 = 44.
  const glm::vec2 two = font.Measure("x2\n÷3", 20);
  EXPECT_NEAR(two.y, font.LineHeight(20) + 20, 1e-3f);
  EXPECT_GE(font.LineHeight(20), 20.0f);
}

TEST(FontTest, WrappingBreaksAtSpacesAndKeepsLongWordsWhole) {
  Font& font = Font::Default();
  // The wrap width comes from the word itself, so the test doesn't depend on the face's metrics.
  // At 2.2 words, two words and a space fit as long as the space is under 0.2 of a word; three
  // words can't.
  const float word = font.LineWidth("coins", 30);
  std::vector<std::string_view> lines;
  font.BreakLines("coins coins coins", 30, word * 2.2f, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "coins coins");
  EXPECT_EQ(lines[1], "coins");
  // The vector still holds the two lines of the call before, so a size of 1 also shows that
  // BreakLines replaces its contents.
  font.BreakLines("unbreakable", 30, 5, lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "unbreakable");
  EXPECT_GT(font.MeasureWrapped("coins coins coins", 30, word * 2.2f).y, font.Measure("coins coins coins", 30).y);
}

TEST(FontTest, LayoutBakesEveryVisibleGlyphIntoTheAtlas) {
  Font& font = Font::Default();
  // Earlier tests may have baked these glyphs into the shared font already, which is why the later
  // check accepts an equal version.
  const uint32_t before = font.atlas().version;
  std::vector<GlyphQuad> quads;
  const float advance = font.LayoutLine("÷ 3", 48, glm::vec2(10, 20), quads);
  ASSERT_EQ(quads.size(), 2u) << "the space has no quad";
  EXPECT_NEAR(advance, font.LineWidth("÷ 3", 48), 1e-3f);
  EXPECT_LT(quads[0].min.x, quads[1].min.x);
  for (const GlyphQuad& q : quads) {
    EXPECT_GT(q.max.x, q.min.x);
    EXPECT_GT(q.max.y, q.min.y);
    // The y given to LayoutLine is the top of the line; a quad may reach above it only by the
    // atlas padding.
    EXPECT_GE(q.min.y, 20.0f - GlyphAtlas::kPadding);
    EXPECT_LT(q.uvMin.x, q.uvMax.x);
  }
  EXPECT_GE(font.atlas().version, before);
  // A baked glyph is not baked again.
  const uint32_t after = font.atlas().version;
  // The size differs from the 48 used above: a glyph baked once serves other sizes too.
  font.LayoutLine("÷3", 20, glm::vec2(0), quads);
  EXPECT_EQ(font.atlas().version, after);
}

// Pairs the face kerns sit closer than their letters' advances, and the drawn line keeps to the
// measured width; a character neither face has is drawn as a box (logged once) instead of
// vanishing, and a control character still draws nothing.
TEST(FontTest, KernedPairsSitCloserAndMissingCharactersShowAsABoxLoggedOnce) {
  Font& font = Font::Default();
  EXPECT_LT(font.Kerning(U'T', U'o', 40), 0.0f);
  EXPECT_LT(font.LineWidth("To", 40), font.Advance(U'T', 40) + font.Advance(U'o', 40));
  EXPECT_EQ(font.Kerning(U'o', U'o', 40), 0.0f);
  std::vector<GlyphQuad> quads;
  EXPECT_NEAR(font.LayoutLine("AVATAR Tote", 40, glm::vec2(0), quads), font.LineWidth("AVATAR Tote", 40), 1e-3f);

  const char* cjk = "\u4E2D";  // a CJK ideograph: in neither the game face nor the fallback
  EXPECT_FALSE(font.HasGlyph(U'\u4E2D'));
  // The message comes once, so this count holds only if nothing earlier in the process has drawn
  // this character with the shared font.
  LogCapture log;
  quads.clear();
  // LayoutLine appends to the vector, so two calls leave two quads; hence the clear before them.
  font.LayoutLine(cjk, 40, glm::vec2(0), quads);
  font.LayoutLine(cjk, 40, glm::vec2(0), quads);
  ASSERT_EQ(quads.size(), 2u) << "each missing character is drawn";
  EXPECT_GT(quads[0].max.x - quads[0].min.x, 4.0f);
  EXPECT_GT(font.LineWidth(cjk, 40), 10.0f);
  EXPECT_EQ(log.Count("no glyph for U+4E2D"), 1) << "logged once, however often it is drawn";
  quads.clear();
  font.LayoutLine("\t", 40, glm::vec2(0), quads);
  EXPECT_TRUE(quads.empty());
}

// A layout that is never drawn places its quads from the metrics, where baked glyphs would go,
// and leaves the atlas alone; baking them later changes no position. A warm-up bakes a text in
// slices under a time budget, and a baked glyph costs nothing afterwards.
TEST(FontTest, MetricsOnlyLayoutPlacesGlyphsAsBakingWouldAndWarmUpBakesInSlices) {
  Font font;
  ASSERT_TRUE(font.Load(Font::AssetsDir() / "font.ttf", Font::AssetsDir() / "font-fallback.ttf"));
  const std::string text =
      "Level 12: +5 x3 \u00F7"
      "2 -4 Wg";
  std::vector<GlyphQuad> measured, baked;
  // The last argument turns baking off. This call must come first, while the atlas is still empty,
  // or the version check after it would prove nothing.
  const float measuredAdvance = font.LayoutLine(text, 37, glm::vec2(3, 7), measured, false);
  EXPECT_EQ(font.atlas().version, 0u) << "nothing baked";
  const float bakedAdvance = font.LayoutLine(text, 37, glm::vec2(3, 7), baked);
  EXPECT_GT(font.atlas().version, 0u);
  EXPECT_FLOAT_EQ(measuredAdvance, bakedAdvance);
  ASSERT_EQ(measured.size(), baked.size());
  for (size_t i = 0; i < baked.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(measured[i].min, baked[i].min);
    EXPECT_EQ(measured[i].max, baked[i].max);
    EXPECT_LT(baked[i].uvMin.x, baked[i].uvMax.x);
  }

  Font warm;
  ASSERT_TRUE(warm.Load(Font::AssetsDir() / "font.ttf"));
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  EXPECT_EQ(warm.Bake(letters, 0.0), 0u) << "no budget: nothing done";
  // Bake returns how many bytes of the text it has dealt with, so each slice resumes at that
  // offset. With one-byte letters this is also the number of glyphs, which lets it be compared
  // with the version.
  size_t done = 0;
  int slices = 0;
  // The cap on slices turns a Bake that makes no progress into a failed check instead of an
  // endless loop.
  while (done < letters.size() && slices < 1000) {
    done += warm.Bake(std::string_view(letters).substr(done), 0.05);
    ++slices;
  }
  EXPECT_EQ(done, letters.size());
  const uint32_t version = warm.atlas().version;
  EXPECT_EQ(version, letters.size()) << "each letter baked once";
  // Glyphs already in the atlas count as done, so the whole length comes back though nothing new
  // is baked.
  EXPECT_EQ(warm.Bake(letters), letters.size());
  std::vector<GlyphQuad> quads;
  warm.LayoutLine(letters, 20, glm::vec2(0), quads);
  EXPECT_EQ(warm.atlas().version, version) << "a warm font bakes nothing during play";
}

// Glyphs baked at one start come back from the cache file at the next, where the baking left
// them; a cache that is damaged, or was baked from other fonts, is ignored and baked again.
TEST(FontTest, BakedGlyphsComeBackFromTheirCacheAndABadCacheIsBakedAgain) {
  TempDir dir;
  const auto main = Font::AssetsDir() / "font.ttf";
  const auto fallback = Font::AssetsDir() / "font-fallback.ttf";
  const auto cache = dir.path() / Font::GLYPH_CACHE_FILE;
  const std::string text =
      "HEADCOUNT level 12: +5 \u00D7"
      "3 \u00F7"
      "2";
  auto layout = [&](Font& font) {
    std::vector<GlyphQuad> quads;
    font.LayoutLine(text, 37, glm::vec2(3, 7), quads);
    return quads;
  };
  // Texture coordinates are compared as well as positions, so a glyph must also sit at the same
  // place in the atlas.
  auto same = [](const std::vector<GlyphQuad>& a, const std::vector<GlyphQuad>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].min != b[i].min || a[i].max != b[i].max || a[i].uvMin != b[i].uvMin || a[i].uvMax != b[i].uvMax)
        return false;
    return true;
  };

  Font first;
  ASSERT_TRUE(first.Load(main, fallback));
  // The call returns false but still sets where the completed Bake below writes its file, so it
  // has to come before that Bake.
  EXPECT_FALSE(first.UseGlyphCache(cache)) << "no file yet";
  EXPECT_EQ(first.Bake(text), text.size());
  ASSERT_TRUE(std::filesystem::exists(cache)) << "a completed bake writes the cache";
  const std::vector<GlyphQuad> baked = layout(first);

  Font second;
  ASSERT_TRUE(second.Load(main, fallback));
  ASSERT_TRUE(second.UseGlyphCache(cache));
  EXPECT_GT(second.atlas().version, 0u) << "the atlas is uploaded like a baked one";
  EXPECT_EQ(second.atlas().pixels, first.atlas().pixels);
  // Read before the layout below, which would raise it if any glyph were missing from the cache.
  const uint32_t version = second.atlas().version;
  EXPECT_TRUE(same(layout(second), baked));
  EXPECT_EQ(second.atlas().version, version) << "nothing baked again";

  std::string good;
  {
    std::ifstream in(cache, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(good.size(), 1000u);
  std::string flipped = good;
  // XOR with a nonzero value is certain to change the byte while the length stays the same, so the
  // file's size can't give the damage away.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
  struct Case {
    const char* name;
    std::string bytes;
    bool withFallback;  // false: the same file read by a font without the fallback face
  };
  const Case cases[] = {
      {"empty", "", true},
      {"not a cache", "HCGLYPHS but then nothing that makes sense", true},
      {"cut short", good.substr(0, good.size() / 2), true},
      {"a byte changed", flipped, true},
      {"the cache of other fonts", good, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(cache, std::ios::binary | std::ios::trunc) << c.bytes; }
    // A new capture for each case keeps a message from an earlier round from satisfying the check.
    LogCapture log;
    Font font;
    ASSERT_TRUE(c.withFallback ? font.Load(main, fallback) : font.Load(main));
    EXPECT_FALSE(font.UseGlyphCache(cache));
    EXPECT_TRUE(log.Contains("Glyph cache")) << "told why it is not used";
    EXPECT_EQ(font.atlas().version, 0u) << "nothing taken from it";
    // The refused file is replaced here: a completed bake writes the cache again, which the second
    // font below then reads.
    EXPECT_EQ(font.Bake(text), text.size());
    // Without the fallback face the font is a different one, so its quads aren't held against
    // those of the first font.
    if (c.withFallback) {
      EXPECT_TRUE(same(layout(font), baked));
    }
    // Baked again, the file is whole and right for this font.
    Font next;
    // The faces must match those that baked the file, or the cache would be refused as another
    // font's.
    ASSERT_TRUE(c.withFallback ? next.Load(main, fallback) : next.Load(main));
    EXPECT_TRUE(next.UseGlyphCache(cache));
    EXPECT_EQ(next.atlas().pixels, font.atlas().pixels);
  }
}

TEST(FontTest, BrokenFilesAreReportedWithTheirPath) {
  TempDir dir;
  const auto bad = dir.path() / "broken.ttf";
  { std::ofstream(bad) << "not a font at all"; }
  Font font;
  LogCapture log;
  EXPECT_FALSE(font.Load(dir.path() / "missing.ttf"));
  EXPECT_TRUE(log.Contains("missing.ttf", LogLevel::Error));
  EXPECT_FALSE(font.Load(bad));
  EXPECT_TRUE(log.Contains("broken.ttf", LogLevel::Error));
  EXPECT_FALSE(font.loaded());
  // A font that failed to load measures even visible text as zero.
  EXPECT_EQ(font.Measure("+3", 30), glm::vec2(0.0f));
}

TEST(FontTest, Utf8DecodingNeverStalls) {
  struct Case {
    std::string text;
    std::vector<char32_t> expected;
  };
  // Some literals are split after a hex escape because it would take a following 3 as one more hex
  // digit. A broken sequence gives up one byte only: C3 followed by 3 yields U+FFFD, then the 3
  // itself.
  const Case cases[] = {
      {"x2", {U'x', U'2'}},
      {"\xC3\xB7"
       "3",
       {0xF7, U'3'}},
      {"\xC3", {0xFFFD}},  // cut short
      {"\xC3"
       "3",
       {0xFFFD, U'3'}},                // a broken continuation
      {"\xFF\xFE", {0xFFFD, 0xFFFD}},  // bytes that never start a character
      {"\xF0\x9F\x98\x80", {0x1F600}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    // The loop has no step of its own: DecodeUtf8 advances the offset, so it must move on by at
    // least one byte even for bad input, or the loop would never end. The four bytes of U+1F600
    // take it from 0 to 4 in one call.
    for (size_t at = 0; at < c.text.size();) got.push_back(DecodeUtf8(c.text, at));
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
}  // namespace hc
