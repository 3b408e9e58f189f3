#include "platform/nav/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefetch.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics_world.h"

namespace hc {

namespace {

// Recast's area 0 means "not walkable", so our area a travels as a + 1.
unsigned char RecastArea(int area) { return static_cast<unsigned char>(area + 1); }

// Grids larger than this are refused rather than allocated: a build volume given by mistake
// in the wrong units would otherwise take the game down with it.
constexpr long long kMaxColumns = 4'000'000;

// Forwards Recast's own errors to our log; progress and timers stay off.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int /*len*/) override {
    if (category == RC_LOG_ERROR) Log::Error(Format("NavMeshBuilder: {0}", msg));
  }
};

// Owns the intermediate Recast results of one build.
struct BuildScratch {
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* polys = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  ~BuildScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

bool SettingsUsable(const NavMeshBuildSettings& s) {
  return s.agentRadius > 0 && s.agentHeight > 0 && s.agentClimb >= 0 && s.agentSlope >= 0 && s.agentSlope < 90 &&
         s.voxelSize > 0 && s.voxelHeight > 0 && s.minRegionArea >= 0;
}

bool SourceUsable(const NavMeshBuildSource& source, size_t index) {
  if (source.indices.size() % 3 != 0) {
    Log::Error(Format("NavMeshBuilder: source {0} has {1} indices, not a multiple of three; skipped", index,
                      source.indices.size()));
    return false;
  }
  for (int i : source.indices) {
    if (i < 0 || static_cast<size_t>(i) >= source.vertices.size()) {
      Log::Error(Format("NavMeshBuilder: source {0} has index {1} outside its {2} vertices; skipped", index, i,
                        source.vertices.size()));
      return false;
    }
  }
  if (source.area < 0 || source.area >= NavMesh::kAreaCount) {
    Log::Error(Format("NavMeshBuilder: source {0} has area {1} outside [0, {2}); skipped", index, source.area,
                      NavMesh::kAreaCount));
    return false;
  }
  return true;
}

void AddFace(NavMeshBuildSource& out, int a, int b, int c, const glm::vec3& outward) {
  const glm::vec3& va = out.vertices[static_cast<size_t>(a)];
  const glm::vec3 normal =
      glm::cross(out.vertices[static_cast<size_t>(b)] - va, out.vertices[static_cast<size_t>(c)] - va);
  if (glm::dot(normal, outward) < 0) std::swap(b, c);
  out.indices.insert(out.indices.end(), {a, b, c});
}

}  // namespace

// --- sources ---------------------------------------------------------------------------------

NavMeshBuildSource NavMeshBuildSource::Mesh(const std::vector<glm::vec3>& localVertices,
                                            const std::vector<int>& indices, const glm::mat4& localToWorld, int area) {
  NavMeshBuildSource source;
  source.area = area;
  source.vertices.reserve(localVertices.size());
  for (const glm::vec3& v : localVertices) source.vertices.push_back(glm::vec3(localToWorld * glm::vec4(v, 1.0f)));
  source.indices = indices;
  // A mirror turns every face inside out; swapping two corners turns it back.
  if (glm::determinant(glm::mat3(localToWorld)) < 0)
    for (size_t t = 0; t + 2 < source.indices.size(); t += 3) std::swap(source.indices[t + 1], source.indices[t + 2]);
  return source;
}

NavMeshBuildSource NavMeshBuildSource::Box(const glm::vec3& center, const glm::vec3& size, const glm::quat& rotation,
                                           int area) {
  NavMeshBuildSource source;
  source.area = area;
  const glm::vec3 half = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    glm::vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    source.vertices.push_back(center + rotation * corner);
  }
  // Faces by axis and side; each quad is two triangles wound to face outwards.
  struct Quad {
    int a, b, c, d;
    glm::vec3 normal;
  };
  const Quad quads[6] = {
      {0, 2, 6, 4, {-1, 0, 0}}, {1, 5, 7, 3, {1, 0, 0}},  {0, 4, 5, 1, {0, -1, 0}},
      {2, 3, 7, 6, {0, 1, 0}},  {0, 1, 3, 2, {0, 0, -1}}, {4, 6, 7, 5, {0, 0, 1}},
  };
  for (const Quad& q : quads) {
    const glm::vec3 outward = rotation * q.normal;
    AddFace(source, q.a, q.b, q.c, outward);
    AddFace(source, q.a, q.c, q.d, outward);
  }
  return source;
}

NavMeshBuildSource NavMeshBuildSource::FloorSlab(const glm::vec3& center, const glm::vec3& size, int area) {
  NavMeshBuildSource source = Box(center, size, glm::quat(1, 0, 0, 0), area);
  // The box's faces go by axis and side, two triangles each; the underside is the third face.
  constexpr size_t kUnderside = 2;
  source.indices.erase(source.indices.begin() + kUnderside * 6, source.indices.begin() + (kUnderside + 1) * 6);
  return source;
}

// --- surface data ----------------------------------------------------------------------------

NavMeshData::~NavMeshData() { dtFreeNavMesh(_mesh); }

// One build's state between its stages.
struct NavMeshBuild::Stages {
  enum class Next { Rasterize, Filter, Compact, Erode, Outline, Polygons, Over };

