#pragma once
// Game: the controller of the game scene. Each load of the scene makes a new one, which builds
// the board of the current level, lets the player slide tiles while the crowd paths are traced,
// sets the crowds going when start is pressed, decides the outcome once the fight is over, and
// moves on by reloading the scene: to the next level (with an interstitial when one is due), to
// the same level, or past a skipped one. It owns the board tables the sliding and the paths work
// on; the board-building steps live in game_board.cpp, sliding and paths in game_paths.cpp.
//
// Phases, each entered once: created (registered, subscribed) -> started (board built,
// onLevelStarted raised, tiles may slide) -> playing (after Play) -> finished (after the first
// CompleteGame or FailGame; later calls of either do nothing).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/sfx.h"
#include "board/board_math.h"
#include "board/board_state.h"
#include "crowds/crowd_context.h"
#include "frame/fail_reason.h"
#include "frame/item_type.h"
#include "frame/singleton_component.h"
#include "levels/level.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/nav/navigation.h"
#include "platform/render/material.h"

namespace hc {

class AudioClip;
class AudioSource;
class CanvasGroup;
class CustomCameraController;
class GameMaterials;
class GestureRecogniser;
class Mob;
class MeshRenderer;
class ParticleSystem;
class Player;
class PoolSystem;
class SimplePoolSystem;
class Tile;
class TimeController;
class UISwitcher;
struct PointerEventData;

class Game : public SingletonComponent<Game>, public FixedStepListener, public CrowdContext {
 public:
  static constexpr const char* TYPE_NAME = "Game";

  // --- direction tables and the board grid (see board_math.h)
  static constexpr int FORWARD = BoardDirections::FORWARD;
  static constexpr int RIGHT = BoardDirections::RIGHT;
  static constexpr int BACK = BoardDirections::BACK;
  static constexpr int LEFT = BoardDirections::LEFT;
  static constexpr auto& DIR_INV = BoardDirections::DIR_INV;
  static constexpr auto& DIRSINT = BoardDirections::DIRSINT;
  static constexpr auto& DIRSINT8 = BoardDirections::DIRSINT8;
  static constexpr float TILE_SIZE = hc::TILE_SIZE;
  static constexpr float TILE_MOVE_TIME = hc::TILE_MOVE_TIME;

  // --- scene data
  Ref<CanvasGroup> hudGroup;
  bool shuffleLevel = false;
  std::shared_ptr<const AudioClip> clipBgMusic;
  Ref<AudioSource> audioSrcFight;
  Ref<SimplePoolSystem> poolVfxDeath, poolVfxAdd, poolVfxDec, poolPlayers;
  Ref<PoolSystem> poolEffects;
  // board piece templates (names of stored templates); the sliding pieces' come from their rows
  // of the kind table (levels/tile_kinds.h)
  std::string tileTemplate, playerTemplate, targetTemplate, pillonTemplate, pillon2Template, wallTemplate, lineTemplate,
      crossTemplate;
  // rim and hole pieces; an empty name places nothing
  std::array<std::string, 4> tileGroundCorners, tileInnerCorners, tileGroundEdges, tileGroundEdgeEnds;
  std::string tileInnerHole;
  Ref<GameMaterials> gameMaterials;
  Ref<GameObject> cineCamera;
  Sfx::SfxID sfxCompleted = Sfx::SfxID::LevelCompleted;
  Sfx::SfxID sfxFailed = Sfx::SfxID::LevelFailed;
  Ref<GestureRecogniser> gestureRecognizer;
  Ref<UISwitcher> hudSwitcher;  // view 0 gameplay HUD, view 1 home HUD
  Ref<GameObject> buttonPlayGo;
  Ref<TimeController> timeController;
  float timeCameraApproach = 2.0f;
  int layerDrag = 0;  // layer mask a drag may pick
  // A crowd's step speed during the run is their product (world units per second).
  float Speed = 3.0f;
  float speedMultiplier = 4.0f;
  // HUD pieces over the board besides the gameplay bars (the home view's title, counters and
  // buttons): the board framing keeps every floor cell out from under them while they show.
  std::vector<Ref<GameObject>> hudCovers;
  int GAME_CHALLENGE_LEVEL_INDEX = 1;
  int INTERSTITIAL_START_WITH = 5;

