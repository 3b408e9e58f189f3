/*
 * Checks the plural rule, which picks a text's form from a count, and the placeholder counter,
 * which tells how many arguments a format takes. The last test joins the two over the whole text
 * table, counting the placeholders in the form that each plural category selects.
 */
#include "frame/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace hc {
namespace {

TEST(Texts, PluralRulePicksTheFormByCount) {
  struct Case {
    int64_t count;
    PluralCategory category;
    const char* text;
  };
  // Only exactly 1 takes the singular: 21 and -1 both read "seconds", so a rule built on the last
  // digit or the absolute value would fail here.
  const Case cases[] = {
      {1, PluralCategory::One, "Ad will finish in 1 second"},
      {0, PluralCategory::Other, "Ad will finish in 0 seconds"},
      {2, PluralCategory::Other, "Ad will finish in 2 seconds"},
      {11, PluralCategory::Other, "Ad will finish in 11 seconds"},
      {21, PluralCategory::Other, "Ad will finish in 21 seconds"},
      {-1, PluralCategory::Other, "Ad will finish in -1 seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(PluralCategoryOf(c.count), c.category);
    EXPECT_EQ(TrCount<TextId::AdTimeLeft>(c.count), c.text);
  }
  // A category the text has no form for reads the `other` form.
  const TextForms forms{.one = "one", .other = "other"};
  EXPECT_STREQ(forms.Of(PluralCategory::Few), "other");
  EXPECT_STREQ(forms.Of(PluralCategory::One), "one");
}

TEST(Texts, PlaceholderCountReadsTheFormatAsTheFormatterDoes) {
  struct Case {
    const char* format;
    int count;
  };
  // The result is the number of distinct arguments, whose indices must run from 0 without a gap:
  // "{0} {0}" gives 1 and "{0} {2}" gives -1. Doubled braces are literal text.
  const Case cases[] = {
      {"", 0},
      {"LEVEL {0}", 1},
      {"ENERGY {0} / {1}", 2},
      {"{0,2:D2}:{1,2:D2}", 2},
      {"{1} {0}", 2},
      {"{0} {0}", 1},
      {"{{0}}", 0},
      {"100%", 0},
      {"{1}", -1},
      {"{0} {2}", -1},
      {"{0", -1},
      {"tap }", -1},
      {"{x}", -1},
      {"{}", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceholderCount(c.format), c.count) << c.format;
}

// Every id has a text, and every form of it takes exactly the arguments the table declares, so
// TrFormat's and TrCount's compile-time argument checks hold for the text that is shown.
TEST(Texts, EveryEntryHasATextWhosePlaceholdersMatchItsArguments) {
  const PluralCategory categories[] = {PluralCategory::Zero, PluralCategory::One,  PluralCategory::Two,
                                       PluralCategory::Few,  PluralCategory::Many, PluralCategory::Other};
  for (size_t i = 0; i < kTextTable.size(); ++i) {
    const TextEntry& e = kTextTable[i];
    SCOPED_TRACE(testing::Message() << "text " << i << ": " << e.forms.other);
    EXPECT_EQ(static_cast<size_t>(e.id), i);
    EXPECT_NE(std::string(e.forms.other), "");
    if (e.counted) {
      EXPECT_GE(e.args, 1) << "a counted text's first argument is its count";
    }
    for (PluralCategory c : categories) {
      const char* form = e.forms.Of(c);
      if (!e.counted) {
        EXPECT_STREQ(form, e.forms.other) << "a text without a count has one form";
      }
      // Checked for each category, so a singular that drops its {0} fails even when `other` is
      // right.
      EXPECT_EQ(PlaceholderCount(form), e.args) << form;
    }
  }
}

}  // namespace
}  // namespace hc
