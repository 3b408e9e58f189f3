// A required link that scene data forgot is loud: it names the object and the link, stopping a
// debug build and logging once in Release.
#include "platform/core/required_link.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hc {
namespace {

class Panel : public Component {
 public:
  Ref<GameObject> button;
  GameObject* Read() { return Required(button, *this, "button"); }
};

TEST(RequiredLink, AWiredLinkIsReadSilently) {
  Engine engine;
  LogCapture log;
  Panel* panel = GameObject::Create("Panel-Wired")->AddComponent<Panel>();
  GameObject* button = GameObject::Create("Button");
  panel->button = button;
  EXPECT_EQ(panel->Read(), button);
  EXPECT_FALSE(log.Contains("required link"));
}

TEST(RequiredLink, AMissingLinkNamesItsObjectAndLink) {
  Engine engine;
  Panel* panel = GameObject::Create("Panel-Unwired")->AddComponent<Panel>();
#ifdef NDEBUG
  LogCapture log;
  EXPECT_EQ(panel->Read(), nullptr);
  EXPECT_EQ(panel->Read(), nullptr);
  EXPECT_TRUE(log.Contains("Panel-Unwired: the required link button is not set", LogLevel::Error));
  EXPECT_EQ(log.Count("required link button"), 1) << "once per object and link";
#else
  EXPECT_DEATH(panel->Read(), "Panel-Unwired: the required link button is not set");
#endif
}

}  // namespace
}  // namespace hc
