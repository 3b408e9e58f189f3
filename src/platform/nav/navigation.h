#pragma once
// The walkable surface and the crowd that walks on it.
//
//   NavMeshBuilder   turns triangle soups (world space) into a walkable surface (NavMeshData)
//   NavMesh          the registered surface: register/replace it, find the nearest point on it
//   NavigationSystem the engine system that owns the registered surface and the one crowd that
//                    simulates every NavMeshAgent (see platform/nav/nav_mesh_agent.h)
//
// One surface is registered at a time; registering a new one replaces the old one and every
// agent re-places itself on the new surface where it stands. Notes on the build pipeline and on
// the units are at the end of this file.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/core/engine.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace hc {

class NavMeshAgent;

// Something that takes part in every fixed step of the crowd (see NavigationSystem): it is
// told the step's number before the agents move in that step.
class FixedStepListener {
 public:
  virtual ~FixedStepListener() = default;
  virtual void OnFixedStep(int64_t step) = 0;
};

// Agent and voxel settings of a surface build. Distances in world units.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;        // the surface keeps this far from drops and walls [> 0]
  float agentHeight = 2.0f;        // clearance needed under ceilings [> 0]
  float agentClimb = 0.75f;        // highest step walked up or down [>= 0]
  float agentSlope = 45.0f;        // steepest walkable slope, degrees [0, 90)
  float voxelSize = 0.3f;          // horizontal voxel size; the cost of a build grows with 1/voxelSize² [> 0]
  float voxelHeight = 0.2f;        // vertical voxel size [> 0]
  float minRegionArea = 2.0f;      // walkable islands smaller than this (world units²) are dropped [>= 0]
  bool buildHeightDetail = false;  // sample heights inside polygons (needed on uneven ground only)
  // Split the walkable area into regions by sweeping rows (fast) instead of by the distance to
  // its edges (slower, rounder polygons). Boards are rectangles, where both give the same paths.
  bool monotoneRegions = true;

  bool operator==(const NavMeshBuildSettings&) const = default;
};

// Walkable geometry of one source, already in world space. Triangles whose normal
// (cross(b - a, c - a)) points up within agentSlope are walkable; the rest only block.
struct NavMeshBuildSource {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;  // three per triangle
  int area = 0;              // area number of its walkable triangles [0, NavMesh::kAreaCount)

  // A mesh given in its own space, placed by a local-to-world matrix. A mirroring matrix
  // (negative determinant) has its winding fixed so the faces keep pointing the same way.
  static NavMeshBuildSource Mesh(const std::vector<glm::vec3>& localVertices, const std::vector<int>& indices,
                                 const glm::mat4& localToWorld, int area = 0);
  // A solid box: centre, full size along its own axes, rotation.
  static NavMeshBuildSource Box(const glm::vec3& center, const glm::vec3& size,
                                const glm::quat& rotation = glm::quat(1, 0, 0, 0), int area = 0);
  // An upright box laid as a floor slab: its top and sides without its underside. A floor of
  // slabs at one height builds the same surface as of whole boxes (the underside only ever
  // lies below the floor it carries), and the build takes about a quarter less time.
  static NavMeshBuildSource FloorSlab(const glm::vec3& center, const glm::vec3& size, int area = 0);

  bool operator==(const NavMeshBuildSource&) const = default;
};

// An axis-aligned volume; a zero size means "fit the sources".
struct NavMeshBounds {
  glm::vec3 center{0.0f};
  glm::vec3 size{0.0f};
  bool IsEmpty() const { return size.x <= 0 || size.y <= 0 || size.z <= 0; }
  bool operator==(const NavMeshBounds&) const = default;
};

// A built walkable surface (one Detour tile). Shared: the registered surface and any caller
// holding it keep it alive.
class NavMeshData {
 public:
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  int polygonCount() const { return _polygonCount; }
  int vertexCount() const { return _vertexCount; }
  const glm::vec3& boundsMin() const { return _boundsMin; }
  const glm::vec3& boundsMax() const { return _boundsMax; }
  const NavMeshBuildSettings& settings() const { return _settings; }

 private:
  friend class NavMeshBuild;
  friend class NavigationSystem;
  friend class BareCrowd;
  NavMeshData() = default;

  dtNavMesh* _mesh = nullptr;
  int _polygonCount = 0;
  int _vertexCount = 0;
  glm::vec3 _boundsMin{0.0f};
  glm::vec3 _boundsMax{0.0f};
  NavMeshBuildSettings _settings;
};

class NavMeshBuilder {
 public:
  // Builds a surface from the sources, clipped to the bounds when they are not empty.
  // Returns null (and logs why) when the settings are unusable or nothing is walkable.
  static std::shared_ptr<NavMeshData> Build(const std::vector<NavMeshBuildSource>& sources,
                                            const NavMeshBuildSettings& settings, const NavMeshBounds& bounds = {});
};

