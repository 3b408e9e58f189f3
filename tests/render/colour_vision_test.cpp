// The two teams stay apart for players with red-green colour blindness: their colours, passed
// through the usual simulations of deuteranopia and protanopia (full severity, applied in
// linear light), still differ clearly in lightness. Checked on the zone swatches the game scene
// installs, and on a screenshot of a run when one is given (the windowed colour check script
// takes one under Xvfb and names it in HEADCOUNT_TEAM_SCREENSHOT).
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "crowds/crowd_fixture.h"
#include "effects/game_materials.h"
#include "levels/level_set.h"

namespace hc {
namespace {

enum class Vision { kNormal, kDeuteranopia, kProtanopia };

float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// The dichromat's view of an sRGB colour, still in linear light. The matrices are the
// full-severity ones of the physiologically based model of Machado, Oliveira and Fernandes.
glm::vec3 SimulateLinear(glm::vec3 srgb, Vision vision) {
  const glm::vec3 lin(ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b));
  // Rows of the matrices, written as they are usually printed.
  static constexpr std::array<std::array<float, 9>, 2> kRows = {{
      {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f},
      {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f},
  }};
  if (vision == Vision::kNormal) return lin;
  const auto& m = kRows[vision == Vision::kDeuteranopia ? 0 : 1];
  const glm::vec3 out(m[0] * lin.r + m[1] * lin.g + m[2] * lin.b, m[3] * lin.r + m[4] * lin.g + m[5] * lin.b,
                      m[6] * lin.r + m[7] * lin.g + m[8] * lin.b);
  return glm::clamp(out, glm::vec3(0.0f), glm::vec3(1.0f));
}

// CIE L* (0 black .. 100 white) of a colour as a viewer with that vision sees it.
float Lightness(glm::vec3 srgb, Vision vision) {
  const glm::vec3 lin = SimulateLinear(srgb, vision);
  const float y = 0.2126f * lin.r + 0.7152f * lin.g + 0.0722f * lin.b;
  const float f = y > 0.008856f ? std::cbrt(y) : (7.787f * y + 16.0f / 116.0f);
  return 116.0f * f - 16.0f;
}

// Hue in degrees and saturation (HSV) of an sRGB colour.
void HueSaturation(glm::vec3 c, float& hue, float& saturation) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  const float chroma = hi - lo;
  saturation = hi > 0 ? chroma / hi : 0;
  hue = 0;
  if (chroma <= 0) return;
  if (hi == c.r)
    hue = std::fmod((c.g - c.b) / chroma + 6.0f, 6.0f);
  else if (hi == c.g)
    hue = (c.b - c.r) / chroma + 2.0f;
  else
    hue = (c.r - c.g) / chroma + 4.0f;
  hue *= 60.0f;
}

float HueDistance(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 360.0f - d);
}

constexpr std::array<Vision, 3> kVisions = {Vision::kNormal, Vision::kDeuteranopia, Vision::kProtanopia};
const char* Name(Vision v) {
  return v == Vision::kNormal ? "normal" : v == Vision::kDeuteranopia ? "deuteranopia" : "protanopia";
}

// How far apart in L* the teams must stay. A step of 20 reads at a glance on a phone.
constexpr float kPaletteLightnessGap = 20.0f;
// On a screenshot, shading spreads each team over many lightnesses; their medians must still differ.
constexpr float kScreenshotLightnessGap = 15.0f;

TEST(ColourVision, TheSimulationsKeepGreysAndConfuseRedWithGreen) {
  for (Vision v : kVisions) {
    SCOPED_TRACE(Name(v));
    for (float g : {0.0f, 0.5f, 1.0f}) {
      const glm::vec3 sim = SimulateLinear(glm::vec3(g), v);
      EXPECT_NEAR(sim.r, sim.g, 0.01f);
      EXPECT_NEAR(sim.g, sim.b, 0.01f);
    }
  }
  // The fault the simulations exist for: a red and a green of equal lightness look nearly alike.
  const glm::vec3 red(0.80f, 0.35f, 0.20f), green(0.45f, 0.55f, 0.20f);
  for (Vision v : {Vision::kDeuteranopia, Vision::kProtanopia}) {
    SCOPED_TRACE(Name(v));
    const glm::vec3 a = SimulateLinear(red, v), b = SimulateLinear(green, v);
    EXPECT_LT(glm::length(a - b),
              0.5f * glm::length(SimulateLinear(red, Vision::kNormal) - SimulateLinear(green, Vision::kNormal)));
  }
  // Protanopes see a pure red much darker than others do.
  EXPECT_LT(Lightness({1, 0, 0}, Vision::kProtanopia), Lightness({1, 0, 0}, Vision::kNormal) - 10.0f);
}

