/*
 * Drives the colour components through a real engine and checks which colours reach a renderer's
 * property block, which is laid over the material without changing it. Most tests build an
 * inactive figure, add a component, set its fields, switch the figure on and step frames, because
 * the first write comes in a frame after activation and not from setting a field. The base
 * component writes at its start and on request, the following ones compare and write frame by
 * frame, and the Ex ones add fades, renderer lists and lookup by tag. One material is shared by
 * the figures of a test, so a colour seen on just one of them has to come from an override.
 */
#include "effects/mesh_color.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace hc {
namespace {

constexpr float kDt = 0.1f;
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};
const glm::vec4 kGreen{0, 1, 0, 1};

class TintTest : public ::testing::Test {
 protected:
  // An object with one mesh renderer of one shared material, not yet active.
  GameObject* MakeFigure(const std::string& name, Transform* parent = nullptr) {
    GameObject* object = GameObject::CreateInactive(name, parent);
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = Meshes::Box();
    renderer->SetMaterial(material);
    return object;
  }
  // Falls back to -1 in all four channels when the property is absent. No test colour has a
  // negative channel, so a missing override cannot pass for a written one.
  static glm::vec4 Written(const Renderer* renderer, const char* name = "_BaseColor") {
    MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    return block.GetColor(name, glm::vec4(-1.0f));
  }

  // Declared before the material, so it is built first and destroyed last.
  Engine engine;
  std::shared_ptr<Material> material = Material::Create("Shared", glm::vec4(1.0f));
};

TEST_F(TintTest, BaseMeshColorWritesOnlyChangesAndReplacesOtherOverrides) {
  GameObject* figure = MakeFigure("Figure");
  auto* renderer = figure->GetComponent<MeshRenderer>();
  MaterialPropertyBlock other;
  other.SetColor("_SColor", kGreen);
  // Set before the component starts, so that the first write has something to replace.
  renderer->SetPropertyBlock(other);

  auto* tint = figure->AddComponent<BaseMeshColor>();
  tint->color = kRed;
  figure->SetActive(true);
  engine.StepFrames(1, kDt);  // Start writes once
  EXPECT_EQ(Written(renderer), kRed);
  EXPECT_FALSE(renderer->rendererBlock().HasProperty("_SColor"));  // the block holds only its colour

  // The same colour again writes nothing: a hand-made override survives it.
  MaterialPropertyBlock marker;
  marker.SetColor("_BaseColor", kGreen);
  renderer->SetPropertyBlock(marker);
  // The comparison is with the colour the component last wrote, not with what the block holds now:
  // the block is green here, and asking for red still writes nothing.
  tint->SetColor(kRed);
  EXPECT_EQ(Written(renderer), kGreen);
  tint->SetColor(kBlue);
  EXPECT_EQ(Written(renderer), kBlue);
  // The shared material is untouched.
  EXPECT_EQ(material->color(), glm::vec4(1.0f));
}

TEST_F(TintTest, PlainBaseWritesOnlyOnSetColorWhileMeshColorFollowsEveryFrame) {
  GameObject* a = MakeFigure("A");
  auto* base = a->AddComponent<BaseMeshColor>();
  base->color = kRed;
  GameObject* b = MakeFigure("B");
  auto* follow = b->AddComponent<MeshColor>();
  follow->color = kRed;
  a->SetActive(true);
  b->SetActive(true);
  engine.StepFrames(1, kDt);
  // Changes the alpha of both components after their first write. The base one leaves its block at
  // alpha 1 until a colour is set through SetColor; the other notices the difference in the next
  // frame.
  base->SetAlpha(0.5f);
  follow->SetAlpha(0.5f);
  engine.StepFrames(1, kDt);
  EXPECT_EQ(Written(a->GetComponent<MeshRenderer>()).a, 1.0f);
  EXPECT_EQ(Written(b->GetComponent<MeshRenderer>()).a, 0.5f);
}

TEST_F(TintTest, ClearColorIsNeverWrittenByTheFirstUpdate) {
  GameObject* figure = MakeFigure("Figure");
  figure->AddComponent<MeshColor>();  // color (0, 0, 0, 0) equals the last written colour
  figure->SetActive(true);
  engine.StepFrames(2, kDt);
  // Checks for the block itself, so a write of clear black would fail as well. The figure goes on
  // showing its material's colour.
  EXPECT_FALSE(figure->GetComponent<MeshRenderer>()->HasPropertyBlock());
}

TEST_F(TintTest, SlotWritesGoToTheirMaterialSlot) {
  GameObject* figure = MakeFigure("Figure");
  auto* renderer = figure->GetComponent<MeshRenderer>();
  // Both slots hold the same material, so a difference between their effective colours can only
  // come from a slot's own override.
  renderer->materials.push_back(material);
  auto* tint = figure->AddComponent<BaseMeshColor>();
  tint->meshIndex = 1;
  tint->color = kBlue;
  figure->SetActive(true);
  engine.StepFrames(1, kDt);
  EXPECT_EQ(renderer->EffectiveColor(1, "_BaseColor"), kBlue);
  EXPECT_EQ(renderer->EffectiveColor(0, "_BaseColor"), glm::vec4(1.0f));
}

