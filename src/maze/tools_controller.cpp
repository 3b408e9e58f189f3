/*
 * Runs the controls and gauges on the maze's play screen. Many of the pieces meet through
 * GameEvents: the energy bar, the full-energy listener and the damage overlay react to its events,
 * while used tools and abilities are announced on it. A tool travels from ToolPickup through
 * ToolsController::PickUp into the main ToolSlot, and a press on that slot comes back through its
 * callback to OnToolUsed. HudSkills filters and stores the ability choice, with SkillSelect
 * buttons reporting to it. AbilitySlot and TogglePin animate themselves with routines, restarting
 * them when the state changes.
 */
#include "maze/tools_controller.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "audio/sfx.h"
#include "board/game.h"
#include "board/gesture_recogniser.h"
#include "frame/game_events.h"
#include "frame/tags.h"
#include "frame/texts.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "levels/settings.h"
#include "maze/maze_energy.h"
#include "maze/maze_layout.h"
#include "maze/maze_pause.h"
#include "maze/roller_ball.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace hc {

// ---------------------------------------------------------------------------------------------
// EnergyBar

void EnergyBar::Awake() {
  if (GameEvents* events = GameEvents::Instance())
    events->onEnergyChanged.AddListener(this, &EnergyBar::OnEnergyChanged);
}

void EnergyBar::Start() {
  // Full from the start when the level asks for no energy (the state was set before this bar
  // began to listen).
  const bool full = GameEvents::HasInstance() && GameEvents::Instance()->energyIsFull;
  // Goes through the ordinary handler, so the fill, animator, highlight and label start out in
  // agreement.
  OnEnergyChanged(full ? 1.0f : 0.0f);
}

void EnergyBar::OnDestroy() {
  // HasInstance is asked first so that teardown does not call Instance when there are no events
  // left to unregister from.
  if (GameEvents::HasInstance())
    GameEvents::Instance()->onEnergyChanged.RemoveListener(this, &EnergyBar::OnEnergyChanged);
}

// Takes the collected share, 0 to 1, and brings every part of the bar in line with it. The
// highlight's active flag doubles as the memory of whether the bar was already full.
void EnergyBar::OnEnergyChanged(float value) {
  if (Image* fill = slider.Get()) fill->fillAmount = value;
  const bool full = value == 1.0f;
  if (Animator* a = anim.Get()) a->SetBool("active", full);
  GameObject* light = highhlight.Get();
  if (full) {
    // Only the change to full plays the sound: a second "full" finds the highlight already shown.
    if (light && !light->activeSelf()) {
      light->SetActive(true);
      Sfx::Play(Sfx::SfxID::AbilityReady);
      ++_readySounds;
    }
  } else if (light && light->activeSelf()) {
    light->SetActive(false);
  }
  // The counts are the level's: its energy lies on the level's root.
  const Game* game = Game::HasInstance() ? Game::Instance() : nullptr;
  const GameObject* root = game ? game->levelRoot() : nullptr;
  const MazeEnergy* energy = root ? root->GetComponent<MazeEnergy>() : nullptr;
  // Without a MazeEnergy on the level's root there are no counts to show, so the label falls back
  // to the plain energy text.
  if (Text* t = label.Get())
    t->text = value >= 1.0f ? Tr(TextId::GoalOpen)
              : energy      ? LabelOf(energy->collected(), energy->needed)
                            : Tr(TextId::Energy);
}

// A level that needs 0 reads as open at once, since 0 >= 0; 3 of 5 gives the progress text, 5 of 5
// the open one.
std::string EnergyBar::LabelOf(int collected, int needed) {
  if (collected >= needed) return Tr(TextId::GoalOpen);
  return TrFormat<TextId::EnergyProgress>(collected, needed);
}

// The bar stays active for the rest of this frame and is switched off in the next one.
void EnergyBar::hide() { StartRoutine(HideNextFrame()); }

