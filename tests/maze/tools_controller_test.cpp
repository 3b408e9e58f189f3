/*
 * Drives the maze's HUD widgets one at a time on a bare canvas and reads back what they show,
 * report and store. A test builds its objects by hand, fills the widget's public fields and then
 * feeds it through the event hub, taps or direct calls. Events run both ways: energy and hits come
 * in from the hub, while tool and ability uses go out to listeners that collect them in local
 * vectors and are removed at the end. The ability-choice tests add a settings store in a temporary
 * directory and read it afresh to see what was really written.
 */
#include "maze/tools_controller.h"

#include <gtest/gtest.h>

#include "frame/game_events.h"
#include "levels/level_set.h"
#include "levels/settings.h"
#include "platform/core/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "test_support/temp_dir.h"
#include "ui/ui_fixture.h"

namespace hc {
namespace {

// The HUD pieces on a 1080x1920 canvas with an event hub.
class ToolsHudTest : public UiFixture {
 protected:
  ToolsHudTest() { hub = GameObject::Create("GameEvents")->AddComponent<GameEvents>(); }
  // The current maze set is held behind a static call, so a set installed by one test would still
  // be there for the next if it were not taken out here.
  ~ToolsHudTest() override { LevelSet::SetCurrentMaze(nullptr); }

  // Inactive objects let a test fill a component's fields before SetActive wakes it. Unlike
  // CreateUiObject, CreateInactive is followed by adding the RectTransform by hand, since tests
  // place and stretch these roots too.
  GameObject* Object(const std::string& name, bool active = true) {
    GameObject* o =
        active ? CreateUiObject(name, canvas->transform()) : GameObject::CreateInactive(name, canvas->transform());
    if (!active) o->AddComponent<RectTransform>();
    return o;
  }

