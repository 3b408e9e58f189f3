/*
 * Carries one level from building its board to loading the next scene. Start builds the level, and
 * Play sends the leaders off and moves the camera's blend. From then on hits and arrivals put off
 * a check on the crowd clock, and when it falls due an empty crowd decides between CompleteGame
 * and FailGame. Those two share one finished flag, so the first outcome stands, and each ends in a
 * routine that asks for its panel by event. The methods for moving on change the level index first
 * and then reload the same scene, which starts all this afresh.
 */
#include "board/game.h"

#include <algorithm>
#include <cmath>

#include "audio/bgm.h"
#include "board/custom_camera_controller.h"
#include "board/gesture_recogniser.h"
#include "board/tile.h"
#include "board/time_controller.h"
#include "crowds/character.h"
#include "crowds/crowd_clock.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "effects/game_materials.h"
#include "frame/game_events.h"
#include "frame/scene_manager.h"
#include "levels/daily_puzzle.h"
#include "levels/items_manager.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "levels/remote_config.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/format.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_switcher.h"
#include "services/ad_manager.h"
#include "services/analytics_manager.h"

namespace hc {

namespace {

constexpr const char* kPanelCompleted = "Panel-Level-Completed";
constexpr const char* kPanelFailed = "Panel-Level-Failed";

// Levels refused in a row because they have no floor; stops the skipping once every level of the
// set was refused, so a broken set cannot reload the scene for ever.
int gRefusedInARow = 0;

CustomCameraController* MainCameraController() {
  Camera* camera = Camera::main();
  return camera ? camera->GetComponent<CustomCameraController>() : nullptr;
}

// Eases in and out, with no speed at either end: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays
// 0.5. Input outside 0..1 is clamped.
float Smoothstep01(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void Game::Awake() {
  // OnFixedStep, which decides the outcome, hangs on this; OnDestroy leaves the clock again.
  CrowdClock::Join(this, CrowdClock::kControllerOrder);
  if (GameEvents* events = GameEvents::Instance()) {
    events->onItemUnlocked.AddListener(this, &Game::OnItemUnlocked);
    events->onItemChanged.AddListener(this, &Game::OnItemChanged);
    events->onTileChanged.AddListener(this, &Game::OnTileChanged);
    events->onPlayerStartedPlaying.AddListener(this, &Game::OnPlayerStartedPlaying);
    events->onPlayerMoved.AddListener(this, &Game::OnPlayerMoved);
    events->onPlayerEndedPlaying.AddListener(this, &Game::OnPlayerEndedPlaying);
    events->onHit.AddListener(this, &Game::OnHit);
  }
  if (UISwitcher* hud = hudSwitcher.Get()) hud->onValueChanged.AddListener(this, &Game::OnHudChanged);
  if (GestureRecogniser* gestures = gestureRecognizer.Get()) {
    gestures->onBeginDrag.AddListener(this, &Game::OnBeginDrag);
    // Swipes are named after the board's motion under the finger, so they bind crosswise and the
    // tile follows the finger.
    gestures->onSwipeUp.AddListener(this, 0, [this] { OnSwipe({0, -1}); });
    gestures->onSwipeRight.AddListener(this, 0, [this] { OnSwipe({-1, 0}); });
    gestures->onSwipeDown.AddListener(this, 0, [this] { OnSwipe({0, 1}); });
    gestures->onSwipeLeft.AddListener(this, 0, [this] { OnSwipe({1, 0}); });
  }
}

void Game::OnDestroy() {
  CrowdClock::Leave(this);
  // The swipe listeners are lambdas, with no method to name when removing them, so they are taken
  // off by their owner.
  if (GestureRecogniser* gestures = gestureRecognizer.Get()) {
    for (Event<>* swipe :
         {&gestures->onSwipeUp, &gestures->onSwipeRight, &gestures->onSwipeDown, &gestures->onSwipeLeft})
      swipe->RemoveAllListeners(this);
  }
}

void Game::Start() { StartRoutine(StartCo()); }

Routine Game::StartCo() {
  // The board goes up in the scene's second frame: the first already holds the building of the
  // scene itself. That frame draws nothing, so the screen keeps its last picture rather than
  // showing the scene without its board.
  if (RenderSystem* render = RenderSystem::Current()) render->HoldPicture();
  co_await NextFrame();
  Levels* levels = Levels::Instance();
  Level* level = levels ? levels->GetLevel() : nullptr;
  // Kept for the life of this scene, so the start, win and loss events name the board that was
  // built even after the stored index has moved on.
  _levelIndex = Levels::LevelIndex();
  _level = level;
  if (!level) {
    Log::Error("Game: the level set holds no level to play");
    co_return;
  }
  // Before the board is built: the leaders, their flags and the path lines take the team colour
  // when they are made.
  LookUpSelectedLooks();
  // A caller may supply its own builder in place of GenerateLevel. This route ends here: it
  // neither touches the refusal count nor reaches TraceInitialPaths and the daily puzzle's HUD. A
  // null root leaves the game not started.
  if (buildLevel) {
    _levelRoot = buildLevel(*this, _levelIndex, *level);
    if (!_levelRoot) {
      Log::Error(Format("Level {0} cannot be played", _levelIndex + 1));
      co_return;
    }
    _didStartGame = true;
    if (GameEvents* events = GameEvents::Instance()) events->onLevelStarted.Invoke(_levelIndex);
    Sfx::Play(Sfx::SfxID::FreezeTimeEnd);
    co_return;
  }
  if (!GenerateLevel(_levelIndex, *level)) {
    if (DailyPuzzle::IsPlaying()) {
      Log::Error("The daily board cannot be played; back to the level set");
      // Daily mode has to end before the reload; with it still on, the new scene would try a daily
      // board again and could come back here without end.
      DailyPuzzle::Stop();
      LoadScene(GAME_CHALLENGE_LEVEL_INDEX);
      co_return;
    }
    const LevelSet& set = Levels::ActiveLevelSet();
    const std::string file = _levelIndex >= 0 && _levelIndex < static_cast<int>(set.levelFiles.size())
                                 ? set.levelFiles[static_cast<size_t>(_levelIndex)]
                                 : std::string("(built in code)");
    Log::Error(Format("Level {0} ({1}) has no floor cell (no tile, player or enemy entity); it cannot be played",
                      _levelIndex + 1, file));
    // In a set of three, the first and second refusals move on and reload, and the third stops.
    // The count sits outside the object because each reload makes a new controller. An empty set
    // counts as one level, so it stops at once.
    if (++gRefusedInARow >= std::max(set.LevelCount(), 1)) {
      Log::Error("Game: no level of the set can be played");
      co_return;
    }
    Log::Debug("Game: showing the next level instead");
    levels->AdvanceLevel();
    LoadScene(GAME_CHALLENGE_LEVEL_INDEX);
    co_return;
  }
  // One playable level breaks the row, so refusals met earlier do not add up with later ones.
  gRefusedInARow = 0;
  _didStartGame = true;
  if (GameEvents* events = GameEvents::Instance()) events->onLevelStarted.Invoke(_levelIndex);
  Sfx::Play(Sfx::SfxID::FreezeTimeEnd);
  co_await NextFrame();
  TraceInitialPaths();
  // The daily puzzle was chosen on the home view: its board opens ready to play.
  if (DailyPuzzle::IsPlaying()) ShowMainHud();
}

void Game::LookUpSelectedLooks() {
  // The chosen colour is the player's team colour, so the members, the flag, the path line and
  // the count outline all wear it; the enemy keeps its own. Hats and glasses are stored choices
  // without a page in the shop and stay unworn.
  ItemsManager* items = ItemsManager::Instance();
  GameMaterials* materials = gameMaterials.Get();
  if (!items || !materials) return;
  // A selection without a skin in the active set leaves the team colour as it was.
  const Skin* color = Levels::ActiveLevelSet().GetSkin(ItemType::Colors, items->GetSelectedIndex(ItemType::Colors));
  if (color) materials->SetTeamColor(0, color->color);
}

// Neither the type nor the index matters here: the stored selection is read again as a whole, so
// an unlock that selects nothing sets the same colour once more.
void Game::OnItemUnlocked(ItemType /*type*/, int /*index*/) { LookUpSelectedLooks(); }
void Game::OnItemChanged(ItemType /*type*/, int /*index*/) { LookUpSelectedLooks(); }

// A held outcome is dropped, not postponed. OnFixedStep has cleared its due step by then, so after
// the key is released it takes another hit or arrival to bring the check back.
bool Game::OutcomeHeld() { return s_developmentKeys && Input::GetKey(Key::kLeftShift); }

void Game::Update() {
  if (!s_developmentKeys) return;
  // With no winning crowd given, CompleteGameCo leaves out the camera move and goes to the panel
  // after its wait.
  if (Input::GetKeyDown(Key::kF1)) CompleteGame(0, nullptr);
  if (Input::GetKeyDown(Key::kF2)) FailGame(0, FailReason::Defeated);
  if (Input::GetKeyDown(Key::kF3)) ReloadThisLevel();
  if (Input::GetKeyDown(Key::kF4)) MoveToNextLevel();
}

// Returns the first leader of the team in list order, or null when the team has none.
Player* Game::GetPlayerGo(int team) const {
  for (Player* p : _players)
    if (p->team == team) return p;
  return nullptr;
}

glm::vec3 Game::GetGoalPos() const {
  const GameObject* goal = _targetTransform.Get();
  // Without a goal the origin comes back, which a caller cannot tell from a goal standing there.
  return goal ? goal->transform()->position() : glm::vec3(0.0f);
}

// --- the run ---------------------------------------------------------------------------------

void Game::Play() {
  // The crowds spawn on the walking surface; a start within the level's first few frames
  // finishes its build here.
  FinishSurface();
  if (GameObject* button = buttonPlayGo.Get()) button->SetActive(false);
  if (TimeController* timer = timeController.Get()) timer->gameObject()->SetActive(false);
  // Both blends go over to the second targets. The controller covers a share of the remaining way
  // each frame, so this starts a glide and not a cut.
  if (CustomCameraController* camera = MainCameraController()) {
    camera->FollowFactor = 1;
    camera->LookAtfactor = 1;
  }
  GameEvents* events = GameEvents::Instance();
  // A copy, so a listener that adds or removes leaders cannot upset the loop below.
  const std::vector<Player*> leaders = _players;
  if (events)
    for (Player* leader : leaders) events->onPlayerStartedPlaying.Invoke(leader);
  // Set between the two events: listeners to a leader's start still find the run not begun, those
  // of onBeginPlaying find it begun.
  _didPlayGame = true;
  // The run's seed and the level index alone fix the sequence, so the same pair draws the same
  // crowd numbers again, while two levels under one seed start from different states.
  _crowdRandom.seed(Random::seed() * 0x9E3779B1u + static_cast<uint32_t>(_levelIndex));
  if (events) events->onBeginPlaying.Invoke();
}

void Game::OnBeforeAwake() {
  SingletonComponent<Game>::OnBeforeAwake();
  Provide();
}

void Game::OnAfterDestroy() {
  SingletonComponent<Game>::OnAfterDestroy();
  Withdraw();
}

SimplePoolSystem* Game::MembersPool() const { return poolPlayers.Get(); }
PoolSystem* Game::EffectsPool() const { return poolEffects.Get(); }
SimplePoolSystem* Game::DeathEffects() const { return poolVfxDeath.Get(); }
SimplePoolSystem* Game::GainEffects() const { return poolVfxAdd.Get(); }
SimplePoolSystem* Game::LossEffects() const { return poolVfxDec.Get(); }

float Game::CrowdRandomRange(float min, float max) {
  // 24 bits, as the game's source draws a float.
  const float unit = static_cast<float>(_crowdRandom() & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
  // Both ends can come up: a draw of 0 gives min and 0xFFFFFF gives max. For 2 to 6, a draw of
  // 0x800000 lands at about 4. Each call uses up one number, so changing the order of calls
  // changes what later callers get.
  return min + (max - min) * unit;
}

// True means the leader is still on its way. Check also needs the entry itself, to tell a leader
// that has arrived from one that has not set out.
void Game::OnPlayerStartedPlaying(Player* player) { _playerMovingStatesDict[player] = true; }

void Game::OnPlayerEndedPlaying(Player* player) {
  _playerMovingStatesDict[player] = false;
  CheckLevelComplete();
}

void Game::OnHit() {
  // A burst of hits shares one playing of the sound instead of restarting it at every blow.
  if (AudioSource* fight = audioSrcFight.Get(); fight && !fight->isPlaying()) fight->Play();
  CheckLevelComplete();
}

void Game::CheckLevelComplete() {
  // A second on the crowd clock; a later hit or arrival puts the check off again.
  _levelCheckDue = CrowdClock::Now() + CrowdClock::Steps(1.0);
}

void Game::OnFixedStep(int64_t step) {
  // A negative due step means that no check is waiting.
  if (_levelCheckDue < 0 || step < _levelCheckDue) return;
  // Cleared before deciding, so one request gives one decision and anything that asks again
  // meanwhile is kept.
  _levelCheckDue = -1;
  DecideOutcome();
}

// True once every listed leader has set out and no entry is still moving. A leader that has no
// entry yet holds the decision back, even if the others have arrived.
bool Game::Check() const {
  for (const Player* p : _players) {
    const auto it = _playerMovingStatesDict.find(p);
    if (it == _playerMovingStatesDict.end()) return false;
  }
  return std::none_of(_playerMovingStatesDict.begin(), _playerMovingStatesDict.end(),
                      [](const auto& entry) { return entry.second; });
}

// Goes through the leaders in list order and lets the first empty crowd of team 1 or team 0
// decide: team 1 empty is a win, team 0 a loss. If both are empty, the earlier in the list counts.
// If neither is, nothing happens until a later hit or arrival sets a new check.
void Game::DecideOutcome() {
  if (Check()) {
    for (Player* leader : _players) {
      Mob* mob = leader->mob.Get();
      if (!mob || mob->Count() > 0) continue;
      AudioSource* fight = audioSrcFight.Get();
      if (mob->teamId == 1) {
        if (fight && fight->isPlaying()) fight->Stop();
        // The crowd that faced the beaten one becomes the camera's subject; null is allowed and
        // leaves the camera where it is.
        Player* winner = GetTargetOf(leader);
        CompleteGame(0.5f, winner ? winner->mob.Get() : nullptr);
        break;
      }
      if (mob->teamId == 0) {
        FailGame(0.5f, FailReason::Defeated);
        if (fight && fight->isPlaying()) fight->Stop();
        break;
      }
    }
  }
}

// --- outcome ---------------------------------------------------------------------------------

void Game::CompleteGame(float t, Mob* mob) {
  if (_didFinishGame || OutcomeHeld()) return;
  // Set after the test for a held outcome, so holding the key does not use up the level's one
  // outcome.
  _didFinishGame = true;
  // Stars against the level's proven shortest solution, kept beside the set; the slides counted
  // are those standing at the start (an undone slide is gone from the list).
  // The daily board carries its own, proven when it was made, and its win writes no level record.
  int shortest = 0;
  if (DailyPuzzle::IsPlaying()) {
    Levels::NoteDailyWin(Levels::StarsForWin(DailyPuzzle::Shortest(), static_cast<int>(_slides.size())));
  } else {
    // The shortest count stays 0 when no solution is stored for this level or the stored one is
    // marked as a maze.
    if (const Level* playing = level())
      if (const StoredSolution* known = Levels::ActiveLevelSet().solutions->Find(*playing); known && !known->maze)
        shortest = known->shortest();
    Levels::MarkLevelWon(_levelIndex, Levels::StarsForWin(shortest, static_cast<int>(_slides.size())));
  }
  if (GameEvents* events = GameEvents::Instance()) events->onLevelCompleted.Invoke(_levelIndex);
  // Covers the crowds of all leaders, beaten or not, and passes over empty slots in their member
  // lists.
  for (Player* leader : _players)
    if (Mob* crowd = leader->mob.Get())
      for (Character* member : crowd->characters)
        if (member) member->setDone();
  Sfx::Play(Sfx::SfxID::MobWin);
  Sfx::Play(sfxCompleted);
  // The routine gets a weak handle, as the crowd may be gone by the time its wait is over.
  if (!_CompleteGameCo.IsRunning()) _CompleteGameCo = StartRoutine(CompleteGameCo(t, Ref<Mob>(mob)));
}

Routine Game::CompleteGameCo(float t, Ref<Mob> winner) {
  co_await Wait(t);
  CustomCameraController* camera = nullptr;
  if (GameObject* cine = cineCamera.Get()) camera = cine->GetComponent<CustomCameraController>();
  // Tested after the wait. Without a crowd or a camera the approach is left out, but the panel
  // still comes.
  if (winner && camera) {
    // After Play the blend stands at 1, on LookAt2, so changing LookAt does not show yet. The loop
    // brings the factor down to 0 and the view turns to the winners without a jump.
    camera->LookAt = winner->gameObject();
    const glm::vec3 startOffset = camera->FollowOffset;
    const glm::vec3 targetOffset(0, 12, -12);
    std::vector<Ref<Character>> members;
    std::vector<glm::vec3> forwards;
    for (Character* member : winner->characters) {
      if (!member) continue;
      if (Animator* animator = member->GetComponentInChildren<Animator>(true)) animator->applyRootMotion = true;
      // Keeps the component's own updates from working against the turning done by face below.
      member->SetEnabled(false);
      members.emplace_back(member);
      // Pushed together with the member, so index i means the same character in both lists.
      forwards.push_back(member->transform()->forward());
    }
    glm::vec3 facing = camera->transform()->position() - winner->transform()->position();
    facing.y = 0;
    // A camera straight above the crowd leaves no level direction, and normalising a zero vector
    // would give NaN. The direction is worked out once, so the members do not follow the camera as
    // it moves.
    facing = glm::length(facing) > 1e-5f ? glm::normalize(facing) : glm::vec3(0, 0, -1);
    auto face = [&](float f) {
      for (size_t i = 0; i < members.size(); ++i) {
        Character* member = members[i].Get();
        if (!member) continue;
        // A straight blend that can pass through zero: forward (0,0,1) and facing (0,0,-1) cancel
        // out at f = 0.5. The length test then skips the turn, and the member keeps its last
        // heading for that frame.
        const glm::vec3 dir = forwards[i] + (facing - forwards[i]) * f;
        if (glm::length(dir) > 1e-5f) {
          Transform* trs = member->transform();
          trs->LookAt(trs->position() + dir);
        }
      }
    };
    // Runs on game time. An approach time of zero skips the loop, and with it the division, and
    // the end values are set at once.
    for (float elapsed = 0; elapsed < timeCameraApproach && camera;) {
      const float f = Smoothstep01(elapsed / timeCameraApproach);
      camera->LookAtfactor = 1 - f;
      camera->FollowOffset = startOffset + (targetOffset - startOffset) * f;
      face(f);
      co_await NextFrame();
      elapsed += Time::deltaTime();
    }
    // The last pass through the loop has f below 1, so the end state is set outright.
    camera->LookAtfactor = 0;
    camera->FollowOffset = targetOffset;
    face(1);
  }
  Log::Debug(Format("Game: show {0}", kPanelCompleted));
  onShowPanel.Invoke(kPanelCompleted);
  Bgm::SetVolume(0.25f, 1.0f);
}

void Game::FailGame(float t, FailReason reason) {
  Log::Debug("FailGame: check !didFinish");
  // A loss after a win, or a second loss, ends here before any event or sound.
  if (_didFinishGame) return;
  Log::Debug("FailGame: !didFinish");
  if (OutcomeHeld()) return;
  _didFinishGame = true;
  _failReason = reason;
  if (GameEvents* events = GameEvents::Instance()) {
    // Written before the event goes out, so its listeners can read why the level was lost.
    events->levelFailReason = reason;
    events->onLevelFailed.Invoke(_levelIndex);
  }
  Sfx::Play(sfxFailed);
  if (!_FailGameCo.IsRunning()) _FailGameCo = StartRoutine(FailGameCo(t));
}

Routine Game::FailGameCo(float t) {
  co_await Wait(t);
  // Comes on top of the caller's delay: the 0.5 s from DecideOutcome puts the panel 1.5 s after
  // the loss.
  co_await Wait(1.0f);
  Log::Debug(Format("Game: show {0}", kPanelFailed));
  onShowPanel.Invoke(kPanelFailed);
}

// --- moving on -------------------------------------------------------------------------------

bool Game::IsInterstitialDue(int levelIndex, const std::vector<int>& list) {
  if (list.size() < 2) return false;
  // The list holds the first level with an ad and the gap to the next, counted from 1, while
  // levelIndex counts from 0. With {3, 2}, index 4 is level 5, and (5 - 3) % 2 is 0, so an ad is
  // due; index 5 gives 1 and none.
  const int number = levelIndex + 1, first = list[0], period = list[1];
  if (number < first) return false;
  // Zero means a single ad, at the first level; it must be caught before the remainder below,
  // which would divide by zero. A period of -1 means an ad at every level from the first on.
  if (period == 0) return number == first;
  if (period == -1) return true;
  return (number - first) % period == 0;
}

void Game::LoadScene(int index) {
  if (SceneManager* loader = SceneManager::Instance()) loader->LoadScene(index);
}

void Game::MoveToNextLevel() {
  // A level change already under way: advancing again would skip a level.
  if (SceneManager::IsLoading()) return;
  // After the daily puzzle the home view comes back on the level play stands on.
  if (DailyPuzzle::IsPlaying()) {
    // Daily mode ends before the load, so the new scene builds from the level set. The level index
    // is left alone.
    DailyPuzzle::Stop();
    LoadGameScene();
    return;
  }
  // Read before AdvanceLevel, so the ad rule is asked about the level just finished and not the
  // one coming up.
  const int i = Levels::LevelIndex();
  const int startWith = INTERSTITIAL_START_WITH;
  if (Levels* levels = Levels::Instance()) levels->AdvanceLevel();
  const std::vector<int> list = RemoteConfig::GetIntList(RemoteConfig::k_interstitial_ads_levels);
  // A short list is logged here and then simply counts as not due, so play goes on to the next
  // level.
  if (list.size() < 2)
    Log::Error(
        Format("Game: \"{0}\" holds fewer than two numbers; no interstitial", RemoteConfig::k_interstitial_ads_levels));
  if (IsInterstitialDue(i, list) && i >= startWith)
    Interstitial_Show();
  else
    LoadScene(GAME_CHALLENGE_LEVEL_INDEX);
}

// The ads facade may answer frames later (simulated ads), when this controller may be gone with
// its scene: every callback holds a weak handle and does nothing once it reads empty.
void Game::Interstitial_Show() {
  AdManager* ads = AdManager::Instance();
  if (!ads) {
    // With no ad service the flow goes on as if the ad had been shown, so the player is not left
    // on a finished level.
    Interstitial_Success();
    return;
  }
  Ref<Game> self(this);
  ads->ShowVideoAd([self] {
    if (Game* game = self.Get()) game->Interstitial_Success();
  });
}

void Game::Interstitial_Success() {
  // MoveToNextLevel has already advanced, so the index sent is that of the level about to load.
  AnalyticsManager::SendEvent(Format("IN_{0,0:D3}", Levels::LevelIndex()));
  LoadGameScene();
}

void Game::RV_Show() {
  // Blocks further taps while the ad is pending. It is not turned back on here, since both answers
  // end in a scene load.
  if (CanvasGroup* hud = hudGroup.Get()) hud->interactable = false;
  AdManager* ads = AdManager::Instance();
  if (!ads) {
    RV_Failed();
    return;
  }
  Ref<Game> self(this);
  ads->ShowRewardedAd(
      [self] {
        if (Game* game = self.Get()) game->RV_Success();
      },
      [self] {
        if (Game* game = self.Get()) game->RV_Failed();
      },
      AdManager::RV_SKIP, Levels::LevelIndex() + 1);
}

void Game::RV_Success() {
  if (Levels* levels = Levels::Instance()) levels->AdvanceLevel();
  LoadGameScene();
}

// A failed ad moves the player on just as a watched one does.
void Game::RV_Failed() {
  if (Levels* levels = Levels::Instance()) levels->AdvanceLevel();
  LoadGameScene();
}

void Game::SkipLevel() {
  // A second tap during the fade would otherwise advance twice.
  if (SceneManager::IsLoading()) return;
  // Skipping the daily puzzle gives it up for now; no level moves.
  if (DailyPuzzle::IsPlaying()) {
    DailyPuzzle::Stop();
    LoadGameScene();
    return;
  }
  // Sent before the index moves, so the event names the level that was skipped.
  if (GameEvents* events = GameEvents::Instance()) events->onLevelSkipped.Invoke(Levels::LevelIndex());
  if (Levels* levels = Levels::Instance()) levels->AdvanceLevel();
  LoadGameScene();
}

void Game::ReloadThisLevel() {
  // One reload, one restart logged, however often the button is tapped during the fade.
  if (SceneManager::IsLoading()) return;
  if (GameEvents* events = GameEvents::Instance()) events->onLevelRestarted.Invoke(Levels::LevelIndex());
  LoadGameScene();
}

void Game::LoadGameScene() { LoadScene(GAME_CHALLENGE_LEVEL_INDEX); }

// --- HUD -------------------------------------------------------------------------------------

void Game::ShowMainHud() {
  // The view is switched only if it differs, but onLevelReady goes out on every call.
  if (UISwitcher* hud = hudSwitcher.Get(); hud && hud->value != 0) hud->SetView(0, true);
  if (GameEvents* events = GameEvents::Instance()) events->onLevelReady.Invoke(_levelIndex);
  AnalyticsManager::LogScreen(AnalyticsManager::ScreenGameplay);
}

void Game::ShowIntroHud() {
  if (UISwitcher* hud = hudSwitcher.Get(); hud && hud->value != 1) hud->SetView(1, true);
  AnalyticsManager::LogScreen(AnalyticsManager::ScreenHome);
}

// View 1 is the one ShowIntroHud selects; any other view passes false.
void Game::OnHudChanged(int view) { Bgm::ForView(clipBgMusic, view == 1); }

// --- timed helpers ---------------------------------------------------------------------------

Routine Game::WaitAndCall(float t, std::function<void()> callback) {
  co_await Wait(t);
  if (callback) callback();
}

Routine Game::MoveLocalCo(Transform* trs, glm::vec3 from, glm::vec3 to, float t, std::function<float(float)> func,
                          std::function<void(Transform*)> onEnd) {
  // The object may be destroyed during the tween, so the raw transform is used only after this
  // handle has been tested.
  Ref<GameObject> target(trs->gameObject());
  co_await Tween(t, Clock::Game, func, [&](float k) {
    if (!target) return false;
    // The clamp cuts off a curve that overshoots: a value of 1.2 stays at the end point.
    trs->SetLocalPosition(from + (to - from) * std::clamp(k, 0.0f, 1.0f));
    return true;
  });
  if (!target) co_return;
  // The end point follows the curve's last value, so a curve that returns to 0 finishes at from.
  // If the object is lost, the routine ends without calling onEnd.
  trs->SetLocalPosition(from + (to - from) * std::clamp(func(1.0f), 0.0f, 1.0f));
  if (onEnd) onEnd(trs);
}

Routine Game::ScaleCo(Transform* trs, glm::vec3 from, glm::vec3 to, float t, std::function<float(float)> func,
                      std::function<void(Transform*)> onEnd) {
  // Keeps the same rules as MoveLocalCo: handle tested before each write, curve clamped, no onEnd
  // once the object is gone.
  Ref<GameObject> target(trs->gameObject());
  co_await Tween(t, Clock::Game, func, [&](float k) {
    if (!target) return false;
    trs->SetLocalScale(from + (to - from) * std::clamp(k, 0.0f, 1.0f));
    return true;
  });
  if (!target) co_return;
  trs->SetLocalScale(from + (to - from) * std::clamp(func(1.0f), 0.0f, 1.0f));
  if (onEnd) onEnd(trs);
}

Routine Game::ColorCo(MeshRenderer* mr, MaterialPropertyBlock* mpb, glm::vec4 from, glm::vec4 to, float t,
                      std::string id, std::function<float(float)> func, std::function<void()> onEnd) {
  Ref<MeshRenderer> renderer(mr);
  // Unlike the move and the scale, the factor is not clamped, so an overshooting curve goes past
  // the end colour. The property block is borrowed through a plain pointer and must outlive the
  // routine; its other properties are sent along unchanged.
  auto apply = [&](float k) {
    mpb->SetColor(id, from + (to - from) * k);
    renderer->SetPropertyBlock(*mpb);
  };
  co_await Tween(t, Clock::Game, func, [&](float k) {
    if (!renderer) return false;
    apply(k);
    return true;
  });
  if (!renderer) co_return;
  apply(func(1.0f));
  if (onEnd) onEnd();
}

Routine Game::ParticleEmissionCo(ParticleSystem* ps, float from, float to, float t, std::function<float(float)> func,
                                 std::function<void(ParticleSystem*)> onEnd) {
  Ref<ParticleSystem> system(ps);
  co_await Tween(t, Clock::Game, func, [&](float k) {
    if (!system) return false;
    // Not clamped either: from 0 to 10, a curve value of 1.1 gives a rate of 11.
    ps->rateOverTime = from + (to - from) * k;
    return true;
  });
  if (!system) co_return;
  // Ends on the target rate itself, whatever the curve gives at 1, unlike the helpers above.
  ps->rateOverTime = to;
  if (onEnd) onEnd(ps);
}

}  // namespace hc