  NavMeshBuildSettings settings;
  rcConfig cfg{};
  std::vector<float> vertices;
  std::vector<int> triangles;
  std::vector<unsigned char> areas;
  size_t rasterized = 0;  // triangles voxelised so far
  BuildContext ctx;
  BuildScratch scratch;
  Next next = Next::Over;
  std::shared_ptr<NavMeshData> surface;

  // Prepare gathers the sources and makes the heightfield; Run runs the stage `next` names; Pack
  // turns the polygons into the surface. A step that fails logs why and leaves `next` at Over.
  void Prepare(const std::vector<NavMeshBuildSource>& sources, const NavMeshBounds& bounds);
  void Run();
  void Pack();
};

namespace {
// Triangles voxelised per stage. A board's floor of about 300 triangles (ten a slab) takes three
// or four stages, each about as long as one of the later steps of the pipeline.
constexpr size_t kTrianglesPerSlice = 96;
}  // namespace

void NavMeshBuild::Stages::Prepare(const std::vector<NavMeshBuildSource>& sources, const NavMeshBounds& bounds) {
  if (!SettingsUsable(settings)) {
    Log::Error("NavMeshBuilder: unusable agent or voxel settings; no surface built");
    return;
  }

  // Gather every usable source into one triangle soup.
  const float walkableCos = std::cos(glm::radians(settings.agentSlope));
  for (size_t s = 0; s < sources.size(); ++s) {
    const NavMeshBuildSource& source = sources[s];
    if (!SourceUsable(source, s)) continue;
    const int base = static_cast<int>(vertices.size() / 3);
    for (const glm::vec3& v : source.vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    for (size_t t = 0; t + 2 < source.indices.size(); t += 3) {
      const glm::vec3& a = source.vertices[static_cast<size_t>(source.indices[t])];
      const glm::vec3& b = source.vertices[static_cast<size_t>(source.indices[t + 1])];
      const glm::vec3& c = source.vertices[static_cast<size_t>(source.indices[t + 2])];
      const glm::vec3 normal = glm::cross(b - a, c - a);
      const float length = glm::length(normal);
      const bool walkable = length > 0 && normal.y / length > walkableCos;
      triangles.insert(triangles.end(),
                       {base + source.indices[t], base + source.indices[t + 1], base + source.indices[t + 2]});
      areas.push_back(walkable ? RecastArea(source.area) : RC_NULL_AREA);
    }
  }
  if (triangles.empty()) {
    Log::Warning("NavMeshBuilder: no triangles to build from; no surface built");
    return;
  }

  float bmin[3], bmax[3];
  if (bounds.IsEmpty()) {
    rcCalcBounds(vertices.data(), static_cast<int>(vertices.size() / 3), bmin, bmax);
    // Room above the highest floor for the agents standing on it.
    bmax[1] += settings.agentHeight;
  } else {
    const glm::vec3 lo = bounds.center - bounds.size * 0.5f;
    const glm::vec3 hi = bounds.center + bounds.size * 0.5f;
    for (int i = 0; i < 3; ++i) {
      bmin[i] = lo[i];
      bmax[i] = hi[i];
    }
  }

  cfg.cs = settings.voxelSize;
  cfg.ch = settings.voxelHeight;
  cfg.walkableSlopeAngle = settings.agentSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Without height detail the samples are spaced wider than any board, so only the polygons'
  // own corners count. (A spacing of 0, which should mean the same, crashes this Recast.)
  cfg.detailSampleDist = settings.buildHeightDetail ? 6.0f * cfg.cs : 1e4f;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long long>(cfg.width) * cfg.height > kMaxColumns) {
    Log::Error(
        Format("NavMeshBuilder: a grid of {0} x {1} voxels is out of range; no surface built", cfg.width, cfg.height));
    return;
  }
  if (!rcCreateHeightfield(&ctx, *scratch.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    Log::Error("NavMeshBuilder: the surface build failed; no surface built");
    return;
  }
  next = Next::Rasterize;
}

void NavMeshBuild::Stages::Run() {
  bool ok = true;
  switch (next) {
    case Next::Rasterize: {
      const size_t end = std::min(rasterized + kTrianglesPerSlice, areas.size());
      ok = rcRasterizeTriangles(&ctx, vertices.data(), static_cast<int>(vertices.size() / 3),
                                triangles.data() + 3 * rasterized, areas.data() + rasterized,
                                static_cast<int>(end - rasterized), *scratch.solid, cfg.walkableClimb);
      rasterized = end;
      if (rasterized == areas.size()) next = Next::Filter;
      break;
    }
    case Next::Filter:
      rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *scratch.solid);
      rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *scratch.solid);
      rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *scratch.solid);
      next = Next::Compact;
      break;
    case Next::Compact:
      ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *scratch.solid, *scratch.compact);
      next = Next::Erode;
      break;
    case Next::Erode:
      ok = rcErodeWalkableArea(&ctx, cfg.walkableRadius, *scratch.compact);
      next = Next::Outline;
      break;
    case Next::Outline:
      ok = (settings.monotoneRegions
                ? rcBuildRegionsMonotone(&ctx, *scratch.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)
                : rcBuildDistanceField(&ctx, *scratch.compact) &&
                      rcBuildRegions(&ctx, *scratch.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) &&
           rcBuildContours(&ctx, *scratch.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *scratch.contours);
      next = Next::Polygons;
      break;
    case Next::Polygons:
      ok = rcBuildPolyMesh(&ctx, *scratch.contours, cfg.maxVertsPerPoly, *scratch.polys) &&
           rcBuildPolyMeshDetail(&ctx, *scratch.polys, *scratch.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                 *scratch.detail);
      if (ok) Pack();
      next = Next::Over;
      break;
    case Next::Over:
      break;
  }
  if (!ok) {
    Log::Error("NavMeshBuilder: the surface build failed; no surface built");
    next = Next::Over;
  }
}