  // Builds the level of another mode instead of the board (the maze scene sets it): answers the
  // level's root, or null when the level cannot be played. Without it the board is built and
  // the crowd paths are traced.
  std::function<GameObject*(Game& game, int levelIndex, const Level& level)> buildLevel;

  // Asked to show a result panel ("Panel-Level-Completed", "Panel-Level-Failed"); the panel
  // manager listens here.
  Event<const std::string&> onShowPanel;

  // --- queries
  const std::vector<Player*>& GetPlayers() const { return _players; }
  // The first leader of that team, or null.
  Player* GetPlayerGo(int team) const;
  const BoardRect& GetWorldRect() const { return _board.rect(); }
  static glm::vec3 MapToWorld(CellCoord c) { return hc::MapToWorld(c); }
  static CellCoord WorldToMap(const glm::vec3& p) { return hc::WorldToMap(p); }
  bool DidStartGame() const { return _didStartGame; }
  bool DidPlayGame() const { return _didPlayGame; }
  bool DidFinishGame() const { return _didFinishGame; }
  // Why the level was lost; None until it is.
  FailReason failReason() const { return _failReason; }
  GameObject* GetGoalGo() const { return _targetTransform.Get(); }
  // The goal the maze compass points at; set by the scene that builds a maze.
  void SetGoalGo(GameObject* goal) { _targetTransform = goal; }
  glm::vec3 GetGoalPos() const;
  const Level* level() const { return _level; }
  int levelIndex() const { return _levelIndex; }
  GameObject* levelRoot() const { return _levelRoot.Get(); }
  const std::vector<Tile*>& tiles() const { return _tiles; }
  const BoardState& board() const { return _board; }
  bool isAnyTileMoving() const { return _isAnyTileMoving; }
  Tile* draggingTile() const { return _draggingTile; }
  // Slides played since the level started and not taken back, oldest first.
  size_t slidesPlayed() const { return _slides.size(); }
  // Swipes the sliding rules refused (each answered with a bump of the tile and a light pulse).
  int slidesRefused() const { return _slidesRefused; }

  // --- lifecycle and outcome
  void Play();
  void CompleteGame(float t, Mob* mob);
  // Loses the level, for `reason` (the failed panel and analytics tell it).
  void FailGame(float t, FailReason reason = FailReason::Defeated);
  void CheckLevelComplete();
  void MoveToNextLevel();
  void ReloadThisLevel();
  void SkipLevel();
  void LoadGameScene();
  void ShowMainHud();
  void ShowIntroHud();
  void RV_Show();
  void Interstitial_Show();
  void Interstitial_Success();
  void RV_Success();
  void RV_Failed();

  // Whether leaving level index `levelIndex` shows an interstitial by the remote list
  // (first, period): due when levelIndex + 1 >= first and (levelIndex + 1 - first) is a multiple
  // of period; period 0 is due at first only, -1 at every level from first on. A list of fewer
  // than two numbers is never due.
  static bool IsInterstitialDue(int levelIndex, const std::vector<int>& list);
  // The completion check's test: every leader started and none still moving.
  bool Check() const;

  // --- board construction (game_board.cpp)
  // Builds the board of a level under a new level root and returns the root. A level without a
  // floor cell builds nothing and returns null.
  GameObject* GenerateLevel(int levelIndex, const Level& level);
  void ShuffleLevel();

