#pragma once
// The maze's on-screen controls and indicators of play:
//
//   EnergyBar           fill follows onEnergyChanged; full energy lights the highlight once
//   EnergyFullListener  on onEnergyFull: freezes an animation on a chosen pose, switches objects off
//   PickUpable          a tool lying in the maze; collectable from one frame after it starts
//   EnergyPickUpable    the same for a power-up
//   ToolSlot            the tool button: the held tool's icon and count, a callback on click
//   ToolsController     fills the main slot, raises onToolUsed when the slot is used
//   AbilitySlot         the ability button: used once, then refused for `timeTotal` seconds
//   HudSkills           the ability choice before play, kept as the settings' LastSelectedAbility
//   SkillSelect         one ability of that choice: its icon, its selection mark and its button
//   UIDamageOverlay     a red flash over the screen on every onHit, fading out after it
//   TogglePin           the knob of an on/off switch, eased to its side when the switch changes
//
// The maze's rules (maze_scene) decide what picks a tool up and what a used tool does; these
// components only show, collect and report.

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "levels/level.h"
#include "levels/tools.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_draw.h"

namespace hc {

struct MazeLayout;

class Animator;
class Button;
class CanvasGroup;
class Collider;
class GestureRecogniser;
class Image;
class PlayerInput;
class RectTransform;
class Text;
class Toggle;
struct PointerEventData;

// ---------------------------------------------------------------------------------------------
// Energy

class EnergyBar : public Component {
 public:
  Ref<Image> slider;
  Ref<GameObject> highhlight;  // shown while the energy is full
  Ref<Animator> anim;          // its bool "active" follows the full state (may be empty)
  Ref<Text> label;             // optional: "ENERGY 7 / 9" as it fills, "GOAL OPEN" once full

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnEnergyChanged(float value);
  // The label's words for this much collected of so much needed.
  static std::string LabelOf(int collected, int needed);
  // Switches the bar off one frame later (the frame's own drawing still shows it).
  void hide();

  int readySounds() const { return _readySounds; }

 private:
  Routine HideNextFrame();
  int _readySounds = 0;
};

class EnergyFullListener : public Component {
 public:
  std::vector<Ref<GameObject>> objectsToDeactivate;
  Ref<Animator> anim;
  std::string stateName;
  float stateTime = 0.0f;  // normalized time 0..1 of the pose to hold

  void OnEnable() override;
  void OnDisable() override;
  void OnEnergyFull();
};

// ---------------------------------------------------------------------------------------------
// Pick-up markers

class PickUpable : public Component {
 public:
  Tools tool = Tools::None;
  bool canPickUp() const { return _canPickUp; }
  void Start() override;

 private:
  Routine ArmNextFrame();
  bool _canPickUp = false;
};

class EnergyPickUpable : public Component {
 public:
  PowerUps tool = PowerUps::Energy;
  bool canPickUp() const { return _canPickUp; }
  void Start() override;

 private:
  Routine ArmNextFrame();
  bool _canPickUp = false;
};

// ---------------------------------------------------------------------------------------------
// Tool button

class ToolSlot : public Component {
 public:
  using ToolCallback = std::function<void(Tools)>;

  Ref<Image> imageIcon;
  Tools tool = Tools::None;
  int count = 0;        // how many of `tool` the slot holds (0 when empty)
  Ref<Text> textCount;  // may be empty
  Ref<Image> hotArea;   // the touch area of the slot
  Ref<Text> textName;   // may be empty: the held tool's name, shown for a moment on each pickup
  float nameSeconds = 1.6f;

  Button* button() const;

  void Awake() override;
  void OnDestroy() override;

  // Shows the level set's icon of `tool` (hidden when it has none) and the count when above 1.
  void SetTool(Tools newTool, int count);
  // `onClick` is called with the slot's tool at the moment of every click.
  void SetCallback(ToolCallback onClick) { _callback = std::move(onClick); }
  // Shows the tool's name over the slot for nameSeconds, then hides it again.
  void ShowName(Tools shown);
  // Shows `line` over the slot until HideLine(line) (what a used tool still waits for); a name
  // shown meanwhile takes its place.
  void ShowLine(const std::string& line);
  void HideLine(const std::string& line);
  // The name a player reads for a tool ("DYNAMITE"); empty for None.
  static const char* NameOf(Tools tool);
  // The slot's drawing of a tool and its colour (kNone and white for None).
  static UiSprite IconOf(Tools tool);
  static glm::vec4 IconColorOf(Tools tool);

 private:
  void OnButtonClick();
  Routine HideNameCo(float seconds);
  ToolCallback _callback;
  RoutineHandle _nameCo;
};

class ToolsController : public Component {
 public:
  Ref<ToolSlot> slotMain;
  Ref<ToolSlot> slotNext;  // may be empty
  Ref<GestureRecogniser> gestureRecognizer;
  Ref<PlayerInput> playerInput;
  int32_t toolPointerId = -1;