  GameEvents* hub = nullptr;
};

TEST_F(ToolsHudTest, EnergyBarFillsAndLightsOnceWhenExactlyFull) {
  GameObject* root = Object("Energy", false);
  auto* bar = root->AddComponent<EnergyBar>();
  bar->slider = Object("Fill")->AddComponent<Image>();
  GameObject* light = Object("Highlight");
  light->SetActive(false);
  bar->highhlight = light;
  root->SetActive(true);
  Step();
  struct Case {
    float value;
    bool lit;
    int readySounds;
  };
  // The order of the values matters. 0.999 is not yet full, the second 1.0 in a row makes no new
  // sound, and the drop to 0.25 puts the light out and arms the bar again, so the last 1.0 brings
  // the count to 2.
  const Case cases[] = {{0.5f, false, 0}, {0.999f, false, 0}, {1.0f, true, 1},
                        {1.0f, true, 1},  {0.25f, false, 1},  {1.0f, true, 2}};
  for (const Case& c : cases) {
    hub->onEnergyChanged.Invoke(c.value);
    EXPECT_FLOAT_EQ(bar->slider->fillAmount, c.value);
    EXPECT_EQ(light->activeSelf(), c.lit) << c.value;
    EXPECT_EQ(bar->readySounds(), c.readySounds) << c.value;
  }
  bar->hide();
  EXPECT_TRUE(root->activeSelf()) << "hidden one frame later";
  Step();
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(ToolsHudTest, ToolSlotShowsIconAndCountAndTheControllerReportsUseInItsHotArea) {
  auto set = std::make_shared<LevelSet>();
  // Only Dynamite gets an icon here, so the Teleport case below shows a count without one.
  set->toolsIcons = {{"Dynamite", Tools::Dynamite, "icon_tool_dynamite", "Tool_Dynamite"}};
  LevelSet::SetCurrentMaze(set);

  GameObject* slotGo = Object("Slot");
  // The position is the rectangle's lower corner: the slot covers 800 to 1000 by 1600 to 1800, so
  // the tap at (900, 1700) hits its middle and (300, 300) lies outside.
  slotGo->GetComponent<RectTransform>()->Place(glm::vec2(0.0f), {800, 1600}, {200, 200});
  Image* hot = slotGo->AddComponent<Image>();
  slotGo->AddComponent<Button>();
  auto* slot = slotGo->AddComponent<ToolSlot>();
  slot->hotArea = hot;
  slot->imageIcon = Object("Icon")->AddComponent<Image>();
  slot->textCount = Object("Count")->AddComponent<Text>();
  auto* tools = Object("Tools")->AddComponent<ToolsController>();
  tools->slotMain = slot;
  std::vector<Tools> used;
  hub->onToolUsed.AddListener(this, 0, [&](Tools t) { used.push_back(t); });
  Step();
  EXPECT_EQ(slot->tool, Tools::None);
  EXPECT_FALSE(slot->imageIcon->gameObject()->activeSelf());

  struct Case {
    Tools tool;
    int count;
    bool icon;
    bool countShown;
  };
  const Case cases[] = {
      {Tools::Dynamite, 1, true, false}, {Tools::Dynamite, 2, true, true}, {Tools::Teleport, 3, false, true}};
  for (const Case& c : cases) {
    slot->SetTool(c.tool, c.count);
    EXPECT_EQ(slot->imageIcon->gameObject()->activeSelf(), c.icon) << static_cast<int>(c.tool);
    EXPECT_EQ(slot->textCount->gameObject()->activeSelf(), c.countShown) << c.count;
    EXPECT_EQ(slot->textCount->text, std::to_string(c.count));
  }

  // A tap on the slot's button reports the tool held at that moment.
  slot->SetTool(Tools::Dynamite, 1);
  Tap({900, 1700});
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0], Tools::Dynamite);
  // A click source bound to the controller: only a click inside the hot area counts.
  PointerEventData outside;
  outside.position = {300, 300};
  tools->OnClick(outside);
  PointerEventData inside;
  inside.position = {850, 1650};
  tools->OnClick(inside);
  // One use from the tap on the button and one from the inside click; the outside click has added
  // nothing.
  EXPECT_EQ(used.size(), 2u);
  hub->onToolUsed.RemoveListener(this, 0);
}

TEST_F(ToolsHudTest, ToolSlotDrawsEveryToolAsWhatItDoes) {
  auto set = std::make_shared<LevelSet>();
  set->toolsIcons = {{"Dynamite", Tools::Dynamite, "icon_tool_dynamite", "Tool_Dynamite"},
                     {"Freeze", Tools::FreezeTime, "icon_tool_freeze", "Tool_Freeze"},
                     {"Teleport", Tools::Teleport, "icon_tool_teleport", "Tool_Teleport"},
                     {"Rush", Tools::Rush, "icon_tool_rush", "Tool_Rush"}};
  LevelSet::SetCurrentMaze(set);
  GameObject* slotGo = Object("Slot");
  auto* slot = slotGo->AddComponent<ToolSlot>();
  slot->imageIcon = Object("Icon")->AddComponent<Image>();
  Step();
  struct Case {
    Tools tool;
    UiSprite drawing;
  };
  const Case cases[] = {{Tools::Dynamite, UiSprite::kDynamite},
                        {Tools::FreezeTime, UiSprite::kSnowflake},
                        {Tools::Teleport, UiSprite::kPortal},
                        {Tools::Rush, UiSprite::kBolt}};
  std::vector<glm::vec4> colours;
  for (const Case& c : cases) {
    slot->SetTool(c.tool, 1);
    EXPECT_TRUE(slot->imageIcon->gameObject()->activeSelf()) << ToolSlot::NameOf(c.tool);
    EXPECT_EQ(slot->imageIcon->sprite, c.drawing) << ToolSlot::NameOf(c.tool);
    // Each new colour is compared with those before it, so by the fourth tool all six pairs have
    // been checked.
    for (const glm::vec4& other : colours)
      EXPECT_NE(slot->imageIcon->color, other) << ToolSlot::NameOf(c.tool) << " shares a colour";
    colours.push_back(slot->imageIcon->color);
  }
  slot->SetTool(Tools::None, 1);
  EXPECT_FALSE(slot->imageIcon->gameObject()->activeSelf());
}

TEST_F(ToolsHudTest, AbilitySlotRefusesASecondUseDuringItsCooldown) {
  GameObject* root = Object("Ability", false);
  root->GetComponent<RectTransform>()->Place(glm::vec2(0.0f), {100, 1600}, {200, 200});
  root->AddComponent<Image>();
  auto* button = root->AddComponent<Button>();
  auto* slot = root->AddComponent<AbilitySlot>();
  slot->powerUp = Abilities::Ghost;
  slot->button = button;
  slot->timeTotal = 2.0f;
  slot->slider = Object("Cooldown")->AddComponent<Image>();
  slot->icon = Object("Icon")->AddComponent<Image>();
  slot->bar = Object("Bar");
  GameObject* light = Object("Ready");
  light->SetActive(false);
  slot->highhlight = light;
  std::vector<Abilities> used;
  hub->onPowerUpUsed.AddListener(this, 0, [&](Abilities a) { used.push_back(a); });
  root->SetActive(true);
  Step(2);
  EXPECT_TRUE(slot->ready()) << "the slot starts charged";

  Tap({200, 1700});
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0], Abilities::Ghost);
  Step();
  EXPECT_FALSE(slot->ready());
  EXPECT_LT(slot->slider->fillAmount, 0.1f);
  Tap({200, 1700});  // during the cooldown
  // Besides the tap, the button's Press and the slot's own handler are called directly. The
  // refusal must therefore hold in the slot itself, not only in the way a touch reaches it.
  button->Press();
  slot->OnButtonClick();
  EXPECT_EQ(used.size(), 1u);

  // The whole cooldown in frames, with two more to cover the fraction that the cast cuts off and
  // the frame of the use.
  Step(static_cast<int>(2.0f / kDt) + 2);
  EXPECT_TRUE(slot->ready());
  EXPECT_FLOAT_EQ(slot->slider->fillAmount, 1.0f);
  Tap({200, 1700});
  EXPECT_EQ(used.size(), 2u);
  hub->onPowerUpUsed.RemoveListener(this, 0);
}