  // --- sliding (game_paths.cpp)
  void OnBeginDrag(const PointerEventData& e);
  void OnSwipe(CellCoord dir);
  // A slide asked for without a finger (the keys, a controller): as a drag on `tile` swiped by
  // `dir` in cells.
  void SlideTile(Tile* tile, CellCoord dir);
  bool CheckHasInitialTileAt(CellCoord coord) const { return _board.IsFloor(coord); }
  static bool CheckHasInitialTileAt(CellCoord coord, const std::vector<CellCoord>& tiles);
  Tile* FindTileAt(CellCoord coord) const;
  Tile* FindClosestTile(CellCoord coord) const;
  // Undo: a slide can be taken back until the run starts, while no tile moves.
  bool CanUndo() const;
  // Slides the tile of the last slide back where it came from (the paths are traced again when
  // it lands, as after any slide); false, with nothing changed, when CanUndo is false.
  bool UndoLastSlide();
  bool FindClosestTileCoord(CellCoord coord, CellCoord& result) const;

  // --- paths (game_paths.cpp)
  std::vector<std::pair<Player*, Player*>> GetPlayersPairs() const;
  Player* GetTargetOf(const Player* player) const;
  void TraceInitialPaths();
  bool TracePathSplitBetween(Player* player, Player* target);
  std::vector<CellCoord> CreatePathBetweenPoints(const BoardRect& world, CellCoord start, CellCoord destination);
  static std::vector<glm::vec3> MapCoordsToLocalPositions(const std::vector<CellCoord>& path, float y);
  void TraceIndividualPath(Player* player);

  // --- hub handlers
  void OnItemUnlocked(ItemType type, int index);
  void OnItemChanged(ItemType type, int index);
  void OnTileChanged(Tile* tile);
  void OnPlayerStartedPlaying(Player* player);
  void OnPlayerMoved(Player* player, CellCoord coord);
  void OnPlayerEndedPlaying(Player* player);
  void OnHit();
  void OnHudChanged(int view);

  // --- timed helpers: each returns a routine for the caller to start
  Routine WaitAndCall(float t, std::function<void()> callback);
  Routine ParticleEmissionCo(ParticleSystem* ps, float from, float to, float t, std::function<float(float)> func,
                             std::function<void(ParticleSystem*)> onEnd);
  Routine ScaleCo(Transform* trs, glm::vec3 from, glm::vec3 to, float t, std::function<float(float)> func,
                  std::function<void(Transform*)> onEnd);
  Routine MoveLocalCo(Transform* trs, glm::vec3 from, glm::vec3 to, float t, std::function<float(float)> func,
                      std::function<void(Transform*)> onEnd);
  Routine ColorCo(MeshRenderer* mr, MaterialPropertyBlock* mpb, glm::vec4 from, glm::vec4 to, float t, std::string id,
                  std::function<float(float)> func, std::function<void()> onEnd);

  // --- development keys
  // F1 (win), F2 (lose), F3 (retry), F4 (next level) and Left Shift (holds the outcome off) act
  // only when a start asked for them (--dev); a player's keyboard never ends a level by accident.
  static void SetDevelopmentKeys(bool on) { s_developmentKeys = on; }
  static bool DevelopmentKeys() { return s_developmentKeys; }

  // --- lifecycle
  Game();
  ~Game() override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // A draw in [min, max] from the crowds' own random source. It starts again at every run from
  // the game's seed and the level, so the draws of a fight (the members' death delays) do not
  // depend on how many draws the frames before it made (sounds, panels, effects).
  float CrowdRandomRange(float min, float max) override;

  // Per fixed step of the crowd (crowds/crowd_clock.h), after the crowds: the outcome check once
  // it is due, so the fight is judged at the same step at every frame time.
  void OnFixedStep(int64_t step) override;

 private:
  static inline bool s_developmentKeys = false;
  // Left Shift held with the development keys on.
  static bool OutcomeHeld();