Routine EnergyBar::HideNextFrame() {
  co_await NextFrame();
  gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// EnergyFullListener

void EnergyFullListener::OnEnable() {
  if (GameEvents* events = GameEvents::Instance()) {
    events->onEnergyFull.AddListener(this, &EnergyFullListener::OnEnergyFull);
    // Catches up when the energy filled before this component was enabled, since the event itself
    // has then already gone by.
    if (events->energyIsFull) OnEnergyFull();
  }
}

void EnergyFullListener::OnDisable() {
  if (GameEvents::HasInstance())
    GameEvents::Instance()->onEnergyFull.RemoveListener(this, &EnergyFullListener::OnEnergyFull);
}

// Works one way: nothing in this class sets the animator's speed back or reactivates the objects,
// not even OnDisable. A repeated call leaves the same result.
void EnergyFullListener::OnEnergyFull() {
  if (Animator* a = anim.Get()) {
    const AnimatorStateInfo current = a->GetCurrentAnimatorStateInfo(0);
    // Hold the chosen pose: the named state at stateTime, frozen there (without a name, the
    // pose playing now is the one held).
    if (!stateName.empty() && !current.IsName(stateName)) {
      a->Play(stateName, 0, stateTime);
      a->Advance(0.0f);  // write the held pose now
    }
    // Comes after the pose is written. If the named state was already playing, it is frozen where
    // it stands and not moved to stateTime.
    a->speed = 0.0f;
  }
  for (Ref<GameObject>& object : objectsToDeactivate)
    if (GameObject* o = object.Get()) o->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Pick-up markers: a marker just placed is not taken by a body already lying on it in the same
// frame (the ball spawning onto a tool, say); it arms itself one frame after it starts.

void PickUpable::Start() { StartRoutine(ArmNextFrame()); }

Routine PickUpable::ArmNextFrame() {
  co_await NextFrame();
  _canPickUp = true;
}

void EnergyPickUpable::Start() { StartRoutine(ArmNextFrame()); }

Routine EnergyPickUpable::ArmNextFrame() {
  co_await NextFrame();
  _canPickUp = true;
}

// ---------------------------------------------------------------------------------------------
// ToolSlot

namespace {
// Tells whether the current level set lists a non-empty sprite for the tool. SetTool uses this
// just to decide if the icon is visible; the picture itself comes from IconOf.
bool LevelSetHasIcon(Tools tool) {
  if (tool == Tools::None) return false;
  const LevelSet& set = LevelSet::CurrentMaze();
  return std::any_of(set.toolsIcons.begin(), set.toolsIcons.end(),
                     [tool](const ToolIcon& icon) { return icon.tool == tool && !icon.sprite.empty(); });
}
}  // namespace

UiSprite ToolSlot::IconOf(Tools tool) {
  // Each tool's own picture of what it does: the stick that blows walls away, the snowflake that
  // freezes the maze, the portal one hops through, the bolt of speed.
  switch (tool) {
    case Tools::Dynamite:
      return UiSprite::kDynamite;
    case Tools::FreezeTime:
      return UiSprite::kSnowflake;
    case Tools::Teleport:
      return UiSprite::kPortal;
    case Tools::Rush:
      return UiSprite::kBolt;
    case Tools::None:
      // None is listed by name and there is no default label, so a compiler that warns about
      // unhandled enum values can point out a newly added tool here.
      break;
  }
  return UiSprite::kNone;
}

glm::vec4 ToolSlot::IconColorOf(Tools tool) {
  // The same colours as the tools lying in the maze, so the slot reads as the thing picked up.
  switch (tool) {
    case Tools::Dynamite:
      return {0.93f, 0.24f, 0.30f, 1.0f};
    case Tools::FreezeTime:
      return {0.30f, 0.66f, 0.98f, 1.0f};
    case Tools::Teleport:
      return {0.58f, 0.38f, 0.96f, 1.0f};
    case Tools::Rush:
      return {0.96f, 0.62f, 0.06f, 1.0f};
    case Tools::None:
      break;
  }
  return glm::vec4(1.0f);
}

Button* ToolSlot::button() const { return GetComponent<Button>(); }

void ToolSlot::Awake() {
  if (Button* b = button()) b->onClick.AddListener(this, &ToolSlot::OnButtonClick);
}

void ToolSlot::OnDestroy() {
  if (Button* b = button()) b->onClick.RemoveListener(this, &ToolSlot::OnButtonClick);
}

// The one place where the slot's tool and count change together with what it displays. None forces
// the count to 0 whatever was passed: Start hands over None with 1 and the slot still ends up with
// 0.
void ToolSlot::SetTool(Tools newTool, int newCount) {
  tool = newTool;
  count = newTool == Tools::None ? 0 : newCount;
  if (Image* icon = imageIcon.Get()) {
    const bool shown = LevelSetHasIcon(newTool);
    icon->sprite = IconOf(newTool);
    // An emptied slot keeps its last colour; it does not matter, because LevelSetHasIcon is false
    // for None and the icon is hidden.
    if (newTool != Tools::None) icon->color = IconColorOf(newTool);
    icon->gameObject()->SetActive(shown);
  }
  if (Text* t = textCount.Get()) {
    t->text = std::to_string(count);
    // A single tool shows no number; the count appears from two upwards.
    t->gameObject()->SetActive(count > 1);
  }
  if (newTool == Tools::None)
    if (Text* name = textName.Get()) {
      // The name's timer goes first, so that it cannot fire later and hide a line shown in the
      // meantime.
      _nameCo.Stop();
      name->gameObject()->SetActive(false);
    }
}

const char* ToolSlot::NameOf(Tools tool) {
  switch (tool) {
    case Tools::Dynamite:
      return Tr(TextId::ToolDynamite);
    case Tools::FreezeTime:
      return Tr(TextId::ToolFreeze);
    case Tools::Teleport:
      return Tr(TextId::ToolTeleport);
    case Tools::Rush:
      return Tr(TextId::ToolRush);
    case Tools::None:
      break;
  }
  // An empty text rather than null, so the result can be assigned to a label directly.
  return "";
}

void ToolSlot::ShowName(Tools shown) {
  Text* name = textName.Get();
  if (!name) return;
  name->text = NameOf(shown);
  name->gameObject()->SetActive(true);
  // Restarts the countdown: a second pick-up while a name is showing gets the full nameSeconds
  // instead of the remainder of the first.
  _nameCo.Stop();
  _nameCo = StartRoutine(HideNameCo(nameSeconds));
}

// Shows a line with no time limit. It stays until HideLine is called with the same text, a tool
// name replaces it, or the slot is emptied. Stopping the timer keeps an earlier name's countdown
// from hiding the new line.
void ToolSlot::ShowLine(const std::string& line) {
  Text* name = textName.Get();
  if (!name) return;
  _nameCo.Stop();
  name->text = line;
  name->gameObject()->SetActive(true);
}

// Callers pass the line they showed, and it is hidden only if it is still the one on display. When
// a tool name has taken its place, the text differs or the timer runs, and the name is left to end
// by itself.
void ToolSlot::HideLine(const std::string& line) {
  Text* name = textName.Get();
  if (name && name->text == line && !_nameCo.IsRunning()) name->gameObject()->SetActive(false);
}

Routine ToolSlot::HideNameCo(float seconds) {
  co_await Wait(seconds);
  if (Text* name = textName.Get()) name->gameObject()->SetActive(false);
}

void ToolSlot::OnButtonClick() {
  if (_callback) _callback(tool);
}

// ---------------------------------------------------------------------------------------------
// ToolsController

void ToolsController::Start() {
  if (ToolSlot* main = slotMain.Get()) {
    main->SetTool(Tools::None, 1);
    // Captures a Ref instead of a bare pointer and resolves it at each press, so the callback does
    // nothing once the controller can no longer be reached.
    main->SetCallback([self = Ref<ToolsController>(this)](Tools t) {
      if (ToolsController* c = self.Get()) c->OnToolUsed(t);
    });
  }
  if (ToolSlot* next = slotNext.Get()) next->SetTool(Tools::None, 1);
}

// The event is raised before the slot changes and goes out for None as well, so listeners must
// expect that value. Consuming follows: a count of 3 becomes 2 with the same tool, a count of 1
// becomes None with 0.
void ToolsController::OnToolUsed(Tools tool) {
  if (GameEvents* events = GameEvents::Instance()) events->onToolUsed.Invoke(tool);
  // One of the held tools is used up; the slot empties with the last.
  if (consumeOnUse && tool != Tools::None)
    if (ToolSlot* main = slotMain.Get()) main->SetTool(main->count > 1 ? tool : Tools::None, main->count - 1);
}

// The main slot holds one kind of tool at a time. An empty slot starts at 1, the same kind stacks
// (2 becomes 3), and a different kind returns false with nothing changed, which tells ToolPickup
// to leave its marker in the maze.
bool ToolsController::PickUp(Tools tool) {
  ToolSlot* main = slotMain.Get();
  if (!main || tool == Tools::None) return false;
  if (main->tool != Tools::None && main->tool != tool) return false;
  main->SetTool(tool, main->tool == tool ? main->count + 1 : 1);
  main->ShowName(tool);
  Sfx::Play(Sfx::SfxID::ToolPickUp);
  return true;
}

void ToolPickup::OnTriggerEnter(Collider* other) {
  // _taken makes the marker give its tool once, even if another contact is reported before the
  // object is gone.
  if (_taken || !other || !other->gameObject()->CompareTag(Tags::Player)) return;
  const PickUpable* marker = GetComponent<PickUpable>();
  if (!marker || !marker->canPickUp()) return;
  ToolsController* c = tools.Get();
  // Refused while another tool is held: the marker waits for the ball's next visit.
  if (!c || !c->PickUp(marker->tool)) return;
  _taken = true;
  Destroy(gameObject());
}

// A click inside the main slot's hot area uses the held tool, the same as its button does.
void ToolsController::OnClick(const PointerEventData& pointer) {
  Log::Debug(Format("CLICK: {0}", pointer.pointerId));
  ToolSlot* main = slotMain.Get();
  if (!main) return;
  Image* area = main->hotArea.Get();
  if (!area) return;
  const UiRect rect = area->GetComponent<RectTransform>()->screenRect();
  if (!rect.Contains(pointer.position)) return;
  const PlayerInput* stick = playerInput.Get();
  // Only the finger that is steering is ignored, so the player can drag with one finger and use
  // the tool with another.
  if (stick && stick->isDragging() && stick->pointerId() == pointer.pointerId) return;
  OnToolUsed(main->tool);
}

// ---------------------------------------------------------------------------------------------
// AbilitySlot

void AbilitySlot::Awake() {
  if (Button* b = button.Get()) b->onClick.AddListener(this, &AbilitySlot::OnButtonClick);
}

void AbilitySlot::OnDestroy() {
  if (Button* b = button.Get()) b->onClick.RemoveListener(this, &AbilitySlot::OnButtonClick);
}

void AbilitySlot::Start() {
  FadeIcon(0.5f);
  // The ability is ready from the outset: the first Update finds the cooldown complete and, if the
  // highlight is hidden, fades the icon up again.
  timeActual = timeTotal;
}

// Reads the highlight that Update switches, so after a tap the answer changes with the next Update
// and not at the tap itself.
bool AbilitySlot::ready() const {
  const GameObject* light = highhlight.Get();
  return light && light->activeSelf();
}

// Advances the cooldown and acts when it crosses the full mark in either direction, with the
// highlight's active flag as the record of the last state. A timeTotal of 8 with 2 seconds passed
// fills the bar to 0.25; a timeTotal of 0 counts as full and avoids the division.
void AbilitySlot::Update() {
  // The cooldown stands still while the maze is held.
  if (!MazeHeld()) timeActual += Time::deltaTime();
  const float v = timeTotal > 0.0f ? glm::clamp(timeActual / timeTotal, 0.0f, 1.0f) : 1.0f;
  if (Image* fill = slider.Get()) fill->fillAmount = v;
  GameObject* light = highhlight.Get();
  const bool shown = light && light->activeSelf();
  Button* b = button.Get();
  if (v >= 1.0f && !shown) {
    if (b) b->interactable = true;
    if (GameObject* o = bar.Get()) o->SetActive(false);
    if (light) light->SetActive(true);
    Sfx::Play(Sfx::SfxID::AbilityReady);
    FadeIcon(1.0f);
  } else if (v < 1.0f && shown) {
    if (light) light->SetActive(false);
    if (GameObject* o = bar.Get()) o->SetActive(true);
    if (b) b->interactable = false;
    FadeIcon(0.5f);
  }
}

void AbilitySlot::OnButtonClick() {
  // The button is not interactable during the cooldown, so a tap then never gets here; a press
  // forced by code is refused the same way.
  if (timeActual < timeTotal) return;
  Sfx::Play(Sfx::SfxID::AbilityUsed);
  if (GameEvents* events = GameEvents::Instance()) events->onPowerUpUsed.Invoke(powerUp);
  timeActual = 0.0f;
  // Lock the button at once, not at the next update: a second tap in the same frame is refused.
  if (Button* b = button.Get()) b->interactable = false;
}

void AbilitySlot::FadeIcon(float alpha) {
  Image* image = icon.Get();
  if (!image) return;
  _fade.Stop();
  // Starts from the alpha the icon has now, so a fade that interrupts another continues without a
  // jump.
  _fade = StartRoutine(FadeIconCo(image->color.a, alpha, 0.25f));
}

// Linear fade on real time: from 0.5 to 1 over 0.25 s, the icon is at 0.75 after 0.125 s. The icon
// is looked up anew at each step because it may go away between frames.
Routine AbilitySlot::FadeIconCo(float from, float to, float seconds) {
  float t = 0.0f;
  while (t < seconds) {
    if (Image* image = icon.Get()) image->color.a = from + (to - from) * (t / seconds);
    co_await NextFrame();
    t += Time::unscaledDeltaTime();
  }
  // The loop ends before its share reaches 1, so the exact end value is written here.
  if (Image* image = icon.Get()) image->color.a = to;
}

// ---------------------------------------------------------------------------------------------
// SkillSelect

void SkillSelect::Awake() {
  _skills = GetComponentInParent<HudSkills>();
  if (Button* b = GetComponent<Button>()) b->onClick.AddListener(this, &SkillSelect::OnButton);
}

void SkillSelect::OnDestroy() {
  if (Button* b = GetComponent<Button>()) b->onClick.RemoveListener(this, &SkillSelect::OnButton);
}

void SkillSelect::OnButton() {
  // The button knows nothing of the choice itself; without a HudSkills above it in the hierarchy a
  // push has no effect.
  if (HudSkills* choice = _skills.Get()) choice->OnSkillPushed(this);
}

// ---------------------------------------------------------------------------------------------
// HudSkills

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

// Decides whether an ability is worth offering on this maze. Holes count for Ghost alone, so a
// maze whose only danger is holes keeps Ghost and drops the others; with spikes or flames present
// every ability passes.
bool HudSkills::CanChangeOutcome(Abilities ability, const MazeLayout& layout) {
  bool spikes = false, holes = false;
  for (MazeCellKind kind : layout.cells) {
    spikes = spikes || kind == MazeCellKind::Spikes;
    holes = holes || kind == MazeCellKind::Hole;
  }
  const bool flames = !layout.flameCells.empty();
  return ability == Abilities::Ghost ? spikes || flames || holes : spikes || flames;
}

Abilities HudSkills::LastSelectedAbility() { return Settings::Instance().LastSelectedAbility; }

void HudSkills::SetLastSelectedAbility(Abilities ability) {
  Settings& settings = Settings::Instance();
  settings.LastSelectedAbility = ability;
  settings.Save();
}

// Works out the offer, then takes one of three ways. With nothing to offer, the continue prompt is
// shown; with a single ability, it is stored and play begins; with several, the panel stays open
// for a choice, with the last stored ability marked, or the first offered one if that is not among
// them.
void HudSkills::Start() {
  // With hasOffer set, offered and levelIndex are taken as they were given, and the offer is not
  // filtered by the maze.
  if (!hasOffer) {
    const Game* game = Game::HasInstance() ? Game::Instance() : nullptr;
    const Level* level = game ? game->level() : nullptr;
    offered = level ? level->specialAbilities : std::vector<Abilities>{};
    levelIndex = game ? game->levelIndex() : 0;
    // An ability that can do nothing on this maze is not offered at all.
    if (level) {
      const MazeLayout layout = MazeLayout::FromLevel(*level);
      std::erase_if(offered, [&](Abilities a) { return !CanChangeOutcome(a, layout); });
    }
  }
  const Abilities last = LastSelectedAbility();
  _offeredCount = 0;
  bool lastOffered = false;
  // Just a starting value: first is read only when at least one skill is offered, and by then the
  // loop has replaced it.
  Abilities first = Abilities::Push;
  for (Ref<SkillSelect>& ref : skills) {
    SkillSelect* skill = ref.Get();
    if (!skill) continue;
    const bool isOffered = std::find(offered.begin(), offered.end(), skill->ability) != offered.end();
    if (!isOffered) {
      skill->gameObject()->SetActive(false);
      continue;
    }
    // First goes by the order of the skills list, not by the order of the level's abilities.
    if (_offeredCount++ == 0) first = skill->ability;
    lastOffered = lastOffered || skill->ability == last;
    if (Image* mark = skill->selected.Get()) mark->gameObject()->SetActive(skill->ability == last);
  }
  if (!lastOffered) {
    if (_offeredCount > 0) {
      Store(first);
    } else {
      ShowContinuePrompt();
      // The first level keeps its prompt on screen; later ones go straight to play.
      if (levelIndex > 0) ShowMainHudAndHide();
      return;
    }
  }
  if (_offeredCount == 1) {
    Store(first);
    ShowContinuePrompt();
    ShowMainHudAndHide();
    return;
  }
  // The offered ability stored before is the one shown; the button takes it up now.
  if (lastOffered && onAbilityStored) onAbilityStored(last);
}

void HudSkills::OnSkillPushed(SkillSelect* skill) {
  if (!skill) return;
  Store(skill->ability);
  ShowMainHudAndHide();
  ShowContinuePrompt();
}

// Saves before calling back, so a handler that reads LastSelectedAbility already gets the new
// choice.
void HudSkills::Store(Abilities ability) {
  SetLastSelectedAbility(ability);
  MarkChoice(ability);
  if (onAbilityStored) onAbilityStored(ability);
}

void HudSkills::MarkChoice(Abilities ability) {
  for (Ref<SkillSelect>& ref : skills)
    if (SkillSelect* skill = ref.Get())
      if (Image* mark = skill->selected.Get()) mark->gameObject()->SetActive(skill->ability == ability);
}

// Swaps the panel from choosing to continuing: the selection text and the click blocker go off,
// the trigger and the prompt come on.
void HudSkills::ShowContinuePrompt() {
  Show(textSelectSkillGo, false);
  Show(imagePreventClicks, false);
  Show(triggerGo, true);
  Show(clickToContinue, true);
}

// A showMainHud callback, when set, takes the place of the Game's own method. The panel hides
// itself in either case, even with neither present.
void HudSkills::ShowMainHudAndHide() {
  if (showMainHud)
    showMainHud();
  else if (Game::HasInstance())
    Game::Instance()->ShowMainHud();
  gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// UIDamageOverlay

void UIDamageOverlay::Awake() { _group = GetComponent<CanvasGroup>(); }

void UIDamageOverlay::Start() {
  if (GameEvents* events = GameEvents::Instance()) {
    events->onHit.AddListener(this, &UIDamageOverlay::OnHit);
    // Remembers that the listener was really added, so OnDestroy does not remove one from an
    // object that was destroyed before its Start.
    _listening = true;
  }
  if (_group) _group->alpha = 0.0f;
}

void UIDamageOverlay::OnDestroy() {
  if (_listening && GameEvents::HasInstance())
    GameEvents::Instance()->onHit.RemoveListener(this, &UIDamageOverlay::OnHit);
}

// Shows the tint at full strength at once. The target of 1 lasts through the next Update, which
// leaves the alpha at 1 and resets the target, so the fade begins one frame later.
void UIDamageOverlay::OnHit() {
  _targetPos = 1.0f;
  if (_group) _group->alpha = 1.0f;
}

void UIDamageOverlay::Update() {
  if (!_group) return;
  // Each frame covers a share of what remains: with speed 5 and a 0.02 s frame that is 0.1, so the
  // alpha runs 1, 0.9, 0.81. The clamp keeps a long frame from passing the target.
  _group->alpha = glm::mix(_group->alpha, _targetPos, glm::clamp(speed * Time::deltaTime(), 0.0f, 1.0f));
  // The ease only nears nothing: below this the tint changes no pixel, and a group at 0 is not
  // drawn at all, where a faint one would cost a blend over the whole window every frame.
  if (_targetPos == 0.0f && _group->alpha < kGone) _group->alpha = 0.0f;
  _targetPos = 0.0f;
}

float UIDamageOverlay::alpha() const { return _group ? _group->alpha : 0.0f; }

// ---------------------------------------------------------------------------------------------
// TogglePin

void TogglePin::OnEnable() {
  Toggle* toggle = GetComponent<Toggle>();
  if (!toggle) return;
  toggle->onValueChanged.AddListener(this, &TogglePin::OnValueChanged);
  // Placed without a slide, as the toggle may have changed while this was disabled. fromX is the
  // position for on, toX the one for off.
  if (RectTransform* knob = pin.Get()) knob->anchoredPosition.x = toggle->isOn() ? fromX : toX;
}

void TogglePin::OnDisable() {
  _movePinCo.Stop();
  if (Toggle* toggle = GetComponent<Toggle>()) toggle->onValueChanged.RemoveListener(this, &TogglePin::OnValueChanged);
}

void TogglePin::OnValueChanged(bool on) {
  RectTransform* knob = pin.Get();
  if (!knob) return;
  _movePinCo.Stop();
  const float from = knob->anchoredPosition.x;
  const float to = on ? fromX : toX;
  // The time follows from the distance left, so the pace stays the same: 40 units at speed 200
  // take 0.2 s, and a flip halfway back takes 0.1 s. A speed of 0 or less gives 0 seconds and the
  // knob jumps.
  const float seconds = speed > 0.0f ? std::abs(to - from) / speed : 0.0f;
  _movePinCo = StartRoutine(MovePin(from, to, seconds));
}

Routine TogglePin::MovePin(float from, float to, float seconds) {
  float elapsed = 0.0f;
  while (elapsed < seconds) {
    const float k = elapsed / seconds;
    // The cubic starts and ends gently: a quarter of the time covers about 0.16 of the way, half
    // the time covers 0.5.
    if (RectTransform* knob = pin.Get()) knob->anchoredPosition.x = from + (to - from) * (3 * k * k - 2 * k * k * k);
    co_await NextFrame();
    elapsed += Time::unscaledDeltaTime();
  }
  // Lands exactly on the end position, and is the sole step when seconds is 0.
  if (RectTransform* knob = pin.Get()) knob->anchoredPosition.x = to;
}

}  // namespace hc
