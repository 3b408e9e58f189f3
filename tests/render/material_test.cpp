/*
 * Checks where a renderer takes a property's value from: the block of the material slot first,
 * then the block of the whole renderer, then the material. The fixture gives one renderer a white
 * material in slot 0 and a green one in slot 1, so the colour read back tells its source. The
 * other tests cover a bare Material's defaults and the properties that let a block be instanced.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"

namespace hc {
namespace {

const glm::vec4 kWhite(1.0f), kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1), kGreen(0, 1, 0, 1);

class PropertyBlockTest : public ::testing::Test {
 protected:
  Engine engine;
  std::shared_ptr<Material> first = Material::Create("First", kWhite);
  std::shared_ptr<Material> second = Material::Create("Second", kGreen);
  // Members are initialised in the order of their declaration, and this lambda runs at once. It
  // creates an object and reads both materials, so it has to stay below the engine and the
  // materials.
  MeshRenderer* renderer = [this] {
    auto* r = GameObject::Create("Figure")->AddComponent<MeshRenderer>();
    r->mesh = Meshes::Capsule();
    r->materials = {first, second};
    return r;
  }();
};

TEST_F(PropertyBlockTest, BlocksOverrideMaterialsAndSlotsOverrideTheRenderer) {
  EXPECT_EQ(renderer->EffectiveColor(0, "_BaseColor"), kWhite);
  EXPECT_EQ(renderer->EffectiveColor(1, "_BaseColor"), kGreen);

  MaterialPropertyBlock whole;
  whole.SetColor("_BaseColor", kRed);
  whole.SetFloat("_Speed", 2);
  // Without a slot argument the block applies to every slot, over both materials.
  renderer->SetPropertyBlock(whole);
  EXPECT_EQ(renderer->EffectiveColor(0, "_BaseColor"), kRed);
  EXPECT_EQ(renderer->EffectiveColor(1, "_BaseColor"), kRed);

  // This block sets a colour but no _Speed. Slot 1 then reads blue from here and 2.0 from the
  // renderer's block: the lookup goes property by property, and a slot block does not hide the
  // other one as a whole.
  MaterialPropertyBlock slot;
  slot.SetColor("_BaseColor", kBlue);
  renderer->SetPropertyBlock(slot, 1);
  EXPECT_EQ(renderer->EffectiveColor(0, "_BaseColor"), kRed) << "slot 0 keeps the renderer's block";
  EXPECT_EQ(renderer->EffectiveColor(1, "_BaseColor"), kBlue);
  EXPECT_FLOAT_EQ(renderer->EffectiveFloat(1, "_Speed"), 2.0f) << "the slot block only replaces what it sets";

  // The shared materials never change.
  EXPECT_EQ(first->color(), kWhite);
  EXPECT_EQ(second->color(), kGreen);
}

TEST_F(PropertyBlockTest, SetCopiesTheBlockAndGetReadsItBack) {
  MaterialPropertyBlock block;
  block.SetColor("_BaseColor", kRed);
  renderer->SetPropertyBlock(block);
  block.SetColor("_BaseColor", kBlue);  // the caller reuses its block
  EXPECT_EQ(renderer->EffectiveColor(0, "_BaseColor"), kRed);

  MaterialPropertyBlock read;
  read.SetColor("_Leftover", kGreen);
  renderer->GetPropertyBlock(read);
  EXPECT_EQ(read.GetColor("_BaseColor"), kRed);
  EXPECT_FALSE(read.HasProperty("_Leftover")) << "get replaces the block's contents";

  MaterialPropertyBlock slotRead;
  // Slot 1 never got a block of its own. The result is empty because the renderer's block is not
  // merged into it.
  renderer->GetPropertyBlock(slotRead, 1);
  EXPECT_TRUE(slotRead.isEmpty());

  // Setting an empty block removes the override, and the colour comes from the material again.
  renderer->SetPropertyBlock(MaterialPropertyBlock{});
  EXPECT_FALSE(renderer->HasPropertyBlock());
  EXPECT_EQ(renderer->EffectiveColor(0, "_BaseColor"), kWhite);
}

TEST_F(PropertyBlockTest, ASlotOutOfRangeIsLoggedAndIgnored) {
  LogCapture log;
  MaterialPropertyBlock block;
  block.SetColor("_BaseColor", kRed);
  // The valid slots are 0 and 1, so 2 is the first one past the end. The -1 must not pass for the
  // whole renderer either, which the check of HasPropertyBlock would show.
  renderer->SetPropertyBlock(block, 2);
  renderer->SetPropertyBlock(block, -1);
  EXPECT_EQ(log.Count("material slot"), 2);
  EXPECT_FALSE(renderer->HasPropertyBlock());
  MaterialPropertyBlock read;
  renderer->GetPropertyBlock(read, 7);
  EXPECT_TRUE(read.isEmpty());
}

TEST(MaterialTest, UnsetPropertiesReadAsTheShaderDefaults) {
  Material m("Plain");
  EXPECT_EQ(m.GetColor("_BaseColor"), glm::vec4(1.0f));
  EXPECT_EQ(m.GetVector("_uv0"), glm::vec4(0, 0, 1, 1));
  // Defaults are not all zero: a scale of 1 and an offset of 0 leave texture coordinates as they
  // are.
  EXPECT_EQ(m.GetVector("_MainTex_ST"), glm::vec4(1, 1, 0, 0));
  EXPECT_EQ(m.GetFloat("_Speed"), 0.0f);
  EXPECT_EQ(m.GetTexture("_BaseMap"), nullptr);
  m.SetVector("_uv1", glm::vec4(0.5f, 0, 0.5f, 1));
  EXPECT_EQ(m.GetVector("_uv1"), glm::vec4(0.5f, 0, 0.5f, 1));
  m.SetColor("_BaseColor", glm::vec4(0.2f));
  m.SetColor("_BaseColor", glm::vec4(0.3f));
  // The two are _uv1 and _BaseColor, which was set twice. Reading the unset names above added no
  // entries.
  EXPECT_EQ(m.properties().properties().size(), 2u) << "setting a name again replaces it";
}

TEST(MaterialTest, OnlyPerInstanceValuesKeepABlockInstanceable) {
  struct Case {
    const char* name;
    // Only lambdas without captures convert to a plain function pointer. The entries can still use
    // kRed, as it is at namespace scope.
    void (*fill)(MaterialPropertyBlock&);
    bool instanceable;
  };
  const Case cases[] = {
      {"empty", [](MaterialPropertyBlock&) {}, true},
      {"base colour", [](MaterialPropertyBlock& b) { b.SetColor("_BaseColor", kRed); }, true},
      {"uv rect", [](MaterialPropertyBlock& b) { b.SetVector("_uv0", glm::vec4(0.5f)); }, true},
      {"unread name", [](MaterialPropertyBlock& b) { b.SetFloat("_Glossiness", 1); }, true},
      {"shade colour", [](MaterialPropertyBlock& b) { b.SetColor("_SColor", kRed); }, false},
      {"texture", [](MaterialPropertyBlock& b) { b.SetTexture("_BaseMap", Texture::White()); }, false},
      {"scroll", [](MaterialPropertyBlock& b) { b.SetFloat("_Speed", 1); }, true},
      {"line offset", [](MaterialPropertyBlock& b) { b.SetVector("_MainTex_ST", glm::vec4(1, 1, 0.5f, 0)); }, false},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh block, or one value that rules out instancing would spoil the cases
    // after it.
    MaterialPropertyBlock b;
    c.fill(b);
    EXPECT_EQ(b.instanceable(), c.instanceable) << c.name;
  }
}

}  // namespace
}  // namespace hc