  // --- what the crowds ask of their host (crowds/crowd_context.h): the slot is held exactly as
  // long as the controller's own singleton slot
  void OnBeforeAwake() override;
  void OnAfterDestroy() override;
  SimplePoolSystem* MembersPool() const override;
  PoolSystem* EffectsPool() const override;
  SimplePoolSystem* DeathEffects() const override;
  SimplePoolSystem* GainEffects() const override;
  SimplePoolSystem* LossEffects() const override;
  float AgentSpeedFactor() const override { return speedMultiplier; }
  bool RunStarted() const override { return DidPlayGame(); }
  bool RunFinished() const override { return DidFinishGame(); }
  Player* Leader(int team) const override { return GetPlayerGo(team); }
  std::vector<glm::vec3> PathPoints(const std::vector<CellCoord>& path, float y) const override {
    return MapCoordsToLocalPositions(path, y);
  }
  CellCoord CellAt(const glm::vec3& local) const override { return WorldToMap(local); }

  Routine StartCo();
  // The outcome, once no crowd walks any more: the enemy emptied wins, the user's emptied loses.
  void DecideOutcome();
  Routine CompleteGameCo(float t, Ref<Mob> winner);
  Routine FailGameCo(float t);
  // Moves the tile onto target; a slide forward is remembered for undo, a slide back is not.
  Routine SlideCo(Tile* tile, CellCoord target, bool remember);
  // A refused swipe: the tile nudges towards dir and springs back to its cell.
  void RefuseSlide(Tile* tile, CellCoord dir);
  Routine BumpCo(Tile* tile, CellCoord dir);
  // Ends a bump at once with its tile back on its cell (a slide is about to move a tile).
  void StopBump();
  void LoadScene(int index);
  void LookUpSelectedLooks();
  void SyncBoardTiles();

  // board construction steps (game_board.cpp)
  void GenerateNavMesh(const std::vector<GameObject*>& spawnedTiles);
  // A board's walking surface is built over the level's first frames, a stage a frame, while
  // the player looks at the board; Play finishes what is left before anyone walks.
  Routine BuildSurfaceCo();
  void FinishSurface();
  void PlaceEdgePieces(const BoardLayout& layout);
  void GeneratePathDrawer(GameObject* levelGo);
  void GenerateWalls(Transform* levelTrs, const BoardLayout& layout);
  void SetupCamera(const std::vector<GameObject*>& spawnedTiles);

  GameObject* MakePiece(const std::string& templateName, CellCoord cell);

  const Level* _level = nullptr;
  int _levelIndex = 0;
  Ref<GameObject> _levelRoot;
  std::vector<Player*> _players;
  std::vector<Tile*> _tiles;
  BoardState _board;
  glm::vec3 _tilesBoundsMin{0.0f}, _tilesBoundsMax{0.0f};
  float _cameraOrthoSize = 18.25f;
  Tile* _draggingTile = nullptr;
  bool _isAnyTileMoving = false;
  // One entry per slide played and not undone: the tile and the cell it left.
  struct PlayedSlide {
    Ref<Tile> tile;
    CellCoord from;
  };
  std::vector<PlayedSlide> _slides;
  int _slidesRefused = 0;
  // The bump of a refused swipe does not count as a tile moving: the next swipe may start at
  // once and cuts the bump short.
  RoutineHandle _bumpCo;
  Ref<Tile> _bumpedTile;
  std::map<const Player*, bool> _playerMovingStatesDict;
  bool _didStartGame = false;
  bool _didPlayGame = false;
  bool _didFinishGame = false;
  FailReason _failReason = FailReason::None;
  RoutineHandle _CompleteGameCo, _FailGameCo;
  // Fixed step at which the outcome is checked (a second after the last hit or arrival); -1: none.
  int64_t _levelCheckDue = -1;
  std::mt19937 _crowdRandom;
  Ref<GameObject> _targetTransform;
  struct SurfaceBuild;
  std::unique_ptr<SurfaceBuild> _surfaceBuild;
  RoutineHandle _surfaceCo;
};

}  // namespace hc
