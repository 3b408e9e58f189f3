#include "platform/core/window.h"

#include <gtest/gtest.h>

namespace hc {
namespace {

// The Release suite runs SDL's offscreen video driver by name, so a real SDL window is made (the
// sanitizers' suite has no video driver, and skips).
TEST(WindowTest, AWindowShowsTheGameIcon) {
  WindowConfig config;
  config.headless = false;
  Window window(config);
  if (!window.isOpen()) GTEST_SKIP() << "no SDL video here";
  EXPECT_TRUE(window.hasIcon());
}

}  // namespace
}  // namespace hc