// The swatches of every zone, as the game scene installs them.
using ColourVisionScene = CrowdScene;

TEST_F(ColourVisionScene, TheTeamColoursOfEveryZoneStayApartInLightness) {
  GameObject* host = GameObject::CreateInactive("Materials");
  GameMaterials* materials = host->AddComponent<GameMaterials>();
  game->gameMaterials = materials;
  InstallCrowds(game);
  ASSERT_FALSE(materials->swatches.empty());
  for (size_t zone = 0; zone < materials->swatches.size(); ++zone) {
    const GameMaterials::Swatch& s = materials->swatches[zone];
    ASSERT_GE(s.teamColors.size(), 3u);
    const glm::vec3 player(s.teamColors[1]), enemy(s.teamColors[2]);
    for (Vision v : kVisions) {
      SCOPED_TRACE(testing::Message() << "zone " << zone << ", " << Name(v));
      EXPECT_GE(std::fabs(Lightness(player, v) - Lightness(enemy, v)), kPaletteLightnessGap);
    }
  }
}

// The player's team wears the chosen colour look, and a new player's is the first one of the
// shipped set; it keeps apart from the enemy's red as the zone colours do. (The other looks are
// a player's own choice; the team marks tell the teams apart whatever the colour.)
glm::vec3 FirstColourLook() {
  const std::shared_ptr<LevelSet> set = LevelSet::LoadFile(LevelSet::DefaultFile());
  const Skin* look = set ? set->GetSkin(ItemType::Colors, 0) : nullptr;
  return look ? glm::vec3(look->color) : glm::vec3(0.0f);
}

TEST(ColourVision, TheFirstColourLookStaysApartFromTheEnemyInLightness) {
  const glm::vec3 player = FirstColourLook();
  ASSERT_NE(player, glm::vec3(0.0f)) << "the shipped set has a colour look";
  const glm::vec3 enemy(GameMaterials::Swatch{}.teamColors[2]);
  for (Vision v : kVisions) {
    SCOPED_TRACE(Name(v));
    EXPECT_GE(std::fabs(Lightness(player, v) - Lightness(enemy, v)), kPaletteLightnessGap);
  }
}

// The pixels of a screenshot that show a team: strongly saturated, within a narrow hue band of
// the team colour (shading changes lightness, hardly hue).
std::vector<glm::vec3> TeamPixels(const unsigned char* rgb, int count, const glm::vec3& team) {
  float teamHue, teamSaturation;
  HueSaturation(team, teamHue, teamSaturation);
  std::vector<glm::vec3> pixels;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 c(rgb[3 * i] / 255.0f, rgb[3 * i + 1] / 255.0f, rgb[3 * i + 2] / 255.0f);
    float hue, saturation;
    HueSaturation(c, hue, saturation);
    if (saturation > 0.6f && std::max({c.r, c.g, c.b}) > 0.35f && HueDistance(hue, teamHue) < 12.0f)
      pixels.push_back(c);
  }
  return pixels;
}

float MedianLightness(const std::vector<glm::vec3>& pixels, Vision v) {
  std::vector<float> l;
  l.reserve(pixels.size());
  for (const glm::vec3& p : pixels) l.push_back(Lightness(p, v));
  std::nth_element(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(l.size() / 2), l.end());
  return l[l.size() / 2];
}

TEST(ColourVision, AScreenshotOfARunShowsBothTeamsApartInLightness) {
  const char* path = std::getenv("HEADCOUNT_TEAM_SCREENSHOT");
  if (!path || !*path) GTEST_SKIP() << "no screenshot given (the windowed colour check script gives one)";
  int w = 0, h = 0, n = 0;
  unsigned char* rgb = stbi_load(path, &w, &h, &n, 3);
  ASSERT_NE(rgb, nullptr) << path << ": " << stbi_failure_reason();
  const GameMaterials::Swatch defaults;
  const std::vector<glm::vec3> player = TeamPixels(rgb, w * h, FirstColourLook());
  const std::vector<glm::vec3> enemy = TeamPixels(rgb, w * h, glm::vec3(defaults.teamColors[2]));
  stbi_image_free(rgb);
  // Portals, flags, paths and members of each team cover thousands of pixels at 540x960.
  ASSERT_GE(player.size(), 500u);
  ASSERT_GE(enemy.size(), 500u);
  for (Vision v : kVisions) {
    SCOPED_TRACE(Name(v));
    const float lp = MedianLightness(player, v), le = MedianLightness(enemy, v);
    std::printf("%s: player L* %.1f, enemy L* %.1f\n", Name(v), lp, le);
    EXPECT_GE(std::fabs(lp - le), kScreenshotLightnessGap);
  }
}

}  // namespace
}  // namespace hc
