/*
 * Compares formatted text with the expected result for indexes, widths, number formats and escaped
 * braces.
 */
#include "platform/core/format.h"

#include <gtest/gtest.h>

namespace hc {
namespace {

TEST(Format, CompositeFormatsOfTheGame) {
  struct Case {
    std::string got;
    const char* want;
  };
  // A placeholder is index, optional width, then format: {1,0:D2} takes the second argument, 2,
  // and gives 02. D3 pads digits without counting the sign, so -5 becomes -005. An index without
  // an argument stays as written.
  const Case cases[] = {
      {Format("RV_skip_{0:D3}", 7), "RV_skip_007"},
      {Format("RV_skip_{0:D3}", 1234), "RV_skip_1234"},
      {Format("{0,2}:{1,2}", 1, 5), " 1: 5"},
      {Format("{0:D2}:{1:D2}", 1, 5), "01:05"},
      {Format("Shop_ItemUnlocked_{1,0:D2}_{0,0:D3}", 4, 2), "Shop_ItemUnlocked_02_004"},
      {Format("[{0,-4}]", "ab"), "[ab  ]"},
      {Format("{0} and {1}", "x", 2.5f), "x and 2.5"},
      {Format("{{literal}} {0}", true), "{literal} True"},
      {Format("{0:D3}", -5), "-005"},
      {Format("{0:F1}", 1.25), "1.2"},
      {Format("missing {3}", 1), "missing {3}"},
      {Format("Level{0}.json", 29), "Level29.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace hc