void NavMeshBuild::Stages::Pack() {
  rcPolyMesh& pm = *scratch.polys;
  if (pm.npolys == 0) {
    Log::Warning("NavMeshBuilder: nothing is walkable for these agent settings; no surface built");
    return;
  }
  if (pm.nverts >= 0xffff) {
    Log::Error(Format("NavMeshBuilder: {0} vertices are too many for one surface; no surface built", pm.nverts));
    return;
  }
  // Polygon flags carry the area bit, so an area mask is a query filter's include flags.
  for (int i = 0; i < pm.npolys; ++i) {
    const int area = pm.areas[i] == RC_NULL_AREA ? 0 : pm.areas[i] - 1;
    pm.flags[i] = static_cast<unsigned short>(1u << area);
  }

  dtNavMeshCreateParams params{};
  params.verts = pm.verts;
  params.vertCount = pm.nverts;
  params.polys = pm.polys;
  params.polyAreas = pm.areas;
  params.polyFlags = pm.flags;
  params.polyCount = pm.npolys;
  params.nvp = pm.nvp;
  params.detailMeshes = scratch.detail->meshes;
  params.detailVerts = scratch.detail->verts;
  params.detailVertsCount = scratch.detail->nverts;
  params.detailTris = scratch.detail->tris;
  params.detailTriCount = scratch.detail->ntris;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentClimb;
  rcVcopy(params.bmin, pm.bmin);
  rcVcopy(params.bmax, pm.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* tileData = nullptr;
  int tileSize = 0;
  if (!dtCreateNavMeshData(&params, &tileData, &tileSize)) {
    Log::Error("NavMeshBuilder: the surface could not be packed; no surface built");
    return;
  }
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(tileData, tileSize, DT_TILE_FREE_DATA))) {
    if (mesh)
      dtFreeNavMesh(mesh);
    else
      dtFree(tileData);
    Log::Error("NavMeshBuilder: the surface could not be loaded; no surface built");
    return;
  }

  surface.reset(new NavMeshData());
  surface->_mesh = mesh;
  surface->_polygonCount = pm.npolys;
  surface->_vertexCount = pm.nverts;
  surface->_boundsMin = glm::vec3(pm.bmin[0], pm.bmin[1], pm.bmin[2]);
  surface->_boundsMax = glm::vec3(pm.bmax[0], pm.bmax[1], pm.bmax[2]);
  surface->_settings = settings;
}

NavMeshBuild::NavMeshBuild(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& settings,
                           const NavMeshBounds& bounds)
    : _stages(std::make_unique<Stages>()) {
  _stages->settings = settings;
  _stages->Prepare(sources, bounds);
}

NavMeshBuild::~NavMeshBuild() = default;

bool NavMeshBuild::Step() {
  _stages->Run();
  return done();
}

bool NavMeshBuild::done() const { return _stages->next == Stages::Next::Over; }

std::shared_ptr<NavMeshData> NavMeshBuild::Finish() {
  while (!Step()) {
  }
  return _stages->surface;
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const std::vector<NavMeshBuildSource>& sources,
                                                   const NavMeshBuildSettings& settings, const NavMeshBounds& bounds) {
  return NavMeshBuild(sources, settings, bounds).Finish();
}

// --- registered surface ----------------------------------------------------------------------

void NavMesh::SetSurface(std::shared_ptr<const NavMeshData> data) {
  if (NavigationSystem* system = data ? NavigationSystem::Get() : NavigationSystem::Find())
    system->SetSurface(std::move(data));
}

std::shared_ptr<const NavMeshData> NavMesh::surface() {
  NavigationSystem* system = NavigationSystem::Find();
  return system ? system->surface() : nullptr;
}

bool NavMesh::SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
  NavigationSystem* system = NavigationSystem::Find();
  if (!system) {
    hit = NavMeshHit{};
    hit.distance = std::numeric_limits<float>::infinity();
    return false;
  }
  return system->SamplePosition(point, hit, maxDistance, areaMask);
}

// --- the system ------------------------------------------------------------------------------

