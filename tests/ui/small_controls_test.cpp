// The front end's small controls and the pieces under them: links opened only when safe, the
// screenshot key's numbering in the pictures folder, the grid layout of the shop and the level
// select, the development-only objects, and the colours of the looks against the enemy's red.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "levels/level_set.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/window.h"
#include "platform/ui/button.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "test_support/temp_dir.h"
#include "ui/button_rate_us.h"
#include "ui/take_screenshot.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so the
// destructor has to remove it, or later logging would write into a dead one. Lines are copied into
// strings because a string_view does not own its text. Removal sets no sink at all rather than the
// one before, so two captures should not overlap.
struct LogCapture {
  LogCapture() {
    Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { Log::SetSink(nullptr); }
  bool Has(const std::string& text) const {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// Records the links handed to the URL sink. As with the log capture, the sink points at this
// object and must be gone before it is.
struct UrlCapture {
  UrlCapture() {
    Device::SetUrlSink([this](const std::string& url) { opened.push_back(url); });
  }
  ~UrlCapture() { Device::SetUrlSink(nullptr); }
  std::vector<std::string> opened;
};

TEST(DeviceTest, OnlyHttpsLinksAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  // The scheme has to be https in lower case with something after it, and a space or line break
  // refuses the whole link even when its start is good.
  const Case cases[] = {
      {"https://store.example/app/headcount", true},
      {"https://", false},
      {"http://store.example/app", false},
      {"HTTPS://store.example", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://store.example/a b", false},
      {"https://store.example/\n--flag", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Fresh captures for each case, so the counts start at zero and a refusal logged for an
    // earlier link cannot count for this one.
    UrlCapture urls;
    LogCapture log;
    EXPECT_EQ(Device::OpenUrl(c.url), c.opened);
    EXPECT_EQ(urls.opened.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(log.Has("Refused to open the link"), !c.opened);
  }
}

TEST(DeviceTest, PicturesFolderFollowsXdgThenUserDirsThenHome) {
  // Each variable as it was, put back at the end.
  struct Saved {
    const char* name;
    // Kept apart from the value, since an unset variable and one set to nothing are put back in
    // different ways.
    bool set;
    std::string value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"}) {
    const char* v = std::getenv(name);
    // The value is copied now: the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    saved.push_back({name, v != nullptr, v ? v : ""});
  }
  TempDir config;
  // Points the lookup at an empty temporary folder, so the user-dirs.dirs of whoever runs the test
  // has no influence.
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  // A fixed home makes the expected paths the same on every machine: "$HOME/Bilder" has to come
  // out as /home/player/Bilder.
  setenv("HOME", "/home/player", 1);
  struct Case {
    const char* variable;  // XDG_PICTURES_DIR, or null for none
    const char* userDirs;  // the text of user-dirs.dirs, or null for no file
    std::filesystem::path expected;
  };
  // The variable wins over the file, and the file over the Pictures folder in the home. A
  // commented-out entry or a relative path in the file counts as no entry.
  const Case cases[] = {
      {"/tmp/pics-here", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/tmp/pics-here"},
      {nullptr, "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/player/Bilder"},
      {nullptr, "XDG_PICTURES_DIR=\"/srv/shots\"\n", "/srv/shots"},
      {nullptr, "#XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/player/Pictures"},
      {nullptr, "XDG_PICTURES_DIR=\"relative/path\"\n", "/home/player/Pictures"},
      {nullptr, nullptr, "/home/player/Pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userDirs ? c.userDirs : "no user-dirs.dirs");
    if (c.variable)
      setenv("XDG_PICTURES_DIR", c.variable, 1);
    else
      unsetenv("XDG_PICTURES_DIR");
    // Without this the case that has no file would read the text written for the case before it.
    std::filesystem::remove(config.path() / "user-dirs.dirs");
    if (c.userDirs) std::ofstream(config.path() / "user-dirs.dirs") << c.userDirs;
    EXPECT_EQ(Device::PicturesFolder(), c.expected);
  }
  for (const Saved& v : saved) {
    if (v.set)
      setenv(v.name, v.value.c_str(), 1);
    else
      unsetenv(v.name);
  }
}

class SmallControlsTest : public UiFixture {};

TEST_F(SmallControlsTest, RateButtonOpensTheStorePageClosesAndReportsOnlyWhenTheLinkWasOpened) {
  for (const std::string url : {"https://store.example/headcount", "ftp://store.example/headcount"}) {
    SCOPED_TRACE(url);
    UrlCapture urls;
    // Created inactive so that the link and the listener are in place before the component wakes
    // up; a rate button without a link hides itself on activation.
    GameObject* go = GameObject::CreateInactive("ButtonRateUs");
    go->AddComponent<RectTransform>();
    go->AddComponent<Button>();
    ButtonRateUs* rate = go->AddComponent<ButtonRateUs>();
    rate->url = url;
    int rated = 0;
    rate->onRated.AddListener(this, 0, [&rated] { ++rated; });
    go->SetActive(true);
    go->GetComponent<Button>()->Press();
    const bool ok = url.starts_with("https://");
    // A refused link must leave both the sink and onRated untouched, so a failed opening is not
    // counted as a rating.
    EXPECT_EQ(urls.opened, ok ? std::vector<std::string>{url} : std::vector<std::string>{});
    EXPECT_EQ(rated, ok ? 1 : 0);
  }
}

TEST_F(SmallControlsTest, RateButtonWithoutAStorePageHidesItself) {
  // The shipped remote default is empty.
  GameObject* go = GameObject::CreateInactive("ButtonRateUs");
  go->AddComponent<RectTransform>();
  go->AddComponent<Button>();
  go->AddComponent<ButtonRateUs>();
  // Activation alone has to hide the button: no frame is stepped before the check.
  go->SetActive(true);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(SmallControlsTest, DevOnlyObjectsAreHiddenWhenTheSceneStarts) {
  GameObject* dev = GameObject::Create("DevPanel");
  dev->AddComponent<DevOnly>();
  GameObject* normal = GameObject::Create("Normal");
  Step();
  EXPECT_FALSE(dev->activeSelf());
  EXPECT_TRUE(normal->activeSelf());
}

TEST_F(SmallControlsTest, GridLaysOutRowsFromTheTopLeftCentredAsAWhole) {
  GameObject* grid = CreateUiObject("Grid");
  grid->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 1000});
  GridLayout* layout = grid->AddComponent<GridLayout>();
  layout->columns = 3;
  layout->cellSize = {100, 50};
  layout->spacing = {20, 10};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(CreateUiObject("Cell", grid->transform())->GetComponent<RectTransform>());
  GameObject* hidden = CreateUiObject("Hidden", grid->transform());
  // An inactive child takes no cell. This shows in the one-column layout below: with six cells the
  // column would be 350 high and the second cell at -90, not -60.
  hidden->SetActive(false);
  layout->Layout();
  // 3 x 2 cells: 340 x 110 in all, centred on the grid's middle.
  EXPECT_EQ(layout->SizeFor(5), glm::vec2(340, 110));
  // Positions are cell centres from the grid's middle, with y growing downwards. The first column
  // is at -170 + 50 = -120 and the next 120 further on; the first row is at -55 + 25 = -30. The
  // short last row fills from the left and is not centred by itself.
  const glm::vec2 expected[] = {{-120, -30}, {0, -30}, {120, -30}, {-120, 30}, {0, 30}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cells[static_cast<size_t>(i)]->anchoredPosition, expected[i]) << i;
    EXPECT_EQ(cells[static_cast<size_t>(i)]->sizeDelta, glm::vec2(100, 50));
  }
  // No cells means no size, not a negative one from the gaps between them.
  EXPECT_EQ(layout->SizeFor(0), glm::vec2(0));
  layout->columns = 0;  // treated as one column
  layout->Layout();
  // 5 x 50 + 4 x 10 = 290 high: the second cell 60 above the middle.
  EXPECT_EQ(cells[1]->anchoredPosition, glm::vec2(0, -60));
}

// The real capture path: an offscreen GL window draws a frame, F9 goes down, the file appears.
TEST(TakeScreenshotWindowTest, F9WritesTheNextFreeNumberIntoThePicturesFolder) {
  TempDir pictures;
  const char* saved = std::getenv("XDG_PICTURES_DIR");
  // Copied before setenv below can invalidate the pointer; afterwards the pointer serves only to
  // tell set from unset.
  const std::string keep = saved ? saved : "";
  setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
  {
    Engine engine(EngineConfig{false});
    Window& window = InstallWindowAndRenderer(engine);
    InstallUi(engine);
    engine.Step(1.0f / 60.0f);
    if (!window.hasContext()) GTEST_SKIP() << "no SDL video here";
    const std::filesystem::path folder = pictures.path() / "Headcount";
    std::filesystem::create_directories(folder);
    // Numbers 1 and 2 are taken, so 3 is the next free one. The single byte in each file lets the
    // size check at the end notice an overwrite.
    for (const char* taken : {"screenshot1.png", "screenshot2.png"}) std::ofstream(folder / taken) << "x";
    GameObject::Create("Screenshots")->AddComponent<TakeScreenshot>();
    // Gives the new component a frame to start before the key goes down.
    engine.Step(1.0f / 60.0f);
    LogCapture log;
    Input::InjectKeyDown(Key::kF9);
    engine.Step(1.0f / 60.0f);
    const std::filesystem::path written = folder / "screenshot3.png";
    ASSERT_TRUE(std::filesystem::exists(written));
    std::ifstream png(written, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file begins with a non-text byte followed by these three letters. The buffer starts
    // zeroed, so a file that is too short fails the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_TRUE(log.Has("Screenshot saved at : " + written.string()));
    EXPECT_EQ(std::filesystem::file_size(folder / "screenshot1.png"), 1u) << "taken names are never overwritten";
  }
  if (saved)
    setenv("XDG_PICTURES_DIR", keep.c_str(), 1);
  else
    unsetenv("XDG_PICTURES_DIR");
}

// Hue in degrees of an RGB colour; -1 for a grey.
float Hue(glm::vec3 c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  // Guards the divisions below, where the spread of the channels is the divisor.
  if (hi - lo < 1e-4f) return -1;
  // Counted in sixths of the colour circle from the strongest channel: red at 0, green at 2, blue
  // at 4. For (1, 0.5, 0) this gives 0.5, or 30 degrees.
  float h = 0;
  if (hi == c.r)
    h = std::fmod((c.g - c.b) / (hi - lo), 6.0f);
  else if (hi == c.g)
    h = (c.b - c.r) / (hi - lo) + 2;
  else
    h = (c.r - c.g) / (hi - lo) + 4;
  h *= 60;
  // fmod keeps the sign, so reds leaning to blue come out negative: (1, 0, 0.5) gives -30 and
  // becomes 330.
  return h < 0 ? h + 360 : h;
}

TEST(LookColoursTest, EveryShippedColourStaysAtLeast45DegreesOfHueFromTheEnemysRed) {
  const std::shared_ptr<LevelSet> loaded =
      LevelSet::LoadFile(std::filesystem::path(HEADCOUNT_SOURCE_DIR) / "content" / "levelset.json");
  // Has to stop the test here, as the pointer is dereferenced next.
  ASSERT_TRUE(loaded && loaded->errors.empty());
  const LevelSet& set = *loaded;
  // A lower bound on the count, so that an empty list cannot pass by skipping the loop.
  ASSERT_GE(set.GetItemsCount(ItemType::Colors), 6);
  for (int i = 0; i < set.GetItemsCount(ItemType::Colors); ++i) {
    const glm::vec4 c = set.GetColorFor(ItemType::Colors, i);
    const float h = Hue(glm::vec3(c));
    // The plain spread between channels, not divided by the strongest. The limit below also keeps
    // Hue's -1 for greys out of the distance.
    const float saturation = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    if (saturation < 0.1f) continue;  // a near-white or grey reads as no hue at all
    // Hue is a circle with red at 0, so the shorter way round counts: 330 is 30 degrees from red
    // and fails, 50 passes.
    const float fromRed = std::min(h, 360 - h);
    EXPECT_GE(fromRed, 45.0f) << "look " << i;
  }
}

}  // namespace
}  // namespace hc