TEST_F(ToolsHudTest, DamageFlashStaysFullUnderRepeatedHitsAndFadesAfter) {
  GameObject* root = Object("Damage");
  root->AddComponent<CanvasGroup>();
  auto* flash = root->AddComponent<UIDamageOverlay>();
  flash->speed = 6.0f;
  Step();
  EXPECT_EQ(flash->alpha(), 0.0f);
  for (int i = 0; i < 5; ++i) {
    hub->onHit.Invoke();
    EXPECT_EQ(flash->alpha(), 1.0f);
    Step();
    EXPECT_GT(flash->alpha(), 0.85f);
  }
  float last = flash->alpha();
  // Each frame must be strictly lower than the one before, so the fade may not reach 0 before the
  // last of these thirty frames; the longer wait after them is where it must end.
  for (int i = 0; i < 30; ++i) {
    Step();
    EXPECT_LT(flash->alpha(), last);
    last = flash->alpha();
  }
  EXPECT_LT(last, 0.1f);
  // And it goes out at last: a flash that only neared nothing would be drawn over the whole
  // window for the rest of the level.
  Step(120);
  EXPECT_EQ(flash->alpha(), 0.0f);
}

TEST_F(ToolsHudTest, TogglePinEasesTheKnobAndReversesFromWhereItIs) {
  GameObject* root = Object("Switch", false);
  root->AddComponent<Image>();
  auto* toggle = root->AddComponent<Toggle>();
  RectTransform* knob = Object("Knob")->GetComponent<RectTransform>();
  knob->anchoredPosition = {0, 40};
  auto* pin = root->AddComponent<TogglePin>();
  pin->pin = knob;
  pin->fromX = 0;
  pin->toX = 100;
  pin->speed = 100;  // a full move in one second
  root->SetActive(true);
  EXPECT_EQ(knob->anchoredPosition.x, 0.0f) << "placed at once on enable (on)";

  // Off sends the knob to toX. The 100 units at speed 100 take 60 frames, so 30 frames give k =
  // 0.5, and 3 * 0.25 - 2 * 0.125 = 0.5 puts it at 50.
  toggle->SetIsOn(false);
  Step(30);  // half the move: smooth-step at k = 0.5 is exactly half
  EXPECT_NEAR(knob->anchoredPosition.x, 50.0f, 3.0f);
  EXPECT_EQ(knob->anchoredPosition.y, 40.0f);
  // The time follows the distance left: 50 units at speed 100 take 30 frames. After 15 the knob is
  // between 0 and 50, and 15 + 17 = 32 frames are enough to finish.
  toggle->SetIsOn(true);  // back from 50: half a second
  Step(15);
  EXPECT_GT(knob->anchoredPosition.x, 0.0f);
  EXPECT_LT(knob->anchoredPosition.x, 50.0f);
  Step(17);
  EXPECT_EQ(knob->anchoredPosition.x, 0.0f) << "ends exactly on the target";
}

