#include "platform/render/line_renderer.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace hc {
namespace {

class LineRendererTest : public ::testing::Test {
 protected:
  LineRenderer* Line() {
    auto* line = GameObject::Create("Path")->AddComponent<LineRenderer>();
    line->points = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}};
    line->SetWidth(0.5f);
    line->depthLift = 0;
    return line;
  }
  Engine engine;
};

TEST_F(LineRendererTest, TheDashOffsetScrollsPerLineOverASharedMaterial) {
  LineRenderer* a = Line();
  LineRenderer* b = Line();
  EXPECT_EQ(a->material(), b->material());
  a->SetTextureOffset(glm::vec2(-0.25f, 0));
  EXPECT_EQ(a->textureOffset(), glm::vec2(-0.25f, 0));
  EXPECT_EQ(b->textureOffset(), glm::vec2(0.0f));
  EXPECT_EQ(a->material()->GetVector("_MainTex_ST"), glm::vec4(1, 1, 0, 0)) << "the material stays as it was";

  // The offset moves every dash coordinate by the same amount, and the scale is kept.
  std::vector<LineRenderer::RibbonVertex> before, after;
  b->BuildRibbon(glm::vec3(0, 10, 0), before);
  a->BuildRibbon(glm::vec3(0, 10, 0), after);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i].uv.x - before[i].uv.x, -0.25f, 1e-5f);
  a->SetTextureOffset(glm::vec2(-0.5f, 0));
  EXPECT_EQ(a->EffectiveVector(0, "_MainTex_ST"), glm::vec4(1, 1, -0.5f, 0));
}

TEST_F(LineRendererTest, TheRibbonFollowsLengthWidthAndColour) {
  LineRenderer* line = Line();
  line->startColor = glm::vec4(1, 0, 0, 1);
  line->endColor = glm::vec4(0, 0, 1, 1);
  line->textureRepeatLength = 0.5f;
  EXPECT_FLOAT_EQ(line->Length(), 7.0f);
  std::vector<LineRenderer::RibbonVertex> ribbon;
  line->BuildRibbon(glm::vec3(2, 10, 1), ribbon);
  ASSERT_EQ(ribbon.size(), 6u);
  // dash coordinates: distance along the line over the repeat length
  EXPECT_FLOAT_EQ(ribbon[0].uv.x, 0.0f);
  EXPECT_FLOAT_EQ(ribbon[2].uv.x, 8.0f);
  EXPECT_FLOAT_EQ(ribbon[4].uv.x, 14.0f);
  // across: the two sides are the width apart and lie flat for a viewer above
  EXPECT_NEAR(glm::distance(ribbon[0].position, ribbon[1].position), 0.5f, 1e-4f);
  EXPECT_NEAR(ribbon[0].position.y, 0.0f, 0.05f);
  EXPECT_EQ(ribbon[0].color, line->startColor);
  EXPECT_EQ(ribbon[5].color, line->endColor);
  EXPECT_NEAR(ribbon[2].color.r, 3.0f / 7.0f, 1e-5f);  // four sevenths of the way along

  line->points.resize(1);
  ribbon.clear();
  line->BuildRibbon(glm::vec3(0, 10, 0), ribbon);
  EXPECT_TRUE(ribbon.empty()) << "one point is no line";
}

}  // namespace
}  // namespace hc