namespace {

// Avoidance settings per quality. The velocity sampler's cost grows with divisions × rings ×
// depth; these are cheap enough that two crowds of 300 stay inside the frame budget.
dtObstacleAvoidanceParams AvoidanceParams(AvoidanceQuality quality) {
  dtObstacleAvoidanceParams p{};
  p.velBias = 0.4f;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = 2.5f;
  p.gridSize = 33;
  switch (quality) {
    case AvoidanceQuality::None:
    case AvoidanceQuality::Low:
      p.adaptiveDivs = 5, p.adaptiveRings = 2, p.adaptiveDepth = 1;
      break;
    case AvoidanceQuality::Medium:
      p.adaptiveDivs = 5, p.adaptiveRings = 2, p.adaptiveDepth = 2;
      break;
    case AvoidanceQuality::Good:
      p.adaptiveDivs = 7, p.adaptiveRings = 2, p.adaptiveDepth = 2;
      break;
    case AvoidanceQuality::High:
      p.adaptiveDivs = 7, p.adaptiveRings = 2, p.adaptiveDepth = 3;
      break;
  }
  return p;
}

glm::vec3 ToVec(const float* v) { return glm::vec3(v[0], v[1], v[2]); }

constexpr float kSameTarget = 1e-3f;  // destinations closer than this are the same request
constexpr float kExternalMove = 1e-3f;
float kQueryRangeFactor = 4.0f;  // a transform this far from where we put it was moved

}  // namespace

bool NavigationSystem::SetUpCrowd(dtCrowd* crowd, dtNavMesh* mesh, int capacity) {
  if (!crowd || !crowd->init(capacity, kNeighbourGridRadius, mesh)) return false;
  for (int q = 0; q <= static_cast<int>(AvoidanceQuality::High); ++q) {
    const dtObstacleAvoidanceParams params = AvoidanceParams(static_cast<AvoidanceQuality>(q));
    crowd->setObstacleAvoidanceParams(q, &params);
  }
  return true;
}

// Counting starts at the time the system is made: the next frame runs the steps it crosses.
NavigationSystem::NavigationSystem() : _step(StepsAt(Time::timeAsDouble())) { _shown.reserve(kMaxAgents); }

void NavigationSystem::ReserveAgents(int agents) {
  if (agents <= _capacity) return;
  _capacity = agents;
  _shown.reserve(static_cast<size_t>(agents));
  _agents.reserve(static_cast<size_t>(agents));
  // The library's crowd has a fixed size: a larger one takes its place on the same surface.
  if (_surface) SetSurface(std::shared_ptr<const NavMeshData>(_surface));
}

NavigationSystem::~NavigationSystem() {
  for (NavMeshAgent* agent : _agents) {
    agent->_system = nullptr;
    agent->_crowdIndex = -1;
  }
  _agents.clear();
  dtFreeCrowd(_crowd);
  dtFreeNavMeshQuery(_query);
}

NavigationSystem* NavigationSystem::Get() {
  if (!Engine::Exists()) return nullptr;
  Engine& engine = Engine::Current();
  if (auto* system = engine.GetSystem<NavigationSystem>()) return system;
  return engine.EmplaceSystem<NavigationSystem>(Engine::kOrderNavigation);
}

NavigationSystem* NavigationSystem::Find() {
  return Engine::Exists() ? Engine::Current().GetSystem<NavigationSystem>() : nullptr;
}

void NavigationSystem::SetSurface(std::shared_ptr<const NavMeshData> data) {
  for (NavMeshAgent* agent : _agents) Unplace(agent);
  dtFreeCrowd(_crowd);
  _crowd = nullptr;
  dtFreeNavMeshQuery(_query);
  _query = nullptr;
  _filterMasks.clear();
  _lastSnap = {};
  _surface = std::move(data);
  if (!_surface) return;

  // Detour keeps a mutable pointer but neither the crowd nor the queries change the tiles.
  dtNavMesh* mesh = const_cast<dtNavMesh*>(_surface->_mesh);
  _query = dtAllocNavMeshQuery();
  _crowd = dtAllocCrowd();
  if (!_query || dtStatusFailed(_query->init(mesh, 2048)) || !SetUpCrowd(_crowd, mesh, _capacity)) {
    Log::Error("NavigationSystem: could not set up queries on the new surface");
    dtFreeCrowd(_crowd);
    dtFreeNavMeshQuery(_query);
    _crowd = nullptr;
    _query = nullptr;
    return;
  }
  FilterFor(NavMesh::AllAreas);  // slot 0
  for (NavMeshAgent* agent : _agents) {
    agent->_placeTried = false;
    Place(agent);
  }
}

int NavigationSystem::FilterFor(int areaMask) {
  const unsigned short flags = static_cast<unsigned short>(areaMask & 0xffff);
  for (size_t i = 0; i < _filterMasks.size(); ++i)
    if (_filterMasks[i] == flags) return static_cast<int>(i);
  if (static_cast<int>(_filterMasks.size()) >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
    Log::Warning(Format("NavigationSystem: too many different area masks; mask {0} walks on all areas", areaMask));
    return 0;
  }
  _filterMasks.push_back(flags);
  dtQueryFilter* filter = _crowd->getEditableFilter(static_cast<int>(_filterMasks.size() - 1));
  filter->setIncludeFlags(flags);
  filter->setExcludeFlags(0);
  return static_cast<int>(_filterMasks.size() - 1);
}

bool NavigationSystem::FindNearest(const glm::vec3& point, const glm::vec3& halfExtents, const dtQueryFilter& filter,
                                   glm::vec3& nearest, unsigned int& polyRef) const {
  if (!_query) return false;
  dtPolyRef ref = 0;
  float found[3];
  if (dtStatusFailed(_query->findNearestPoly(&point.x, &halfExtents.x, &filter, &ref, found)) || ref == 0) return false;
  nearest = ToVec(found);
  polyRef = ref;
  return true;
}