// The same build taken one stage at a time, for a caller that spreads it over frames: the
// voxelising in slices of triangles, then each later step of the pipeline. The stages run in
// the order Build runs them, so the surface is the same however they are spread.
class NavMeshBuild {
 public:
  NavMeshBuild(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& settings,
               const NavMeshBounds& bounds = {});
  ~NavMeshBuild();
  NavMeshBuild(const NavMeshBuild&) = delete;
  NavMeshBuild& operator=(const NavMeshBuild&) = delete;

  // Runs the next stage; true once the build is over, with or without a surface.
  bool Step();
  bool done() const;
  // Runs the stages left; the surface, or null (the reason is logged) when there is none.
  std::shared_ptr<NavMeshData> Finish();

 private:
  struct Stages;
  std::unique_ptr<Stages> _stages;
};

// Result of a query on the surface.
struct NavMeshHit {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0;  // from the query point; infinity when nothing was hit
  int mask = 0;        // area bit of the polygon hit
  bool hit = false;
};

// The registered surface of the running engine.
class NavMesh {
 public:
  static constexpr int kAreaCount = 16;  // areas 0..15; area masks are bit sets over them
  static constexpr int AllAreas = -1;

  // Registers a surface, replacing the one before; null only removes it.
  static void SetSurface(std::shared_ptr<const NavMeshData> data);
  static void RemoveAllNavMeshData() { SetSurface(nullptr); }
  static std::shared_ptr<const NavMeshData> surface();
  // Nearest point of the surface within maxDistance of point, on the areas of areaMask.
  static bool SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance, int areaMask);
  static NavMeshBuildSettings GetDefaultSettings() { return {}; }
};

// Owns the registered surface and one crowd of agents; added to the engine on first use.
class NavigationSystem : public EngineSystem {
 public:
  // Agents walking at once before anyone asks for more (ReserveAgents); more are refused. The
  // board's crowds reserve their members pool, which holds the largest count a level can reach,
  // so no member of either crowd is ever refused.
  static constexpr int kMaxAgents = 1024;
  static constexpr float kMaxAgentRadius = 1.0f;  // larger radii are clamped to this
  // The crowd's neighbour grid is sized for agents of this radius (crowd members). Larger agents
  // still find their neighbours, at some extra cost; a coarser grid costs every agent.
  static constexpr float kNeighbourGridRadius = 1.0f;
  // Agents are placed on the surface when they stand within this box of it (half sizes).
  static constexpr float kPlacementReach = 2.0f;
  static constexpr float kPlacementHeight = 4.0f;
  // Longest frame simulated at once; a longer hitch moves agents less rather than through walls.
  static constexpr float kMaxStep = 0.1f;
  // The crowd moves in whole steps of this many seconds of game time, whatever the frame time,
  // so a walk of many seconds passes through the same positions at every frame rate.
  static constexpr double kStep = 1.0 / 60.0;
  // Most steps one frame simulates (a frame of kMaxStep); the rest of a longer hitch is dropped.
  static constexpr int kMaxStepsPerFrame = 6;

  // Whole steps of game time up to `time` seconds.
  static int64_t StepsAt(double time);

  NavigationSystem();
  ~NavigationSystem() override;

  // The current engine's system, added on first use; null when no engine runs.
  static NavigationSystem* Get();
  // The current engine's system only if it exists.
  static NavigationSystem* Find();