TEST_F(TintTest, FadesRunFromTheFirstColourToTheLast) {
  GameObject* figure = MakeFigure("Figure");
  auto* tint = figure->AddComponent<MeshColorEx>();
  figure->SetActive(true);
  engine.StepFrames(1, kDt);

  tint->Animate(kRed, kBlue, 1.0f);
  EXPECT_EQ(tint->color, kRed);  // the first step runs at once
  EXPECT_TRUE(tint->isAnimating());
  engine.StepFrames(1, kDt);
  // Five frames bring the fade to 0.5, so this first frame counts towards it, yet the block is
  // still pure red. The write comes before the fade's step within a frame, which leaves the block
  // one step behind the field.
  EXPECT_EQ(Written(figure->GetComponent<MeshRenderer>()), kRed);
  engine.StepFrames(4, kDt);  // five frames of 0.1 s into a fade of 1 s
  EXPECT_NEAR(tint->color.b, 0.5f, 1e-4f);
  engine.StepFrames(6, kDt);  // ten steps of 0.1 s may sum to just under 1 s: allow one more
  EXPECT_EQ(tint->color, kBlue);
  EXPECT_FALSE(tint->isAnimating());
  EXPECT_EQ(Written(figure->GetComponent<MeshRenderer>()), kBlue);

  // A fade of no length lands at once; a new fade stops the one running.
  tint->Animate(kGreen, 0.0f);
  EXPECT_EQ(tint->color, kGreen);
  // Still far from its end after 0.3 s, so it would go on changing the colour if the next call did
  // not stop it.
  tint->Animate(kRed, 10.0f);
  engine.StepFrames(3, kDt);
  // Fading from blue to blue holds the colour still, so anything but blue after two frames would
  // come from the older fade.
  tint->Animate(kBlue, kBlue, 1.0f);
  engine.StepFrames(2, kDt);
  EXPECT_EQ(tint->color, kBlue);
}

TEST_F(TintTest, ExKeepsOtherOverridesAndHonoursItsLists) {
  GameObject* root = MakeFigure("Root");
  GameObject* left = MakeFigure("Left", root->transform());
  GameObject* right = MakeFigure("Right", root->transform());
  // The children were created inactive as well, so switching on the root alone would not be
  // enough.
  left->SetActive(true);
  right->SetActive(true);
  auto* rootRenderer = root->GetComponent<MeshRenderer>();
  auto* leftRenderer = left->GetComponent<MeshRenderer>();
  auto* rightRenderer = right->GetComponent<MeshRenderer>();
  MaterialPropertyBlock shade;
  shade.SetColor("_SColor", kGreen);
  rootRenderer->SetPropertyBlock(shade);

  auto* tint = root->AddComponent<MeshColorEx>();
  tint->color = kRed;
  // Without lists the component colours its own renderer and those of its children. The exception
  // is set before activation, so the right child never receives a block.
  tint->exceptList = {rightRenderer};
  root->SetActive(true);
  engine.StepFrames(1, kDt);
  EXPECT_EQ(Written(rootRenderer), kRed);
  EXPECT_EQ(Written(rootRenderer, "_SColor"), kGreen);  // kept
  EXPECT_EQ(Written(leftRenderer), kRed);
  EXPECT_FALSE(rightRenderer->HasPropertyBlock());

  // The same renderer is still in exceptList, yet it gets painted: a filled onlyList decides
  // alone. The left child drops out and keeps the red from before, as leaving the list does not
  // clear an override.
  tint->onlyList = {rightRenderer};
  tint->color = kBlue;
  engine.StepFrames(1, kDt);
  EXPECT_EQ(Written(rightRenderer), kBlue);
  EXPECT_EQ(Written(leftRenderer), kRed);
}

TEST_F(TintTest, FindByTagLooksOnTheObjectItselfOnly) {
  GameObject* root = MakeFigure("Root");
  GameObject* child = MakeFigure("Child", root->transform());
  // Gives the failing lookup a real candidate: a search that went down into children would return
  // this one.
  child->AddComponent<MeshColorEx>()->id = "flag";
  auto* body = root->AddComponent<MeshColorEx>();
  body->id = "body";
  root->SetActive(true);
  EXPECT_EQ(MeshColorEx::FindMeshColorExByTag(root, "body"), body);
  EXPECT_EQ(MeshColorEx::FindMeshColorExByTag(root, "flag"), nullptr);
  int found = 0;
  RendererColorEx::FindMeshColorExByTag(root, "body", [&](MeshColorEx* tint) { found += tint == body; });
  // Adds 10 if it is called at all, so a total of 1 proves one call for the match and none for the
  // unknown tag.
  RendererColorEx::FindMeshColorExByTag(root, "none", [&](MeshColorEx*) { found += 10; });
  EXPECT_EQ(found, 1);
}

TEST_F(TintTest, OriginalColourIsTakenOnFirstAsk) {
  GameObject* figure = MakeFigure("Figure");
  auto* tint = figure->AddComponent<RendererColorEx>();
  tint->color = kRed;
  // The first ask stores the current colour, and later changes to the field no longer affect it.
  // The figure is still inactive, so this does not depend on a frame having run.
  EXPECT_EQ(tint->GetOriginalColor(), kRed);
  tint->color = kBlue;
  EXPECT_EQ(tint->GetOriginalColor(), kRed);
  tint->SetOriginalColor(kGreen);
  EXPECT_EQ(tint->GetOriginalColor(), kGreen);
}

}  // namespace
}  // namespace hc