bool NavigationSystem::SnapDestination(const glm::vec3& point, int filterIndex, glm::vec3& nearest,
                                       unsigned int& polyRef) {
  if (_lastSnap.filterIndex == filterIndex && _lastSnap.point == point) {
    nearest = _lastSnap.nearest;
    polyRef = _lastSnap.ref;
    return true;
  }
  if (!FindNearest(point, glm::vec3(kPlacementReach, kPlacementHeight, kPlacementReach),
                   *_crowd->getFilter(filterIndex), nearest, polyRef))
    return false;
  _lastSnap = {point, nearest, filterIndex, polyRef};
  return true;
}

bool NavigationSystem::SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance, int areaMask) const {
  hit = NavMeshHit{};
  hit.distance = std::numeric_limits<float>::infinity();
  if (!_query || !(maxDistance >= 0)) return false;
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  glm::vec3 nearest;
  unsigned int ref = 0;
  if (!FindNearest(point, glm::vec3(maxDistance), filter, nearest, ref)) return false;
  // The query searches a box; the answer must lie within the sphere.
  const float distance = glm::distance(point, nearest);
  if (distance > maxDistance) return false;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusSucceed(_surface->_mesh->getTileAndPolyByRef(ref, &tile, &poly)))
    hit.mask = poly->getArea() == RC_NULL_AREA ? 0 : 1 << (poly->getArea() - 1);
  hit.position = nearest;
  hit.distance = distance;
  hit.hit = true;
  return true;
}

int NavigationSystem::agentsOnSurface() const {
  return static_cast<int>(
      std::count_if(_agents.begin(), _agents.end(), [](const NavMeshAgent* a) { return a->_crowdIndex >= 0; }));
}

void NavigationSystem::Register(NavMeshAgent* agent) {
  if (std::find(_agents.begin(), _agents.end(), agent) != _agents.end()) return;
  _agents.push_back(agent);
  agent->_system = this;
  agent->_placeTried = false;
  Place(agent);
}

void NavigationSystem::Unregister(NavMeshAgent* agent) {
  std::erase_if(_shown, [agent](const Shown& s) { return s.agent == agent; });
  Unplace(agent);
  std::erase(_agents, agent);
  agent->_system = nullptr;
}

void NavigationSystem::Place(NavMeshAgent* agent) {
  if (!_crowd || agent->_crowdIndex >= 0) return;
  Transform* transform = agent->transform();
  const uint32_t version = transform->version();
  if (agent->_placeTried && agent->_placeVersion == version) return;  // nothing changed since
  agent->_placeTried = true;
  agent->_placeVersion = version;

  const int filterIndex = FilterFor(agent->areaMask);
  glm::vec3 nearest;
  unsigned int ref = 0;
  if (!FindNearest(transform->position(), glm::vec3(kPlacementReach, kPlacementHeight, kPlacementReach),
                   *_crowd->getFilter(filterIndex), nearest, ref))
    return;

  dtCrowdAgentParams params{};
  params.radius = std::clamp(agent->radius, 0.0f, kMaxAgentRadius);
  params.height = agent->height;
  params.userData = agent;
  agent->_pushed = {};
  const int index = _crowd->addAgent(&nearest.x, &params);
  if (index < 0) {
    Log::Warning(Format("NavMeshAgent on {0}: the crowd is full ({1} agents)", agent->name(), _capacity));
    return;
  }
  agent->_crowdIndex = index;
  PushParams(agent, true);
  agent->_nextPosition = nearest;
  agent->_velocity = agent->_desiredVelocity = glm::vec3(0.0f);
  if (agent->updatePosition) transform->SetPosition(nearest);
  agent->_writtenPosition = transform->position();
  agent->_braking = false;
  // A destination set before the agent stood on a surface is tried now.
  if (agent->_hasDestination) {
    agent->_destinationRef = 0;
    agent->_destinationDirty = true;
  }
}

void NavigationSystem::Unplace(NavMeshAgent* agent) {
  if (_crowd && agent->_crowdIndex >= 0) _crowd->removeAgent(agent->_crowdIndex);
  agent->_crowdIndex = -1;
  agent->_velocity = agent->_desiredVelocity = glm::vec3(0.0f);
}

void NavigationSystem::PushParams(NavMeshAgent* agent, bool force) {
  NavMeshAgent::Pushed now{std::clamp(agent->radius, 0.0f, kMaxAgentRadius),
                           std::max(agent->height, 0.01f),
                           std::max(agent->speed, 0.0f),
                           std::max(agent->acceleration, 0.0f),
                           agent->obstacleAvoidanceType,
                           agent->areaMask};
  const NavMeshAgent::Pushed& was = agent->_pushed;
  if (!force && now.radius == was.radius && now.height == was.height && now.speed == was.speed &&
      now.acceleration == was.acceleration && now.quality == was.quality && now.areaMask == was.areaMask)
    return;
  dtCrowdAgentParams params{};
  params.radius = now.radius;
  params.height = now.height;
  params.maxSpeed = now.speed;
  params.maxAcceleration = now.acceleration;
  // Neighbours and walls a few strides away are enough to steer among; a wider range costs
  // more than it helps on a board.
  params.collisionQueryRange = std::max(now.radius * kQueryRangeFactor, 1.0f);
  params.pathOptimizationRange = std::max(now.radius * 30.0f, 4.0f);
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION;
  if (now.quality != AvoidanceQuality::None) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  if (now.quality >= AvoidanceQuality::Good) params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  params.obstacleAvoidanceType = static_cast<unsigned char>(now.quality);
  params.queryFilterType = static_cast<unsigned char>(FilterFor(now.areaMask));
  params.userData = agent;
  _crowd->updateAgentParameters(agent->_crowdIndex, &params);
  agent->_pushed = now;
}