// Both kinds of marker refuse on the frame in which Start runs and accept from the next, so a test
// or a scene that picks one up must let two frames pass.
TEST_F(ToolsHudTest, PickUpMarkersArmOneFrameAfterTheyStart) {
  GameObject* root = Object("Pickups", false);
  auto* tool = root->AddComponent<PickUpable>();
  tool->tool = Tools::Dynamite;
  auto* energy = root->AddComponent<EnergyPickUpable>();
  root->SetActive(true);
  Step();  // Start runs here
  EXPECT_FALSE(tool->canPickUp());
  EXPECT_FALSE(energy->canPickUp());
  Step();
  EXPECT_TRUE(tool->canPickUp());
  EXPECT_TRUE(energy->canPickUp());
}

// The ability choice over a store of its own: two skills, Push and Ghost, each with a mark.
class HudSkillsTest : public ToolsHudTest {
 protected:
  HudSkillsTest() {
    // The store is opened first and any record already in memory is dropped after it, so the next
    // Settings::Instance() loads from this test's directory.
    Prefs::Open(dir.path());
    Settings::Unload();
  }
  ~HudSkillsTest() override {
    Settings::Unload();
    Prefs::Close();
  }

  struct Choice {
    HudSkills* hud = nullptr;
    SkillSelect* skills[2] = {nullptr, nullptr};
    GameObject *text = nullptr, *prevent = nullptr, *trigger = nullptr, *prompt = nullptr;
  };

  // Builds the choice inactive, wires it, wakes it and steps one frame, so the result shows the
  // state after its start. The callbacks write to the fixture's counter and list, which go on
  // growing over several builds unless a test resets them.
  Choice Build(std::vector<Abilities> offered, int levelIndex) {
    Choice c;
    GameObject* root = Object("Skills", false);
    root->GetComponent<RectTransform>()->Stretch();
    c.hud = root->AddComponent<HudSkills>();
    c.hud->hasOffer = true;
    c.hud->offered = std::move(offered);
    c.hud->levelIndex = levelIndex;
    c.hud->showMainHud = [this] { ++mainHudShown; };
    c.hud->onAbilityStored = [this](Abilities a) { stored.push_back(a); };
    auto child = [&](const std::string& name) {
      GameObject* o = CreateUiObject(name, root->transform());
      return o;
    };
    c.text = child("Text");
    c.prevent = child("Prevent");
    c.trigger = child("Trigger");
    c.prompt = child("Continue");
    // The prompt and its trigger start hidden while the text and the click blocker start shown, so
    // the cases that expect the prompt need all four to change.
    c.trigger->SetActive(false);
    c.prompt->SetActive(false);
    c.hud->textSelectSkillGo = c.text;
    c.hud->imagePreventClicks = c.prevent;
    c.hud->triggerGo = c.trigger;
    c.hud->clickToContinue = c.prompt;
    for (int i = 0; i < 2; ++i) {
      GameObject* go = child(i == 0 ? "Push" : "Ghost");
      // Push covers x from 100 to 400 and Ghost from 600 to 900, both y from 800 to 1100, so a tap
      // at (850, 950) falls on Ghost.
      go->GetComponent<RectTransform>()->Place(glm::vec2(0.0f), {100.0f + 500.0f * i, 800}, {300, 300});
      go->AddComponent<Image>();
      go->AddComponent<Button>();
      c.skills[i] = go->AddComponent<SkillSelect>();
      c.skills[i]->ability = i == 0 ? Abilities::Push : Abilities::Ghost;
      c.skills[i]->selected = CreateUiObject("Mark", go->transform())->AddComponent<Image>();
      c.hud->skills.emplace_back(c.skills[i]);
    }
    root->SetActive(true);
    Step();
    return c;
  }

  static Abilities Stored() {
    // What a new run reads: the store's text, not the record in memory.
    Settings::Unload();
    return Settings::Instance().LastSelectedAbility;
  }

  // As a member it exists before the constructor's body opens the store, and it is destroyed after
  // the destructor's body has closed it.
  TempDir dir;
  int mainHudShown = 0;
  std::vector<Abilities> stored;
};