  // The maze's rule: a tool is used up, so the slot empties after each use.
  bool consumeOnUse = false;

  void Start() override;
  // Raises onToolUsed(tool).
  void OnToolUsed(Tools tool);
  // A tool rolled over in the maze: an empty main slot takes it, a slot holding the same tool
  // counts one more, and a slot holding another tool keeps it: the new one is refused (false)
  // and stays where it lies, so nothing held is ever lost unseen.
  bool PickUp(Tools tool);
  // A click anywhere: the main slot's tool is used when the click lands in its hot area and is
  // not the joystick's own drag.
  void OnClick(const PointerEventData& pointer);
};

// The maze's collector of a tool marker: the ball rolling over an armed marker hands its tool to
// the tools controller and the marker goes.
class ToolPickup : public Component {
 public:
  Ref<ToolsController> tools;
  void OnTriggerEnter(Collider* other) override;

 private:
  bool _taken = false;
};

// ---------------------------------------------------------------------------------------------
// Ability button

class AbilitySlot : public Component {
 public:
  Abilities powerUp = Abilities::Push;
  Ref<Image> slot, icon, slider;
  Ref<Button> button;
  Ref<GameObject> bar, highhlight;
  float timeTotal = 5.0f;   // seconds of the cooldown
  float timeActual = 0.0f;  // seconds since the last use

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnButtonClick();
  bool ready() const;

 private:
  void FadeIcon(float alpha);
  Routine FadeIconCo(float from, float to, float seconds);
  RoutineHandle _fade;
};

// ---------------------------------------------------------------------------------------------
// Ability choice

class HudSkills;

class SkillSelect : public Component {
 public:
  Abilities ability = Abilities::Push;
  Ref<Image> icon;
  Ref<Image> selected;  // shown while this ability is the chosen one

  // Finds the choice among the parents and binds the button on this object, if any.
  void Awake() override;
  void OnDestroy() override;
  // The skill's button: this ability becomes the choice.
  void OnButton();

 private:
  Ref<HudSkills> _skills;
};

class HudSkills : public Component {
 public:
  Ref<GameObject> textSelectSkillGo;   // "choose a skill"
  Ref<GameObject> imagePreventClicks;  // keeps touches off the maze while a choice is due
  Ref<GameObject> triggerGo;           // what ends the continue prompt
  Ref<GameObject> clickToContinue;     // the continue prompt
  std::vector<Ref<SkillSelect>> skills;

  // The level's offer and index; unless set before start, the game controller's current level.
  bool hasOffer = false;
  std::vector<Abilities> offered;
  int levelIndex = 0;
  // Shows the main HUD; by default the game controller's ShowMainHud.
  std::function<void()> showMainHud;
  // Told every stored choice (the ability button takes it up).
  std::function<void(Abilities)> onAbilityStored;

  // The setting: reading reads the settings record, writing writes it and saves at once.
  // Whether an ability can change how this maze ends: PUSH clears spikes and flame jets, GHOST
  // rolls unharmed over them and over trap holes; on a maze without any, neither is offered.
  static bool CanChangeOutcome(Abilities ability, const MazeLayout& layout);
  static Abilities LastSelectedAbility();
  static void SetLastSelectedAbility(Abilities ability);

  void Start() override;
  void OnSkillPushed(SkillSelect* skill);

  int offeredCount() const { return _offeredCount; }

 private:
  void Store(Abilities ability);
  void MarkChoice(Abilities ability);
  void ShowContinuePrompt();
  void ShowMainHudAndHide();
  int _offeredCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Damage flash

class UIDamageOverlay : public Component {
 public:
  float speed = 1.0f;
  // The alpha under which the fading flash is put out (the strongest tint, a third, then moves a
  // pixel by a tenth of a level at most).
  static constexpr float kGone = 1.0e-3f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnHit();

  float alpha() const;

 private:
  float _targetPos = 0.0f;
  CanvasGroup* _group = nullptr;
  bool _listening = false;
};

// ---------------------------------------------------------------------------------------------
// Switch knob

class TogglePin : public Component {
 public:
  Ref<RectTransform> pin;
  float speed = 1.0f;  // knob speed, layout units per second (unscaled time)
  float fromX = 0.0f;  // knob x when the switch is on
  float toX = 1.0f;    // knob x when it is off

  void OnEnable() override;
  void OnDisable() override;
  void OnValueChanged(bool on);

 private:
  Routine MovePin(float from, float to, float seconds);
  RoutineHandle _movePinCo;
};

}  // namespace hc