  void SetSurface(std::shared_ptr<const NavMeshData> data);
  const std::shared_ptr<const NavMeshData>& surface() const { return _surface; }
  bool SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance, int areaMask) const;

  // The step being simulated while the listeners run; otherwise the last step simulated.
  int64_t step() const { return _step; }
  // Holds the crowd still: while held no step runs (no listener, no agent moves) and the step
  // count stands, while game time runs on. Let go, the steps go on from where they stood, so the
  // time held never counts as crowd time.
  void SetHeld(bool held);
  bool held() const { return _held; }
  // Listeners run in ascending `order`, and in the order they were added within one order.
  // One added during a step runs from the next step; one removed during a step runs no more.
  void AddStepListener(FixedStepListener* listener, int order);
  void RemoveStepListener(FixedStepListener* listener);

  // Makes room for at least `agents` walking at once. Growing sets the crowd up anew: every
  // agent is placed again where it stands and plans its path again, so callers reserve before
  // their agents walk (a crowd before it spawns its members).
  void ReserveAgents(int agents);
  int capacity() const { return _capacity; }

  int agentCount() const { return static_cast<int>(_agents.size()); }
  int agentsOnSurface() const;

  // engine hooks
  void Simulate(float deltaTime) override;
  // A frame drawn between two steps shows each walking agent carried on by its velocity for the
  // time since the last step, so a crowd glides at any frame rate rather than moving in 60 Hz
  // jumps (or, below 60 frames a second, in uneven ones). Only the drawing sees it: EndFrame
  // puts every agent back where the step left it, before any game code runs again.
  void Render() override;
  void EndFrame() override;
  void OnSceneUnload() override;

 private:
  friend class NavMeshAgent;
  friend class BareCrowd;
  // Sets up a crowd on the surface as the system's crowd is: capacity, neighbour grid, avoidance.
  static bool SetUpCrowd(dtCrowd* crowd, dtNavMesh* mesh, int capacity);
  void Register(NavMeshAgent* agent);
  void Unregister(NavMeshAgent* agent);
  // Puts an agent into the crowd at its transform's position (or takes it out when off the surface).
  void Place(NavMeshAgent* agent);
  void Unplace(NavMeshAgent* agent);
  bool RequestTarget(NavMeshAgent* agent);
  void PushParams(NavMeshAgent* agent, bool force);
  void ReadBack(NavMeshAgent* agent, float deltaTime);
  void PrepareStep(NavMeshAgent* agent);
  void PrefetchCrowdAgent(int index) const;
  // One fixed step: the listeners, then the agents' requests, the crowd's update and the read-back.
  void SimulateStep(int64_t step, bool firstOfFrame);
  void RunStepListeners(int64_t step);
  int FilterFor(int areaMask);
  // Seconds of game time the crowd has run: game time less the time it was held.
  double CrowdTime() const;
  bool FindNearest(const glm::vec3& point, const glm::vec3& halfExtents, const dtQueryFilter& filter,
                   glm::vec3& nearest, unsigned int& polyRef) const;
  // Snaps a destination to the surface for an agent's filter. Remembers the last answer: every
  // member of a crowd asks for the same point each frame.
  bool SnapDestination(const glm::vec3& point, int filterIndex, glm::vec3& nearest, unsigned int& polyRef);

  std::shared_ptr<const NavMeshData> _surface;
  dtNavMeshQuery* _query = nullptr;
  dtCrowd* _crowd = nullptr;
  std::vector<NavMeshAgent*> _agents;
  int _capacity = kMaxAgents;     // see ReserveAgents
  std::vector<int> _filterMasks;  // area mask of each crowd filter slot in use
  int64_t _step = 0;              // see step()
  bool _held = false;             // see SetHeld()
  double _heldSince = 0;          // game time at which the hold began
  double _heldSeconds = 0;        // game time held in all, up to the last release
  struct StepEntry {
    FixedStepListener* listener = nullptr;  // null once removed
    int order = 0;
  };
  std::vector<StepEntry> _stepListeners;  // by order, then by when they were added
  std::vector<StepEntry> _addedInStep;    // added while a step runs; joined after it
  bool _inStep = false;
  bool _stepListenersRemoved = false;
  // Agents drawn ahead of their step this frame, with the local position to give back.
  struct Shown {
    NavMeshAgent* agent = nullptr;
    glm::vec3 local{0.0f};
  };
  std::vector<Shown> _shown;
  struct Snap {
    glm::vec3 point{0.0f}, nearest{0.0f};
    int filterIndex = -1;  // -1: nothing remembered
    unsigned int ref = 0;
  } _lastSnap;
};

// A second crowd with nothing of ours around it: set up as the system's crowd is (surface,
// capacity, neighbour grid, avoidance settings, filters) and handed a copy of its agents on
// demand (parameters, positions, velocities, targets and paths). Benchmarks step it beside the
// game's frame to weigh our layer against the library alone.
class BareCrowd {
 public:
  explicit BareCrowd(const NavigationSystem& system);
  ~BareCrowd();
  BareCrowd(const BareCrowd&) = delete;
  BareCrowd& operator=(const BareCrowd&) = delete;

  // Makes this crowd's agents the system's agents as they stand now.
  void CopyAgents();
  // One update of the crowd by the library alone.
  void Update(float deltaTime);
  int activeAgents() const;

 private:
  const NavigationSystem& _system;
  dtCrowd* _crowd = nullptr;
  std::vector<int> _slots;  // this crowd's agent of each of the system's crowd slots; -1 for none
};

}  // namespace hc

// Notes
//
// Build: the sources are voxelised into columns of voxelSize × voxelSize × voxelHeight; spans
// under agentHeight of clearance, ledges higher than agentClimb and slopes over agentSlope are
// not walkable, and the walkable area is eroded by agentRadius so agents keep clear of drops.
// The result is simplified into convex polygons of at most six corners. Each walkable triangle
// carries its source's area; a polygon of area a has the area bit 1 << a, which is what area
// masks test. A 7 x 9 board of 4-unit cells builds in about 3 ms at voxelSize 0.3; halving
// the voxel size roughly quadruples the cost. NavMeshBuild takes the same build in twelve
// stages of at most about half a millisecond each.
//
// Crowd: every NavMeshAgent that is enabled and stands on the surface is one agent of the crowd.
// The crowd plans paths (a few per step; a new request is pathPending until planned), steers
// along them, avoids other agents at the quality each agent asks for, and pushes overlapping
// agents apart. It runs in the navigation phase of the frame (after LateUpdate, before physics),
// in whole fixed steps of kStep seconds of scaled game time: a frame runs the steps its time
// crossed (none, one or several), so a time scale of 0 freezes every agent. Step listeners run
// at the start of each step, so game code that must act at a fixed cadence (checks, waits) sees
// the agents where the step leaves them, not where a frame happened to sample them.
