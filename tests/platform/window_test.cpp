#include "platform/core/window.h"

#include <gtest/gtest.h>

namespace hc {
namespace {

// The suite runs SDL's offscreen video driver by name, so a real SDL window is made.
TEST(WindowTest, AWindowShowsTheGameIcon) {
  WindowConfig config;
  config.headless = false;
  Window window(config);
  ASSERT_TRUE(window.isOpen());
  EXPECT_TRUE(window.hasIcon());
}

}  // namespace
}  // namespace hc