bool NavigationSystem::RequestTarget(NavMeshAgent* agent) {
  const int index = agent->_crowdIndex;
  dtCrowdAgent* ag = _crowd->getEditableAgent(index);
  const dtQueryFilter* filter = _crowd->getFilter(ag->params.queryFilterType);
  if (agent->_destinationRef == 0) {
    glm::vec3 nearest;
    unsigned int ref = 0;
    if (!SnapDestination(agent->_destination, ag->params.queryFilterType, nearest, ref)) return false;
    agent->_destination = nearest;
    agent->_destinationRef = ref;
  }
  const glm::vec3& target = agent->_destination;
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !agent->_braking) {
    if (glm::distance(ToVec(ag->targetPos), target) < kSameTarget) return true;
    // A target that moved a little (a crowd anchor walking ahead) slides the path's end
    // instead of planning the whole path again, which would cost a search per agent per frame.
    if (ag->corridor.getPathCount() > 0 && ag->corridor.moveTargetPosition(&target.x, _query, filter) &&
        glm::distance(ToVec(ag->corridor.getTarget()), target) < 0.05f) {
      dtVcopy(ag->targetPos, ag->corridor.getTarget());
      ag->targetRef = ag->corridor.getLastPoly();
      return true;
    }
  } else if (ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
             ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
    // Re-asking now would cancel the search in flight; ask once it has come back.
    return false;
  }
  agent->_braking = false;
  return _crowd->requestMoveTarget(index, agent->_destinationRef, &target.x);
}

int64_t NavigationSystem::StepsAt(double time) {
  // The small allowance keeps a sum of float frame times that lands a hair below a step
  // boundary (60 frames of 1/60 s) on the step it means.
  return static_cast<int64_t>(std::floor(time / kStep + 1e-6));
}

void NavigationSystem::AddStepListener(FixedStepListener* listener, int order) {
  if (!listener) return;
  if (_inStep) {
    _addedInStep.push_back({listener, order});
    return;
  }
  const auto at = std::upper_bound(_stepListeners.begin(), _stepListeners.end(), order,
                                   [](int o, const StepEntry& e) { return o < e.order; });
  _stepListeners.insert(at, {listener, order});
}

void NavigationSystem::RemoveStepListener(FixedStepListener* listener) {
  for (std::vector<StepEntry>* list : {&_stepListeners, &_addedInStep})
    for (StepEntry& e : *list)
      if (e.listener == listener) {
        e.listener = nullptr;
        _stepListenersRemoved = true;
      }
  if (!_inStep && _stepListenersRemoved) {
    std::erase_if(_stepListeners, [](const StepEntry& e) { return !e.listener; });
    _stepListenersRemoved = false;
  }
}

void NavigationSystem::RunStepListeners(int64_t step) {
  _inStep = true;
  // A listener may add or remove listeners (a member that dies, or one that spawns): the ones
  // added wait in _addedInStep, the ones removed are cleared in place. Each listener's object is
  // asked for a few ahead; what it is depends on the listener, so a few lines from its start.
  VisitAhead(
      _stepListeners, [](const StepEntry& e) { Prefetch(e.listener, 4 * kCacheLine); }, kNothingAhead, kNothingAhead,
      [step](const StepEntry& e) {
        if (FixedStepListener* listener = e.listener) listener->OnFixedStep(step);
      });
  _inStep = false;
  if (_stepListenersRemoved) {
    std::erase_if(_stepListeners, [](const StepEntry& e) { return !e.listener; });
    std::erase_if(_addedInStep, [](const StepEntry& e) { return !e.listener; });
    _stepListenersRemoved = false;
  }
  for (const StepEntry& e : _addedInStep) AddStepListener(e.listener, e.order);
  _addedInStep.clear();
}

void NavigationSystem::SetHeld(bool held) {
  if (held == _held) return;
  _held = held;
  if (held)
    _heldSince = Time::timeAsDouble();
  else
    _heldSeconds += Time::timeAsDouble() - _heldSince;
}

double NavigationSystem::CrowdTime() const { return (_held ? _heldSince : Time::timeAsDouble()) - _heldSeconds; }

void NavigationSystem::Simulate(float /*deltaTime*/) {
  if (_held) return;
  // The steps are counted on the game clock rather than summed from frame times, so that the
  // crowd clock (the step number) and the game time never drift apart.
  const int64_t target = StepsAt(CrowdTime());
  if (target - _step > kMaxStepsPerFrame) _step = target - kMaxStepsPerFrame;
  for (bool first = true; _step < target; first = false) SimulateStep(++_step, first);
}