// With nothing offered the stored ability stays as it was; the choice waits on level index 0 and
// goes straight to the main HUD on a later one. A single offer is stored and play begins at once.
// With two, the choice waits with the stored ability marked, or the first offered skill if the
// stored one is not among them.
TEST_F(HudSkillsTest, TheLevelsOfferDecidesWhetherTheChoiceWaitsAndWhatIsStored) {
  struct Case {
    const char* name;
    std::vector<Abilities> offered;
    int levelIndex;
    Abilities last;  // stored before
    bool choiceUp;   // the choice still on screen after its start
    bool prompt;     // the continue prompt and its trigger shown
    bool pushShown, ghostShown;
    bool pushMarked, ghostMarked;  // of the skills shown
    Abilities after;               // stored after the start
    int mainHud;
  };
  // In the last case the stored value 7 is neither Push nor Ghost. The level lists Ghost first,
  // but Build adds Push first, so Push is marked and stored.
  const Case cases[] = {
      {"none on the first level", {}, 0, Abilities::Ghost, true, true, false, false, false, false, Abilities::Ghost, 0},
      {"none later", {}, 3, Abilities::Ghost, false, true, false, false, false, false, Abilities::Ghost, 1},
      {"one offered",
       {Abilities::Ghost},
       0,
       Abilities::Push,
       false,
       true,
       false,
       true,
       false,
       true,
       Abilities::Ghost,
       1},
      {"two, the stored one kept",
       {Abilities::Push, Abilities::Ghost},
       2,
       Abilities::Ghost,
       true,
       false,
       true,
       true,
       false,
       true,
       Abilities::Ghost,
       0},
      // The first offered in the order of the skills, not of the level's list.
      {"two, the stored one not offered",
       {Abilities::Ghost, Abilities::Push},
       2,
       static_cast<Abilities>(7),
       true,
       false,
       true,
       true,
       true,
       false,
       Abilities::Push,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written before Build, because the choice reads the stored ability when it starts.
    HudSkills::SetLastSelectedAbility(c.last);
    mainHudShown = 0;
    Choice choice = Build(c.offered, c.levelIndex);
    EXPECT_EQ(choice.hud->gameObject()->activeSelf(), c.choiceUp);
    EXPECT_EQ(choice.prompt->activeSelf(), c.prompt);
    EXPECT_EQ(choice.trigger->activeSelf(), c.prompt);
    EXPECT_EQ(choice.text->activeSelf(), !c.prompt);
    EXPECT_EQ(choice.prevent->activeSelf(), !c.prompt);
    EXPECT_EQ(choice.skills[0]->gameObject()->activeSelf(), c.pushShown);
    EXPECT_EQ(choice.skills[1]->gameObject()->activeSelf(), c.ghostShown);
    if (c.pushShown) {
      EXPECT_EQ(choice.skills[0]->selected->gameObject()->activeSelf(), c.pushMarked);
    }
    if (c.ghostShown) {
      EXPECT_EQ(choice.skills[1]->selected->gameObject()->activeSelf(), c.ghostMarked);
    }
    EXPECT_EQ(mainHudShown, c.mainHud);
    EXPECT_EQ(Stored(), c.after);
    // The step lets the destruction take effect, so the next case does not share the canvas with
    // this one's skills.
    Destroy(choice.hud->gameObject());
    Step();
  }
}

TEST_F(HudSkillsTest, ATapOnASkillStoresItAtOnceAndGoesToPlay) {
  HudSkills::SetLastSelectedAbility(Abilities::Push);
  Choice choice = Build({Abilities::Push, Abilities::Ghost}, 1);
  ASSERT_TRUE(choice.hud->gameObject()->activeSelf());
  EXPECT_EQ(stored, std::vector<Abilities>{Abilities::Push}) << "the kept choice is handed on";
  // The tap alone decides: no confirming press follows, yet the main HUD is asked for once, the
  // choice closes and Ghost is handed on after the Push reported at the start.
  Tap({850, 950});  // the Ghost skill
  EXPECT_EQ(mainHudShown, 1);
  EXPECT_FALSE(choice.hud->gameObject()->activeSelf());
  EXPECT_EQ(stored, (std::vector<Abilities>{Abilities::Push, Abilities::Ghost}));
  EXPECT_EQ(Stored(), Abilities::Ghost) << "written to the store when pushed";
}

}  // namespace
}  // namespace hc