void NavigationSystem::SimulateStep(int64_t step, bool firstOfFrame) {
  // Listeners ask the physics world what their members touch; after the first step of a frame
  // the agents have moved since it last looked (it looks again by itself once a frame).
  if (!firstOfFrame)
    if (PhysicsWorld* physics = Engine::Current().GetSystem<PhysicsWorld>()) physics->SyncTransforms();
  RunStepListeners(step);
  if (!_crowd) return;
  // Agents, their objects and their crowd entries lie apart in memory: asked for ahead.
  const auto agentAhead = [](const NavMeshAgent* agent) { Prefetch(agent, sizeof(NavMeshAgent)); };
  const auto entriesAhead = [this](const NavMeshAgent* agent) {
    PrefetchForWrite(agent->transform());
    if (agent->_crowdIndex >= 0) PrefetchCrowdAgent(agent->_crowdIndex);
  };
  VisitAhead(_agents, agentAhead, entriesAhead, kNothingAhead, [this](NavMeshAgent* agent) { PrepareStep(agent); });

  _crowd->update(static_cast<float>(kStep), nullptr);

  VisitAhead(_agents, agentAhead, entriesAhead, kNothingAhead, [this](NavMeshAgent* agent) {
    if (agent->_crowdIndex >= 0) ReadBack(agent, static_cast<float>(kStep));
  });
}

void NavigationSystem::PrefetchCrowdAgent(int index) const {
  // The whole entry: the wrapper reads and writes its position, corners and request, and the
  // crowd's update that follows reads all of it.
  PrefetchForWrite(_crowd->getAgent(index), sizeof(dtCrowdAgent));
}

// Before the crowd's update: an agent placed or moved by scene code is (re)placed, its
// parameters go to the crowd, and a new or changed destination becomes its target.
void NavigationSystem::PrepareStep(NavMeshAgent* agent) {
  if (agent->_crowdIndex < 0) {
    Place(agent);
    return;
  }
  Transform* transform = agent->transform();
  // Scene code that moves the object itself (a pooled member put back at its spawn point)
  // moves the agent with it.
  if (agent->updatePosition && glm::distance(transform->position(), agent->_writtenPosition) > kExternalMove) {
    Unplace(agent);
    agent->_placeTried = false;
    Place(agent);
    if (agent->_crowdIndex < 0) return;
  }
  PushParams(agent, false);

  if (!agent->_hasDestination) return;
  if (agent->_isStopped) {
    if (!agent->_braking) {
      const float zero[3] = {0, 0, 0};
      _crowd->requestMoveVelocity(agent->_crowdIndex, zero);
      agent->_braking = true;
    }
    return;
  }
  const bool arrived = agent->_remainingDistance <= agent->stoppingDistance;
  if (agent->_braking && !agent->_destinationDirty && arrived) return;
  if (agent->_destinationDirty || agent->_braking) {
    if (agent->_braking && arrived &&
        glm::distance(agent->_nextPosition, agent->_destination) <= agent->stoppingDistance) {
      agent->_destinationDirty = false;
      return;
    }
    if (RequestTarget(agent)) agent->_destinationDirty = false;
  }
}

void NavigationSystem::Render() {
  _shown.clear();
  if (!_crowd) return;
  // At a frame time of whole steps (60 frames a second, or a fixed step) nothing moves here.
  const double ahead = CrowdTime() - static_cast<double>(_step) * kStep;
  if (!(ahead > 1e-4)) return;
  const float seconds = static_cast<float>(std::min(ahead, kStep));
  for (NavMeshAgent* agent : _agents) {
    if (agent->_crowdIndex < 0 || !agent->updatePosition) continue;
    const glm::vec3 move = agent->_velocity * seconds;
    if (glm::dot(move, move) < 1e-10f) continue;
    Transform* transform = agent->transform();
    // Scene code that put the object somewhere else since the step is left alone.
    if (transform->position() != agent->_writtenPosition) continue;
    _shown.push_back({agent, transform->localPosition()});
    transform->SetPosition(agent->_writtenPosition + move);
  }
}

void NavigationSystem::EndFrame() {
  // The exact local position the step left, so the next step finds the agent where it wrote it.
  for (const Shown& shown : _shown) shown.agent->transform()->SetLocalPosition(shown.local);
  _shown.clear();
}

void NavigationSystem::ReadBack(NavMeshAgent* agent, float deltaTime) {
  const dtCrowdAgent* ag = _crowd->getAgent(agent->_crowdIndex);
  agent->_nextPosition = ToVec(ag->npos);
  agent->_velocity = ToVec(ag->vel);
  agent->_desiredVelocity = ToVec(ag->dvel);

  if (!agent->_hasDestination) {
    agent->_remainingDistance = std::numeric_limits<float>::infinity();
  } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !agent->_braking) {
    // Along the corners the crowd steers by; past the last one, straight to the target.
    float distance = 0;
    glm::vec3 from = agent->_nextPosition;
    bool reachedEnd = false;
    for (int i = 0; i < ag->ncorners; ++i) {
      const glm::vec3 corner = ToVec(&ag->cornerVerts[i * 3]);
      distance += glm::distance(from, corner);
      from = corner;
      if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) reachedEnd = true;
    }
    if (!reachedEnd) distance += glm::distance(from, ToVec(ag->targetPos));
    agent->_remainingDistance = distance;
  } else {
    agent->_remainingDistance = glm::distance(agent->_nextPosition, agent->_destination);
  }

  // Hold still once within the stopping distance, as the crowd itself only slows at the end.
  if (agent->_hasDestination && !agent->_braking && !agent->_isStopped && agent->stoppingDistance > 0 &&
      ag->targetState == DT_CROWDAGENT_TARGET_VALID && agent->_remainingDistance <= agent->stoppingDistance) {
    const float zero[3] = {0, 0, 0};
    _crowd->requestMoveVelocity(agent->_crowdIndex, zero);
    agent->_braking = true;
  }

  Transform* transform = agent->transform();
  bool turns = false;
  glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
  if (agent->updateRotation && deltaTime > 0) {
    const glm::vec2 flat(agent->_velocity.x, agent->_velocity.z);
    if (glm::dot(flat, flat) > 1e-4f) {
      const glm::quat current = transform->rotation();
      const glm::vec3 forward = current * glm::vec3(0, 0, 1);
      const float heading = std::atan2(forward.x, forward.z);
      const float wanted = std::atan2(flat.x, flat.y);
      float turn = std::remainder(wanted - heading, 2.0f * glm::pi<float>());
      const float most = glm::radians(std::max(agent->angularSpeed, 0.0f)) * deltaTime;
      turn = std::clamp(turn, -most, most);
      // A turn about the world's up axis keeps any tilt the object was given.
      rotation = glm::angleAxis(turn, glm::vec3(0, 1, 0)) * current;
      turns = true;
    }
  }
  // Position and turn in one change of the transform, so its children are told once.
  if (agent->updatePosition) {
    if (turns)
      transform->SetPositionAndRotation(agent->_nextPosition, rotation);
    else
      transform->SetPosition(agent->_nextPosition);
    agent->_writtenPosition = transform->position();
  } else if (turns) {
    transform->SetRotation(rotation);
  }
}

// --- bare crowd ------------------------------------------------------------------------------

BareCrowd::BareCrowd(const NavigationSystem& system) : _system(system) {
  if (!system._crowd || !system._surface) return;
  _crowd = dtAllocCrowd();
  if (!NavigationSystem::SetUpCrowd(_crowd, const_cast<dtNavMesh*>(system._surface->_mesh), system._capacity)) {
    dtFreeCrowd(_crowd);
    _crowd = nullptr;
    return;
  }
  for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) *_crowd->getEditableFilter(i) = *system._crowd->getFilter(i);
}

BareCrowd::~BareCrowd() { dtFreeCrowd(_crowd); }

void BareCrowd::CopyAgents() {
  if (!_crowd || !_system._crowd) return;
  dtCrowd& from = *_system._crowd;
  const int n = from.getAgentCount();
  _slots.resize(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    const dtCrowdAgent* live = from.getAgent(i);
    int& slot = _slots[static_cast<size_t>(i)];
    if (!live->active) {
      if (slot >= 0) _crowd->removeAgent(slot);
      slot = -1;
      continue;
    }
    if (slot < 0) slot = _crowd->addAgent(live->npos, &live->params);
    if (slot < 0) continue;
    _crowd->updateAgentParameters(slot, &live->params);
    dtCrowdAgent* copy = _crowd->getEditableAgent(slot);
    copy->state = live->state;
    copy->partial = live->partial;
    dtVcopy(copy->npos, live->npos);
    dtVcopy(copy->vel, live->vel);
    dtVcopy(copy->dvel, live->dvel);
    dtVcopy(copy->nvel, live->nvel);
    copy->desiredSpeed = live->desiredSpeed;
    copy->topologyOptTime = live->topologyOptTime;
    copy->corridor.reset(live->corridor.getFirstPoly(), live->npos);
    if (live->corridor.getPathCount() > 0)
      copy->corridor.setCorridor(live->corridor.getTarget(), live->corridor.getPath(), live->corridor.getPathCount());
    copy->targetRef = live->targetRef;
    dtVcopy(copy->targetPos, live->targetPos);
    copy->targetReplan = live->targetReplan;
    copy->targetReplanTime = live->targetReplanTime;
    // A search in flight belongs to the other crowd's queue; this one asks for its own.
    const bool searching = live->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                           live->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                           live->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    copy->targetState = searching ? static_cast<unsigned char>(DT_CROWDAGENT_TARGET_REQUESTING) : live->targetState;
    copy->targetPathqRef = DT_PATHQ_INVALID;
  }
}

void BareCrowd::Update(float deltaTime) {
  if (_crowd && deltaTime > 0) _crowd->update(std::min(deltaTime, NavigationSystem::kMaxStep), nullptr);
}

int BareCrowd::activeAgents() const {
  return static_cast<int>(std::count_if(_slots.begin(), _slots.end(), [](int slot) { return slot >= 0; }));
}

void NavigationSystem::OnSceneUnload() {
  // The surface stays registered across loads: the next board replaces it when it is built,
  // and agents that survive the load keep walking meanwhile.
}

}  // namespace hc
